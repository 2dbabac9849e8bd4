// BIOS keyboard (interrupt 16h) and its 16-entry buffer.
//
// The buffer is a ring of BIOS key entries, scan code in the high byte and
// character in the low byte.  The host fills it (push_key); the program takes
// from it through 16h/00h and tests it through 16h/01h, and DOS 07h/0Bh sit
// on top of those two.  When the program finds the buffer empty the backend
// is asked for input; while a read waits, each answer without a key is a
// safe point (the mouse's events reach the program there).  A backend that
// can never deliver a key again (typed keys used up, window closed), or a
// stop the host asked for, is reported once to each program of the chain,
// as NoMoreInput thrown to whoever started it; every later wait is answered
// with Esc.
#include <array>
#include <csignal>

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
bool g_owed = false;  // the running program has not yet been told that no key can come
volatile std::sig_atomic_t g_stop = 0;
std::uint64_t g_waits = 0;

// Throws NoMoreInput when the running program is still owed it.
void tell_closed() {
  if (!g_owed) return;
  g_owed = false;
  throw NoMoreInput{};
}

}  // namespace

namespace detail {

void reset_keyboard() {
  g_buffer = Buffer{};
  g_closed = false;
  g_owed = false;
  g_stop = 0;
  g_waits = 0;
}

void close_input() {
  if (!g_closed) {
    g_closed = true;
    g_owed = true;
  }
  tell_closed();
}

void owe_closed_input() {
  if (g_closed) g_owed = true;
}

}  // namespace detail

using detail::close_input;

namespace {

// A stop the host asked for: the keys not yet taken are dropped, and no
// other can come.
void take_stop() {
  if (g_stop && !g_closed) {
    g_buffer = Buffer{};
    close_input();
  }
}

}  // namespace

std::uint16_t read_key() {
  cpu::detail::safe_point();
  take_stop();
  if (g_buffer.empty()) ++g_waits;
  while (g_buffer.empty()) {
    if (g_closed) {
      tell_closed();
      return kEscEntry;
    }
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
  take_stop();
  if (g_buffer.empty()) {
    if (g_closed) {
      tell_closed();
      return false;
    }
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

void stop_input() { g_stop = 1; }

int keys_buffered() { return g_buffer.count; }
bool input_closed() { return g_closed; }
std::uint64_t key_waits() { return g_waits; }

}  // namespace machine::bios
