// The page's picture of the screen: RGBA through the DAC, text mode, and
// whether a screen brings anything new.
#include "host/web/web_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/pointer.h"
#include "host/window_view.h"
#include "machine/bios.h"

namespace {

struct Machine {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(64000, 0);
  std::vector<std::uint8_t> text = std::vector<std::uint8_t>(4000, 0);
  std::vector<std::uint8_t> font = std::vector<std::uint8_t>(1024, 0);
  std::vector<std::uint8_t> dac = std::vector<std::uint8_t>(768, 0);
  std::uint8_t mode = machine::bios::kVgaMode;
  int cursor_x = 0, cursor_y = 0;
  machine::Screen::Pointer pointer{};

  machine::Screen screen() const {
    return {mode, pixels.data(), text.data(), font.data(), dac.data(), cursor_x, cursor_y, pointer};
  }
};

TEST(WebPicture, GraphicsGoThroughTheDacAsTheScreenshotsDo) {
  Machine m;
  // Entry 1: 6-bit 1, 32, 63; entry 2: 62, 0, 31.
  const std::array<std::uint8_t, 6> entries = {1, 32, 63, 62, 0, 31};
  std::copy(entries.begin(), entries.end(), m.dac.begin() + 3);
  m.pixels[0] = 1;
  m.pixels[319] = 2;
  m.pixels[63999] = 1;
  host::web::Picture p;
  ASSERT_TRUE(p.take(m.screen()));
  ASSERT_EQ(p.width(), 320);
  ASSERT_EQ(p.height(), 200);
  const std::uint8_t* px = p.rgba();
  const auto at = [&](int i) { return std::array<int, 4>{px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]}; };
  EXPECT_EQ(at(0), (std::array<int, 4>{4, 130, 255, 255}));  // (v * 255 + 31) / 63
  EXPECT_EQ(at(319), (std::array<int, 4>{251, 0, 125, 255}));
  EXPECT_EQ(at(63999), at(0));
  EXPECT_EQ(at(1), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(WebPicture, OnlyAChangedScreenIsNew) {
  Machine m;
  host::web::Picture p;
  EXPECT_TRUE(p.take(m.screen()));
  EXPECT_FALSE(p.take(m.screen()));
  m.pixels[12345] = 7;
  EXPECT_TRUE(p.take(m.screen()));
  EXPECT_FALSE(p.take(m.screen()));
  m.dac[7 * 3] = 40;  // the palette alone
  EXPECT_TRUE(p.take(m.screen()));
  EXPECT_EQ(p.rgba()[12345 * 4], (40 * 255 + 31) / 63);
  m.cursor_x = 5;  // the text cursor means nothing in mode 13h
  EXPECT_FALSE(p.take(m.screen()));

  m.mode = machine::bios::kTextMode;
  const std::uint8_t* graphics = p.rgba();
  EXPECT_TRUE(p.take(m.screen()));
  EXPECT_EQ(p.rgba(), graphics);  // the page may still read the last address
  EXPECT_FALSE(p.take(m.screen()));
  m.cursor_x = 6;
  EXPECT_TRUE(p.take(m.screen()));
  m.text[2] = 'A';
  EXPECT_TRUE(p.take(m.screen()));
  m.font['A' * 8] = 0x80;
  EXPECT_TRUE(p.take(m.screen()));
  m.mode = machine::bios::kVgaMode;
  EXPECT_TRUE(p.take(m.screen()));
}

// The mouse driver's pointer, over the picture as the window and the
// screenshots draw it, never in the machine's pixels; a move is a change.
TEST(WebPicture, ThePointerIsDrawnOverThePictureWhileVisible) {
  Machine m;
  m.dac[3 * 15 + 0] = m.dac[3 * 15 + 1] = m.dac[3 * 15 + 2] = 63;  // white at 15; black at 0
  host::web::Picture p;
  ASSERT_TRUE(p.take(m.screen()));
  const std::vector<std::uint8_t> plain(p.rgba(), p.rgba() + 64000 * 4);
  m.pointer = {true, 100, 50};
  ASSERT_TRUE(p.take(m.screen()));
  std::vector<std::uint8_t> expected_pixels = m.pixels;
  host::draw_pointer(expected_pixels.data(), m.dac.data(), 100, 50);
  int changed = 0;
  for (int i = 0; i < 64000; ++i) {
    const int want = expected_pixels[i] == 15 ? 255 : 0;
    ASSERT_EQ(p.rgba()[i * 4], want) << i;
    changed += p.rgba()[i * 4] != plain[i * 4];
  }
  EXPECT_GT(changed, 20);
  EXPECT_FALSE(p.take(m.screen()));
  m.pointer.x = 101;
  EXPECT_TRUE(p.take(m.screen()));
  m.pointer.visible = false;
  ASSERT_TRUE(p.take(m.screen()));
  EXPECT_EQ(std::vector<std::uint8_t>(p.rgba(), p.rgba() + 64000 * 4), plain);
}

TEST(WebPicture, TextModeShowsTheCellsInTheTextColours) {
  Machine m;
  m.mode = machine::bios::kTextMode;
  m.cursor_x = m.cursor_y = -1;
  m.text[0] = 'A';
  m.text[1] = 0x1E;  // yellow on blue
  m.font['A' * 8] = 0x80;  // the shape's top left pixel
  host::web::Picture p;
  ASSERT_TRUE(p.take(m.screen()));
  ASSERT_EQ(p.width(), host::window::kTextW);
  ASSERT_EQ(p.height(), host::window::kTextH);
  std::vector<std::uint8_t> cells(640 * 200);
  host::window::draw_text_screen(m.text.data(), m.font.data(), -1, -1, cells.data());
  const auto& colours = host::window::text_colours();
  for (const int i : {0, 1, 7, 640, 8, 640 * 199 + 639}) {
    const std::uint32_t want = colours[cells[i]];
    EXPECT_EQ(p.rgba()[i * 4], want >> 16 & 0xFF) << i;
    EXPECT_EQ(p.rgba()[i * 4 + 1], want >> 8 & 0xFF) << i;
    EXPECT_EQ(p.rgba()[i * 4 + 2], want & 0xFF) << i;
    EXPECT_EQ(p.rgba()[i * 4 + 3], 0xFF) << i;
  }
  EXPECT_EQ(colours[cells[0]], 0xFFFF55u);  // the shape's pixel in yellow
  EXPECT_EQ(colours[cells[1]], 0x0000AAu);  // the cell's paper in blue
}

TEST(WebPicture, OnlyTheChangedRowsAreNamedAndConverted) {
  Machine m;
  m.dac[3 * 3] = 63;  // entry 3: red 255
  host::web::Picture p;
  ASSERT_TRUE(p.take(m.screen()));
  EXPECT_EQ(p.first_row(), 0);
  EXPECT_EQ(p.end_row(), 200);
  m.pixels[50 * 320 + 7] = 3;
  m.pixels[60 * 320 + 300] = 3;
  ASSERT_TRUE(p.take(m.screen()));
  EXPECT_EQ(p.first_row(), 50);
  EXPECT_EQ(p.end_row(), 61);
  EXPECT_EQ(p.rgba()[(50 * 320 + 7) * 4], 255);
  EXPECT_EQ(p.rgba()[(60 * 320 + 300) * 4], 255);
  // A row left as it was, and back again: only row 50 is named.
  m.pixels[50 * 320 + 7] = 0;
  ASSERT_TRUE(p.take(m.screen()));
  EXPECT_EQ(p.first_row(), 50);
  EXPECT_EQ(p.end_row(), 51);
  EXPECT_EQ(p.rgba()[(50 * 320 + 7) * 4], 0);
  EXPECT_EQ(p.rgba()[(60 * 320 + 300) * 4], 255);
  // The palette and the pointer change every row.
  m.dac[0] = 63;
  ASSERT_TRUE(p.take(m.screen()));
  EXPECT_EQ(p.first_row(), 0);
  EXPECT_EQ(p.end_row(), 200);
  EXPECT_EQ(p.rgba()[(199 * 320) * 4], 255);
  m.pointer.visible = true;
  ASSERT_TRUE(p.take(m.screen()));
  EXPECT_EQ(p.first_row(), 0);
  EXPECT_EQ(p.end_row(), 200);
}

}  // namespace
