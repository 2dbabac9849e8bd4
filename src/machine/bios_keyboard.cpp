// BIOS keyboard (interrupt 16h) and its 16-entry buffer.
//
// The buffer is a ring of BIOS key entries, scan code in the high byte and
// character in the low byte.  The host fills it (push_key); the program takes
// from it through 16h/00h and tests it through 16h/01h, and DOS 07h/0Bh sit
// on top of those two.  When the program finds the buffer empty the backend
// is asked for input; while a read waits, each answer without a key is a
// safe point (the mouse's events reach the program there).  A backend that
// can never deliver a key again (typed keys used up, window closed) is
// reported once, as NoMoreInput thrown to whoever started the program;
// every later wait is answered with Esc.
#include <array>

#include "machine/bios.h"
#include "machine/cpu_internal.h"
#include "machine/machine.h"

namespace machine::bios {

namespace {

// What 16h/00h answers while the program is already shutting down and no
// key can come: Esc, the key that backs out of every wait.
constexpr std::uint16_t kEscEntry = 0x011B;

struct Buffer {
  std::array<std::uint16_t, kBufferSize> entries{};
  int head = 0;  // the oldest entry
  int count = 0;

  bool empty() const { return count == 0; }
  std::uint16_t front() const { return entries[head]; }
  void pop() {
    head = (head + 1) % kBufferSize;
    --count;
  }
  bool push(std::uint16_t e) {
    if (count == kBufferSize) return false;
    entries[(head + count) % kBufferSize] = e;
    ++count;
    return true;
  }
};

Buffer g_buffer;
bool g_closed = false;
std::uint64_t g_waits = 0;

}  // namespace

namespace detail {

void reset_keyboard() {
  g_buffer = Buffer{};
  g_closed = false;
  g_waits = 0;
}

void close_input() {
  if (g_closed) return;
  g_closed = true;
  throw NoMoreInput{};
}

}  // namespace detail

using detail::close_input;

std::uint16_t read_key() {
  cpu::detail::safe_point();
  if (g_buffer.empty()) ++g_waits;
  while (g_buffer.empty()) {
    if (g_closed) return kEscEntry;
    if (backend().need_key(true, current_screen()) == Input::kClosed) close_input();
    // The wait gave the mouse something instead: its events reach the
    // program here, while it waits, as interrupts would.
    if (g_buffer.empty()) cpu::detail::safe_point();
  }
  const std::uint16_t e = g_buffer.front();
  g_buffer.pop();
  return e;
}

bool key_waiting(std::uint16_t* key) {
  cpu::detail::safe_point();
  if (g_buffer.empty()) {
    if (g_closed) return false;
    if (backend().need_key(false, current_screen()) == Input::kClosed) close_input();
    if (g_buffer.empty()) return false;
  }
  if (key) *key = g_buffer.front();
  return true;
}

bool store_key(std::uint16_t key) {
  cpu::detail::safe_point();
  return g_buffer.push(key);
}

bool push_key(std::uint8_t scan, std::uint8_t character) {
  return g_buffer.push(static_cast<std::uint16_t>(scan << 8 | character));
}

int keys_buffered() { return g_buffer.count; }
bool input_closed() { return g_closed; }
std::uint64_t key_waits() { return g_waits; }

}  // namespace machine::bios
