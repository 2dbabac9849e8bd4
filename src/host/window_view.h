// What a window shows of the machine's screen, without the window itself.
//
//   Screen (mode 13h: 320 x 200 indices + DAC; mode 03h: 80 x 25 cells + ROM font)
//     --> source picture: 320 x 200 or 640 x 200 palette indices, 256 colours
//     --> sharp scaling onto the 4:3 picture area of the canvas (letterboxed)
//     --> canvas: window-sized 32-bit 0x00RRGGBB, and the rectangles that changed
//
// A VGA monitor showed both modes at 4:3, so a 320 x 200 pixel is 1.2 times
// taller than wide.  The scaler is sharp: each output pixel takes the colour
// of the one source pixel it lies in, and only an output pixel that straddles
// a source pixel edge mixes the two by the share of each (area coverage).  At
// whole scales horizontally nothing is mixed at all across columns.
//
// The view keeps a copy of the screen last shown, so that an unchanged frame
// costs one comparison and nothing else, and a changed one redraws only the
// rectangles that differ.
//
// The mouse driver's pointer, while visible, is drawn into that copy: the
// arrow of host/pointer.h in mode 13h, the cell under it in inverted colours
// in text mode (as the driver's text pointer does), so it moves by the same
// changed rectangles as anything else.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/backend.h"
#include "machine/vga.h"

namespace host::window {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// One whole scale step of the 4:3 picture: 320 x 200 pixels shown 320 x 240.
inline constexpr int kStepW = 320;
inline constexpr int kStepH = 240;

// The largest 4:3 rectangle inside a window of w x h, centred (letterbox or pillarbox).
Rect picture_area(int w, int h);
// The largest whole scale s, at least 1, whose 320s x 240s picture fits into w x h.
int whole_scale(int w, int h);
// The pixel of the 320 x 200 picture that window point (x, y) lies on, for a
// picture shown in `area`; points on the black bars give the nearest edge pixel.
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
Point picture_pixel(const Rect& area, int x, int y);

// One axis of the scaler: output coordinate -> source coordinate and mix.
struct Axis {
  int src = 0;
  std::vector<std::uint16_t> first;   // per output pixel: the source pixel it begins in
  std::vector<std::uint16_t> weight;  // per output pixel: share of first + 1, in 256ths (0: none)
  std::vector<int> begin_of, end_of;  // per source pixel 0..src: outputs_of's ends, looked up
  // The output pixels [begin, end) that show anything of source pixels [s0, s1), 0 <= s0 <= s1 <= src.
  std::pair<int, int> outputs_of(int s0, int s1) const;
};
Axis make_axis(int src, int dst);

// Mixes two 0x00RRGGBB colours: w 256ths of b, the rest of a.
constexpr std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t rb = ((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8;
  const std::uint32_t g = ((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// Text mode: 80 x 25 cells of 8 x 8 pixels.
inline constexpr int kTextW = 640;
inline constexpr int kTextH = 200;
// The sixteen colours of the text attribute, 0x00RRGGBB.
const std::array<std::uint32_t, 16>& text_colours();
// Draws the text screen into 640 x 200 colour numbers 0..15: foreground in the
// attribute's low nibble, background in bits 4..6; codes from 128 up have no
// shape in the ROM font and show as blanks.  The cursor is an underline on the
// two bottom rows of its cell, when it lies on the screen.
void draw_text_screen(const std::uint8_t* text, const std::uint8_t* font, int cursor_x, int cursor_y,
                      std::uint8_t* out);

class View {
 public:
  View();

  // The canvas takes the window's size; the next update draws it all.  With
  // `pixels` the view draws straight into that buffer of w x h pixels whose
  // rows lie `pitch` pixels apart (a window surface) instead of into its own.
  void resize(int w, int h, std::uint32_t* pixels = nullptr, int pitch = 0);
  // Draws everything anew at the next update (the canvas was lost or hidden).
  void invalidate() { full_ = true; }

  // Takes the screen and returns the rectangles of the canvas it changed;
  // none when the screen is the one shown before.
  const std::vector<Rect>& update(const machine::Screen& screen);
  // Draws the whole canvas again from the screen last taken.
  const std::vector<Rect>& redraw();

  const std::uint32_t* canvas() const { return px_; }
  int pitch() const { return pitch_; }  // in pixels
  int width() const { return width_; }
  int height() const { return height_; }
  Rect area() const { return area_; }
  bool text_mode() const { return text_mode_; }

  // The last mode 13h frame shown, for screenshots; false before the first.
  bool has_graphics() const { return has_graphics_; }
  const std::uint8_t* graphics_pixels() const { return gfx_pixels_.data(); }
  const std::uint8_t* graphics_dac() const { return gfx_dac_.data(); }

 private:
  bool take_graphics(const machine::Screen& s);  // true when the palette changed
  bool take_text(const machine::Screen& s);      // true when anything changed
  void prepare_axes();
  void draw(int sx0, int sy0, int sx1, int sy1);
  const std::uint32_t* source_line(int row, int ox0, int ox1);

  int width_ = 0, height_ = 0;
  Rect area_;
  std::uint32_t* px_ = nullptr;  // the canvas: own_ or the buffer given
  int pitch_ = 0;
  std::vector<std::uint32_t> own_;
  std::vector<Rect> changed_;
  std::vector<Rect> bands_;  // source rectangles that changed
  bool full_ = true;

  // The source picture as shown now.
  bool text_mode_ = true;
  int src_w_ = kTextW;
  std::vector<std::uint8_t> text_picture_;  // 640 x 200 colour numbers of the text screen
  std::vector<std::uint8_t> fresh_;         // the text screen drawn anew, to compare
  std::array<std::uint32_t, 256> colours_{};
  Axis ax_, ay_;
  int axis_src_w_ = -1;

  // The raw screen state behind the picture; mode 13h shows gfx_pixels_ itself.
  bool has_graphics_ = false;
  machine::ScreenCopy<machine::Screen::Pixels> gfx_pixels_{};
  std::vector<std::uint8_t> with_pointer_;  // the frame's rows under the pointer, and the pointer
  std::array<const std::uint8_t*, machine::vga::kHeight> rows_{};  // the rows of the picture taken, in with_pointer_ or the screen's
  machine::Screen::Pointer text_pointer_;   // the pointer drawn into the text picture
  machine::ScreenCopy<machine::Screen::Dac> gfx_dac_{};
  machine::ScreenCopy<machine::Screen::Text> text_{};
  machine::ScreenCopy<machine::Screen::Font> font_{};
  int cursor_x_ = -1, cursor_y_ = -1;
  bool has_text_ = false;

  // Two source rows expanded to output columns (rows are used in order).
  struct Line {
    int row = -1;
    std::vector<std::uint32_t> px;
  };
  std::array<Line, 2> lines_;
};

}  // namespace host::window
