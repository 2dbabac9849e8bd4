// The mouse driver, interrupt 33h: reset, the show count, positions in the
// 640-wide virtual screen and the ranges that confine them, the event mask,
// and the handler called only at the program's safe points.
#include <vector>

#include "machine/bios.h"
#include "machine/cpu.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/mouse.h"
#include "support/cold_machine.h"

namespace {

namespace mouse = machine::mouse;
namespace bios = machine::bios;
using machine::Input;
using machine::cpu::Registers;
using mouse::Button;

struct Call {
  std::uint16_t ax, bx, cx, dx;
  int depth;  // handlers running when it came, itself included
  bool operator==(const Call&) const = default;
};
std::vector<Call> calls;
int depth = 0;
bool handler_calls_a_service = false;

void record(const Registers& r) {
  ++depth;
  calls.push_back({r.ax, r.bx, r.cx, r.dx, depth});
  if (handler_calls_a_service) bios::tick_count();  // a safe point inside the handler
  --depth;
}

ProbeBackend* g_probe = nullptr;
int g_requests_inside = -1;

constexpr machine::memory::farptr kHandler = machine::memory::make_far(0x9000, 0x0010);

class MouseDriver : public ColdMachine {
 protected:
  void SetUp() override {
    ColdMachine::SetUp();
    calls.clear();
    depth = 0;
    handler_calls_a_service = false;
    machine::cpu::place(kHandler, record);
    bios::set_video_mode(bios::kVgaMode);
  }
  static std::pair<int, int> position() {
    std::int16_t column = -1, row = -1;
    mouse::read_position(column, row);
    return {column, row};
  }
  // A service call of the program: the machine's safe point.
  static void safe_point() { bios::tick_count(); }
};

TEST_F(MouseDriver, ResetReportsThreeButtonsAndHidesThePointerInTheMiddle) {
  std::uint16_t buttons = 0;
  EXPECT_EQ(mouse::reset(buttons), mouse::kInstalled);
  EXPECT_EQ(buttons, 3);
  EXPECT_EQ(position(), std::make_pair(320, 100));
  const machine::Screen::Pointer p = machine::current_screen().pointer;
  EXPECT_FALSE(p.visible);
  EXPECT_EQ(p.x, 160);
  EXPECT_EQ(p.y, 100);

  // Function 0 undoes what the program set, but the buttons are the mouse's.
  mouse::set_horizontal_range(0, 10);
  mouse::set_handler(0x7F, kHandler);
  mouse::show_pointer();
  mouse::set_button(Button::kRight, true);
  safe_point();
  mouse::reset(buttons);
  std::int16_t column = 0, row = 0;
  EXPECT_EQ(mouse::read_position(column, row), mouse::kRightButton);
  EXPECT_EQ(column, 320);
  EXPECT_FALSE(machine::current_screen().pointer.visible);
  calls.clear();
  mouse::set_button(Button::kRight, false);
  safe_point();
  EXPECT_TRUE(calls.empty()) << "reset removes the handler";
}

TEST_F(MouseDriver, TheShowCountShowsThePointerAtZeroAndNeverRisesAboveIt) {
  const struct {
    void (*call)();
    bool visible;
  } steps[] = {
      {mouse::show_pointer, true},  {mouse::hide_pointer, false}, {mouse::hide_pointer, false},
      {mouse::show_pointer, false}, {mouse::show_pointer, true},  {mouse::show_pointer, true},
      {mouse::show_pointer, true},  {mouse::hide_pointer, false}, {mouse::show_pointer, true},
  };
  int n = 0;
  for (const auto& s : steps) {
    s.call();
    EXPECT_EQ(machine::current_screen().pointer.visible, s.visible) << "step " << n++;
  }
}

TEST_F(MouseDriver, ColumnsAreTwiceThePixelAndRangesConfineThePointer) {
  const struct {
    int x, y, column, row;
  } moves[] = {{100, 50, 200, 50}, {319, 199, 638, 199}, {0, 0, 0, 0}, {-5, 400, 0, 199}, {400, -1, 638, 0}};
  for (const auto& m : moves) {
    mouse::pointer_at(m.x, m.y);
    EXPECT_EQ(position(), std::make_pair(m.column, m.row)) << m.x << "," << m.y;
  }
  mouse::pointer_at(160, 100);
  EXPECT_EQ(machine::current_screen().pointer.x, 160);

  // Limits in either order; the pointer is moved inside at once.
  mouse::set_horizontal_range(615, 10);
  mouse::set_vertical_range(183, 120);
  EXPECT_EQ(position(), std::make_pair(320, 120));
  const struct {
    int x, y, column, row;
  } confined[] = {{319, 199, 615, 183}, {0, 0, 10, 120}, {200, 150, 400, 150}};
  for (const auto& m : confined) {
    mouse::pointer_at(m.x, m.y);
    EXPECT_EQ(position(), std::make_pair(m.column, m.row)) << m.x << "," << m.y;
  }
  mouse::set_position(700, -5);
  EXPECT_EQ(position(), std::make_pair(615, 120));
  mouse::set_position(301, 130);
  EXPECT_EQ(position(), std::make_pair(301, 130));

  // Text mode reports the cell: multiples of 8.
  bios::set_video_mode(bios::kTextMode);
  std::uint16_t buttons = 0;
  mouse::reset(buttons);
  mouse::pointer_at(13, 21);
  EXPECT_EQ(position(), std::make_pair(24, 16));
}

TEST_F(MouseDriver, TheHandlerGetsTheEventsOfItsMaskAtTheNextSafePointInOrder) {
  std::uint16_t buttons = 0;
  mouse::reset(buttons);
  mouse::set_handler(mouse::kLeftPressed | mouse::kRightReleased | mouse::kMoved, kHandler);

  mouse::pointer_at(10, 20);
  mouse::set_button(Button::kLeft, true);
  mouse::set_button(Button::kLeft, true);  // no change, no event
  mouse::set_button(Button::kLeft, false);  // not in the mask
  mouse::set_button(Button::kRight, true);  // not in the mask
  mouse::set_button(Button::kRight, false);
  EXPECT_TRUE(calls.empty()) << "not in the middle of the program's own work";
  EXPECT_TRUE(mouse::events_waiting());
  safe_point();
  EXPECT_EQ(calls, (std::vector<Call>{{mouse::kMoved, 0, 20, 20, 1},
                                      {mouse::kLeftPressed, mouse::kLeftButton, 20, 20, 1},
                                      {mouse::kRightReleased, 0, 20, 20, 1}}));
  EXPECT_FALSE(mouse::events_waiting());
  mouse::set_button(Button::kRight, true);
  EXPECT_FALSE(mouse::events_waiting()) << "an event outside the mask does not wait";
  mouse::set_button(Button::kRight, false);
  safe_point();

  // Moves between two safe points come as one, at the latest position; a
  // move to where the pointer is already is none.
  calls.clear();
  mouse::pointer_at(10, 20);
  mouse::pointer_at(30, 40);
  mouse::pointer_at(50, 60);
  safe_point();
  EXPECT_EQ(calls, (std::vector<Call>{{mouse::kMoved, 0, 100, 60, 1}}));

  // The middle button has bits 20h and 40h.
  calls.clear();
  mouse::set_handler(0x7F, kHandler);
  mouse::set_button(Button::kMiddle, true);
  mouse::set_button(Button::kMiddle, false);
  safe_point();
  EXPECT_EQ(calls, (std::vector<Call>{{mouse::kMiddlePressed, mouse::kMiddleButton, 100, 60, 1},
                                      {mouse::kMiddleReleased, 0, 100, 60, 1}}));

  // Mask 0 switches reporting off; what came before it still arrives, at
  // the safe point that begins the call.
  calls.clear();
  mouse::set_button(Button::kLeft, true);
  mouse::set_handler(0, kHandler);
  mouse::set_button(Button::kLeft, false);
  safe_point();
  EXPECT_EQ(calls, (std::vector<Call>{{mouse::kLeftPressed, mouse::kLeftButton, 100, 60, 1}}));
}

TEST_F(MouseDriver, AHandlerIsNeverCalledInsideAnother) {
  std::uint16_t buttons = 0;
  mouse::reset(buttons);
  mouse::set_handler(0x7F, kHandler);
  handler_calls_a_service = true;
  mouse::set_button(Button::kLeft, true);
  mouse::set_button(Button::kLeft, false);
  safe_point();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].depth, 1);
  EXPECT_EQ(calls[1].depth, 1);
}

TEST_F(MouseDriver, AKeyWaitDeliversTheMouseWhileItWaits) {
  std::uint16_t buttons = 0;
  mouse::reset(buttons);
  mouse::set_handler(0x7F, kHandler);
  int answers = 0;
  probe_->answer = [&answers](bool) {
    if (++answers == 1) {
      mouse::set_button(Button::kLeft, true);
      return Input::kNone;
    }
    EXPECT_EQ(calls.size(), 1u) << "the press reached the handler before the key came";
    bios::push_key(0x1C, 0x0D);
    return Input::kReady;
  };
  EXPECT_EQ(bios::read_key(), 0x1C0D);
  EXPECT_EQ(answers, 2);
}

TEST_F(MouseDriver, PollingAsksTheBackendOnlyWhenNoEventWaits) {
  std::uint16_t buttons = 0;
  mouse::reset(buttons);
  probe_->mouse_answer = [] {
    mouse::set_button(Button::kLeft, true);
    return Input::kNone;
  };
  std::int16_t column = 0, row = 0;
  EXPECT_EQ(mouse::read_position(column, row), mouse::kLeftButton) << "what the backend gave is read at once";
  EXPECT_EQ(probe_->mouse_requests, 1);

  // Inside a handler a new event waits, and the backend is not asked.
  probe_->mouse_answer = [] { return Input::kNone; };
  mouse::set_handler(0x7F, kHandler);
  g_probe = probe_;
  g_requests_inside = -1;
  machine::cpu::place(kHandler, [](const Registers&) {
    if (g_requests_inside >= 0) return;
    std::int16_t c = 0, r = 0;
    mouse::pointer_at(1, 1);
    const int before = g_probe->mouse_requests;
    mouse::read_position(c, r);
    g_requests_inside = g_probe->mouse_requests - before;
  });
  mouse::set_button(Button::kLeft, false);
  safe_point();
  EXPECT_EQ(g_requests_inside, 0);

  // When no input can ever come, the poll says so once, as a key wait does.
  probe_->mouse_answer = [] { return Input::kClosed; };
  EXPECT_THROW(mouse::read_position(column, row), bios::NoMoreInput);
  EXPECT_TRUE(bios::input_closed());
  const int asked = probe_->mouse_requests;
  EXPECT_NO_THROW(mouse::read_position(column, row));
  EXPECT_EQ(probe_->mouse_requests, asked);
}

TEST_F(MouseDriver, WithoutADriverNothingAnswers) {
  machine::cold_start({.root = ".", .echo = nullptr, .mouse = false});
  EXPECT_FALSE(mouse::installed());
  std::uint16_t buttons = 7;
  EXPECT_EQ(mouse::reset(buttons), 0);
  EXPECT_EQ(buttons, 7);
  mouse::set_handler(0x7F, kHandler);
  mouse::show_pointer();
  mouse::pointer_at(10, 10);
  mouse::set_button(Button::kLeft, true);
  safe_point();
  std::int16_t column = 5, row = 6;
  EXPECT_EQ(mouse::read_position(column, row), 0);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 6);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(machine::current_screen().pointer.visible);
  EXPECT_EQ(probe_->mouse_requests, 0);
}

TEST_F(MouseDriver, ColdStartResetsTheDriver) {
  mouse::set_handler(0x7F, kHandler);
  mouse::show_pointer();
  mouse::set_vertical_range(0, 10);
  mouse::set_button(Button::kLeft, true);
  machine::cold_start({.root = ".", .echo = nullptr});
  EXPECT_TRUE(calls.empty()) << "nothing of before reaches the cold start";
  machine::cpu::place(kHandler, record);
  EXPECT_TRUE(mouse::installed());
  EXPECT_FALSE(mouse::events_waiting());
  EXPECT_FALSE(machine::current_screen().pointer.visible);
  std::int16_t column = 0, row = 0;
  EXPECT_EQ(mouse::read_position(column, row), 0) << "buttons up";
  EXPECT_EQ(row, 100);
  mouse::set_button(Button::kLeft, true);
  safe_point();
  EXPECT_TRUE(calls.empty()) << "no handler";
}

}  // namespace
