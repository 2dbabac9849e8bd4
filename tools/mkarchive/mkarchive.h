// mkarchive: writes the resource archive action.mnu from the editable
// sources in assets/ (palette, font drawings, flag descriptions, picture
// scenes).  Everything here is plain C++ with no outside library, and every
// step is deterministic, so the same sources always give the same bytes.
#pragma once

#include "common/archive_layout.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mk {

namespace fs = std::filesystem;

// One palette entry as the VGA DAC takes it: 6-bit components, 0..63.
struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;
};
using Palette = std::array<Rgb6, 256>;

// An indexed image, one byte per pixel, rows top to bottom.
struct Image {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  Image() = default;
  Image(int width, int height, std::uint8_t fill = 0)
      : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
  std::uint8_t& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
  std::uint8_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  void set(int x, int y, std::uint8_t c) {
    if (inside(x, y)) at(x, y) = c;
  }
};

// A fault in a source file, with the place it was found.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A source file read line by line.  Comments run from '#' to the end of a
// line, except in the raw lines of a drawing, which raw() hands out whole.
class Source {
 public:
  explicit Source(const fs::path& file);
  // The next line that holds tokens; false at the end of the file.
  bool next(std::vector<std::string>& tokens);
  // The next line as it stands (trailing blanks and CR removed).
  std::string raw();
  [[noreturn]] void fail(const std::string& what) const;
  // Token parsers that fail with the place of the line.
  long integer(const std::string& token, long lo, long hi) const;
  double number(const std::string& token) const;
  // "A" or "A..B" (inclusive).
  std::pair<int, int> range(const std::string& token, int lo, int hi) const;

 private:
  fs::path file_;
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;  // index of the next line
};

std::vector<std::string> split(const std::string& line);

// ---------------------------------------------------------------- palette
// Applies one palette line: "I R G B", "I..J R G B" (all alike) or
// "I..J R G B R G B ..." (a ramp through the colours).  Returns false if
// the line is not a palette line.
bool palette_line(Source& src, const std::vector<std::string>& t, Palette& pal, std::vector<bool>* set);
Palette load_palette(const fs::path& file);

// ---------------------------------------------------------------- fonts
struct Font {
  std::string name;
  int cell_w = 0, cell_h = 0, glyphs = 0;
  std::uint8_t bg[2] = {0, 0};  // the sheet's two background colours
  Image sheet;                  // cell_w wide, one cell under the other
  std::vector<int> widths;      // each glyph's width as the loader trims it
};
Font load_font(const fs::path& file);

// ---------------------------------------------------------------- flags
inline constexpr int kFlagW = archive::kFlagWidth, kFlagH = archive::kFlagHeight, kFlagCount = archive::kFlagCount;
struct Flags {
  Image strip;  // 42 x 384, the flags in the team order
};
Flags load_flags(const fs::path& file);

// ---------------------------------------------------------------- pictures
struct Picture {
  int entry = 0;
  std::string name;
  Image image;
  Palette palette;
};
std::vector<Picture> load_pictures(const fs::path& file, const Palette& editor);

// ---------------------------------------------------------------- encoders
// A 256-colour ZSoft PCX file (version 5, RLE) with its palette at the end.
std::vector<std::uint8_t> encode_pcx(const Image& img, const Palette& pal);
// An 8-bit indexed PNG, each pixel scaled up `scale` times (for previews).
std::vector<std::uint8_t> encode_png(const Image& img, const Palette& pal, int scale = 1);
// 6-bit DAC value as an 8-bit value that a division by 4 gives back exactly.
inline std::uint8_t to8(std::uint8_t v6) { return static_cast<std::uint8_t>((v6 << 2) | (v6 >> 4)); }

// ---------------------------------------------------------------- the archive
using archive::kEntries;
using archive::kFlagsEntry;
using archive::kPaletteEntry;

struct Assets {
  Palette palette;
  Font font1, font2, font3;  // entries 31, 25, 36
  Flags flags;
  std::vector<Picture> pictures;
  Image filler;  // the small picture of every entry the system does not read
};
Assets load_assets(const fs::path& dir);

struct Entry {
  std::vector<std::uint8_t> bytes;
  std::optional<Image> image;  // the source image of a picture entry
};
std::array<Entry, kEntries> build_entries(const Assets& a);
std::vector<std::uint8_t> archive_bytes(const std::array<Entry, kEntries>& entries);

void write_file(const fs::path& file, const std::vector<std::uint8_t>& bytes);
void write_previews(const Assets& a, const fs::path& dir);
// The desktop icon in the hicolor theme's sizes: DIR/SIZExSIZE/apps/teamedit.png.
void write_icons(const Assets& a, const fs::path& dir);
// The web page's app icons: DIR/icon-192.png and DIR/icon-512.png.
void write_web_icons(const Assets& a, const fs::path& dir);

}  // namespace mk
