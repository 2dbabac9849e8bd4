// Builds resource archives and PCX entries for tests: a 44-entry directory
// and the entries' data, PCX images with the usual run-length coding, header,
// 0Ch marker and 768-byte palette, and the sample images of a valid archive
// (font sheets, palette, flag strip) whose decoded pixels tests can predict.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace archive_builder {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, static_cast<std::uint16_t>(v));
  put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// A 128-byte PCX header for an 8-bit, one-plane image.
inline Bytes pcx_header(int width, int height) {
  Bytes h(128, 0);
  h[0] = 0x0A;  // manufacturer
  h[1] = 5;     // version
  h[2] = 1;     // run-length coding
  h[3] = 8;     // bits per pixel
  put16(h, 8, static_cast<std::uint16_t>(width - 1));
  put16(h, 10, static_cast<std::uint16_t>(height - 1));
  put16(h, 12, 72);
  put16(h, 14, 72);
  h[65] = 1;  // planes
  put16(h, 66, static_cast<std::uint16_t>(width));  // bytes per line
  put16(h, 68, 1);                                  // colour palette
  return h;
}

// Run-length codes one line: runs of up to 63 equal bytes as C0h + n, v;
// a single byte below C0h as itself.
inline void encode_line(const std::uint8_t* line, int n, Bytes& out) {
  for (int i = 0; i < n;) {
    int run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    if (run == 1 && line[i] < 0xC0) {
      out.push_back(line[i]);
    } else {
      out.push_back(static_cast<std::uint8_t>(0xC0 + run));
      out.push_back(line[i]);
    }
    i += run;
  }
}

// A palette of 8-bit values that differ from entry to entry.
inline Bytes sample_palette8() {
  Bytes p(768);
  for (int i = 0; i < 768; ++i) p[i] = static_cast<std::uint8_t>(255 - i % 251);
  return p;
}

// A PCX entry of the given raw coded data: header, `coded`, palette.  The
// caller supplies the marker if it wants one.
inline Bytes pcx_coded(const Bytes& coded, const Bytes& palette = sample_palette8(), int width = 2, int height = 1) {
  Bytes e = pcx_header(width, height);
  e.insert(e.end(), coded.begin(), coded.end());
  e.insert(e.end(), palette.begin(), palette.end());
  return e;
}

// A standard PCX entry of an image of width x height pixels (width even).
inline Bytes pcx(const Bytes& pixels, int width, int height, const Bytes& palette = sample_palette8()) {
  Bytes coded;
  for (int y = 0; y < height; ++y) encode_line(&pixels[static_cast<std::size_t>(y) * width], width, coded);
  coded.push_back(0x0C);
  return pcx_coded(coded, palette, width, height);
}

// ---------------------------------------------------------------- the archive

struct Archive {
  std::array<Bytes, 44> entries;
  // A directory entry as written, instead of where its data actually lies.
  std::array<std::optional<std::pair<std::int32_t, std::int32_t>>, 44> dir_override;
  std::optional<std::size_t> truncate_to;  // cut the file short

  Bytes bytes() const {
    Bytes file(352, 0);
    for (int k = 0; k < 44; ++k) {
      const std::uint32_t pos = static_cast<std::uint32_t>(file.size());
      put32(file, 8 * k, pos);
      put32(file, 8 * k + 4, static_cast<std::uint32_t>(entries[k].size()));
      file.insert(file.end(), entries[k].begin(), entries[k].end());
    }
    for (int k = 0; k < 44; ++k) {
      if (!dir_override[k]) continue;
      put32(file, 8 * k, static_cast<std::uint32_t>(dir_override[k]->first));
      put32(file, 8 * k + 4, static_cast<std::uint32_t>(dir_override[k]->second));
    }
    if (truncate_to) file.resize(*truncate_to);
    return file;
  }
};

// ---------------------------------------------------------------- sample images

struct FontSheet {
  int entry, ev2, ev1, nrc, x, y;
};
inline void PrintTo(const FontSheet& f, std::ostream* os) { *os << "sheet of entry " << f.entry; }
// The three sheets a valid archive holds, with INITMEMORY's arguments.
inline constexpr std::array<FontSheet, 3> kFontSheets{{
    {31, 35, 108, 88, 8, 9},
    {25, 1, 2, 58, 10, 11},
    {36, 1, 2, 82, 18, 14},
}};

// Glyph i of a sample sheet: the two background colours in alternate rows,
// and two visible pixels of colour 200 + i % 50, one at row i % y, column
// i % x, one at the bottom of column 0.  Glyph 10 is empty.
inline std::uint8_t glyph_colour(int i) { return static_cast<std::uint8_t>(200 + i % 50); }
inline int glyph_right_column(const FontSheet& f, int i) { return i == 10 ? -1 : i % f.x; }
// The width loading gives glyph i: trimmed behind its rightmost visible
// column, the whole cell when nothing lies beyond column 0, half a cell for glyph 10.
inline int glyph_width(const FontSheet& f, int i) {
  if (i == 10) return f.x / 2;
  const int r = glyph_right_column(f, i);
  return r == 0 ? f.x : r + 1;
}
// The sheet's pixels: x wide, one cell under the other, `cells` cells.
inline Bytes font_sheet_pixels(const FontSheet& f, int cells) {
  Bytes px(static_cast<std::size_t>(cells) * f.x * f.y);
  for (int i = 0; i < cells; ++i) {
    std::uint8_t* cell = &px[static_cast<std::size_t>(i) * f.x * f.y];
    for (int r = 0; r < f.y; ++r)
      for (int c = 0; c < f.x; ++c) cell[r * f.x + c] = static_cast<std::uint8_t>(r % 2 ? f.ev1 : f.ev2);
    if (i == 10) continue;
    cell[(i % f.y) * f.x + i % f.x] = glyph_colour(i);
    cell[(f.y - 1) * f.x] = glyph_colour(i);
  }
  return px;
}
inline Bytes font_sheet(const FontSheet& f) { return pcx(font_sheet_pixels(f, f.nrc), f.x, f.nrc * f.y); }

// Pixel (c, r) of flag k in the sample flag strip.
inline std::uint8_t flag_pixel(int k, int c, int r) { return static_cast<std::uint8_t>(k * 16 + r + c / 3); }
inline Bytes flag_strip_pixels() {
  Bytes px(42 * 24 * 16);
  for (int k = 0; k < 16; ++k)
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 42; ++c) px[(k * 24 + r) * 42 + c] = flag_pixel(k, c, r);
  return px;
}

// The editor palette, 768 bytes of 6-bit values.
inline Bytes editor_palette() {
  Bytes p(768);
  for (int i = 0; i < 768; ++i) p[i] = static_cast<std::uint8_t>((i * 7) % 64);
  return p;
}

// Pixel (c, r) of the sample full screen: bands 16 pixels wide, so that it
// codes into runs and fits an entry.
inline std::uint8_t screen_pixel(int c, int r) { return static_cast<std::uint8_t>(c / 16 * 13 + r); }
inline Bytes screen_pixels() {
  Bytes px(64000);
  for (int r = 0; r < 200; ++r)
    for (int c = 0; c < 320; ++c) px[r * 320 + c] = screen_pixel(c, r);
  return px;
}

// An archive with everything the editor reads; the entries it does not read
// hold a few bytes each.
inline Archive valid_archive() {
  Archive a;
  for (int k = 0; k < 44; ++k) a.entries[k] = Bytes(static_cast<std::size_t>(k + 1), static_cast<std::uint8_t>(k));
  for (const FontSheet& f : kFontSheets) a.entries[f.entry] = font_sheet(f);
  a.entries[39] = editor_palette();
  a.entries[41] = pcx(flag_strip_pixels(), 42, 16 * 24);
  return a;
}

}  // namespace archive_builder
