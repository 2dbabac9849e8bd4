// The graphics module's further effects: the ROM-font letter and the message
// box drawn with it, the pattern-filled trapezoid, step tables and row
// resampling, palette entry swaps and the key test.
#include <string>

#include "program/frame_fixture.h"

using namespace prog;

namespace {

class EffectsTest : public FrameTest {
 protected:
  // Row r of the ROM's shape for code nr, read where the BIOS keeps it.
  static std::uint8_t rom_row(unsigned nr, unsigned r) {
    return machine::memory::read8(FPADD(machine::bios::kRomFont, static_cast<slong>(8 * nr + r)));
  }
  static bool ink(unsigned nr, unsigned c, unsigned r) { return (rom_row(nr, r) >> (7 - c)) & 1; }
};

// ---------------------------------------------------------------- GETLETTER

TEST_F(EffectsTest, GetLetterRendersEveryRomShapeIntoAnEightByEightImage) {
  ASSERT_EQ(rom_row(' ', 0) | rom_row(' ', 3) | rom_row(' ', 7), 0) << "the blank is an empty shape";
  std::uint8_t* px = SEGPTR(kImageSeg) + 0x100;
  const struct {
    sint x, y;
  } sizes[] = {{0, 0}, {1, 1}, {320, 200}, {-1, -1}, {8, 8}};
  TEXTCOLOR = 0x5A;
  for (unsigned nr = 0; nr < 128; ++nr) {
    SCOPED_TRACE(nr);
    std::memset(px, 0xEE, 65);
    BITMAP b{sizes[nr % std::size(sizes)].x, sizes[nr % std::size(sizes)].y, FARPTR(kImageSeg, 0x100)};
    GETLETTER(nr, &b);
    EXPECT_EQ(b.x, 8);
    EXPECT_EQ(b.y, 8);
    EXPECT_EQ(b.px, FARPTR(kImageSeg, 0x100));
    for (unsigned r = 0; r < 8; ++r)
      for (unsigned c = 0; c < 8; ++c) ASSERT_EQ(px[r * 8 + c], ink(nr, c, r) ? 0x5A : 0) << c << "," << r;
    ASSERT_EQ(px[64], 0xEE) << "64 pixels only";
  }
}

TEST_F(EffectsTest, GetLetterBeyondTheRomTableIsBlank) {
  // The ROM has no shapes past code 127; the bytes around its table are
  // not characters, whatever they hold.
  std::uint8_t* rom = SEGPTR(0xF000);
  std::memset(rom + 0xFA6E + 8 * 128, 0xFF, 0x10000 - (0xFA6E + 8 * 128));
  std::memset(rom, 0xFF, 0xFA6E);
  std::uint8_t* px = SEGPTR(kImageSeg);
  TEXTCOLOR = 1;
  for (unsigned nr : {128u, 200u, 255u, 0xFFFFu}) {
    SCOPED_TRACE(nr);
    std::memset(px, 0xEE, 65);
    BITMAP b{3, 4, FARPTR(kImageSeg, 0)};
    GETLETTER(nr, &b);
    EXPECT_EQ(b.x, 8);
    EXPECT_EQ(b.y, 8);
    for (unsigned i = 0; i < 64; ++i) ASSERT_EQ(px[i], 0) << i;
    EXPECT_EQ(px[64], 0xEE);
  }
}

// ---------------------------------------------------------------- MESSAGEBOX1

TEST_F(EffectsTest, MessageBox1DrawsTwoBoxesAndTheTextOnTheDisplay) {
  struct Glyph {
    char c;
    unsigned x, y;
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<Glyph> glyphs;
  };
  std::string wide(33, 'W');
  std::vector<Glyph> wide_glyphs;
  for (unsigned k = 0; k < 33; ++k) wide_glyphs.push_back({'W', 60 + 8 * k, 60});  // runs on into the next row
  const Case cases[] = {
      {"empty", "", {}},
      {"A, B, line feed, E", "AB\nE", {{'A', 60, 60}, {'B', 68, 60}, {'E', 60, 70}}},
      {"carriage return and line feed: two lines", "A\r\nB", {{'A', 60, 60}, {'B', 60, 80}}},
      {"the blank and z are drawn, { ends the line", " z{a", {{' ', 60, 60}, {'z', 68, 60}, {'a', 60, 70}}},
      {"1Fh, 7Fh and E1h end lines", "\x1F" "A\x7F" "B\xE1" "C", {{'A', 60, 70}, {'B', 60, 80}, {'C', 60, 90}}},
      {"a long line is not clipped", wide, wide_glyphs},
  };
  WHERE = FARPTR(kImageSeg, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_pattern(display());
    fill_pattern(fb());
    std::memset(SEGPTR(kImageSeg), 0xEE, 65);
    const std::vector<std::uint8_t> frame_before = frame();
    std::vector<std::uint8_t> want(display(), display() + 0x10000);
    for (unsigned y = 30; y <= 170; ++y)
      for (unsigned x = 50; x <= 269; ++x) want[y * 320 + x] = 2;
    for (unsigned y = 35; y <= 165; ++y)
      for (unsigned x = 55; x <= 264; ++x) want[y * 320 + x] = 10;
    OFFSETPAL = 5;  // ink in 16 + 5, the background of each character transparent
    for (const Glyph& g : c.glyphs)
      for (unsigned r = 0; r < 8; ++r)
        for (unsigned col = 0; col < 8; ++col)
          if (ink(static_cast<unsigned char>(g.c), col, r)) want[((g.y + r) * 320 + g.x + col) & 0xFFFF] = 21;
    const prog::ulong clock = FRAMECLOCK;

    MESSAGEBOX1(text(c.text));

    for (std::uint32_t o = 0; o < 0x10000; ++o)
      ASSERT_EQ(display()[o], want[o]) << "(" << o % 320 << ", " << o / 320 << ")";
    EXPECT_EQ(frame(), frame_before) << "the frame buffer is not drawn into";
    EXPECT_EQ(BUFECRAN, FARPTR(kFrameSeg, 0));
    EXPECT_EQ(TEXTCOLOR, 16);
    EXPECT_EQ(BMP.x, 8);
    EXPECT_EQ(BMP.y, 8);
    EXPECT_EQ(BMP.px, WHERE);
    EXPECT_EQ(FRAMECLOCK, clock + 1) << "one retrace waited for";
    // The first 64 bytes of WHERE hold the last character drawn.
    const std::uint8_t* w = SEGPTR(kImageSeg);
    if (!c.glyphs.empty()) {
      const unsigned last = static_cast<unsigned char>(c.glyphs.back().c);
      for (unsigned i = 0; i < 64; ++i) ASSERT_EQ(w[i], ink(last, i % 8, i / 8) ? 16 : 0) << i;
    }
    EXPECT_EQ(w[64], 0xEE);
  }
}

// ---------------------------------------------------------------- TRAPEZMODEL

TEST_F(EffectsTest, TrapezModelFillsRowByRowWithThePatternAnchoredAtCorner0) {
  struct Span {
    unsigned y;
    int first, last;  // columns; last < first: the row stays as it was
  };
  struct Case {
    const char* name;
    prog::uint corners[4][2];  // column, row of corners 0..3
    std::vector<Span> rows;
  };
  std::vector<Span> rectangle;
  for (unsigned y = 10; y <= 19; ++y) rectangle.push_back({y, 100, 119});
  rectangle.push_back({20, 99, 118});  // each vertical side takes its step before the last row
  const Case cases[] = {
      {"rectangle", {{100, 10}, {120, 10}, {120, 20}, {100, 20}}, rectangle},
      {"one row: DY = 0", {{30, 50}, {40, 50}, {45, 50}, {25, 50}}, {{50, 30, 39}}},
      {"widening, remainders only",
       {{10, 0}, {20, 0}, {24, 4}, {8, 4}},
       {{0, 10, 19}, {1, 10, 20}, {2, 9, 21}, {3, 8, 22}, {4, 7, 23}}},
      {"narrowing, whole steps and remainders",
       {{3, 100}, {103, 100}, {82, 102}, {24, 102}},
       {{100, 3, 102}, {101, 10, 95}, {102, 18, 87}}},
      {"sides that cross leave their rows alone",
       {{10, 0}, {14, 0}, {9, 3}, {15, 3}},
       {{0, 10, 13}, {1, 11, 12}, {2, 0, -1}, {3, 0, -1}}},
      {"upside down draws nothing", {{10, 20}, {20, 20}, {20, 10}, {10, 10}}, {}},
      {"the bottom one row above the top draws nothing", {{10, 20}, {20, 20}, {20, 19}, {10, 19}}, {}},
  };
  // Pattern byte (c, r) is r * 8 + c: 0 included, every byte different.
  std::uint8_t* pat = SEGPTR(kScratchSeg) + 0x200;
  for (int i = 0; i < 64; ++i) pat[i] = static_cast<std::uint8_t>(i);
  MDLCRT = FARPTR(kScratchSeg, 0x200);
  PTCRT = FARPTR(kScratchSeg, 0x400);
  POINT* pt = reinterpret_cast<POINT*>(SEGPTR(kScratchSeg) + 0x400);
  std::memset(fb(), 0x11, 0x10000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 0; k < 4; ++k) pt[k] = POINT{c.corners[k][0], c.corners[k][1], 0xBEEF};
    pt[1].PCTY = 7777;  // the rows of corners 1 and 2 are not read
    pt[2].PCTY = 9;
    std::memset(display(), 0xEE, 0x10000);
    std::vector<std::uint8_t> want(0x10000, 0xEE);
    const unsigned X1 = c.corners[0][0], Y = c.corners[0][1];
    for (const Span& s : c.rows)
      for (int x = s.first; x <= s.last; ++x)
        want[s.y * 320 + x] = static_cast<std::uint8_t>(((s.y - Y) & 7) * 8 + ((x - static_cast<int>(X1)) & 7));

    TRAPEZMODEL();

    for (std::uint32_t o = 0; o < 0x10000; ++o)
      ASSERT_EQ(display()[o], want[o]) << "(" << o % 320 << ", " << o / 320 << ")";
  }
  for (std::uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(fb()[o], 0x11) << "BUFECRAN is not the target";
}

// ---------------------------------------------------------------- GENMAP and FILL

TEST_F(EffectsTest, GenMapSpreadsTheSourceOverTheDestination) {
  struct Case {
    prog::uint ns, nd;
    std::vector<std::uint8_t> steps;
  };
  const Case cases[] = {
      {10, 4, {2, 3, 2, 3}},        {4, 8, {0, 1, 0, 1, 0, 1, 0, 1}}, {7, 3, {2, 2, 3}},
      {5, 5, {1, 1, 1, 1, 1}},      {3, 7, {0, 0, 1, 0, 1, 0, 1}},    {0, 3, {0, 0, 0}},
      {1, 1, {1}},                  {764, 3, {254, 255, 255}},        {3, 0, {}},  // ND = 0 writes nothing
  };
  std::uint8_t* map = SEGPTR(kScratchSeg);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ns << " over " << c.nd);
    std::memset(map, 0xEE, 16);
    GENMAP(c.ns, c.nd, FARPTR(kScratchSeg, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(map, map + c.nd), c.steps);
    EXPECT_EQ(map[c.nd], 0xEE);
  }
  // Larger tables: every step the quotient or one more, all adding up to NS.
  for (auto [ns, nd] : {std::pair<prog::uint, prog::uint>{320, 200}, {200, 320}, {1000, 999}, {999, 1000}, {64000, 320}}) {
    SCOPED_TRACE(testing::Message() << ns << " over " << nd);
    GENMAP(ns, nd, FARPTR(kScratchSeg, 0));
    unsigned sum = 0;
    for (unsigned i = 0; i < nd; ++i) {
      ASSERT_TRUE(map[i] == ns / nd || map[i] == ns / nd + 1) << i;
      sum += map[i];
    }
    EXPECT_EQ(sum, ns);
  }
}

TEST_F(EffectsTest, FillResamplesARowAlongTheStepTable) {
  struct Case {
    const char* name;
    std::string source;
    prog::uint nd;
    std::string want;
    std::uint16_t source_off;
  };
  const Case cases[] = {
      {"stretch 4 to 8", "abcd", 8, "aabbccdd", 0x100},
      {"shrink 8 to 4: 1st, 3rd, 5th, 7th", "abcdefgh", 4, "aceg", 0x100},
      {"5 to 5 copies", "abcde", 5, "abcde", 0x100},
      {"3 to 7", "abc", 7, "aaabbcc", 0x100},
      {"the source wraps inside its segment", "abcd", 8, "aabbccdd", 0xFFFE},
      {"a count of 0 writes nothing", "abcd", 0, "", 0x100},
  };
  std::uint8_t* src = SEGPTR(kImageSeg);
  std::uint8_t* dst = SEGPTR(kScratchSeg) + 0x100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(src, '-', 0x10000);
    for (std::size_t i = 0; i < c.source.size(); ++i) src[static_cast<std::uint16_t>(c.source_off + i)] = c.source[i];
    std::memset(dst, '#', 16);
    GENMAP(static_cast<prog::uint>(c.source.size()), c.nd, FARPTR(kScratchSeg, 0));
    FILL(FARPTR(kImageSeg, c.source_off), FARPTR(kScratchSeg, 0x100), FARPTR(kScratchSeg, 0), c.nd);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dst), c.nd), c.want);
    EXPECT_EQ(dst[c.nd], '#');
  }
}

// ---------------------------------------------------------------- SWAPPAL and KBHIT

TEST_F(EffectsTest, SwapPalExchangesTwoEntriesInMemoryOnly) {
  struct Case {
    prog::uint c1, c2;
    bool swaps;
  };
  const Case cases[] = {
      {3, 200, true}, {200, 3, true}, {0, 255, true}, {7, 7, false},
      {256, 3, false}, {3, 300, false},  // beyond the palette: nothing changes
  };
  std::uint8_t* p = SEGPTR(kScratchSeg);
  for (int i = 0; i < 256; ++i) p[0x1000 + 3 * i] = p[0x1000 + 3 * i + 1] = p[0x1000 + 3 * i + 2] = 9;
  SETPALETTE(FARPTR(kScratchSeg, 0x1000));
  const std::vector<std::uint8_t> dac(machine::vga::dac().begin(), machine::vga::dac().end());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c1 << " and " << c.c2);
    for (int i = 0; i < 1024; ++i) p[i] = static_cast<std::uint8_t>(i * 5 + 1);
    std::vector<std::uint8_t> want(p, p + 1024);
    if (c.swaps)
      for (unsigned k = 0; k < 3; ++k) std::swap(want[3 * c.c1 + k], want[3 * c.c2 + k]);
    SWAPPAL(FARPTR(kScratchSeg, 0), c.c1, c.c2);
    EXPECT_EQ(std::vector<std::uint8_t>(p, p + 1024), want);
  }
  EXPECT_EQ(std::vector<std::uint8_t>(machine::vga::dac().begin(), machine::vga::dac().end()), dac);
}

TEST_F(EffectsTest, KbhitTellsWhetherAKeyWaitsAndLeavesIt) {
  EXPECT_EQ(KBHIT(), 0);
  ASSERT_TRUE(machine::bios::push_key(0x1E, 'a'));
  EXPECT_EQ(KBHIT(), 255);
  EXPECT_EQ(KBHIT(), 255);
  EXPECT_EQ(machine::bios::keys_buffered(), 1);
  EXPECT_EQ(GETKEY1(), 'a');
  EXPECT_EQ(KBHIT(), 0);
}

}  // namespace
