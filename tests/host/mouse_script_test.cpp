// Mouse items in the key script: taken one at a time, in order, whenever
// the program asks the keyboard or the mouse and nothing waits, so a script
// of keys and mouse items reaches the program's handler deterministically.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/backend_headless.h"
#include "host/keys.h"
#include "machine/bios.h"
#include "machine/cpu.h"
#include "machine/machine.h"
#include "machine/mouse.h"

namespace {

namespace mouse = machine::mouse;
namespace bios = machine::bios;

std::vector<std::string> seen;  // what the program saw, in order

void handler(const machine::cpu::Registers& r) {
  seen.push_back("mouse " + std::to_string(r.ax) + " " + std::to_string(r.bx) + " " + std::to_string(r.cx) + "," +
                 std::to_string(r.dx));
}

constexpr machine::memory::farptr kHandler = machine::memory::make_far(0x9000, 0);

class MouseScript : public ::testing::Test {
 protected:
  void start(const char* script, bool with_mouse = true) {
    seen.clear();
    std::string error;
    machine::set_backend(host::make_headless_backend(*host::parse_keys(script, error)));
    machine::cold_start({.root = ".", .echo = nullptr, .mouse = with_mouse});
    machine::cpu::place(kHandler, handler);
    bios::set_video_mode(bios::kVgaMode);
    std::uint16_t buttons = 0;
    mouse::reset(buttons);
    mouse::set_handler(0x7F, kHandler);
  }
  void TearDown() override { machine::set_backend(nullptr); }
  static void read_key() { seen.push_back("key " + std::to_string(bios::read_key() & 0xFF)); }
};

TEST_F(MouseScript, ItemsReachTheProgramInTheirOrderWhereverItAsks) {
  start("{Move:10,20}{LeftDown}a{LeftUp}{RightDown}b{Click:5,6}");
  read_key();  // the key wait works off the mouse items before the key
  std::int16_t column = 0, row = 0;
  EXPECT_EQ(mouse::read_position(column, row), 0) << "a poll takes the next item and reads it at once";
  bios::tick_count();  // the next service call delivers its event
  EXPECT_FALSE(bios::key_waiting());  // a poll of the keyboard takes one too
  read_key();
  // Three mouse polls, three items; the last poll's event is still on its way.
  for (int i = 0; i < 3; ++i) mouse::read_position(column, row);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(seen, (std::vector<std::string>{"mouse 1 0 20,20", "mouse 2 1 20,20", "key 97", "mouse 4 0 20,20",
                                            "mouse 8 2 20,20", "key 98", "mouse 1 2 10,6", "mouse 2 3 10,6"}));
  // The script is used up: the program ends through its own way out.
  EXPECT_THROW(mouse::read_position(column, row), bios::NoMoreInput);
  EXPECT_EQ(seen.back(), "mouse 4 2 10,6");
}

TEST_F(MouseScript, WithoutADriverMouseItemsAreTakenAndDoNothing) {
  start("{Click:5,6}{Move:1,1}x", false);
  read_key();
  EXPECT_EQ(seen, (std::vector<std::string>{"key 120"}));
  EXPECT_THROW(bios::read_key(), bios::NoMoreInput);
}

}  // namespace
