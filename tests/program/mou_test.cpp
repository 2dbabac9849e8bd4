// MOU: the mouse driver interface.  MOUSEEXIST's confinement, the event
// slots and how DEFAULTHANDLE dispatches to them, the pointer, and a real
// driver event reaching a slot.
#include <vector>

#include "machine/bios.h"
#include "machine/cpu.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "program/common.h"
#include "support/machine_fixture.h"

namespace {

using namespace prog;
namespace mouse = machine::mouse;
using mouse::Button;

struct SlotCall {
  int slot;
  prog::uint ax, bx;
  prog::uint ds;  // DS when the slot ran
  bool operator==(const SlotCall&) const = default;
};
std::vector<SlotCall> calls;

template <int K>
void slot(const REGS& r) {
  calls.push_back({K, r.ax, r.bx, DSREG});
}
// A far call through a null pointer lands at 0000:0000; the test puts a
// procedure there to see it.
constexpr int kAtNull = -1;
constexpr FARPROC kSlots[7] = {slot<0>, slot<1>, slot<2>, slot<3>, slot<4>, slot<5>, slot<6>};

// The slot procedures live in a code segment of the test's own.
FARP slot_address(int k) { return FARPTR(0x9000, static_cast<prog::uint>(k * CODEPLACE)); }

class Mou : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    calls.clear();
    for (int k = 0; k < 7; ++k) machine::cpu::place(slot_address(k), kSlots[k]);
    machine::bios::set_video_mode(machine::bios::kVgaMode);
  }
  static void fill_all_slots() {
    for (int k = 0; k < 7; ++k) SETHANDLE((sint)k, slot_address(k));
  }
  // The driver calls DEFAULTHANDLE with condition bits c at column x, row y.
  static void driver_calls(prog::uint c, prog::uint x, prog::uint y) {
    machine::cpu::call(FARADDR(DEFAULTHANDLE), {.ax = c, .bx = 1, .cx = x, .dx = y});
  }
  static void watch_null() { machine::cpu::place(0, slot<kAtNull>); }
  static std::pair<int, int> position() {
    std::int16_t column = -1, row = -1;
    mouse::read_position(column, row);
    return {column, row};
  }
  static void safe_point() { machine::bios::tick_count(); }
};

TEST_F(Mou, TheLoadImageHoldsNullSlotsAndTheRingPattern) {
  for (int k = 0; k < 7; ++k) EXPECT_EQ(MOUSEFN[k], 0u) << k;
  EXPECT_EQ(XX, 0);
  EXPECT_EQ(YY, 0);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool ring = (r == 1 || r == 6 || c == 1 || c == 6) && r >= 1 && r <= 6 && c >= 1 && c <= 6;
      const bool core = r >= 3 && r <= 4 && c >= 3 && c <= 4;
      EXPECT_EQ(SHAPE[r * 8 + c], ring || core ? 1 : 0) << r << "," << c;
    }
  }
  EXPECT_NE(FARADDR(DEFAULTHANDLE), 0u) << "DEFAULTHANDLE has its place in the code segment";
}

TEST_F(Mou, MouseExistConfinesThePointerAndPutsItBottomLeft) {
  XX = 5;
  YY = 6;
  EXPECT_EQ(MOUSEEXIST(), 1);
  EXPECT_EQ(XX, 0);
  EXPECT_EQ(YY, 183);
  EXPECT_EQ(position(), std::make_pair(0, 183));
  mouse::pointer_at(319, 199);
  EXPECT_EQ(position(), std::make_pair(615, 183));
  mouse::pointer_at(100, 20);
  EXPECT_EQ(position(), std::make_pair(200, 20));
}

TEST_F(Mou, MouseExistWithoutADriverReturnsZeroAndChangesNothing) {
  machine::Config c = config();
  c.mouse = false;
  boot_editor(c);
  XX = 5;
  YY = 6;
  EXPECT_EQ(MOUSEEXIST(), 0);
  EXPECT_EQ(XX, 5);
  EXPECT_EQ(YY, 6);
}

TEST_F(Mou, SetHandleFillsSlotsZeroToSixAndAnyOtherNumberSwitchesReportingOff) {
  for (int k = 0; k < 7; ++k) {
    SETHANDLE((sint)k, slot_address(k));
    EXPECT_EQ(MOUSEFN[k], slot_address(k)) << k;
  }
  SETHANDLE(3, 0);
  EXPECT_EQ(MOUSEFN[3], 0u);
  SETHANDLE(3, slot_address(3));

  MOUSEEXIST();
  for (sint bad : {7, -1, 100, -32768}) {
    SCOPED_TRACE(bad);
    calls.clear();
    SETMOUSEHANDLE(FARADDR(DEFAULTHANDLE));
    SETHANDLE(bad, slot_address(0) + 1);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(MOUSEFN[k], slot_address(k)) << k;
    mouse::set_button(Button::kLeft, true);
    mouse::set_button(Button::kLeft, false);
    safe_point();
    EXPECT_TRUE(calls.empty()) << "reporting is off";
  }
}

TEST_F(Mou, DefaultHandleCallsTheSlotsOfTheSetBitsInSlotOrder) {
  fill_all_slots();
  // What lies behind the seven slots looks like an eighth.
  XX = (sint)FPOFF(slot_address(6));
  YY = (sint)FPSEG(slot_address(6));
  const struct {
    prog::uint condition;
    std::vector<int> slots;
  } cases[] = {
      {0x03, {0, 1}},
      {0x02, {1}},
      {0x7F, {0, 1, 2, 3, 4, 5, 6}},
      {0x50, {4, 6}},
      {0xFF80, {}},     // bits 80h and above have no slot
      {0x0181, {0}},
      {0x0000, {}},
  };
  for (const auto& c : cases) {
    calls.clear();
    driver_calls(c.condition, 200, 50);
    std::vector<int> got;
    for (const SlotCall& s : calls) got.push_back(s.slot);
    EXPECT_EQ(got, c.slots) << std::hex << c.condition;
  }
  // Slot 0 gets the position as (x, y); the others get nothing.
  calls.clear();
  driver_calls(0x03, 200, 50);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (SlotCall{0, 200, 50, DSREG}));
  EXPECT_EQ(calls[1], (SlotCall{1, 0, 0, DSREG}));

  // A null slot is skipped.
  watch_null();
  SETHANDLE(0, 0);
  SETHANDLE(2, 0);
  calls.clear();
  driver_calls(0x07, 1, 2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].slot, 1);
}

TEST_F(Mou, DefaultHandleRunsOnTheProgramsOwnDataSegment) {
  // The driver may come while another program's DS is current (a child's):
  // the slots see the program's globals, and the interrupted DS comes back.
  fill_all_slots();
  const prog::uint own = DSREG, own_cs = CSREG;
  const FARP handler = FARADDR(DEFAULTHANDLE);
  DSREG = 0x7000;
  CSREG = 0x7100;
  machine::cpu::call(handler, {.ax = 0x02});
  EXPECT_EQ(DSREG, 0x7000);
  EXPECT_EQ(CSREG, 0x7100);
  DSREG = own;
  CSREG = own_cs;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ds, own);
}

TEST_F(Mou, ADriverEventReachesItsSlotThroughTheInstalledHandler) {
  ASSERT_EQ(MOUSEEXIST(), 1);
  SETHANDLE(0, slot_address(0));
  SETHANDLE(1, slot_address(1));
  SETHANDLE(2, slot_address(2));
  SETMOUSEHANDLE(FARADDR(DEFAULTHANDLE));
  mouse::pointer_at(100, 60);
  mouse::set_button(Button::kLeft, true);
  mouse::set_button(Button::kLeft, false);
  mouse::set_button(Button::kRight, true);  // no slot for it
  EXPECT_TRUE(calls.empty());
  safe_point();
  EXPECT_EQ(calls, (std::vector<SlotCall>{{0, 200, 60, DSREG}, {1, 0, 0, DSREG}, {2, 0, 0, DSREG}}));

  // A null handler switches reporting off: the driver calls nothing, not 0000:0000.
  calls.clear();
  watch_null();
  SETMOUSEHANDLE(0);
  mouse::pointer_at(10, 10);
  safe_point();
  EXPECT_TRUE(calls.empty());
}

TEST_F(Mou, ShowAndHideThePointer) {
  MOUSEEXIST();
  EXPECT_FALSE(machine::current_screen().pointer.visible);
  MOUSESHOWPTR();
  EXPECT_TRUE(machine::current_screen().pointer.visible);
  MOUSEHIDEPTR();
  EXPECT_FALSE(machine::current_screen().pointer.visible);
}

}  // namespace
