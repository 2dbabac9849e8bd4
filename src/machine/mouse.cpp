// The mouse driver, interrupt 33h.
//
// The host tells the driver where its pointer lies over the picture and
// which buttons are down (mouse::pointer_at, set_button); the driver keeps
// the position in its virtual screen of 640 x 200 inside the ranges the
// program set, and every change is an event.  An event whose condition bit
// is in the handler's mask waits for the program's next service call, the
// machine's safe point, and reaches the handler there, in order; a program
// never sees its handler called in the middle of one of its own procedures.
//
// The program polling the mouse (03h) with no event waiting is a chance for
// the backend to feed it, as a key wait is for the keyboard: so a script of
// mouse items and keys is worked off in the order the program asks.
#include "machine/mouse.h"

#include <algorithm>
#include <deque>

#include "machine/bios.h"
#include "machine/bios_detail.h"
#include "machine/cpu_internal.h"
#include "machine/machine.h"
#include "machine/mouse_detail.h"
#include "machine/vga.h"

namespace machine {

namespace mouse {

namespace {

constexpr std::int16_t kColumns = 640;
constexpr std::int16_t kRows = 200;
constexpr std::int16_t kTextCell = 8;
constexpr std::uint16_t kButtonCount = 3;
// A program that makes no service call for a long time finds at most this
// many events waiting; later ones join the last.
constexpr std::size_t kMostWaiting = 64;
constexpr int kFewestShown = -32768;  // the show count is a 16-bit word

struct Event {
  std::uint16_t condition;
  std::uint16_t buttons;
  std::int16_t column, row;
};

struct Driver {
  bool installed = false;
  int shown = -1;  // the show count: the pointer is visible at 0
  std::int16_t column = kColumns / 2, row = kRows / 2;
  std::int16_t min_column = 0, max_column = kColumns - 1;
  std::int16_t min_row = 0, max_row = kRows - 1;
  std::uint16_t buttons = 0;
  std::uint16_t mask = 0;
  farptr handler = 0;
  std::deque<Event> waiting;
};

Driver g;

void keep_inside() {
  g.column = std::clamp(g.column, g.min_column, g.max_column);
  g.row = std::clamp(g.row, g.min_row, g.max_row);
}

// Function 0: everything but the buttons, which are the mouse's own.
void reset_driver() {
  Driver fresh;
  fresh.installed = g.installed;
  fresh.buttons = g.buttons;
  g = std::move(fresh);
}

void raise(std::uint16_t condition) {
  if (!(condition & g.mask)) return;
  const Event e{condition, g.buttons, g.column, g.row};
  if (!g.waiting.empty()) {
    Event& last = g.waiting.back();
    // Moves between two safe points reach the handler as one, at the latest
    // position, as a driver's interrupt reports the motion since the last.
    if ((last.condition == kMoved && condition == kMoved) || g.waiting.size() >= kMostWaiting) {
      last = {static_cast<std::uint16_t>(last.condition | condition), e.buttons, e.column, e.row};
      return;
    }
  }
  g.waiting.push_back(e);
}

}  // namespace

// ---------------------------------------------------------------- the program's side

std::uint16_t reset(std::uint16_t& buttons) {
  cpu::detail::safe_point();
  if (!g.installed) return 0;
  reset_driver();
  buttons = kButtonCount;
  return kInstalled;
}

void show_pointer() {
  cpu::detail::safe_point();
  if (g.installed && g.shown < 0) ++g.shown;
}

void hide_pointer() {
  cpu::detail::safe_point();
  if (g.installed && g.shown > kFewestShown) --g.shown;
}

std::uint16_t read_position(std::int16_t& column, std::int16_t& row) {
  cpu::detail::safe_point();
  if (!g.installed) return 0;
  if (g.waiting.empty() && has_backend() && !bios::input_closed() &&
      backend().need_mouse(current_screen()) == Input::kClosed)
    bios::detail::close_input();
  column = g.column;
  row = g.row;
  return g.buttons;
}

void set_position(std::int16_t column, std::int16_t row) {
  cpu::detail::safe_point();
  if (!g.installed) return;
  g.column = column;
  g.row = row;
  keep_inside();
}

void set_horizontal_range(std::int16_t minimum, std::int16_t maximum) {
  cpu::detail::safe_point();
  if (!g.installed) return;
  g.min_column = std::min(minimum, maximum);
  g.max_column = std::max(minimum, maximum);
  keep_inside();
}

void set_vertical_range(std::int16_t minimum, std::int16_t maximum) {
  cpu::detail::safe_point();
  if (!g.installed) return;
  g.min_row = std::min(minimum, maximum);
  g.max_row = std::max(minimum, maximum);
  keep_inside();
}

void set_handler(std::uint16_t mask, farptr handler) {
  cpu::detail::safe_point();
  if (!g.installed) return;
  g.mask = mask;
  g.handler = handler;
  std::erase_if(g.waiting, [mask](const Event& e) { return !(e.condition & mask); });
}

// ---------------------------------------------------------------- the host's side

void pointer_at(int x, int y) {
  if (!g.installed) return;
  x = std::clamp(x, 0, vga::kWidth - 1);
  y = std::clamp(y, 0, vga::kHeight - 1);
  auto column = static_cast<std::int16_t>(2 * x), row = static_cast<std::int16_t>(y);
  if (bios::video_mode() != bios::kVgaMode) {
    column = static_cast<std::int16_t>(column / kTextCell * kTextCell);
    row = static_cast<std::int16_t>(row / kTextCell * kTextCell);
  }
  const std::int16_t old_column = g.column, old_row = g.row;
  g.column = column;
  g.row = row;
  keep_inside();
  if (g.column != old_column || g.row != old_row) raise(kMoved);
}

void set_button(Button button, bool down) {
  if (!g.installed) return;
  const int n = static_cast<int>(button);
  const auto bit = static_cast<std::uint16_t>(1 << n);
  if (((g.buttons & bit) != 0) == down) return;
  g.buttons = static_cast<std::uint16_t>(g.buttons ^ bit);
  // Pressed is bit 1 + 2n of the condition, released the bit above it.
  raise(static_cast<std::uint16_t>(1 << (1 + 2 * n + (down ? 0 : 1))));
}

bool installed() { return g.installed; }

bool events_waiting() { return !g.waiting.empty() && !cpu::detail::handler_running(); }

namespace detail {

void reset(bool installed) {
  g = Driver{};
  g.installed = installed;
}

Screen::Pointer pointer() {
  return {.visible = g.installed && g.shown == 0, .x = g.column / 2, .y = g.row};
}

}  // namespace detail

}  // namespace mouse

namespace cpu::detail {

void mouse_events() {
  auto& waiting = mouse::g.waiting;
  while (!waiting.empty()) {
    const mouse::Event e = waiting.front();
    waiting.pop_front();
    if (!(e.condition & mouse::g.mask)) continue;
    call(mouse::g.handler, {.ax = e.condition,
                            .bx = e.buttons,
                            .cx = static_cast<std::uint16_t>(e.column),
                            .dx = static_cast<std::uint16_t>(e.row)});
  }
}

}  // namespace cpu::detail

}  // namespace machine
