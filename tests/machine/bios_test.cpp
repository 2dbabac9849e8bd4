// The BIOS: keyboard buffer, clock tick, mode set, teletype, DAC block read, ROM font.
#include <cstring>
#include <set>
#include <string>

#include "support/cold_machine.h"
#include "machine/machine.h"
#include "machine/bios.h"
#include "machine/bios_detail.h"

namespace {

namespace bios = machine::bios;
namespace memory = machine::memory;
using machine::Input;

class Bios : public ColdMachine {
 protected:
  static std::uint8_t* text() { return memory::segment(0xB800); }
  static std::uint8_t* pixels() { return memory::segment(0xA000); }
  // The characters of one text row, trailing blanks dropped.
  static std::string text_row(int row) {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(text()[(row * 80 + c) * 2]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  static void type(std::string_view s) {
    for (char c : s) bios::teletype(static_cast<std::uint8_t>(c));
  }
};

// ---------------------------------------------------------------- keyboard

TEST_F(Bios, BufferKeepsSixteenKeysInOrderAndDropsTheRest) {
  for (int i = 0; i < bios::kBufferSize; ++i) EXPECT_TRUE(bios::push_key(0x10 + i, 'a' + i)) << i;
  EXPECT_FALSE(bios::push_key(0x01, 0x1B));
  EXPECT_EQ(bios::keys_buffered(), bios::kBufferSize);
  std::uint16_t key = 0;
  EXPECT_TRUE(bios::key_waiting(&key));
  EXPECT_EQ(key, 0x1061);
  EXPECT_EQ(bios::keys_buffered(), bios::kBufferSize) << "testing takes nothing";
  for (int i = 0; i < bios::kBufferSize; ++i) EXPECT_EQ(bios::read_key(), (0x10 + i) << 8 | ('a' + i)) << i;
  EXPECT_EQ(bios::keys_buffered(), 0);
  EXPECT_TRUE(probe_->key_requests.empty()) << "no backend request while keys wait";
  // The ring goes on after wrapping.
  EXPECT_TRUE(bios::push_key(0x48, 0));
  EXPECT_EQ(bios::read_key(), 0x4800);
}

// 16h/05h: the program's own key goes behind those typed before it, into the
// same sixteen places.
TEST_F(Bios, AStoredKeyQueuesBehindTypedOnesAndAFullBufferRefusesIt) {
  EXPECT_TRUE(bios::push_key(0x1E, 'a'));
  EXPECT_TRUE(bios::store_key(0xFF00));
  EXPECT_TRUE(bios::push_key(0x30, 'b'));
  EXPECT_EQ(bios::read_key(), 0x1E61);
  EXPECT_EQ(bios::read_key(), 0xFF00);
  EXPECT_EQ(bios::read_key(), 0x3062);
  for (int i = 0; i < bios::kBufferSize; ++i) EXPECT_TRUE(bios::store_key(static_cast<std::uint16_t>(0x100 + i))) << i;
  EXPECT_FALSE(bios::store_key(0xFF00));
  EXPECT_EQ(bios::keys_buffered(), bios::kBufferSize);
}

TEST_F(Bios, EmptyBufferAsksTheBackend) {
  EXPECT_FALSE(bios::key_waiting());
  EXPECT_EQ(probe_->key_requests, std::vector<bool>{false});

  // A poll that the backend answers with a key sees it and leaves it there.
  probe_->answer = [](bool) { return bios::push_key(0x1C, 0x0D) ? Input::kReady : Input::kNone; };
  std::uint16_t key = 0;
  EXPECT_TRUE(bios::key_waiting(&key));
  EXPECT_EQ(key, 0x1C0D);
  EXPECT_EQ(bios::read_key(), 0x1C0D);
  EXPECT_EQ(probe_->key_requests, (std::vector<bool>{false, false}));

  // A read waits until the backend delivers.
  int calls = 0;
  probe_->answer = [&calls](bool) {
    if (++calls < 3) return Input::kNone;
    bios::push_key(0x01, 0x1B);
    return Input::kReady;
  };
  EXPECT_EQ(bios::read_key(), 0x011B);
  EXPECT_EQ(probe_->key_requests, (std::vector<bool>{false, false, true, true, true}));
}

// ---------------------------------------------------------------- clock

TEST_F(Bios, TickCountRunsAtEighteenPointTwoHertzFromBoot) {
  constexpr std::uint64_t kBoot = 7'000'000'000;  // the machine's clock need not start at 0
  probe_->now = kBoot;
  bios::reset();
  const struct {
    std::uint64_t since_boot_ns;
    std::uint32_t ticks;
  } cases[] = {
      {0, 0},
      {54'925'494, 0},
      {54'925'495, 1},
      {988'658'903, 18},
      {1'000'000'000, 18},
      {1'043'584'398, 19},
      {3'600'000'000'000, 65'543},  // one hour
      {86'399'999'999'999, 1'573'039},
      {86'400'000'000'000, 0},  // midnight
      {86'400'054'925'495, 1},
  };
  for (const auto& c : cases) {
    probe_->now = kBoot + c.since_boot_ns;
    EXPECT_EQ(bios::tick_count(), c.ticks) << c.since_boot_ns;
  }
}

// ---------------------------------------------------------------- mode set

// The DAC a mode set loads: the sixteen text colours as a colour VGA has
// them (00h, 15h, 2Ah, 3Fh; colour 6 brown), and the ends of our grey ramp
// and colour cube.
TEST_F(Bios, TheDefaultDacHoldsTheTextColours) {
  bios::set_video_mode(bios::kVgaMode);
  const std::uint8_t rgb[][3] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
      {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
      {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
      {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
  };
  const auto& dac = machine::vga::dac();
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[i * 3 + k], rgb[i][k]) << "colour " << i << " part " << k;
  const struct {
    int entry;
    std::uint8_t value;  // of red, green and blue alike
  } greys[] = {{16, 0}, {31, 63}, {32, 0}, {247, 63}};
  for (const auto& g : greys)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[g.entry * 3 + k], g.value) << "entry " << g.entry;
}

TEST_F(Bios, ModeSetClearsItsMemoryLoadsTheDacAndShowsTheScreen) {
  std::memset(pixels(), 0x5A, memory::kSegmentSize);
  type("xyz");
  bios::set_video_mode(bios::kVgaMode);
  EXPECT_EQ(bios::video_mode(), bios::kVgaMode);
  for (std::uint32_t i = 0; i < memory::kSegmentSize; ++i) ASSERT_EQ(pixels()[i], 0) << i;
  EXPECT_EQ(bios::cursor_column(), 0);
  EXPECT_EQ(machine::vga::dac(), bios::detail::kDefaultDac);
  const std::uint8_t white[] = {63, 63, 63};
  EXPECT_EQ(std::memcmp(&machine::vga::dac()[15 * 3], white, 3), 0) << "the console's ink colour is white";
  ASSERT_EQ(probe_->presented.size(), 1u);
  EXPECT_EQ(probe_->presented[0].mode, bios::kVgaMode);

  // Leaving the graphics mode shows its last screen once more, then the new one.
  machine::vga::out(0x3C8, 0);
  machine::vga::out(0x3C9, 50);
  bios::teletype('A');
  bios::set_video_mode(bios::kTextMode);
  ASSERT_EQ(probe_->presented.size(), 3u);
  EXPECT_EQ(probe_->presented[1].mode, bios::kVgaMode);
  EXPECT_EQ(probe_->presented[2].mode, bios::kTextMode);
  EXPECT_EQ(machine::vga::dac()[0], 0) << "the mode set reloads the DAC";
  for (int i = 0; i < 0x8000; i += 2) {
    ASSERT_EQ(text()[i], ' ') << i;
    ASSERT_EQ(text()[i + 1], 0x07) << i;
  }

  bios::set_video_mode(0x12);  // not a mode of ours
  EXPECT_EQ(bios::video_mode(), bios::kTextMode);
  EXPECT_EQ(probe_->presented.size(), 3u);
}

// ---------------------------------------------------------------- teletype

TEST_F(Bios, TeletypeInTextMode) {
  const struct {
    const char* typed;
    std::vector<std::string> rows;  // rows 0.. of the screen
    int x, y;
  } cases[] = {
      {"AB", {"AB"}, 2, 0},
      {"AB\rC", {"CB"}, 1, 0},
      {"A\nB", {"A", " B"}, 2, 1},
      {"A\r\nB", {"A", "B"}, 1, 1},
      {"AB\bC", {"AC"}, 2, 0},
      {"\bA", {"A"}, 1, 0},       // backspace stops at the left edge
      {"A\aB", {"AB"}, 2, 0},     // the bell prints nothing
      {"Fatal error:action.mnu", {"Fatal error:action.mnu"}, 22, 0},
      {"\x84\xE1", {"\x84\xE1"}, 2, 0},  // code page 437 bytes go in as they are
  };
  for (const auto& c : cases) {
    bios::set_video_mode(bios::kTextMode);
    type(c.typed);
    for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(text_row(static_cast<int>(r)), c.rows[r]) << c.typed;
    EXPECT_EQ(bios::cursor_column(), c.x) << c.typed;
    EXPECT_EQ(bios::cursor_row(), c.y) << c.typed;
    EXPECT_EQ(text()[1], 0x07) << c.typed;
  }
}

TEST_F(Bios, TextModeWrapsAtColumnEightyAndScrollsAtTheBottom) {
  type(std::string(80, 'a') + "b");
  EXPECT_EQ(text_row(1), "b");
  EXPECT_EQ(bios::cursor_column(), 1);

  bios::set_video_mode(bios::kTextMode);
  for (int r = 0; r < 25; ++r) type("line" + std::to_string(r) + (r < 24 ? "\r\n" : ""));
  EXPECT_EQ(text_row(0), "line0");
  type("\r\nlast");
  EXPECT_EQ(text_row(0), "line1");
  EXPECT_EQ(text_row(23), "line24");
  EXPECT_EQ(text_row(24), "last");
  EXPECT_EQ(bios::cursor_row(), 24);
  EXPECT_EQ(text()[(24 * 80 + 79) * 2 + 1], 0x07) << "the new line is blank";
}

TEST_F(Bios, TeletypeInModeThirteenDrawsRomShapesOnTheGraphicsScreen) {
  bios::set_video_mode(bios::kVgaMode);
  std::memset(pixels(), 0x33, 64000);
  type("Ab");
  const std::uint8_t* font = memory::host(bios::kRomFont);
  for (int cell = 0; cell < 2; ++cell) {
    const std::uint8_t ch = cell == 0 ? 'A' : 'b';
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool ink = font[ch * 8 + r] & (0x80 >> c);
        ASSERT_EQ(pixels()[r * 320 + cell * 8 + c], ink ? 15 : 0) << ch << " " << r << "," << c;
      }
    }
  }
  EXPECT_EQ(pixels()[16], 0x33) << "the next cell is untouched";
  EXPECT_EQ(pixels()[8 * 320], 0x33);
  EXPECT_EQ(bios::cursor_column(), 2);

  // Forty cells to a row; a line feed at the bottom scrolls the picture up by a cell row.
  bios::set_video_mode(bios::kVgaMode);
  type(std::string(40, 'x') + "y");
  EXPECT_EQ(bios::cursor_column(), 1);
  EXPECT_EQ(bios::cursor_row(), 1);
  pixels()[24 * 8 * 320 + 5] = 99;  // a mark in the bottom cell row
  for (int i = 0; i < 23; ++i) type("\n");
  EXPECT_EQ(bios::cursor_row(), 24);
  type("\n");
  EXPECT_EQ(bios::cursor_row(), 24);
  EXPECT_EQ(pixels()[23 * 8 * 320 + 5], 99) << "moved up by 8 rows";
  for (int i = 24 * 8 * 320; i < 64000; ++i) ASSERT_EQ(pixels()[i], 0) << i;
  const std::uint8_t* y = memory::host(bios::kRomFont) + 'y' * 8;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) ASSERT_EQ(pixels()[r * 320 + c], (y[r] & (0x80 >> c)) ? 15 : 0) << "the y moved up a row";
  }
}

// ---------------------------------------------------------------- DAC block read, ROM font

TEST_F(Bios, ReadDacBlockCopiesSixBitEntries) {
  machine::vga::out(0x3C8, 0);
  for (int i = 0; i < 768; ++i) machine::vga::out(0x3C9, static_cast<std::uint8_t>(i * 5));
  const memory::farptr dest = memory::make_far(0x2000, 0x0010);
  memory::fill(memory::make_far(0x2000, 0), 0xEE, 0x400);
  bios::read_dac_block(0, 256, dest);
  EXPECT_EQ(std::memcmp(memory::host(dest), machine::vga::dac().data(), 768), 0);
  EXPECT_EQ(memory::read8(memory::far_add(dest, -1)), 0xEE);
  EXPECT_EQ(memory::read8(memory::far_add(dest, 768)), 0xEE);

  bios::read_dac_block(10, 2, dest);
  EXPECT_EQ(std::memcmp(memory::host(dest), &machine::vga::dac()[30], 6), 0);
  EXPECT_EQ(memory::read8(memory::far_add(dest, 6)), machine::vga::dac()[6]) << "only 2 entries written";
}

TEST_F(Bios, RomFontIsInPlaceAndItsPrintableShapesAreDistinct) {
  EXPECT_EQ(std::memcmp(memory::host(bios::kRomFont), bios::detail::kFontShapes.data(), 1024), 0);
  const std::uint8_t* font = memory::host(bios::kRomFont);
  std::set<std::uint64_t> seen;
  for (int ch = 32; ch < 127; ++ch) {
    std::uint64_t shape = 0;
    std::uint8_t columns = 0;
    for (int r = 0; r < 8; ++r) {
      shape = shape << 8 | font[ch * 8 + r];
      columns |= font[ch * 8 + r];
    }
    EXPECT_EQ(shape == 0, ch == ' ') << ch;
    EXPECT_EQ(columns & 0x81, 0) << "columns 0 and 7 stay free between characters: " << ch;
    EXPECT_TRUE(seen.insert(shape).second) << "two characters look alike: " << ch;
  }
}

}  // namespace
