// The pointer's arrow.
#include "host/pointer.h"

#include "machine/vga.h"

namespace host {

namespace {

// '#' outline, 'o' inside, '.' the picture shows through.
constexpr const char* kArrow[kPointerH] = {
    "#..........",  //
    "##.........",  //
    "#o#........",  //
    "#oo#.......",  //
    "#ooo#......",  //
    "#oooo#.....",  //
    "#ooooo#....",  //
    "#oooooo#...",  //
    "#ooooooo#..",  //
    "#oooooooo#.",  //
    "#ooooo#####",  //
    "#oo#oo#....",  //
    "#o#.#oo#...",  //
    "##..#oo#...",  //
    "#....#oo#..",  //
    ".....####..",  //
};

int brightness(const std::uint8_t* dac, int i) { return (dac[i * 3] & 63) + (dac[i * 3 + 1] & 63) + (dac[i * 3 + 2] & 63); }

}  // namespace

void draw_pointer(std::uint8_t* pixels, const std::uint8_t* dac, int x, int y) {
  int dark = 0, bright = 0;
  for (int i = 1; i < machine::vga::kDacEntries; ++i) {
    if (brightness(dac, i) < brightness(dac, dark)) dark = i;
    if (brightness(dac, i) > brightness(dac, bright)) bright = i;
  }
  for (int r = 0; r < kPointerH; ++r) {
    const int py = y + r;
    if (py < 0 || py >= machine::vga::kHeight) continue;
    for (int c = 0; c < kPointerW; ++c) {
      const int px = x + c;
      if (px < 0 || px >= machine::vga::kWidth || kArrow[r][c] == '.') continue;
      pixels[py * machine::vga::kWidth + px] = static_cast<std::uint8_t>(kArrow[r][c] == '#' ? dark : bright);
    }
  }
}

}  // namespace host
