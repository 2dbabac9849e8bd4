// The archive: a directory of 44 entries (position and length, 32 bits
// each, little-endian) followed by the entries' data.
#include <fstream>
#include <set>

#include "mkarchive.h"

namespace mk {

namespace {

// What the program's loader takes each font sheet to be.
struct FontSlot {
  const char* file;
  archive::FontSheet sheet;
};
constexpr FontSlot kFonts[3] = {
    {"fonts/font1.txt", archive::kFont1},
    {"fonts/font2.txt", archive::kFont2},
    {"fonts/font3.txt", archive::kFont3},
};

Font checked_font(const fs::path& dir, const FontSlot& s) {
  Font f = load_font(dir / s.file);
  const std::set<int> bg = {f.bg[0], f.bg[1]}, want = {s.sheet.bg_a, s.sheet.bg_b};
  if (f.cell_w != s.sheet.cell_w || f.cell_h != s.sheet.cell_h || f.glyphs != s.sheet.glyphs || bg != want)
    throw SourceError(std::string(s.file) + ": the program loads this sheet as " + std::to_string(s.sheet.glyphs) +
                      " glyphs in cells of " + std::to_string(s.sheet.cell_w) + " x " + std::to_string(s.sheet.cell_h) +
                      " on the background colours " + std::to_string(s.sheet.bg_a) + " and " + std::to_string(s.sheet.bg_b));
  return f;
}

}  // namespace

Assets load_assets(const fs::path& dir) {
  Assets a;
  a.palette = load_palette(dir / "palette.txt");
  a.font1 = checked_font(dir, kFonts[0]);
  a.font2 = checked_font(dir, kFonts[1]);
  a.font3 = checked_font(dir, kFonts[2]);
  a.flags = load_flags(dir / "flags.txt");
  a.pictures = load_pictures(dir / "pictures.txt", a.palette);
  // The small picture in every entry the system does not read: the palette
  // as a 16 x 16 card, index y * 16 + x at (x, y).
  a.filler = Image(16, 16);
  for (int i = 0; i < 256; ++i) a.filler.px[i] = static_cast<std::uint8_t>(i);
  return a;
}

std::array<Entry, kEntries> build_entries(const Assets& a) {
  std::array<Entry, kEntries> e;
  std::array<bool, kEntries> used{};
  auto image = [&](int n, const Image& img, const Palette& pal) {
    if (used[n]) throw SourceError("archive entry " + std::to_string(n) + " is given twice");
    used[n] = true;
    e[n].bytes = encode_pcx(img, pal);
    e[n].image = img;
    if (e[n].bytes.size() > 65535)
      throw SourceError("archive entry " + std::to_string(n) + " codes to " + std::to_string(e[n].bytes.size()) +
                        " bytes; an entry holds at most 65535");
  };
  image(kFonts[0].sheet.entry, a.font1.sheet, a.palette);
  image(kFonts[1].sheet.entry, a.font2.sheet, a.palette);
  image(kFonts[2].sheet.entry, a.font3.sheet, a.palette);
  image(kFlagsEntry, a.flags.strip, a.palette);
  used[kPaletteEntry] = true;
  for (const Rgb6& c : a.palette) e[kPaletteEntry].bytes.insert(e[kPaletteEntry].bytes.end(), {c.r, c.g, c.b});
  for (const Picture& p : a.pictures) {
    if (p.entry == kPaletteEntry) throw SourceError("entry 39 is the palette, not a picture");
    image(p.entry, p.image, p.palette);
  }
  for (int n = 0; n < kEntries; ++n)
    if (!used[n]) image(n, a.filler, a.palette);
  return e;
}

std::vector<std::uint8_t> archive_bytes(const std::array<Entry, kEntries>& entries) {
  std::vector<std::uint8_t> out(8 * kEntries, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // Entries with the same bytes (the filler pictures) share their data.
  std::vector<std::pair<std::size_t, std::uint32_t>> placed;  // entry, position
  for (int n = 0; n < kEntries; ++n) {
    const auto& b = entries[n].bytes;
    std::uint32_t pos = 0;
    for (const auto& [m, p] : placed)
      if (entries[m].bytes == b) pos = p;
    if (!pos) {
      pos = static_cast<std::uint32_t>(out.size());
      out.insert(out.end(), b.begin(), b.end());
      placed.push_back({static_cast<std::size_t>(n), pos});
    }
    put32(8 * n, pos);
    put32(8 * n + 4, static_cast<std::uint32_t>(b.size()));
  }
  return out;
}

void write_file(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  // Written beside the target and renamed over it, so that a build that
  // fails half-way never leaves a truncated archive behind.
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw SourceError(tmp.string() + ": cannot be written");
  }
  fs::rename(tmp, file);
}

}  // namespace mk
