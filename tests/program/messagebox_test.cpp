// The full-screen message box: a picture from the archive, a grey box sized
// to the message, the text in FONT2, the frame presented, an optional key.
//
// The archive is the sample one (tests/support/archive_builder.h): in its
// FONT2 sheet the letter A is glyph 11, two pixels of colour 211 at (1, 0)
// and (0, 10) of a cell 10 x 11, drawn 2 wide; the blank is 5 wide.  Drawn
// with the message's offset 151 they show as colour 106.
#include <gtest/gtest.h>

#include "support/archive_fixture.h"

using namespace prog;
namespace ab = archive_builder;
namespace mem = machine::memory;

namespace {

constexpr sint kPicture = 2;
constexpr std::uint8_t kTextColour = 106;

class MessageBoxTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    ab::Archive a = ab::valid_archive();
    a.entries[kPicture] = ab::pcx(ab::screen_pixels(), 320, 200, ab::sample_palette8());
    open_archive(a);
    INITMEMORY();
  }
  static std::vector<std::uint8_t> bytes(FARP p, std::size_t n) {
    std::vector<std::uint8_t> v(n);
    mem::copy_out(p, v.data(), n);
    return v;
  }
  // The grey that the picture's palette gives index i: 32 + 15 * (r + g + b) / 192 in 6-bit values.
  static std::uint8_t grey(std::uint8_t i) {
    const ab::Bytes pal = ab::sample_palette8();
    const int s = (pal[3 * i] >> 2) + (pal[3 * i + 1] >> 2) + (pal[3 * i + 2] >> 2);
    return static_cast<std::uint8_t>(32 + 15 * s / 192);
  }
};

TEST_F(MessageBoxTest, TheBoxFollowsTheLinesAndTheTextStartsInsideIt) {
  struct Px {
    int x, y;
  };
  struct Case {
    const char* name;
    const char* text;
    int top, bottom;
    std::vector<Px> ink;
  };
  const Case cases[] = {
      {"one line", "A", 74, 125, {{51, 89}, {50, 99}}},
      {"two lines", "A\rA", 69, 131, {{51, 84}, {50, 94}, {51, 97}, {50, 107}}},
      {"an empty message: an empty one-line box", "", 74, 125, {}},
      {"three lines, nothing drawn", "\r\r", 63, 136, {}},
      {"a line feed is a blank, not a line", "A\nA", 74, 125, {{51, 89}, {50, 99}, {58, 89}, {57, 99}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OFFSETPAL = 0;
    MESSAGEBOX(kPicture, str(c.text), 0);

    std::vector<std::uint8_t> want(64000);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const std::uint8_t p = ab::screen_pixel(x, y);
        const bool inside = x >= 35 && x <= 285 && y >= c.top && y <= c.bottom;
        const bool edge = x == 35 || x == 285 || y == c.top || y == c.bottom;
        want[y * 320 + x] = !inside ? p : edge ? 0 : grey(p);  // an unpressed grey button's frame is 0
      }
    for (const Px& p : c.ink) want[p.y * 320 + p.x] = kTextColour;
    const std::vector<std::uint8_t> shown(machine::vga::display(), machine::vga::display() + 64000);
    const std::vector<std::uint8_t> drawn = bytes(TRANSFER, 64000);
    for (int o = 0; o < 64000; ++o) ASSERT_EQ(drawn[o], want[o]) << "(" << o % 320 << ", " << o / 320 << ")";
    EXPECT_EQ(shown, drawn) << "the frame is presented";
  }
}

TEST_F(MessageBoxTest, ItPresentsThePicturesPaletteAndLeavesItsState) {
  MESSAGEBOX(kPicture, str("A"), 0);
  const ab::Bytes pal8 = ab::sample_palette8();
  for (int i = 0; i < 768; ++i) ASSERT_EQ(machine::vga::dac()[i], pal8[i] >> 2) << i;
  EXPECT_EQ(PALETTE, 0u);
  EXPECT_EQ(BUFECRAN, TRANSFER);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(GRAYMAP[i], grey(static_cast<std::uint8_t>(i))) << i;
  EXPECT_EQ(bytes(FP(&CRTF), sizeof(FONT)), bytes(FONT2, sizeof(FONT))) << "FONT2 is the current font";
  EXPECT_EQ(OFFSETPAL, 151);
  EXPECT_EQ(COLOR, 0);
}

TEST_F(MessageBoxTest, WithWaitItTakesOneWholeKeyWithoutItNone) {
  struct Case {
    sint wait;
    sint left;  // the key code GETKEY1 finds afterwards
  };
  const Case cases[] = {{0, -60}, {1, 'x'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    ASSERT_TRUE(machine::bios::push_key(0x3C, 0));  // F2: two bytes from DOS
    ASSERT_TRUE(machine::bios::push_key(0x2D, 'x'));
    MESSAGEBOX(kPicture, str("A"), c.wait);
    EXPECT_EQ(GETKEY1(), c.left);
    if (c.wait == 0) {
      EXPECT_EQ(GETKEY1(), 'x');
    }
    EXPECT_EQ(KBHIT1(), 0);
  }
}

}  // namespace
