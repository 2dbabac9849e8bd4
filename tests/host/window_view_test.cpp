// The window's picture without a window: 4:3 layout, the sharp scaler, text
// mode, and which parts of the canvas a new screen redraws.
#include "host/window_view.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/dac_colour.h"

namespace {

using machine::Screen;
using host::window::Rect;
using host::window::View;

TEST(WindowLayout, PictureAreaIsTheLargestCentred4to3Rectangle) {
  struct Case {
    int w, h;
    Rect want;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},   // whole scale 4
      {1000, 700, {33, 0, 933, 700}},   // wider: bars left and right
      {800, 1000, {0, 200, 800, 600}},  // taller: bars above and below
      {1920, 1080, {240, 0, 1440, 1080}},
      {321, 241, {0, 0, 321, 240}},
      {0, 500, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::window::picture_area(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(WindowLayout, WholeScaleFitsThe320x240Step) {
  struct Case {
    int w, h, want;
  };
  const Case cases[] = {{1280, 960, 4}, {1279, 960, 3}, {1280, 959, 3}, {1904, 1032, 4},
                        {3840, 2112, 8}, {640, 480, 2}, {300, 200, 1}, {0, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(host::window::whole_scale(c.w, c.h), c.want) << c.w << "x" << c.h;
}

// Every output pixel begins in a source pixel and mixes in at most the next
// one; each source pixel gets its fair share of output in total; whole
// scales mix nothing; outputs_of finds exactly the pixels that show a range.
TEST(WindowScaler, AxisCoversEverySourcePixelByItsShare) {
  struct Case {
    int src, dst;
  };
  const Case cases[] = {{320, 960}, {200, 720}, {200, 240}, {200, 1080}, {320, 1000},
                        {640, 960}, {640, 1441}, {200, 200}, {640, 320}, {200, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.src) + " -> " + std::to_string(c.dst));
    const auto a = host::window::make_axis(c.src, c.dst);
    ASSERT_EQ(a.first.size(), static_cast<std::size_t>(c.dst));
    std::vector<long> share(c.src, 0);
    for (int x = 0; x < c.dst; ++x) {
      ASSERT_LT(a.first[x], c.src);
      if (x) {
        ASSERT_GE(a.first[x], a.first[x - 1]);
      }
      ASSERT_LE(a.weight[x], 256);
      if (a.weight[x]) {
        ASSERT_LT(a.first[x] + 1, c.src);
      }
      share[a.first[x]] += 256 - a.weight[x];
      if (a.weight[x]) share[a.first[x] + 1] += a.weight[x];
    }
    if (c.dst % c.src == 0) {
      for (int x = 0; x < c.dst; ++x) ASSERT_EQ(a.weight[x], 0);
    }
    if (c.dst >= c.src) {
      for (int i = 0; i < c.src; ++i) ASSERT_NEAR(share[i], 256.0 * c.dst / c.src, 2.0) << "source " << i;
    }
    const std::pair<int, int> ranges[] = {{0, 1}, {c.src / 3, c.src / 3 + 7}, {c.src - 1, c.src}, {0, c.src}};
    for (const auto& [s0, s1] : ranges) {
      int want0 = c.dst, want1 = 0;
      for (int x = 0; x < c.dst; ++x) {
        const bool shows = (a.first[x] >= s0 && a.first[x] < s1) ||
                           (a.weight[x] && a.first[x] + 1 >= s0 && a.first[x] + 1 < s1);
        if (shows) want0 = std::min(want0, x), want1 = std::max(want1, x + 1);
      }
      if (c.dst >= c.src) {
        EXPECT_EQ(a.outputs_of(s0, s1), std::make_pair(want0, want1)) << s0 << ".." << s1;
      } else {
        EXPECT_LE(a.outputs_of(s0, s1).first, want0);
      }
    }
  }
}

TEST(WindowScaler, MixWeighsTheTwoColoursByteByByte) {
  EXPECT_EQ(host::window::mix(0x000000, 0xFFFFFF, 0), 0x000000u);
  EXPECT_EQ(host::window::mix(0x000000, 0xFFFFFF, 256), 0xFFFFFFu);
  EXPECT_EQ(host::window::mix(0xFF0000, 0x0000FF, 128), 0x7F007Fu);
  EXPECT_EQ(host::window::mix(0x102030, 0x102030, 77), 0x102030u);
  EXPECT_EQ(host::window::mix(0x00FF00, 0x000000, 64), 0x00BF00u);
}

// A mode 13h screen whose pixels and palette the test owns.
struct Graphics {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(64000, 0);
  std::array<std::uint8_t, 768> dac{};
  Graphics() {
    for (int i = 0; i < 256; ++i) {
      dac[i * 3] = static_cast<std::uint8_t>(i & 63);
      dac[i * 3 + 1] = static_cast<std::uint8_t>((i >> 2) & 63);
      dac[i * 3 + 2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
  }
  Screen screen() const { return {0x13, pixels.data(), nullptr, nullptr, dac.data(), 0, 0}; }
  std::uint32_t colour(int index) const {
    return (std::uint32_t{dac_as_8bit(dac[index * 3])} << 16) |
           (std::uint32_t{dac_as_8bit(dac[index * 3 + 1])} << 8) | dac_as_8bit(dac[index * 3 + 2]);
  }
  void set(int x, int y, int c) { pixels[y * 320 + x] = static_cast<std::uint8_t>(c); }
};

std::uint32_t at(const View& v, int x, int y) { return v.canvas()[y * v.pitch() + x]; }

TEST(WindowView, ShowsEachPixelInItsDacColourAtTheWholeScale) {
  Graphics g;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) g.set(x, y, (x * 7 + y * 13) & 255);
  View v;
  v.resize(960, 720);
  const auto& rects = v.update(g.screen());
  ASSERT_EQ(rects, (std::vector<Rect>{{0, 0, 960, 720}}));
  // Scale 3 across; 3.6 rows per source row down: rows lying wholly inside
  // one source row take its colour, a row across an edge mixes the two.
  const host::window::Axis ay = host::window::make_axis(200, 720);
  for (int oy = 0; oy < 720; oy += 7) {
    for (int ox = 0; ox < 960; ox += 5) {
      const int sx = ox / 3, sy = ay.first[oy];
      const std::uint32_t top = g.colour(g.pixels[sy * 320 + sx]);
      const std::uint32_t want =
          ay.weight[oy] ? host::window::mix(top, g.colour(g.pixels[(sy + 1) * 320 + sx]), ay.weight[oy]) : top;
      ASSERT_EQ(at(v, ox, oy), want) << ox << "," << oy;
    }
  }
  EXPECT_EQ(ay.weight[3], 102);  // output row 3 is 0.4 of source row 1
  EXPECT_EQ(at(v, 0, 0), g.colour(0));
}

TEST(WindowView, LetterboxesOtherShapesInBlack) {
  Graphics g;
  std::fill(g.pixels.begin(), g.pixels.end(), 255);  // a bright colour everywhere
  View v;
  v.resize(1000, 700);  // picture 933 x 700 from x = 33
  v.update(g.screen());
  EXPECT_EQ(at(v, 0, 350), 0u);
  EXPECT_EQ(at(v, 32, 350), 0u);
  EXPECT_EQ(at(v, 33, 350), g.colour(255));
  EXPECT_EQ(at(v, 965, 699), g.colour(255));
  EXPECT_EQ(at(v, 966, 0), 0u);
  EXPECT_EQ(at(v, 999, 699), 0u);
}

TEST(WindowView, RedrawsOnlyWhatChanged) {
  Graphics g;
  View v;
  v.resize(960, 720);
  v.update(g.screen());
  EXPECT_TRUE(v.update(g.screen()).empty()) << "the same frame again draws nothing";

  g.set(10, 0, 9);  // source pixel (10, 0): output columns 30..32, rows 0..3 (row 3 mixes it in)
  auto rects = v.update(g.screen());
  ASSERT_EQ(rects, (std::vector<Rect>{{30, 0, 3, 4}}));
  EXPECT_EQ(at(v, 31, 1), g.colour(9));
  EXPECT_EQ(at(v, 33, 1), g.colour(0));

  // Two changes far apart give two bands; the palette changes everything.
  g.set(5, 20, 1);
  g.set(300, 190, 2);
  rects = v.update(g.screen());
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_LT(rects[0].y + rects[0].h, rects[1].y);
  g.dac[3 * 200] ^= 1;
  EXPECT_EQ(v.update(g.screen()), (std::vector<Rect>{{0, 0, 960, 720}}));

  // Resizing or losing the window's content draws it all again.
  v.invalidate();
  EXPECT_EQ(v.update(g.screen()).size(), 1u);
  v.resize(640, 480);
  EXPECT_EQ(v.update(g.screen()), (std::vector<Rect>{{0, 0, 640, 480}}));
  EXPECT_EQ(v.redraw(), (std::vector<Rect>{{0, 0, 640, 480}}));
}

// The source rectangles behind a list of output rectangles at scale 2 (640 x 480).
std::vector<Rect> sources(const std::vector<Rect>& out) {
  std::vector<Rect> s;
  for (const Rect& r : out) s.push_back({r.x / 2, r.y * 5 / 12, (r.x + r.w + 1) / 2 - r.x / 2, 0});
  return s;
}

TEST(WindowView, AnOutlineRedrawsItsFourSidesAndManyChangesWholeBands) {
  Graphics g;
  View v;
  v.resize(640, 480);
  v.update(g.screen());
  // The editor's selection frame changes colour all along its outline and nowhere inside.
  for (int x = 6; x <= 51; ++x) g.set(x, 35, 48), g.set(x, 62, 64);
  for (int y = 36; y <= 61; ++y) g.set(6, y, 80), g.set(51, y, 96);
  const auto rects = v.update(g.screen());
  ASSERT_EQ(rects.size(), 4u);
  long area = 0;
  for (const Rect& r : rects) area += static_cast<long>(r.w) * r.h;
  EXPECT_LT(area, 92L * 67 / 4) << "the inside of the outline is not redrawn";
  const auto s = sources(rects);
  EXPECT_EQ(s[0].x, 6);
  EXPECT_EQ(s[0].w, 46);
  EXPECT_EQ(s[1].w, 1);
  EXPECT_EQ(s[2].x, 51);
  for (int y = 35; y <= 62; ++y) {
    EXPECT_EQ(at(v, 6 * 2, y * 12 / 5 + 1), g.colour(g.pixels[y * 320 + 6])) << y;
    EXPECT_EQ(at(v, 51 * 2 + 1, y * 12 / 5 + 1), g.colour(g.pixels[y * 320 + 51])) << y;
  }

  // Its colours run on: from one frame to the next the sides change in
  // dashes, three rows of every four, and are still one rectangle each.
  for (int x = 6; x <= 51; ++x) g.set(x, 35, 64), g.set(x, 62, 80);
  for (int y = 36; y <= 61; ++y)
    if (y % 4 != 0) g.set(6, y, 96), g.set(51, y, 48);
  const auto dashes = v.update(g.screen());
  ASSERT_EQ(dashes.size(), 4u);
  EXPECT_EQ(sources(dashes)[1].w, 1);
  for (int y = 35; y <= 62; ++y) {
    EXPECT_EQ(at(v, 6 * 2, y * 12 / 5 + 1), g.colour(g.pixels[y * 320 + 6])) << y;
    EXPECT_EQ(at(v, 51 * 2 + 1, y * 12 / 5 + 1), g.colour(g.pixels[y * 320 + 51])) << y;
  }

  // Changes that line up in columns stay thin rectangles; scattered ones in
  // many rows are drawn as one box rather than as thousands of rectangles.
  for (int y = 100; y < 180; ++y)
    for (int k = 0; k < 16; ++k) g.set(k * 20, y, 7);
  EXPECT_EQ(v.update(g.screen()).size(), 16u);
  for (int y = 100; y < 180; ++y)
    for (int k = 0; k < 16; ++k) g.set((k * 20 + y * 11) % 320, y, 9);
  const auto box = v.update(g.screen());
  ASSERT_EQ(box.size(), 1u);
  EXPECT_LE(box[0].x, 2);
  EXPECT_GE(box[0].x + box[0].w, 638);
  EXPECT_LE(box[0].y, 100 * 12 / 5);
  EXPECT_GE(box[0].y + box[0].h, 180 * 12 / 5);
  EXPECT_EQ(at(v, (100 * 11 % 320) * 2, 100 * 12 / 5 + 1), g.colour(9));
}

TEST(WindowView, DrawsIntoAGivenBufferByItsPitch) {
  Graphics g;
  std::fill(g.pixels.begin(), g.pixels.end(), 200);
  constexpr int kW = 640, kH = 480, kPitch = 700;
  std::vector<std::uint32_t> buffer(kPitch * kH, 0xDEADBEEF);
  View v;
  v.resize(kW, kH, buffer.data(), kPitch);
  EXPECT_EQ(v.update(g.screen()), (std::vector<Rect>{{0, 0, kW, kH}}));
  for (int y = 0; y < kH; y += 37) {
    EXPECT_EQ(buffer[y * kPitch], g.colour(200));
    EXPECT_EQ(buffer[y * kPitch + kW - 1], g.colour(200));
    EXPECT_EQ(buffer[y * kPitch + kW], 0xDEADBEEFu) << "beyond the row's width stays untouched";
  }
  g.set(319, 199, 1);
  v.update(g.screen());
  EXPECT_EQ(buffer[(kH - 1) * kPitch + kW - 1], g.colour(1));
  EXPECT_EQ(buffer[(kH - 1) * kPitch + kW], 0xDEADBEEFu);
}

struct Text {
  std::array<std::uint8_t, 4000> cells{};
  std::array<std::uint8_t, 1024> font{};
  int cursor_x = 79, cursor_y = 24;
  Text() {
    for (int r = 0; r < 8; ++r) font['H' * 8 + r] = r == 3 ? 0xFF : 0x81;  // an H
    for (int r = 0; r < 8; ++r) font[' ' * 8 + r] = 0;
    for (int i = 0; i < 2000; ++i) cells[i * 2] = ' ', cells[i * 2 + 1] = 0x07;
  }
  Screen screen() const { return {0x03, nullptr, cells.data(), font.data(), nullptr, cursor_x, cursor_y}; }
};

TEST(WindowView, TextModeShowsTheFontInTheAttributeColours) {
  Text t;
  t.cells[0] = 'H';
  t.cells[1] = 0x1E;  // yellow on blue
  t.cells[2] = 0xC8;  // a code without a ROM shape
  t.cells[3] = 0x4F;
  std::vector<std::uint8_t> px(640 * 200);
  host::window::draw_text_screen(t.cells.data(), t.font.data(), 2, 0, px.data());
  EXPECT_EQ(px[0], 14);            // H's left stroke
  EXPECT_EQ(px[1], 1);             // background
  EXPECT_EQ(px[3 * 640 + 4], 14);  // its bar
  EXPECT_EQ(px[8 + 4], 4);         // the shapeless code shows its background only
  EXPECT_EQ(px[6 * 640 + 16], 7);  // the cursor underlines cell (2, 0)
  EXPECT_EQ(px[5 * 640 + 16], 0);

  // 640 x 200 onto 1280 x 960: each text pixel is 2 x 4.8 output pixels.
  View v;
  v.resize(1280, 960);
  t.cursor_x = -1;
  v.update(t.screen());
  const auto& c = host::window::text_colours();
  EXPECT_EQ(at(v, 0, 0), c[14]);
  EXPECT_EQ(at(v, 3, 2), c[1]);
  const std::uint32_t cga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i], cga[i]) << "text colour " << i;
  EXPECT_TRUE(v.update(t.screen()).empty());
  t.cells[2 * 80 * 2] = 'H';  // row 2 changes: one band
  EXPECT_EQ(v.update(t.screen()).size(), 1u);
}

TEST(WindowLayout, WindowPointsFallOnThePictureTheyShow) {
  struct Case {
    Rect area;
    int x, y;
    host::window::Point want;
  };
  const Case cases[] = {
      {{0, 0, 1280, 960}, 802, 721, {200, 150}},  // the middle of pixel (200, 150) at scale 4
      {{0, 0, 1280, 960}, 803, 724, {200, 150}},
      {{0, 0, 1280, 960}, 804, 725, {201, 151}},
      {{0, 0, 1280, 960}, 1279, 959, {319, 199}},
      {{0, 0, 1280, 960}, 1500, 2000, {319, 199}},
      {{0, 0, 1280, 960}, -10, -1, {0, 0}},
      {{33, 0, 933, 700}, 10, 350, {0, 100}},     // on the black bar: the nearest edge
      {{33, 0, 933, 700}, 990, 10, {319, 2}},
      {{33, 0, 933, 700}, 33, 0, {0, 0}},
      {{0, 200, 800, 600}, 400, 100, {160, 0}},
      {{}, 5, 5, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::window::picture_pixel(c.area, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(WindowView, ThePointerIsDrawnOverThePictureAndMovesByItsOwnRectangles) {
  Graphics g;  // its darkest entry is 0, its brightest 252
  std::fill(g.pixels.begin(), g.pixels.end(), 100);
  View v;
  v.resize(640, 480);  // 2 x 2.4 window pixels a screen pixel
  Screen s = g.screen();
  s.pointer = {.visible = true, .x = 50, .y = 40};
  v.update(s);
  const auto shows = [&v](int sx, int sy) { return at(v, sx * 2 + 1, sy * 12 / 5 + 1); };
  EXPECT_EQ(shows(50, 40), g.colour(0)) << "the tip";
  EXPECT_EQ(shows(51, 43), g.colour(252)) << "the inside";
  EXPECT_EQ(shows(54, 43), g.colour(100)) << "beside it the picture";
  EXPECT_EQ(v.graphics_pixels()[43 * 320 + 51], 252) << "the window's screenshot shows what the window shows";
  EXPECT_EQ(g.pixels[43 * 320 + 51], 100);

  s.pointer.x = 60;
  const auto rects = v.update(s);
  ASSERT_FALSE(rects.empty());
  for (const Rect& r : rects) {
    EXPECT_GE(r.x, 50 * 2 - 2);
    EXPECT_LE(r.x + r.w, 71 * 2 + 2);
    EXPECT_GE(r.y, 40 * 12 / 5 - 3);
    EXPECT_LE(r.y + r.h, 56 * 12 / 5 + 3);
  }
  EXPECT_EQ(shows(51, 43), g.colour(100));
  EXPECT_EQ(shows(61, 43), g.colour(252));
  EXPECT_TRUE(v.update(s).empty());

  s.pointer.visible = false;
  v.update(s);
  EXPECT_EQ(shows(61, 43), g.colour(100));
  EXPECT_EQ(shows(60, 40), g.colour(100));
}

// At the bottom edge the arrow is cut off, and what changes under it while
// it stays shows beside it with the arrow still on top.
TEST(WindowView, ThePointerStaysOnTopOfAPictureChangingUnderIt) {
  Graphics g;
  std::fill(g.pixels.begin(), g.pixels.end(), 100);
  View v;
  v.resize(640, 480);
  Screen s = g.screen();
  s.pointer = {.visible = true, .x = 310, .y = 196};
  v.update(s);
  const auto shows = [&v](int sx, int sy) { return at(v, sx * 2 + 1, sy * 12 / 5 + 1); };
  EXPECT_EQ(shows(310, 196), g.colour(0)) << "the tip";
  EXPECT_EQ(shows(311, 199), g.colour(252)) << "the inside on the last row";
  std::fill(g.pixels.begin(), g.pixels.end(), 120);
  EXPECT_FALSE(v.update(s).empty());
  EXPECT_EQ(shows(310, 196), g.colour(0));
  EXPECT_EQ(shows(311, 199), g.colour(252));
  EXPECT_EQ(shows(314, 199), g.colour(120)) << "beside it the new picture";
  EXPECT_EQ(shows(310, 195), g.colour(120)) << "above it the new picture";
  EXPECT_EQ(v.graphics_pixels()[199 * 320 + 314], 120);
}

TEST(WindowView, InTextModeThePointerInvertsItsCell) {
  Text t;  // blanks, grey on black
  View v;
  v.resize(640, 480);
  Screen s = t.screen();
  s.pointer = {.visible = true, .x = 41, .y = 23};  // the cell (10, 2)
  v.update(s);
  const auto& c = host::window::text_colours();
  const auto cell = [&v](int col, int row) { return at(v, col * 8 + 3, (row * 8 + 3) * 12 / 5); };
  EXPECT_EQ(cell(10, 2), c[7]) << "black paper turned grey";
  EXPECT_EQ(cell(9, 2), c[0]);
  EXPECT_EQ(cell(10, 3), c[0]);
  s.pointer.visible = false;
  EXPECT_FALSE(v.update(s).empty());
  EXPECT_EQ(cell(10, 2), c[0]);
}

TEST(WindowView, ModeSwitchRedrawsAllAndKeepsTheLastGraphicsFrame) {
  Graphics g;
  g.set(1, 1, 77);
  Text t;
  View v;
  v.resize(640, 480);
  EXPECT_FALSE(v.has_graphics());
  v.update(t.screen());
  EXPECT_TRUE(v.text_mode());
  EXPECT_EQ(v.update(g.screen()).size(), 1u);
  EXPECT_FALSE(v.text_mode());
  g.set(1, 1, 78);
  v.update(g.screen());
  EXPECT_EQ(v.update(t.screen()), (std::vector<Rect>{{0, 0, 640, 480}}));
  ASSERT_TRUE(v.has_graphics());
  EXPECT_EQ(v.graphics_pixels()[321], 78);
  EXPECT_EQ(v.graphics_dac()[3 * 78], g.dac[3 * 78]);
}

}  // namespace
