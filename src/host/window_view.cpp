// The window's picture: 4:3 layout, sharp scaling, text mode, changed rectangles.
#include "host/window_view.h"

#include "machine/vga.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/pointer.h"
#include "host/screenshot.h"

namespace host::window {

namespace {

constexpr int kRows = machine::vga::kHeight;
constexpr int kGraphicsW = machine::vga::kWidth;
// Changed pixels of a row with fewer equal pixels between them than this form one run.
constexpr int kRunGap = 8;
// A run continues the rectangle of the row above when both its ends lie
// within this many pixels of the rectangle's; so a moving outline gives four
// thin rectangles, not the whole area inside it.
constexpr int kAlign = 8;
// ... and when at most this many rows between them did not change: an
// outline whose colours run along it changes in dashes, and each side is
// still one rectangle, not one for every dash.
constexpr int kRowGap = 4;
// With more rectangles than this, changes are drawn as one box per band of
// rows, bands that fewer than kBandGap equal rows apart merging.
constexpr int kMaxRects = 32;
constexpr int kBandGap = 4;
// How many rows ahead of the one it draws the scaler asks for the canvas's.
constexpr int kRowsAhead = 16;

std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// Grows r to take in [x0, x1] on row y.
void take_in(Rect& r, int x0, int x1, int y) {
  const int right = std::max(r.x + r.w, x1 + 1), bottom = std::max(r.y + r.h, y + 1);
  r.x = std::min(r.x, x0);
  r.w = right - r.x;
  r.h = bottom - r.y;
}

// One box per band of rows around the rectangles (which come in order of their first row).
void merge_into_bands(std::vector<Rect>& rects) {
  std::vector<Rect> bands;
  for (const Rect& r : rects) {
    if (!bands.empty() && r.y <= bands.back().y + bands.back().h + kBandGap) {
      take_in(bands.back(), r.x, r.x + r.w - 1, r.y + r.h - 1);
    } else {
      bands.push_back(r);
    }
  }
  rects.swap(bands);
}

// Compares the fresh picture (row y at fresh[y]) with the kept one row by
// row, copies what differs into `kept`, and gathers the changed pixels into
// rectangles.
void take_rows(const std::uint8_t* const* fresh, std::uint8_t* kept, int w, std::vector<Rect>& rects) {
  rects.clear();
  bool banded = false;   // too many rectangles: one box per band of rows from now on
  std::size_t open = 0;  // rectangles from here on may reach this row
  int quiet = 0;         // rows unchanged since the last change
  for (int y = 0; y < kRows; ++y) {
    const std::uint8_t* f = fresh[y];
    std::uint8_t* k = kept + y * w;
    if (std::memcmp(f, k, static_cast<std::size_t>(w)) == 0) {
      if (++quiet > kRowGap) open = rects.size();
      continue;
    }
    quiet = 0;
    if (banded) {
      int x0 = 0, x1 = w - 1;
      while (f[x0] == k[x0]) ++x0;
      while (f[x1] == k[x1]) --x1;
      if (rects.back().y + rects.back().h + kBandGap >= y) take_in(rects.back(), x0, x1, y);
      else rects.push_back({x0, y, x1 + 1 - x0, 1});
    } else {
      const std::size_t before_row = rects.size();
      for (int x = 0;;) {
        while (x + 8 <= w && std::memcmp(f + x, k + x, 8) == 0) x += 8;
        while (x < w && f[x] == k[x]) ++x;
        if (x == w) break;
        const int x0 = x;
        int x1 = x;
        for (int equal = 0; x < w && equal < kRunGap; ++x) {
          if (f[x] != k[x]) x1 = x, equal = 0;
          else ++equal;
        }
        x = x1 + 1;
        bool joined = false;
        for (std::size_t i = open; i < before_row && !joined; ++i) {
          Rect& r = rects[i];
          if (r.y + r.h + kRowGap >= y && std::abs(r.x - x0) <= kAlign && std::abs(r.x + r.w - 1 - x1) <= kAlign) {
            take_in(r, x0, x1, y);
            joined = true;
          }
        }
        if (!joined) rects.push_back({x0, y, x1 + 1 - x0, 1});
      }
      if (rects.size() > kMaxRects) {
        merge_into_bands(rects);
        banded = true;
      }
    }
    std::memcpy(k, f, static_cast<std::size_t>(w));
  }
}

// The rows of a picture w pixels wide.
void rows_of(const std::uint8_t* picture, int w, std::array<const std::uint8_t*, kRows>& rows) {
  for (int y = 0; y < kRows; ++y) rows[y] = picture + y * w;
}

// The text pointer: the cell's ink and paper inverted, as the driver's
// default masks leave an attribute (bright and blink bits cleared).
void invert_cell(std::uint8_t* picture, int column, int row) {
  if (column < 0 || column >= machine::vga::kTextColumns || row < 0 || row >= machine::vga::kTextRows) return;
  for (int r = 0; r < 8; ++r) {
    std::uint8_t* p = picture + (row * 8 + r) * kTextW + column * 8;
    for (int b = 0; b < 8; ++b) p[b] = static_cast<std::uint8_t>((p[b] & 7) ^ 7);
  }
}

}  // namespace

Rect picture_area(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  int pw = w, ph = h;
  if (w * 3 <= h * 4) ph = w * 3 / 4;
  else pw = h * 4 / 3;
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

int whole_scale(int w, int h) { return std::max(1, std::min(w / kStepW, h / kStepH)); }

Point picture_pixel(const Rect& area, int x, int y) {
  if (area.w <= 0 || area.h <= 0) return {};
  const auto along = [](int p, int start, int size, int pixels) {
    return static_cast<int>(std::clamp<long>((static_cast<long>(p) - start) * pixels / size, 0, pixels - 1));
  };
  return {along(x, area.x, area.w, kGraphicsW), along(y, area.y, area.h, kRows)};
}

Axis make_axis(int src, int dst) {
  Axis a;
  a.src = src;
  a.first.resize(static_cast<std::size_t>(std::max(dst, 0)));
  a.weight.assign(a.first.size(), 0);
  for (int x = 0; x < dst; ++x) {
    if (dst >= src) {
      // Output pixel x covers source [x * src / dst, (x + 1) * src / dst): in
      // units of 1 / dst it runs from lo to hi, and crosses at most one edge.
      const long lo = static_cast<long>(x) * src, hi = lo + src;
      const long i0 = lo / dst, edge = (i0 + 1) * dst;
      a.first[x] = static_cast<std::uint16_t>(i0);
      if (hi > edge) a.weight[x] = static_cast<std::uint16_t>(((hi - edge) * 256 + src / 2) / src);
    } else {
      // Smaller than the source: the pixel under the output pixel's centre.
      a.first[x] = static_cast<std::uint16_t>((2L * x + 1) * src / (2L * dst));
    }
  }
  // Both tables step through the output once: the last pixel of each source
  // pixel, and the first.
  a.begin_of.resize(static_cast<std::size_t>(std::max(src, 0)) + 1);
  a.end_of.resize(a.begin_of.size());
  for (int s = 0, b = 0, e = 0; s <= src; ++s) {
    while (b < dst && a.first[b] + (a.weight[b] > 0 ? 1 : 0) < s) ++b;
    while (e < dst && a.first[e] < s) ++e;
    a.begin_of[s] = b;
    a.end_of[s] = e;
  }
  return a;
}

std::pair<int, int> Axis::outputs_of(int s0, int s1) const {
  const int begin = begin_of[s0];
  return {begin, std::max(begin, end_of[s1])};
}

const std::array<std::uint32_t, 16>& text_colours() {
  static const std::array<std::uint32_t, 16> colours = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return colours;
}

void draw_text_screen(const std::uint8_t* text, const std::uint8_t* font, int cursor_x, int cursor_y,
                      std::uint8_t* out) {
  for (int row = 0; row < machine::vga::kTextRows; ++row) {
    for (int col = 0; col < machine::vga::kTextColumns; ++col) {
      const std::uint8_t code = text[(row * machine::vga::kTextColumns + col) * 2];
      const std::uint8_t attr = text[(row * machine::vga::kTextColumns + col) * 2 + 1];
      const std::uint8_t fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
      const bool cursor = col == cursor_x && row == cursor_y;
      for (int r = 0; r < 8; ++r) {
        std::uint8_t bits = code < 128 ? font[code * 8 + r] : 0;
        if (cursor && r >= 6) bits = 0xFF;
        std::uint8_t* p = out + (row * 8 + r) * kTextW + col * 8;
        for (int b = 0; b < 8; ++b) p[b] = (bits & (0x80 >> b)) ? fg : bg;
      }
    }
  }
}

View::View() : text_picture_(static_cast<std::size_t>(kTextW) * kRows, 0) {
  const auto& tc = text_colours();
  std::copy(tc.begin(), tc.end(), colours_.begin());
}

void View::resize(int w, int h, std::uint32_t* pixels, int pitch) {
  width_ = std::max(w, 0);
  height_ = std::max(h, 0);
  if (pixels) {
    own_.clear();
    px_ = pixels;
    pitch_ = pitch;
  } else {
    own_.assign(static_cast<std::size_t>(width_) * height_, 0);
    px_ = own_.data();
    pitch_ = width_;
  }
  area_ = picture_area(width_, height_);
  axis_src_w_ = -1;
  full_ = true;
}

bool View::take_graphics(const machine::Screen& s) {
  if (!s.dac) return false;
  const machine::Screen::Dac dac = s.dac_view();
  if (std::equal(dac.begin(), dac.end(), gfx_dac_.begin())) return false;
  std::copy(dac.begin(), dac.end(), gfx_dac_.begin());
  for (int i = 0; i < 256; ++i) {
    colours_[i] = rgb(dac_to_8bit(gfx_dac_[i * 3] & 63), dac_to_8bit(gfx_dac_[i * 3 + 1] & 63),
                      dac_to_8bit(gfx_dac_[i * 3 + 2] & 63));
  }
  return true;
}

bool View::take_text(const machine::Screen& s) {
  static const machine::ScreenCopy<machine::Screen::Text> no_text{};
  static const machine::ScreenCopy<machine::Screen::Font> no_font{};
  const machine::Screen::Text text = s.text ? s.text_view() : machine::Screen::Text(no_text);
  const machine::Screen::Font font = s.font ? s.font_view() : machine::Screen::Font(no_font);
  if (has_text_ && s.cursor_x == cursor_x_ && s.cursor_y == cursor_y_ && s.pointer == text_pointer_ &&
      std::equal(text.begin(), text.end(), text_.begin()) && std::equal(font.begin(), font.end(), font_.begin()))
    return false;
  has_text_ = true;
  text_pointer_ = s.pointer;
  std::copy(text.begin(), text.end(), text_.begin());
  std::copy(font.begin(), font.end(), font_.begin());
  cursor_x_ = s.cursor_x;
  cursor_y_ = s.cursor_y;
  return true;
}

const std::vector<Rect>& View::update(const machine::Screen& screen) {
  changed_.clear();
  const bool text = screen.mode != 0x13;
  bool full = full_ || text != text_mode_;
  std::vector<Rect>& bands = bands_;
  bands.clear();

  if (text) {
    if (text != text_mode_) {
      text_mode_ = true;
      src_w_ = kTextW;
      const auto& tc = text_colours();
      std::copy(tc.begin(), tc.end(), colours_.begin());
    }
    if (take_text(screen) || full) {
      fresh_.resize(text_picture_.size());
      draw_text_screen(text_.data(), font_.data(), cursor_x_, cursor_y_, fresh_.data());
      if (text_pointer_.visible) invert_cell(fresh_.data(), text_pointer_.x / 4, text_pointer_.y / 8);
      rows_of(fresh_.data(), kTextW, rows_);
      take_rows(rows_.data(), text_picture_.data(), kTextW, bands);
    }
  } else {
    if (text_mode_) {
      text_mode_ = false;
      src_w_ = kGraphicsW;
    }
    if (take_graphics(screen)) full = true;
    if (screen.pixels) {
      rows_of(screen.pixel_view().data(), kGraphicsW, rows_);
      if (screen.pointer.visible) {
        // Only the rows the arrow covers are copied to draw it into.
        with_pointer_.resize(gfx_pixels_.size());
        const int y0 = std::clamp(screen.pointer.y, 0, kRows), y1 = std::clamp(screen.pointer.y + kPointerH, 0, kRows);
        for (int y = y0; y < y1; ++y) {
          std::memcpy(with_pointer_.data() + y * kGraphicsW, rows_[y], kGraphicsW);
          rows_[y] = with_pointer_.data() + y * kGraphicsW;
        }
        draw_pointer(with_pointer_.data(), gfx_dac_.data(), screen.pointer.x, screen.pointer.y);
      }
      take_rows(rows_.data(), gfx_pixels_.data(), kGraphicsW, bands);
      has_graphics_ = true;
    }
  }

  if (full) return redraw();
  if (area_.w <= 0 || area_.h <= 0) return changed_;
  prepare_axes();
  for (const Rect& b : bands) draw(b.x, b.y, b.x + b.w, b.y + b.h);
  return changed_;
}

const std::vector<Rect>& View::redraw() {
  changed_.clear();
  full_ = false;
  for (int y = 0; y < height_; ++y) std::fill_n(px_ + static_cast<std::size_t>(y) * pitch_, width_, 0u);
  if (area_.w > 0 && area_.h > 0) {
    prepare_axes();
    draw(0, 0, src_w_, kRows);
  }
  changed_.assign(1, {0, 0, width_, height_});
  if (width_ == 0 || height_ == 0) changed_.clear();
  return changed_;
}

void View::prepare_axes() {
  if (axis_src_w_ == src_w_) return;
  ax_ = make_axis(src_w_, area_.w);
  ay_ = make_axis(kRows, area_.h);
  axis_src_w_ = src_w_;
}

const std::uint32_t* View::source_line(int row, int ox0, int ox1) {
  for (Line& l : lines_)
    if (l.row == row) return l.px.data();
  // Rows come in ascending order: the line with the lower row is done with.
  Line& l = lines_[0].row < lines_[1].row ? lines_[0] : lines_[1];
  l.row = row;
  l.px.resize(static_cast<std::size_t>(ox1 - ox0));
  const std::uint8_t* src = (text_mode_ ? text_picture_.data() : gfx_pixels_.data()) + row * src_w_;
  for (int x = ox0; x < ox1; ++x) {
    const int i = ax_.first[x];
    const std::uint32_t w = ax_.weight[x];
    const std::uint32_t c = colours_[src[i]];
    l.px[x - ox0] = w ? mix(c, colours_[src[i + 1]], w) : c;
  }
  return l.px.data();
}

void View::draw(int sx0, int sy0, int sx1, int sy1) {
  const auto [ox0, ox1] = ax_.outputs_of(sx0, sx1);
  const auto [oy0, oy1] = ay_.outputs_of(sy0, sy1);
  if (ox0 >= ox1 || oy0 >= oy1) return;
  for (Line& l : lines_) l.row = -1;
  const int n = ox1 - ox0;
  // A narrow rectangle's rows each lie in a page of their own of a canvas
  // that the caches and the page translations have long let go of: asked
  // for some rows ahead, they come in side by side instead of one by one.
  const int left = area_.x + ox0;
  const auto row_at = [&](int y) { return px_ + static_cast<std::size_t>(area_.y + y) * pitch_ + left; };
  for (int y = oy0; y < std::min(oy0 + kRowsAhead, oy1); ++y) __builtin_prefetch(row_at(y), 1);
  for (int y = oy0; y < oy1; ++y) {
    std::uint32_t* out = row_at(y);
    if (y + kRowsAhead < oy1) __builtin_prefetch(row_at(y + kRowsAhead), 1);
    const int r = ay_.first[y];
    const std::uint32_t w = ay_.weight[y];
    const std::uint32_t* a = source_line(r, ox0, ox1);
    if (!w) {
      std::memcpy(out, a, static_cast<std::size_t>(n) * sizeof *out);
      continue;
    }
    // Row r is the higher of the two cached rows, so fetching r + 1 keeps it.
    const std::uint32_t* b = source_line(r + 1, ox0, ox1);
    for (int x = 0; x < n; ++x) out[x] = mix(a[x], b[x], w);
  }
  changed_.push_back({area_.x + ox0, area_.y + oy0, n, oy1 - oy0});
}

}  // namespace host::window
