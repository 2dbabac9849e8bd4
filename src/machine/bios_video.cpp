// BIOS video (interrupt 10h): mode set, teletype, DAC block read.
//
//   00h  set mode: 03h (80 x 25 text at B800h) or 13h (320 x 200 x 256 at
//        A000h); clears the mode's memory, loads the default DAC, homes the
//        cursor and shows the new screen
//   0Eh  teletype: one character at the cursor; CR, LF, BS and bell act as
//        controls; the screen scrolls up at the bottom.  In text mode the
//        character goes into the text buffer with attribute 07h; in mode 13h
//        its ROM shape is drawn in colour 15 on colour 0 into display memory,
//        in a grid of 40 x 25 cells of 8 x 8 pixels
//   10h/17h  read a block of DAC entries, 3 bytes of 6-bit r, g, b each
#include <array>
#include <cstring>

#include "machine/machine.h"
#include "machine/cpu_internal.h"
#include "machine/bios.h"
#include "machine/bios_detail.h"
#include "machine/memory.h"
#include "machine/vga.h"

namespace machine::bios {

namespace {

using vga::kTextColumns;
using vga::kWidth;
constexpr int kRows = vga::kTextRows;
constexpr int kCell = kFontCell;  // the ROM font's cells are 8 x 8 in both modes
constexpr int kGraphicsColumns = kWidth / kCell;
constexpr std::uint8_t kTextAttribute = 0x07;
constexpr std::uint8_t kGraphicsInk = 15;
constexpr std::uint8_t kGraphicsPaper = 0;
constexpr std::uint32_t kTextMemoryBytes = 0x8000;  // B800:0000 .. B800:7FFF

struct State {
  std::uint8_t mode = kTextMode;
  int x = 0;
  int y = 0;
};
State g;

int columns() { return g.mode == kVgaMode ? kGraphicsColumns : kTextColumns; }

void load_default_dac() {
  vga::out(vga::kDacWriteIndex, 0);
  for (std::uint8_t v : detail::kDefaultDac) vga::out(vga::kDacData, v);
}

void clear_text() {
  std::uint8_t* text = memory::segment(vga::kTextSegment);
  for (std::uint32_t i = 0; i < kTextMemoryBytes; i += 2) {
    text[i] = ' ';
    text[i + 1] = kTextAttribute;
  }
}

void scroll_up() {
  if (g.mode == kVgaMode) {
    std::uint8_t* px = memory::segment(vga::kDisplaySegment);
    constexpr int kCellRowBytes = kWidth * kCell;
    std::memmove(px, px + kCellRowBytes, (kRows - 1) * kCellRowBytes);
    std::memset(px + (kRows - 1) * kCellRowBytes, kGraphicsPaper, kCellRowBytes);
    return;
  }
  std::uint8_t* text = memory::segment(vga::kTextSegment);
  constexpr int kLineBytes = kTextColumns * 2;
  std::memmove(text, text + kLineBytes, (kRows - 1) * kLineBytes);
  for (int i = 0; i < kLineBytes; i += 2) {
    text[(kRows - 1) * kLineBytes + i] = ' ';
    text[(kRows - 1) * kLineBytes + i + 1] = kTextAttribute;
  }
}

void line_feed() {
  if (++g.y == kRows) {
    scroll_up();
    g.y = kRows - 1;
  }
}

void put_cell(std::uint8_t ch) {
  if (g.mode == kVgaMode) {
    // Codes 128..255 have no shape in the ROM table; their cell stays blank.
    const std::uint8_t* shape = ch < kFontCodes ? memory::host(kRomFont) + ch * kCell : nullptr;
    std::uint8_t* px = memory::segment(vga::kDisplaySegment) + g.y * kCell * kWidth + g.x * kCell;
    for (int r = 0; r < kCell; ++r) {
      const std::uint8_t bits = shape ? shape[r] : 0;
      for (int c = 0; c < kCell; ++c) px[r * kWidth + c] = (bits & (0x80 >> c)) ? kGraphicsInk : kGraphicsPaper;
    }
    return;
  }
  std::uint8_t* cell = memory::segment(vga::kTextSegment) + (g.y * kTextColumns + g.x) * 2;
  cell[0] = ch;
  cell[1] = kTextAttribute;
}

}  // namespace

void set_video_mode(std::uint8_t mode) {
  cpu::detail::safe_point();
  if (mode != kTextMode && mode != kVgaMode) return;  // no other mode is offered
  // What was on the graphics screen stayed visible up to this moment: let the
  // backend see it before it goes.
  if (g.mode == kVgaMode && has_backend()) backend().present(current_screen());
  g.mode = mode;
  g.x = g.y = 0;
  load_default_dac();
  if (mode == kVgaMode) {
    std::memset(memory::segment(vga::kDisplaySegment), 0, memory::kSegmentSize);
  } else {
    clear_text();
  }
  if (has_backend()) backend().present(current_screen());
}

std::uint8_t video_mode() { return g.mode; }
int cursor_column() { return g.x; }
int cursor_row() { return g.y; }

void teletype(std::uint8_t ch) {
  cpu::detail::safe_point();
  switch (ch) {
    case 0x07:  // bell: no sound here
      return;
    case 0x08:
      if (g.x > 0) --g.x;
      return;
    case 0x0A:
      line_feed();
      return;
    case 0x0D:
      g.x = 0;
      return;
    default:
      put_cell(ch);
      if (++g.x == columns()) {
        g.x = 0;
        line_feed();
      }
  }
}

void read_dac_block(std::uint16_t first, std::uint16_t count, farptr dest) {
  cpu::detail::safe_point();
  const auto& dac = vga::dac();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t entry = (first + i) & 0xFF;
    for (int k = 0; k < 3; ++k) {
      memory::write8(memory::far_add(dest, static_cast<std::int32_t>(i * 3 + k)), dac[entry * 3 + k]);
    }
  }
}

namespace detail {

// Our default colours: the sixteen text colours, a ramp of sixteen greys,
// a 6 x 6 x 6 colour cube, and eight more greys between the ramp's steps.
const std::array<std::uint8_t, vga::kDacBytes> kDefaultDac = [] {
  std::array<std::uint8_t, vga::kDacBytes> d{};
  auto set = [&d](int i, int r, int g, int b) {
    d[i * 3] = static_cast<std::uint8_t>(r);
    d[i * 3 + 1] = static_cast<std::uint8_t>(g);
    d[i * 3 + 2] = static_cast<std::uint8_t>(b);
  };
  // Text colours: bit 0 blue, bit 1 green, bit 2 red, bit 3 bright; colour 6 is brown.
  for (int i = 0; i < 16; ++i) {
    const int on = 42, bright = (i & 8) ? 21 : 0;
    int r = ((i & 4) ? on : 0) + bright, g = ((i & 2) ? on : 0) + bright, b = ((i & 1) ? on : 0) + bright;
    if (i == 6) g = 21;
    set(i, r, g, b);
  }
  for (int i = 0; i < 16; ++i) {
    const int v = (i * 63 + 7) / 15;
    set(16 + i, v, v, v);
  }
  for (int i = 0; i < 216; ++i) {
    auto level = [](int n) { return (n * 63 + 2) / 5; };
    set(32 + i, level(i / 36), level(i / 6 % 6), level(i % 6));
  }
  for (int i = 0; i < 8; ++i) {
    const int v = (i * 2 + 1) * 63 / 16;
    set(248 + i, v, v, v);
  }
  return d;
}();

void install_rom_font() { memory::copy_in(kRomFont, kFontShapes.data(), kFontShapes.size()); }
}  // namespace detail

}  // namespace machine::bios
