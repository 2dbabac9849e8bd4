// The colour cycle, the fades and the button family.
#include "program/frame_fixture.h"

using namespace prog;

namespace {

class WidgetsTest : public FrameTest {
 protected:
  static std::vector<std::uint8_t> column(unsigned x, unsigned y1, unsigned y2) {
    std::vector<std::uint8_t> v;
    for (unsigned y = y1; y <= y2; ++y) v.push_back(at(x, y));
    return v;
  }
  static std::vector<std::uint8_t> row(unsigned x1, unsigned x2, unsigned y) {
    std::vector<std::uint8_t> v;
    for (unsigned x = x1; x <= x2; ++x) v.push_back(at(x, y));
    return v;
  }
  // Whether any byte outside columns x1..x2 of rows y1..y2 differs from `before`.
  static void expect_only_inside(const std::vector<std::uint8_t>& before, int x1, int y1, int x2, int y2) {
    for (std::uint32_t o = 0; o < 0x10000; ++o) {
      const int x = static_cast<int>(o % 320), y = static_cast<int>(o / 320);
      if (x >= x1 && x <= x2 && y >= y1 && y <= y2) continue;
      ASSERT_EQ(fb()[o], before[o]) << "(" << x << ", " << y << ")";
    }
  }
};

// ---------------------------------------------------------------- fades

TEST_F(WidgetsTest, FadingRectColoursEachRowAsTheStepsGive) {
  struct Span {
    int first, last;
    int colour;  // -1: the rising rule 136 + 16 * row / 100
  };
  struct Case {
    const char* name;
    sint x1, y1, x2, y2;
    uchar col1, col2;
    std::vector<Span> rows;
  };
  const Case cases[] = {
      {"background top", 0, 0, 320, 100, 136, 151, {{0, 6, 136}, {0, 100, -1}, {94, 99, 151}, {100, 100, 152}}},
      {"background bottom", 0, 100, 320, 200, 151, 136,
       {{100, 100, 151}, {101, 101, 150}, {102, 107, 149}, {108, 114, 148}, {193, 199, 136}, {200, 200, 135}}},
      {"skill-bar segment", 100, 50, 103, 56, 115, 107,
       {{50, 50, 115}, {51, 51, 113}, {52, 52, 111}, {53, 53, 110}, {54, 54, 109}, {55, 55, 108}, {56, 56, 106}}},
      {"falling by one", 0, 0, 9, 10, 60, 50,
       {{0, 0, 60}, {1, 1, 59}, {2, 2, 58}, {3, 3, 57}, {4, 4, 56}, {5, 5, 55}, {6, 6, 54}, {7, 7, 53},
        {8, 8, 52}, {9, 9, 51}, {10, 10, 50}}},
      {"rising by one", 0, 0, 9, 10, 50, 60,
       {{0, 0, 50}, {1, 1, 51}, {2, 2, 52}, {3, 3, 53}, {4, 4, 54}, {5, 5, 55}, {6, 6, 56}, {7, 7, 57},
        {8, 8, 58}, {9, 9, 59}, {10, 10, 61}}},
      {"rising by one in rows of 6", 0, 0, 5, 10, 50, 60,
       {{0, 0, 50}, {1, 1, 51}, {2, 2, 52}, {3, 3, 53}, {4, 4, 54}, {5, 5, 55}, {6, 6, 56}, {7, 7, 57},
        {8, 8, 58}, {9, 9, 59}, {10, 10, 61}}},
      {"rising in short rows, 50 + 6 * row / 10", 0, 0, 9, 10, 50, 55,
       {{0, 1, 50}, {2, 3, 51}, {4, 4, 52}, {5, 6, 53}, {7, 8, 54}, {9, 9, 55}, {10, 10, 56}}},
      {"equal colours", 0, 0, 9, 10, 50, 50, {{0, 0, 50}, {1, 10, 49}}},
      {"rising past 255", 10, 20, 13, 24, 253, 255, {{20, 20, 253}, {21, 21, 253}, {22, 22, 254}, {23, 23, 255}, {24, 24, 0}}},
      {"one row", 5, 7, 20, 7, 30, 90, {{7, 7, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(fb(), 0xFF, 0x10000);
    FADINGRECT(c.x1, c.y1, c.x2, c.y2, c.col1, c.col2);
    const int right = c.x2 > 319 ? 319 : c.x2;  // the pixel at 320 is the next row's first
    for (const Span& s : c.rows)
      for (int y = s.first; y <= s.last; ++y) {
        const int want = s.colour >= 0 ? s.colour : 136 + 16 * y / 100;
        for (int x = c.x1; x <= right; ++x) ASSERT_EQ(at(x, y), want) << "(" << x << ", " << y << ")";
      }
    if (c.x1 > 0) {
      EXPECT_EQ(at(c.x1 - 1, c.y1), 0xFF);
    }
    if (c.x2 < 319) {
      EXPECT_EQ(at(c.x2 + 1, c.y2), 0xFF);
    }
    EXPECT_EQ(at(c.x1 + 1, c.y2 + 1), 0xFF);
  }
}

TEST_F(WidgetsTest, FadingRectIsNotClipped) {
  // Rows from x = 0 to x = 320 reach the next row's first pixel; row 200
  // lies behind the visible 64000 bytes.
  std::memset(fb(), 0xFF, 0x10000);
  FADINGRECT(0, 0, 320, 100, 136, 151);
  EXPECT_EQ(at(0, 101), 152);
  FADINGRECT(0, 100, 320, 200, 151, 136);
  for (std::uint32_t o = 64000; o <= 64320; ++o) ASSERT_EQ(fb()[o], 135) << o;
  EXPECT_EQ(fb()[64321], 0xFF);
}

// The frame buffer is a ring of 64 KiB: a fade drawn so that its rows run
// over the end of the buffer leaves what the same fade leaves drawn higher
// up, turned round the ring by the rows between, and COLOR as it leaves it.
// Joined rows of one colour are filled as one band, short rows in place;
// both must wrap as rows do.
TEST_F(WidgetsTest, FadingRectAcrossTheBuffersEndWrapsAsItsRowsDo) {
  struct Case {
    const char* name;
    sint x1, x2, rows;
    uchar col1, col2;
    int y;  // where the fade is drawn over the end
  };
  const Case cases[] = {
      {"joined rows, bands over the end", 0, 320, 40, 136, 151, 190},
      {"joined rows, a band beginning at the end", 0, 320, 60, 10, 11, 180},
      {"wider than a row", 0, 400, 30, 200, 170, 199},
      // Rows beginning inside a 64-byte piece: where one meets the next, the
      // piece holds both.
      {"joined rows from column 37", 37, 357, 40, 136, 151, 190},
      {"joined rows a colour each, from column 5", 5, 330, 30, 151, 136, 185},
      {"rating-bar blocks", 187, 190, 7, 115, 107, 202},
      {"rows of 16", 250, 265, 9, 40, 60, 200},
      {"rows of 200", 60, 259, 12, 50, 40, 198},
      {"one colour over more rows than the buffer holds", 0, 320, 400, 50, 50, 100},
      {"bands of one colour longer than the buffer", 0, 320, 1000, 10, 11, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int y0 = 20;
    const std::uint32_t turn = static_cast<std::uint32_t>((c.y - y0) * 320);
    fill_pattern(fb());
    const std::vector<std::uint8_t> start = frame();
    FADINGRECT(c.x1, static_cast<sint>(y0), c.x2, static_cast<sint>(y0 + c.rows), c.col1, c.col2);
    const std::vector<std::uint8_t> up = frame();
    const uchar after = COLOR;  // the colour after the last row's step
    // Only the rows' bytes changed, each byte to the colour of the last row over it.
    std::vector<int> last(0x10000, -1);
    for (int i = 0; i <= c.rows; ++i)
      for (int k = c.x1; k <= c.x2; ++k) last[static_cast<std::uint32_t>((y0 + i) * 320 + k) & 0xFFFF] = i;
    std::vector<int> colour(static_cast<std::size_t>(c.rows) + 1, -1);
    for (std::uint32_t o = 0; o < 0x10000; ++o) {
      if (last[o] < 0) {
        ASSERT_EQ(up[o], start[o]) << "outside the rows, offset " << o;
      } else {
        int& rc = colour[static_cast<std::size_t>(last[o])];
        if (rc < 0) rc = up[o];
        ASSERT_EQ(up[o], rc) << "row " << last[o] << ", offset " << o;
      }
    }
    for (std::uint32_t o = 0; o < 0x10000; ++o) fb()[(o + turn) & 0xFFFF] = start[o];
    FADINGRECT(c.x1, static_cast<sint>(c.y), c.x2, static_cast<sint>(c.y + c.rows), c.col1, c.col2);
    EXPECT_EQ(COLOR, after);
    for (std::uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(fb()[(o + turn) & 0xFFFF], up[o]) << "offset " << o;
  }
}

// A bar's blocks in one call leave the frame and COLOR as one FADINGRECT
// per block does, whether the blocks are drawn row by row together or not.
TEST_F(WidgetsTest, FadingBlocksLeaveWhatEachBlocksFadeLeaves) {
  struct Case {
    const char* name;
    sint x1, y1, x2, y2;
    uchar col1, col2;
    sint count, step;
  };
  const Case cases[] = {
      {"a rating bar", 187, 40, 190, 46, 115, 107, 6, 5},
      {"rising blocks of 9", 10, 40, 18, 50, 20, 90, 4, 12},
      {"blocks of 2 touching", 3, 7, 4, 9, 60, 50, 5, 2},
      {"blocks of 6", 20, 60, 25, 70, 40, 47, 3, 8},
      {"blocks over each other", 100, 0, 110, 20, 30, 31, 3, 4},
      {"blocks from right to left ends", 190, 40, 187, 46, 115, 107, 3, 5},
      {"blocks reaching the next row", 300, 10, 303, 16, 115, 107, 3, 10},
      {"blocks over the next row's blocks", 10, 10, 13, 16, 115, 107, 2, 318},
      {"blocks over the buffer's end", 187, 202, 190, 208, 115, 107, 6, 5},
      {"blocks whose last row runs over the buffer's end", 250, 198, 253, 204, 115, 107, 6, 5},
      {"blocks a row high", 187, 40, 190, 40, 115, 107, 6, 5},
      {"no blocks", 187, 40, 190, 46, 115, 107, 0, 5},
      {"blocks going left", 187, 40, 190, 46, 115, 107, 3, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_pattern(fb());
    COLOR = 1;
    for (sint b = 0; b < c.count; ++b)
      FADINGRECT(static_cast<sint>(c.x1 + b * c.step), c.y1, static_cast<sint>(c.x2 + b * c.step), c.y2, c.col1, c.col2);
    const std::vector<std::uint8_t> want = frame();
    const uchar colour = COLOR;
    fill_pattern(fb());
    COLOR = 1;
    FADINGBLOCKS(c.x1, c.y1, c.x2, c.y2, c.col1, c.col2, c.count, c.step);
    EXPECT_EQ(COLOR, colour);
    const std::vector<std::uint8_t> got = frame();
    for (std::uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(got[o], want[o]) << "offset " << o;
  }
}

TEST_F(WidgetsTest, FadingRectUpsideDownDrawsNothing) {
  std::memset(fb(), 0xFF, 0x10000);
  const std::vector<std::uint8_t> before = frame();
  COLOR = 1;
  FADINGRECT(0, 10, 9, 5, 70, 80);
  EXPECT_EQ(frame(), before);
  EXPECT_EQ(COLOR, 70);
}

// ---------------------------------------------------------------- colour cycle

TEST_F(WidgetsTest, RectMovDrawsTheCycleAroundAndMovesThePhaseOn) {
  std::memset(fb(), 0, 0x10000);
  const std::vector<std::uint8_t> before = frame();
  RECTMOV(0, 0, 9, 5);
  using V = std::vector<std::uint8_t>;
  EXPECT_EQ(row(0, 9, 0), (V{48, 96, 96, 96, 96, 80, 80, 80, 80, 64}));
  EXPECT_EQ(column(0, 0, 5), (V{48, 48, 48, 48, 64, 48}));
  EXPECT_EQ(row(0, 9, 5), (V{48, 48, 48, 48, 64, 64, 64, 64, 80, 80}));
  EXPECT_EQ(column(9, 0, 5), (V{64, 96, 96, 96, 96, 80}));
  EXPECT_EQ(row(1, 8, 1), V(8, 0)) << "the inside stays";
  expect_only_inside(before, 0, 0, 9, 5);
  EXPECT_EQ(MOVBEGIN, 3);
  EXPECT_EQ(SENS, -1);

  const sint phases[] = {6, 9, 12, 15, 2, 5, 8, 11, 14, 1, 4, 7, 10, 13, 0, 3};
  for (sint want : phases) {
    RECTMOV(0, 0, 9, 5);
    ASSERT_EQ(MOVBEGIN, want);
  }
}

TEST_F(WidgetsTest, CycleLinesFollowSensAndSkipEmptyRanges) {
  std::memset(fb(), 0, 0x10000);
  MOVBEGIN = 9;
  SENS = 0;
  LHORIZMOV(3, 8, 2);
  EXPECT_EQ(row(3, 8, 2), std::vector<std::uint8_t>(6, 80)) << "SENS 0: one colour, that of MOVBEGIN";
  SENS = 5;
  LVERTMOV(4, 10, 13);  // phases 9, 14, 3, 8
  EXPECT_EQ(column(4, 10, 13), (std::vector<std::uint8_t>{80, 96, 48, 80}));
  const std::vector<std::uint8_t> before = frame();
  LVERTMOV(4, 13, 10);
  LHORIZMOV(8, 3, 2);
  EXPECT_EQ(frame(), before);
}

// ---------------------------------------------------------------- grey bodies

TEST_F(WidgetsTest, BuildGrayMapWeighsTheThreeComponentsAlike) {
  struct Case {
    RGB rgb;
    sint light, dark;
    uchar want;
  };
  const Case cases[] = {
      {{0, 0, 0}, 32, 47, 32},     {{63, 63, 63}, 32, 47, 46}, {{10, 20, 30}, 32, 47, 36},
      {{63, 0, 0}, 32, 47, 36},    {{0, 0, 63}, 32, 47, 36},   {{10, 20, 30}, 47, 32, 43},  // truncates towards 0
      {{63, 63, 63}, 250, 300, 43},  // stored modulo 256
  };
  RGB* pal = reinterpret_cast<RGB*>(SEGPTR(kScratchSeg));
  uchar* map = SEGPTR(kScratchSeg) + 0x1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b) << " in "
                                    << c.light << ".." << c.dark);
    std::memset(map, 0xEE, 256);
    pal[100] = c.rgb;
    BUILDGRAYMAP(FARPTR(kScratchSeg, 0), FARPTR(kScratchSeg, 0x1000), c.light, c.dark, 100, 100);
    EXPECT_EQ(map[100], c.want);
    EXPECT_EQ(map[99], 0xEE);
    EXPECT_EQ(map[101], 0xEE);
  }
  std::memset(map, 0xEE, 256);
  BUILDGRAYMAP(FARPTR(kScratchSeg, 0), FARPTR(kScratchSeg, 0x1000), 32, 47, 200, 10);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(map[i], 0xEE) << "firstcol > lastcol changes nothing";
}

TEST_F(WidgetsTest, GrayButtonGreysItsBodyAndFramesIt) {
  struct Case {
    schar up, down;
    sint pressed;
    uchar lt, rb, shift;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 16},  // the initial frame colours: 0 all round
      {5, 7, 0, 5, 7, 0}, {5, 7, 1, 7, 5, 16},
  };
  for (int i = 0; i < 256; ++i) GRAYMAP[i] = static_cast<uchar>(i / 8 + 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "up " << int(c.up) << " down " << int(c.down) << " pressed " << c.pressed);
    fill_pattern(fb());
    const std::vector<std::uint8_t> before = frame();
    SHADOWUP = c.up;
    SHADOWDOWN = c.down;
    OFFSETPAL = 99;
    GRAYBUTTON(10, 20, 30, 27, c.pressed);
    EXPECT_EQ(OFFSETPAL, c.shift);
    for (unsigned y = 21; y < 27; ++y)
      for (unsigned x = 11; x < 30; ++x)
        ASSERT_EQ(at(x, y), static_cast<uchar>(before[y * 320 + x] / 8 + 200 + c.shift)) << x << "," << y;
    for (unsigned y = 20; y <= 27; ++y) {
      EXPECT_EQ(at(10, y), y == 27 ? c.rb : c.lt) << "left " << y;
      EXPECT_EQ(at(30, y), c.rb) << "right " << y;
    }
    for (unsigned x = 10; x <= 30; ++x) {
      EXPECT_EQ(at(x, 20), x == 30 ? c.rb : c.lt) << "top " << x;
      EXPECT_EQ(at(x, 27), c.rb) << "bottom " << x;
    }
    EXPECT_EQ(COLOR, c.rb);
    expect_only_inside(before, 10, 20, 30, 27);
  }
}

TEST_F(WidgetsTest, GrayRectBeforeAnyGrayMapGivesOffsetpal) {
  fill_pattern(fb());
  OFFSETPAL = 3;
  GRAYRECT(0, 0, 4, 2);
  EXPECT_EQ(row(0, 3, 0), std::vector<std::uint8_t>(4, 3));
  EXPECT_EQ(row(0, 3, 1), std::vector<std::uint8_t>(4, 3));
  EXPECT_NE(at(4, 0), 3);
  EXPECT_NE(at(0, 2), 3);
}

// ---------------------------------------------------------------- tinted buttons

TEST_F(WidgetsTest, ShadowButtonTintsUnderTheMaskAndSwapsFrameWhenPressed) {
  // The first bytes of TRANSFER, read as rows of the body's width, are the
  // mask.  In the editor TRANSFER is the frame buffer itself; here it is a
  // buffer of its own, so that a mask taken from the frame shows.
  TRANSFER = FARPTR(kImageSeg, 0);
  std::uint8_t* mask = SEGPTR(kImageSeg);
  for (unsigned i = 0; i < 10 * 6; ++i) mask[i] = (i * 5 / 3) % 4 == 0 ? 0 : static_cast<std::uint8_t>(i);
  for (sint down : {0, 1}) {
    SCOPED_TRACE(down ? "pressed" : "up");
    fill_pattern(fb());
    const std::vector<std::uint8_t> before = frame();
    SHADOWBUTTON(30, 100, 40, 106, 24, down);
    for (unsigned j = 1; j < 6; ++j)
      for (unsigned i = 1; i < 10; ++i) {
        const std::uint8_t m = mask[j * 10 + i];
        const std::uint8_t d = before[(100 + j) * 320 + 30 + i];
        ASSERT_EQ(at(30 + i, 100 + j), m ? static_cast<std::uint8_t>(d + 24) : d) << i << "," << j;
      }
    const uchar lt = down ? 152 : 160, rb = down ? 160 : 152;
    for (unsigned y = 100; y <= 106; ++y) {
      EXPECT_EQ(at(30, y), y == 106 ? rb : lt) << "left " << y;
      EXPECT_EQ(at(40, y), rb) << "right " << y;
    }
    for (unsigned x = 30; x <= 40; ++x) {
      EXPECT_EQ(at(x, 100), x == 40 ? rb : lt) << "top " << x;
      EXPECT_EQ(at(x, 106), rb) << "bottom " << x;
    }
    expect_only_inside(before, 30, 100, 40, 106);
  }
}

TEST_F(WidgetsTest, TextButtonIsAShadowButtonThenSetsTheCaptionOffset) {
  TRANSFER = BUFECRAN;
  for (sint down : {0, 1}) {
    SCOPED_TRACE(down ? "pressed" : "up");
    fill_pattern(fb());
    SHADOWBUTTON(30, 170, 280, 189, 24, down);
    const std::vector<std::uint8_t> shadow = frame();
    fill_pattern(fb());
    TEXTBUTTON(30, 170, 280, 189, 24, 0x1F3, down, text(""));
    EXPECT_EQ(frame(), shadow);
    EXPECT_EQ(OFFSETPAL, 0xF3);
  }
}

TEST_F(WidgetsTest, BlueButtonFillsTwoHalvesUnderABevel) {
  fill_pattern(fb());
  const std::vector<std::uint8_t> before = frame();
  OFFSETPAL = 9;
  BLUEBUTTON(30, 170, 280, 189, 5, 6, text(""));
  struct Px {
    unsigned x, y;
    uchar want;
  };
  const Px pixels[] = {
      // top and left, from the outside in: 32, 33, 34, then the body
      {100, 170, 32}, {100, 171, 33}, {100, 172, 34}, {100, 173, 5},
      {30, 180, 32}, {31, 180, 33}, {32, 180, 34}, {33, 180, 5},
      // bottom and right: 34, 33, 32
      {100, 189, 34}, {100, 188, 33}, {100, 187, 32}, {100, 186, 5},
      {280, 180, 34}, {279, 180, 33}, {278, 180, 32}, {277, 180, 6},
      // the halves meet in column 155, which the right half fills last
      {154, 180, 5}, {155, 180, 6}, {156, 180, 6},
      // corners: later lines cover earlier ones
      {30, 170, 32}, {280, 170, 34}, {30, 189, 34}, {280, 189, 34}, {31, 171, 33}, {32, 172, 34},
  };
  for (const Px& p : pixels) EXPECT_EQ(at(p.x, p.y), p.want) << "(" << p.x << ", " << p.y << ")";
  EXPECT_EQ(COLOR, 34);
  EXPECT_EQ(OFFSETPAL, 0);
  expect_only_inside(before, 30, 170, 280, 189);
}

TEST_F(WidgetsTest, MenuButtonIsAGrayButtonThenSetsTheCaptionOffset) {
  for (int i = 0; i < 256; ++i) GRAYMAP[i] = static_cast<uchar>(255 - i);
  SHADOWUP = 3;
  SHADOWDOWN = 4;
  for (sint down : {0, 1}) {
    SCOPED_TRACE(down ? "pressed" : "up");
    fill_pattern(fb());
    GRAYBUTTON(40, 50, 90, 65, down);
    const std::vector<std::uint8_t> gray = frame();
    fill_pattern(fb());
    MENUBUTTON(40, 50, 90, 65, 77, down, text(""));
    EXPECT_EQ(frame(), gray);
    EXPECT_EQ(OFFSETPAL, 77);
  }
}

// ---------------------------------------------------------------- captions

// A font of our own, built by hand: "A" is a 6 x 9 block of colour 1, "W"
// a 100 x 9 block of colour 2, every other code the 4-pixel blank.
class CaptionTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    constexpr std::uint16_t kFontOff = 0x4000;
    std::uint8_t* seg = SEGPTR(kScratchSeg);
    BITMAP* glyphs = reinterpret_cast<BITMAP*>(seg + kFontOff);
    std::uint8_t* tab = seg + kFontOff + 0x100;
    std::uint8_t* pix = seg + kFontOff + 0x200;
    std::memset(pix, 0, 2000);
    std::memset(pix, 1, 6 * 9);
    std::memset(pix + 100, 2, 100 * 9);
    for (int i = 0; i < 12; ++i) glyphs[i] = BITMAP{4, 9, FARPTR(kScratchSeg, kFontOff + 0x200 + 1200)};
    glyphs[11] = BITMAP{6, 9, FARPTR(kScratchSeg, kFontOff + 0x200)};
    glyphs[0] = BITMAP{100, 9, FARPTR(kScratchSeg, kFontOff + 0x200 + 100)};
    std::memset(tab, 10, 256);
    tab[std::uint8_t{'A'}] = 11;
    tab[std::uint8_t{'W'}] = 0;
    CRTF = FONT{8, 9, FARPTR(kScratchSeg, kFontOff), FARPTR(kScratchSeg, kFontOff + 0x200), 0, 0,
                FARPTR(kScratchSeg, kFontOff + 0x100)};
    TRANSFER = BUFECRAN;
  }
  // The first column and row at which the caption's colour c (plus txtshift) shows.
  static std::pair<int, int> caption_at(std::uint8_t c) {
    for (std::uint32_t o = 0; o < 64000; ++o)
      if (fb()[o] == c) return {static_cast<int>(o % 320), static_cast<int>(o / 320)};
    return {-1, -1};
  }
};

TEST_F(CaptionTest, CaptionsAreCentredAndAPressedOneSitsOnePixelFurther) {
  struct Case {
    const char* name;
    void (*draw)(CHARFP);
    const char* caption;
    std::pair<int, int> at;
  };
  const Case cases[] = {
      // (250 - 6) / 2 = 122 in, (19 - 9) / 2 = 5 down
      {"TEXTBUTTON up", [](CHARFP t) { TEXTBUTTON(30, 170, 280, 189, 24, 0x30, 0, t); }, "A", {152, 175}},
      {"TEXTBUTTON pressed", [](CHARFP t) { TEXTBUTTON(30, 170, 280, 189, 24, 0x30, 1, t); }, "A", {153, 176}},
      // (250 - 4 - 6) / 2 = 120: the blank before "A" counts
      {"TEXTBUTTON two glyphs", [](CHARFP t) { TEXTBUTTON(30, 170, 280, 189, 24, 0x30, 0, t); }, " A", {154, 175}},
      // 300 wide in a 100-pixel button: starts 100 left of x1
      {"TEXTBUTTON too wide", [](CHARFP t) { TEXTBUTTON(150, 20, 250, 39, 24, 0x2F, 0, t); }, "WWW", {50, 25}},
      {"BLUEBUTTON", [](CHARFP t) { OFFSETPAL = 0x2F; BLUEBUTTON(30, 170, 280, 189, 0, 0, t); }, "A", {152, 175}},
      // MENUBUTTON: 5 in and (19 - 9) / 2 + 1 down, 6 and + 2 when pressed
      {"MENUBUTTON up", [](CHARFP t) { MENUBUTTON(30, 170, 280, 189, 0x30, 0, t); }, "A", {35, 176}},
      {"MENUBUTTON pressed", [](CHARFP t) { MENUBUTTON(30, 170, 280, 189, 0x30, 1, t); }, "A", {36, 177}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(fb(), 0, 0x10000);
    c.draw(text(c.caption, 0x100));
    const std::uint8_t colour = c.caption[0] == 'W' ? 2 + 0x2F : (OFFSETPAL + 1) & 0xFF;
    EXPECT_EQ(caption_at(colour), c.at);
  }
}

}  // namespace
