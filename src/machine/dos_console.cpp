// DOS console (07h, 09h, 0Bh), program end (4Ch), Ctrl-Break (33h), and the cold start.
//
// Console output goes to the screen through the BIOS teletype, at the
// cursor, and every byte is echoed to the host (converted from code page 437
// to UTF-8), so that what the program says can be read in a terminal and in
// tests.  Keyboard input comes from the BIOS buffer; function 07h hands a
// key without a character over as two bytes, 0 and then its scan code.
#include <string>

#include "machine/bios.h"
#include "machine/cpu_internal.h"
#include "machine/dos.h"
#include "machine/dos_internal.h"
#include "common/cp437.h"

namespace machine::dos {

namespace {

std::ostream* g_echo = nullptr;  // set at each cold start (reset_console)
int g_pending = -1;  // the scan code 07h still owes after handing out a 0
bool g_break = false;
bool g_line_start = true;  // the echo stands at the start of a line

}  // namespace

namespace detail {

void console_out(std::string_view bytes) {
  for (char c : bytes) bios::teletype(static_cast<std::uint8_t>(c));
  if (g_echo) {
    *g_echo << cp437::to_utf8(bytes);
    g_echo->flush();
  }
  if (!bytes.empty()) g_line_start = bytes.back() == '\n';
}

void reset_console(const Config& config) {
  g_echo = config.echo;
  g_pending = -1;
  g_break = false;
  g_line_start = true;
}

}  // namespace detail

bool echo_at_line_start() { return g_line_start; }

void write_string(farptr text) {
  cpu::detail::safe_point();
  std::string bytes;
  for (std::uint32_t i = 0; i < memory::kSegmentSize; ++i) {
    const std::uint8_t b = memory::read8(memory::far_add(text, static_cast<std::int32_t>(i)));
    if (b == '$') break;
    bytes += static_cast<char>(b);
  }
  detail::console_out(bytes);
}

std::uint8_t read_char() {
  cpu::detail::safe_point();
  if (g_pending >= 0) {
    const auto scan = static_cast<std::uint8_t>(g_pending);
    g_pending = -1;
    return scan;
  }
  const std::uint16_t key = bios::read_key();
  const auto character = static_cast<std::uint8_t>(key & 0xFF);
  const auto scan = static_cast<std::uint8_t>(key >> 8);
  // E0h with a scan code is an enhanced key; with none it is the character E0h.
  if (character == 0 || (character == 0xE0 && scan != 0)) {
    g_pending = scan;
    return 0;
  }
  return character;
}

std::uint8_t input_status() { return (g_pending >= 0 || bios::key_waiting()) ? 0xFF : 0x00; }

void terminate(std::uint8_t code) { throw Terminated{code}; }

void set_break_check(bool on) { g_break = on; }
bool break_check() { return g_break; }

void reset(const Config& config) {
  detail::reset_memory(config);
  detail::reset_files(config);
  detail::reset_paths(config);
  detail::reset_temporaries();
  detail::reset_dirs();
  detail::reset_console(config);
}

}  // namespace machine::dos
