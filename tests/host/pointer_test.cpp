// The pointer's arrow over the picture, cut off at every edge and corner:
// the whole picture is compared with one drawn here from the arrow's own
// drawing, so that a pixel written past an edge (into the next row, or past
// the end) shows wherever it lands.
#include "host/pointer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kW = 320, kH = 200;
constexpr int kGuard = 2 * kW;  // bytes behind the picture, to catch writes past its end

// The arrow as it is meant to look: '#' outline, 'o' inside.
constexpr const char* kArrow[16] = {
    "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
    "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooooooo#.", "#ooooo#####", "#oo#oo#....",
    "#o#.#oo#...", "##..#oo#...", "#....#oo#..", ".....####..",
};

constexpr std::uint8_t kBackground = 5, kDark = 9, kBright = 250;

std::array<std::uint8_t, 768> grey_dac() {
  std::array<std::uint8_t, 768> dac;
  dac.fill(30);
  for (int k = 0; k < 3; ++k) {
    dac[kDark * 3 + k] = 0;
    dac[kBright * 3 + k] = 63;
  }
  return dac;
}

TEST(Pointer, IsCutOffAtEveryEdgeAndCornerAndTouchesNothingElse) {
  static_assert(host::kPointerW == 11 && host::kPointerH == 16);
  const auto dac = grey_dac();
  const struct {
    int x, y;
  } places[] = {{100, 50}, {0, 0},    {kW - 1, 0},   {0, kH - 1},  {kW - 1, kH - 1}, {kW - 5, 100},
                {160, kH - 7}, {kW - 11, kH - 16}, {kW - 10, kH - 15}, {-3, -4}, {-10, 100}, {150, -15},
                {kW - 1, 50}, {20, kH - 1}};
  for (const auto& at : places) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    std::vector<std::uint8_t> picture(kW * kH + kGuard, kBackground);
    host::draw_pointer(picture.data(), dac.data(), at.x, at.y);
    std::vector<std::uint8_t> expected(kW * kH + kGuard, kBackground);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 11; ++c) {
        const int x = at.x + c, y = at.y + r;
        if (x < 0 || x >= kW || y < 0 || y >= kH || kArrow[r][c] == '.') continue;
        expected[y * kW + x] = kArrow[r][c] == '#' ? kDark : kBright;
      }
    int wrong = 0;
    for (std::size_t i = 0; i < picture.size(); ++i) {
      if (picture[i] != expected[i] && ++wrong <= 3)
        ADD_FAILURE() << "pixel " << i % kW << "," << i / kW << ": " << +picture[i] << ", not " << +expected[i];
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
