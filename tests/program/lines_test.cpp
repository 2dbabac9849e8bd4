// Lines, rectangles and fills.
#include <set>
#include <utility>

#include "program/frame_fixture.h"

using namespace prog;

namespace {

using Points = std::set<std::pair<unsigned, unsigned>>;

class LinesTest : public FrameTest {
 protected:
  // The pixels that differ from `before`, as (x, y) of the frame's offsets.
  static Points changed(const std::vector<std::uint8_t>& before) {
    Points p;
    for (std::uint32_t o = 0; o < 0x10000; ++o)
      if (fb()[o] != before[o]) p.insert({o % 320, o / 320});
    return p;
  }
};

TEST_F(LinesTest, LineCombinesItsPixelsByExclusiveOr) {
  struct Case {
    unsigned x1, y1, x2, y2;
    Points want;
  };
  const Case cases[] = {
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},           // right-hand end point left out
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}}},   // both end points
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},           // an error of 0 moves the row
      {0, 0, 10, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
      {0, 0, 0, 10, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},           // a diagonal is mainly vertical
      {0, 4, 4, 3, {{0, 4}, {1, 4}, {2, 4}, {3, 4}}},           // rising to the right
      {20, 30, 23, 22, {{20, 30}, {20, 29}, {20, 28}, {21, 27}, {21, 26}, {21, 25}, {22, 24}, {22, 23}, {23, 22}}},
      {5, 5, 5, 5, {{5, 5}}},
  };
  for (const Case& c : cases) {
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2
                                      << (swapped ? " swapped" : ""));
      fill_pattern(fb());
      const std::vector<std::uint8_t> before = frame();
      COLOR = 0x5A;
      if (swapped)
        LINE(c.x2, c.y2, c.x1, c.y1);
      else
        LINE(c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(changed(before), c.want);
      for (const auto& [x, y] : c.want) EXPECT_EQ(at(x, y), before[y * 320 + x] ^ 0x5A);
      LINE(c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(frame(), before) << "a line drawn twice leaves no trace";
    }
  }
}

TEST_F(LinesTest, RectKeepsTheCornersOfItsSmallerColumnAndLeavesColorSet) {
  std::memset(fb(), 0x11, 0x10000);
  RECT(10, 10, 50, 20, 0x0F);
  EXPECT_EQ(COLOR, 0x0F);
  EXPECT_EQ(at(10, 10), 0x11);
  EXPECT_EQ(at(10, 20), 0x11);
  EXPECT_EQ(at(50, 10), 0x1E);
  EXPECT_EQ(at(50, 20), 0x1E);
  for (unsigned x = 11; x < 50; ++x) {
    ASSERT_EQ(at(x, 10), 0x1E) << x;
    ASSERT_EQ(at(x, 20), 0x1E) << x;
  }
  for (unsigned y = 11; y < 20; ++y) {
    ASSERT_EQ(at(10, y), 0x1E) << y;
    ASSERT_EQ(at(50, y), 0x1E) << y;
  }
  EXPECT_EQ(at(30, 15), 0x11);
}

TEST_F(LinesTest, RectangleFillsAnEvenNumberOfColumns) {
  struct Case {
    unsigned x1, y1, dx2, dy2;
    unsigned cols, rows;
  };
  const Case cases[] = {
      {0, 0, 0, 9, 0, 10}, {0, 0, 1, 9, 2, 10}, {0, 0, 2, 9, 2, 10},
      {17, 3, 6, 0, 6, 1}, {30, 170, 125, 19, 126, 20}, {300, 199, 39, 2, 40, 3},  // runs on and past row 199
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "RECTANGLE(" << c.x1 << ", " << c.y1 << ", " << c.dx2 << ", " << c.dy2 << ")");
    std::memset(fb(), 0, 0x10000);
    COLOR = 1;
    RECTANGLE(c.x1, c.y1, c.dx2, c.dy2, 0x42);
    EXPECT_EQ(COLOR, 1);
    std::vector<std::uint8_t> want(0x10000, 0);
    for (unsigned j = 0; j < c.rows; ++j)
      for (unsigned i = 0; i < c.cols; ++i) want[((c.y1 + j) * 320 + c.x1 + i) & 0xFFFF] = 0x42;
    EXPECT_EQ(frame(), want);
  }
}

TEST_F(LinesTest, HorizontalAndVerticalLinesStoreColorInEitherOrder) {
  struct Case {
    const char* name;
    void (*draw)();
    Points want;
  };
  const Case cases[] = {
      {"LINEHORIZ(10, 5, 0)", [] { LINEHORIZ(10, 5, 0); }, {{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}}},
      {"LINEHORIZ(5, 10, 0)", [] { LINEHORIZ(5, 10, 0); }, {{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}}},
      {"LINEHORIZ(7, 7, 3)", [] { LINEHORIZ(7, 7, 3); }, {{7, 3}}},
      {"LINEVERT(4, 9, 6)", [] { LINEVERT(4, 9, 6); }, {{4, 6}, {4, 7}, {4, 8}, {4, 9}}},
      {"LINEVERT(4, 6, 9)", [] { LINEVERT(4, 6, 9); }, {{4, 6}, {4, 7}, {4, 8}, {4, 9}}},
      {"LINEVERT(8, 2, 2)", [] { LINEVERT(8, 2, 2); }, {{8, 2}}},
      // Past the buffer's end, in again at its top: 65530 .. 65535, then 0 .. 3.
      {"LINEHORIZ(250, 259, 204)", [] { LINEHORIZ(250, 259, 204); },
       {{250, 204}, {251, 204}, {252, 204}, {253, 204}, {254, 204}, {255, 204}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"LINEVERT(10, 205, 203)", [] { LINEVERT(10, 205, 203); }, {{10, 203}, {10, 204}, {74, 0}}},  // 65610 is 74
      {"LINEVERT(10, 0, 65535)", [] { LINEVERT(10, 0, 0xFFFF); }, {{10, 0}, {266, 203}}},  // upwards: -310 is 65226
      {"LINEVERT(256, 202, 204)", [] { LINEVERT(256, 202, 204); }, {{256, 202}, {256, 203}, {0, 0}}},  // 65536 is 0
      // A short row that ends on the buffer's last byte, and one a byte longer.
      {"LINEHORIZ(248, 255, 204)", [] { LINEHORIZ(248, 255, 204); },
       {{248, 204}, {249, 204}, {250, 204}, {251, 204}, {252, 204}, {253, 204}, {254, 204}, {255, 204}}},
      {"LINEHORIZ(253, 256, 204)", [] { LINEHORIZ(253, 256, 204); }, {{253, 204}, {254, 204}, {255, 204}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(fb(), 0, 0x10000);
    const std::vector<std::uint8_t> before = frame();
    COLOR = 0x77;
    c.draw();
    EXPECT_EQ(changed(before), c.want);
    for (const auto& [x, y] : c.want) EXPECT_EQ(at(x, y), 0x77);
  }
}

TEST_F(LinesTest, PixelCombinesOnDisplayMemoryWhateverBufecran) {
  std::memset(fb(), 0, 0x10000);
  display()[5 * 320 + 9] = 0x30;
  COLOR = 0x0C;
  PIXEL(9, 5);
  EXPECT_EQ(display()[5 * 320 + 9], 0x3C);
  EXPECT_EQ(at(9, 5), 0);
  PIXEL(9, 5);
  EXPECT_EQ(display()[5 * 320 + 9], 0x30);
}

}  // namespace
