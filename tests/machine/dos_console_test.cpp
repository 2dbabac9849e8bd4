// DOS console: string output to the screen and the host, key input with
// extended keys in two bytes, input status, program end, Ctrl-Break flag.
#include <sstream>

#include "support/pc_fixture.h"

namespace {

namespace dos = machine::dos;
namespace bios = machine::bios;
namespace mem = machine::memory;

class DosConsole : public PcTest {
 protected:
  DosConsole() { echo_ = &console_; }
};

TEST_F(DosConsole, WriteStringStopsAtTheDollarAndEchoesUtf8) {
  dos::write_string(str("D\x84nemark$ignored"));
  EXPECT_EQ(console(), "D\xC3\xA4nemark");
  dos::write_string(str("$"));
  EXPECT_EQ(console(), "D\xC3\xA4nemark");
}

TEST_F(DosConsole, WriteStringPutsTheTextOnTheScreenAtTheCursor) {
  dos::write_string(str("Fatal error:$"));
  const std::uint8_t* screen = mem::segment(0xB800);
  std::string shown;
  for (int i = 0; i < 12; ++i) shown += static_cast<char>(screen[2 * i]);
  EXPECT_EQ(shown, "Fatal error:");
}

TEST_F(DosConsole, ReadCharGivesAnExtendedKeyAsZeroThenItsScanCode) {
  struct Key {
    std::uint8_t scan, character;
    std::vector<std::uint8_t> bytes;
  };
  const Key keys[] = {
      {0x1E, 'a', {'a'}},
      {0x48, 0x00, {0, 0x48}},   // Up
      {0x4D, 0xE0, {0, 0x4D}},   // Right on the enhanced keypad
      {0x00, 0xE0, {0xE0}},      // the character E0h, typed without a key of its own
      {0x28, 0x84, {0x84}},      // a character above 127 stays one byte
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.scan);
    ASSERT_TRUE(bios::push_key(k.scan, k.character));
    for (std::uint8_t b : k.bytes) {
      EXPECT_EQ(dos::input_status(), 0xFF);
      EXPECT_EQ(dos::read_char(), b);
    }
    EXPECT_EQ(dos::input_status(), 0x00);
  }
}

TEST_F(DosConsole, ProgramEndAndBreakFlag) {
  try {
    dos::terminate(42);
    FAIL() << "terminate returned";
  } catch (const dos::Terminated& t) {
    EXPECT_EQ(t.code, 42);
  }
  dos::set_break_check(true);
  EXPECT_TRUE(dos::break_check());
  dos::set_break_check(false);
  EXPECT_FALSE(dos::break_check());
}

}  // namespace
