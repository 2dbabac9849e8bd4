// Loading and running programs (4Bh/00h, 4Dh) and the interrupt vectors
// (25h, 35h).
//
// A program is loaded as DOS loads an EXE.
// The program is given all of the largest free block; the block begins with
// the 256-byte program segment prefix (PSP), and the load image follows it:
// the stack, filled as the image holds it, then the data segment, which the
// program's own image writer lays down.  The PSP holds:
//   00h  INT 20h (CD 20)
//   02h  word: the first segment beyond the program's memory
//   16h  word: the parent's PSP
//   80h  the length of the command tail, 81h the tail, ended by a CR
#include <algorithm>
#include <string>

#include "machine/bios.h"
#include "machine/bios_detail.h"
#include "machine/cpu_internal.h"
#include "machine/dos.h"
#include "machine/dos_internal.h"
#include "machine/machine.h"
#include "machine/memory.h"

namespace machine::dos {

namespace {

constexpr std::uint16_t kPspParagraphs = 0x10;
constexpr std::uint16_t kTailLength = 0x80;
constexpr std::uint16_t kTail = 0x81;
constexpr std::uint16_t kParentPsp = 0x16;

std::uint32_t paragraphs(std::uint32_t bytes) { return (bytes + 15) / 16; }

std::vector<const Program*> g_programs;
std::uint16_t g_child_exit = 0;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The built-in program whose file name is the last part of `path`.
const Program* find_program(farptr path) {
  std::string name;
  for (std::uint16_t i = 0; i < 128; ++i) {
    const auto c = static_cast<char>(memory::read8(memory::far_add(path, i)));
    if (c == 0) break;
    if (c == '\\' || c == '/' || c == ':') name.clear();
    else name += upper(c);
  }
  for (const Program* p : g_programs) {
    std::string want(p->name);
    std::transform(want.begin(), want.end(), want.begin(), upper);
    if (want == name) return p;
  }
  return nullptr;
}

}  // namespace

std::uint8_t run_to_end(const Program& program) {
  std::uint8_t code = 0;  // stays so only if a program returned without 4Ch
  try {
    try {
      program.start();
    } catch (const bios::NoMoreInput&) {
      // Nobody can answer the program any more: it leaves as the user would
      // have it leave.
      program.shutdown();
    }
  } catch (const Terminated& t) {
    code = t.code;
  }
  bios::detail::owe_closed_input();
  return code;
}

void install_programs(std::vector<const Program*> programs) { g_programs = std::move(programs); }

void set_vector(std::uint8_t number, farptr handler) {
  cpu::detail::safe_point();
  cpu::detail::set_vector(number, handler);
}

farptr get_vector(std::uint8_t number) {
  cpu::detail::safe_point();
  return cpu::detail::vector(number);
}

Status exec(farptr name, farptr parameters) {
  cpu::detail::safe_point();
  const Program* program = find_program(name);
  if (!program) return {kFileNotFound};
  const farptr tail_at = memory::read32(memory::far_add(parameters, 2));
  std::string tail(std::min<std::size_t>(memory::read8(tail_at), kMaxTail), '\0');
  memory::copy_out(memory::far_add(tail_at, 1), tail.data(), tail.size());

  const std::uint16_t parent = current_psp();
  std::uint16_t child = 0;
  if (Status s = load(*program, tail, child); !s) return s;
  const std::uint16_t end = memory::read16(memory::make_far(child, 2));
  const std::uint8_t code = run_to_end(*program);
  // What the child took goes back, its code included.
  detail::release_owned_by(child);
  cpu::detail::forget(std::uint32_t{child} << 4, std::uint32_t{end} << 4);
  detail::set_current_psp(parent);
  detail::point_dta_at(parent);
  g_child_exit = code;
  return {};
}

std::uint16_t child_exit_code() { return g_child_exit; }

Status load(const Program& program, std::string_view tail, std::uint16_t& psp) {
  if (tail.size() > kMaxTail) return {kInvalidFunction};
  const std::uint32_t image = kPspParagraphs + paragraphs(program.stack_bytes) + paragraphs(program.data_bytes);
  std::uint16_t seg = 0, largest = 0;
  allocate(0xFFFF, seg, largest);
  if (largest < image) return {kInsufficientMemory};
  const std::uint16_t parent = current_psp();
  if (Status s = allocate(largest, seg, largest); !s) return s;
  memory::write16(memory::make_far(static_cast<std::uint16_t>(seg - 1), 1), seg);  // owned by its own PSP
  detail::set_current_psp(seg);
  detail::point_dta_at(seg);

  const auto at = [seg](std::uint16_t off) { return memory::make_far(seg, off); };
  const std::uint16_t size = memory::read16(memory::make_far(static_cast<std::uint16_t>(seg - 1), 3));
  memory::fill(at(0), 0, 256);
  memory::write8(at(0), 0xCD);
  memory::write8(at(1), 0x20);
  memory::write16(at(2), static_cast<std::uint16_t>(seg + size));
  memory::write16(at(kParentPsp), parent);
  memory::write8(at(kTailLength), static_cast<std::uint8_t>(tail.size()));
  memory::copy_in(at(kTail), tail.data(), tail.size());
  memory::write8(at(static_cast<std::uint16_t>(kTail + tail.size())), '\r');

  const auto stack = static_cast<std::uint16_t>(seg + kPspParagraphs);
  memory::fill(memory::make_far(stack, 0), program.stack_fill, program.stack_bytes);
  program.load_image(static_cast<std::uint16_t>(stack + paragraphs(program.stack_bytes)));
  psp = seg;
  return {};
}

}  // namespace machine::dos
