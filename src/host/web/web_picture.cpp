// The page's picture of the machine's screen.
#include "host/web/web_picture.h"

#include "host/pointer.h"

#include <cstring>

#include "host/screenshot.h"
#include "host/window_view.h"
#include "machine/bios.h"
#include "machine/vga.h"

namespace host::web {

namespace {

template <std::size_t N>
bool take_bytes(std::array<std::uint8_t, N>& kept, std::span<const std::uint8_t, N> fresh) {
  if (std::memcmp(kept.data(), fresh.data(), N) == 0) return false;
  std::memcpy(kept.data(), fresh.data(), N);
  return true;
}

}  // namespace

// Room for the larger of the two pictures from the start, so that the
// pictures stay at one address for the page to read them from.
Picture::Picture() { rgba_.reserve(static_cast<std::size_t>(window::kTextW) * window::kTextH * 4); }

bool Picture::take(const machine::Screen& s) {
  const bool fresh = !have_ || s.mode != mode_;
  have_ = true;
  mode_ = s.mode;
  if (s.mode == machine::bios::kVgaMode) {
    // The rows that differ, found before the copy is brought up to date.
    constexpr int kW = machine::vga::kWidth, kH = machine::vga::kHeight;
    const std::uint8_t* now = s.pixel_view().data();
    int first = 0, end = kH;
    while (first < kH && std::memcmp(&pixels_[first * kW], now + first * kW, kW) == 0) ++first;
    while (end > first && std::memcmp(&pixels_[(end - 1) * kW], now + (end - 1) * kW, kW) == 0) --end;
    if (first < end) std::memcpy(&pixels_[first * kW], now + first * kW, static_cast<std::size_t>(end - first) * kW);
    const bool dac = take_bytes(dac_, s.dac_view());
    const bool pointer = !(s.pointer == pointer_);
    pointer_ = s.pointer;
    if (!fresh && first == end && !dac && !pointer) return false;
    if (fresh || dac || pointer || pointer_.visible) {
      first = 0;
      end = kH;
    }
    draw_graphics(first, end);
    return true;
  }
  const bool text = take_bytes(text_, s.text_view());
  const bool font = take_bytes(font_, s.font_view());
  const bool cursor = s.cursor_x != cursor_x_ || s.cursor_y != cursor_y_;
  cursor_x_ = s.cursor_x;
  cursor_y_ = s.cursor_y;
  if (!fresh && !text && !font && !cursor) return false;
  draw_text();
  first_row_ = 0;
  end_row_ = height_;
  return true;
}

void Picture::draw_graphics(int first, int end) {
  width_ = machine::vga::kWidth;
  height_ = machine::vga::kHeight;
  first_row_ = first;
  end_row_ = end;
  rgba_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  std::array<std::uint8_t, 256 * 4> colours;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) colours[i * 4 + c] = dac_to_8bit(dac_[i * 3 + c]);
    colours[i * 4 + 3] = 0xFF;
  }
  // The mouse driver's pointer over a copy of the picture, as the window draws it.
  const machine::ScreenCopy<machine::Screen::Pixels>* pixels = &pixels_;
  machine::ScreenCopy<machine::Screen::Pixels> with_pointer;
  if (pointer_.visible) {
    with_pointer = pixels_;
    draw_pointer(with_pointer.data(), dac_.data(), pointer_.x, pointer_.y);
    pixels = &with_pointer;
  }
  std::uint8_t* out = rgba_.data() + static_cast<std::size_t>(first) * width_ * 4;
  const auto from = pixels->begin() + first * width_, to = pixels->begin() + end * width_;
  for (auto p = from; p != to; ++p) {
    std::memcpy(out, &colours[*p * 4], 4);
    out += 4;
  }
}

void Picture::draw_text() {
  width_ = window::kTextW;
  height_ = window::kTextH;
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(width_) * height_);
  window::draw_text_screen(text_.data(), font_.data(), cursor_x_, cursor_y_, cells.data());
  rgba_.resize(cells.size() * 4);
  const auto& colours = window::text_colours();
  std::uint8_t* out = rgba_.data();
  for (const std::uint8_t c : cells) {
    const std::uint32_t rgb = colours[c & 15];
    *out++ = static_cast<std::uint8_t>(rgb >> 16);
    *out++ = static_cast<std::uint8_t>(rgb >> 8);
    *out++ = static_cast<std::uint8_t>(rgb);
    *out++ = 0xFF;
  }
}

}  // namespace host::web
