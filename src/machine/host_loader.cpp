// The loader: PSP, command tail, load image, START, and the way out.
//
// As DOS loads an EXE, the program is given all of the free memory as one
// block; the block begins with the 256-byte program segment prefix (PSP),
// and the load image follows it: the stack, filled as the image holds it,
// then the data segment, which the program's own image writer lays down.
// The PSP holds:
//   00h  INT 20h (CD 20)
//   02h  word: the first segment beyond the program's memory
//   80h  the length of the command tail, 81h the tail, ended by a CR
#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "machine/bios.h"
#include "machine/dos.h"
#include "machine/host.h"
#include "machine/keys.h"
#include "machine/memory.h"
#include "machine/vga.h"

namespace machine::host {

namespace {

constexpr std::size_t kMaxTail = 126;
constexpr std::uint16_t kPspParagraphs = 0x10;

const Program* g_running = nullptr;
bool g_input_closed = false;

// The tail in code page 437: UTF-8 text is converted character by
// character ('?' for what the code page lacks); other bytes pass unchanged.
std::string tail_bytes(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t u = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= text.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<std::uint8_t>(text[i + k]);
      ok = (c & 0xC0) == 0x80;
      u = (u << 6) | (c & 0x3F);
    }
    if (!ok) {
      out += text[i++];
      continue;
    }
    const auto cp = u < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(u)) : unicode_to_cp437(u);
    out += static_cast<char>(cp ? *cp : '?');
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// Ends the run's hold on the shutdown whatever way the run ends.
struct RunScope {
  explicit RunScope(const Program& p) {
    g_running = &p;
    g_input_closed = false;
  }
  ~RunScope() {
    g_running = nullptr;
    g_input_closed = false;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

}  // namespace

int run_program(const Program& program, const RunConfig& config) {
  const std::string tail = tail_bytes(config.tail);
  if (tail.size() > kMaxTail) {
    std::cerr << "teamedit: the command tail is longer than " << kMaxTail << " characters\n";
    return 2;
  }

  // Cold start.
  memory::clear();
  const unsigned top = std::min(config.memory_kb, 0xFFFFu / 64) * 64;
  dos::reset({.root = config.root, .memory_top = static_cast<std::uint16_t>(top), .echo = config.echo});
  bios::reset();
  vga::reset();

  // The program's block: all the memory there is.
  std::uint16_t seg = 0, largest = 0;
  dos::allocate(0xFFFF, seg, largest);
  const std::uint32_t image = kPspParagraphs + (program.stack_bytes + 15u) / 16 + (program.data_bytes + 15u) / 16;
  if (largest < image || !dos::allocate(largest, seg, largest)) {
    if (config.echo) *config.echo << "Program too big to fit in memory\n" << std::flush;
    return 1;
  }
  if (seg != program.psp_segment) {
    throw std::logic_error("the program is linked for a PSP at another segment than DOS gives it");
  }
  const std::uint16_t mcb = static_cast<std::uint16_t>(seg - 1);
  memory::write16(memory::make_far(mcb, 1), seg);  // owned by its own PSP

  // The PSP.
  const auto psp = [seg](std::uint16_t off) { return memory::make_far(seg, off); };
  memory::fill(psp(0), 0, 256);
  memory::write8(psp(0), 0xCD);
  memory::write8(psp(1), 0x20);
  memory::write16(psp(2), static_cast<std::uint16_t>(seg + largest));
  memory::write8(psp(0x80), static_cast<std::uint8_t>(tail.size()));
  memory::copy_in(psp(0x81), tail.data(), tail.size());
  memory::write8(psp(static_cast<std::uint16_t>(0x81 + tail.size())), '\r');

  // The load image: the stack, then the data segment.
  memory::fill(memory::make_far(static_cast<std::uint16_t>(seg + kPspParagraphs), 0), program.stack_fill,
               program.stack_bytes);
  program.load_image();

  const RunScope scope(program);
  try {
    program.start();
  } catch (const dos::Terminated& t) {
    return t.code;
  }
  return 0;  // not reached: the program ends through DOS function 4Ch
}

void input_closed() {
  if (!g_running || g_input_closed) return;
  g_input_closed = true;
  g_running->shutdown();
}

bool input_is_closed() { return g_input_closed; }

}  // namespace machine::host
