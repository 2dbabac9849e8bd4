// What the page's canvas shows of the machine's screen: the picture as RGBA
// bytes, the form a canvas takes them in, and whether it changed.
//
//   mode 13h  320 x 200, each pixel its DAC entry with every 6-bit value v
//             shown as (v * 255 + 31) / 63, as the screenshots and the window
//   mode 03h  640 x 200, the 80 x 25 cells in the ROM font and the text colours
//
// The page shows either at 4:3, so the canvas only takes the picture's size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/backend.h"

namespace host::web {

class Picture {
 public:
  Picture();
  // Takes the screen; true when the picture differs from the one taken before
  // (always for the first).
  bool take(const machine::Screen& screen);

  const std::uint8_t* rgba() const { return rgba_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // The rows [first_row, end_row) are all that changed since the picture
  // taken before (all of them when the size, the palette or the pointer did).
  int first_row() const { return first_row_; }
  int end_row() const { return end_row_; }

 private:
  void draw_graphics(int first, int end);
  void draw_text();

  bool have_ = false;
  std::uint8_t mode_ = 0;
  int width_ = 0, height_ = 0;
  int first_row_ = 0, end_row_ = 0;
  std::vector<std::uint8_t> rgba_;
  // The screen state the picture was drawn from.
  machine::ScreenCopy<machine::Screen::Pixels> pixels_{};
  machine::ScreenCopy<machine::Screen::Dac> dac_{};
  machine::Screen::Pointer pointer_{};
  machine::ScreenCopy<machine::Screen::Text> text_{};
  machine::ScreenCopy<machine::Screen::Font> font_{};
  int cursor_x_ = -1, cursor_y_ = -1;
};

}  // namespace host::web
