// The resource archive that the build made from assets/: its directory, the
// raw palette, every picture read back by an independent PCX decoder
// (SDL_image) and by the program's own DECOMPRESS, the fonts measured the
// way the loader trims them and loaded by the program itself, the palette
// plan the screens rely on, and the archive tool (the same bytes on every
// run, loud failures on broken sources).
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/archive_fixture.h"
#include "support/run_teamedit.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The build puts the archive tool beside the archive.
const fs::path kTool = fs::path(TEAMEDIT_ARCHIVE).parent_path() / "mkarchive";
const fs::path kAssets = fs::path(TEAMEDIT_SOURCE_DIR) / "assets";

constexpr int kEntries = 44;
constexpr int kPaletteEntry = 39, kFlagsEntry = 41;
constexpr int kPictureEntries[] = {0, 1};  // the full-screen pictures, as assets/README.md says

int run_tool(const std::string& args) {
  const std::string cmd = shell_quote(kTool.string()) + " " + args + " >/dev/null 2>&1";
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

struct Archive {
  Bytes file;
  std::uint32_t pos(int n) const { return get32(8 * n); }
  std::uint32_t len(int n) const { return get32(8 * n + 4); }
  Bytes entry(int n) const { return Bytes(file.begin() + pos(n), file.begin() + pos(n) + len(n)); }
  std::uint32_t get32(std::size_t at) const {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
  }
};

const Archive& built() {
  static const Archive a{read_bytes(TEAMEDIT_ARCHIVE)};
  return a;
}

struct Picture {
  int w = 0, h = 0;
  Bytes px;
  std::uint8_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// The tool's own source image of every picture entry (mkarchive --pixels).
const std::map<int, Picture>& sources() {
  static const std::map<int, Picture> s = [] {
    TempDir dir;
    EXPECT_EQ(run_tool("--pixels " + shell_quote(kAssets.string()) + " " + shell_quote((dir / "pixels").string())), 0);
    const Bytes d = read_bytes(dir / "pixels");
    std::map<int, Picture> out;
    for (std::size_t at = 0; at + 5 <= d.size();) {
      Picture p;
      const int n = d[at];
      p.w = d[at + 1] | d[at + 2] << 8;
      p.h = d[at + 3] | d[at + 4] << 8;
      at += 5;
      p.px.assign(d.begin() + at, d.begin() + at + static_cast<std::size_t>(p.w) * p.h);
      at += p.px.size();
      out[n] = p;
    }
    return out;
  }();
  return s;
}

struct Decoded {
  Picture img;
  std::vector<SDL_Color> palette;
};

// SDL_image's PCX reader on the entry's bytes.
Decoded sdl_decode(const Bytes& bytes) {
  Decoded d;
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!s) {
    ADD_FAILURE() << "SDL_image: " << IMG_GetError();
    return d;
  }
  EXPECT_EQ(s->format->BitsPerPixel, 8);
  if (s->format->BitsPerPixel == 8 && s->format->palette) {
    d.img.w = s->w;
    d.img.h = s->h;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      d.img.px.insert(d.img.px.end(), row, row + s->w);
    }
    d.palette.assign(s->format->palette->colors, s->format->palette->colors + s->format->palette->ncolors);
  }
  SDL_FreeSurface(s);
  return d;
}

const Bytes& editor_palette() {
  static const Bytes p = built().entry(kPaletteEntry);
  return p;
}

// ------------------------------------------------------------------ directory and palette

TEST(ArchiveLayout, DirectoryOfFortyFourEntriesWithinTheFile) {
  const Archive& a = built();
  ASSERT_GE(a.file.size(), 8u * kEntries);
  for (int n = 0; n < kEntries; ++n) {
    SCOPED_TRACE("entry " + std::to_string(n));
    EXPECT_GE(a.pos(n), 8u * kEntries);
    EXPECT_GT(a.len(n), 0u);
    EXPECT_LE(a.len(n), 65535u);  // the loaders take 16 bits of the length
    EXPECT_LE(std::uint64_t{a.pos(n)} + a.len(n), a.file.size());
  }
}

TEST(ArchiveLayout, PaletteEntryIs768SixBitValues) {
  const Bytes& p = editor_palette();
  ASSERT_EQ(p.size(), 768u);
  EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](std::uint8_t v) { return v <= 63; }));
}

// ------------------------------------------------------------------ the pictures

TEST(ArchivePictures, EveryEntryButThePaletteIsAStandardPcxOfItsSourceImage) {
  const Archive& a = built();
  const Bytes& pal = editor_palette();
  for (int n = 0; n < kEntries; ++n) {
    if (n == kPaletteEntry) continue;
    SCOPED_TRACE("entry " + std::to_string(n));
    const Bytes e = a.entry(n);
    ASSERT_TRUE(sources().count(n)) << "the tool made no picture for this entry";
    const Picture& src = sources().at(n);
    ASSERT_GE(e.size(), 128u + 1 + 769);
    EXPECT_EQ(e[0], 10);  // ZSoft
    EXPECT_EQ(e[1], 5);   // version with a 256-colour palette
    EXPECT_EQ(e[2], 1);   // run-length coded
    EXPECT_EQ(e[3], 8);   // bits per pixel
    EXPECT_EQ(e[65], 1);  // planes
    const int bytes_per_line = e[66] | e[67] << 8;
    EXPECT_EQ(bytes_per_line % 2, 0);
    EXPECT_EQ(bytes_per_line, src.w);  // no padding: the program's decoder knows no scan lines
    EXPECT_EQ((e[8] | e[9] << 8) + 1, src.w);
    EXPECT_EQ((e[10] | e[11] << 8) + 1, src.h);
    EXPECT_EQ(e[e.size() - 769], 0x0C);

    const Decoded d = sdl_decode(e);
    EXPECT_EQ(d.img.w, src.w);
    EXPECT_EQ(d.img.h, src.h);
    EXPECT_TRUE(d.img.px == src.px) << "SDL_image decodes other pixels than the source image";
    ASSERT_EQ(d.palette.size(), 256u);
    // The pictures' palettes keep the box frame, the grey ramp and the
    // message text of the editor's; every other image carries the editor's whole.
    const bool picture = std::count(std::begin(kPictureEntries), std::end(kPictureEntries), n) != 0;
    for (int i = 0; i < 256; ++i) {
      const bool kept = i == 0 || (i >= 32 && i <= 47) || (i >= 154 && i <= 158);
      if (picture && !kept) continue;
      EXPECT_EQ(d.palette[i].r >> 2, pal[3 * i]) << "colour " << i;
      EXPECT_EQ(d.palette[i].g >> 2, pal[3 * i + 1]) << "colour " << i;
      EXPECT_EQ(d.palette[i].b >> 2, pal[3 * i + 2]) << "colour " << i;
    }
  }
  for (int n : kPictureEntries) {
    EXPECT_EQ(sources().at(n).w, 320) << "entry " << n;
    EXPECT_EQ(sources().at(n).h, 200) << "entry " << n;
  }
  EXPECT_EQ(sources().at(kFlagsEntry).w, 42);
  EXPECT_EQ(sources().at(kFlagsEntry).h, 16 * 24);
}

// The program's decoder gives the pixels row after row and then the
// palette marker: the image plus one byte of 12.
class ArchiveDecompress : public MachineTest {};

TEST_F(ArchiveDecompress, ProgramDecoderGivesTheSourcePixels) {
  const Archive& a = built();
  const prog::uint src_seg = 0x2000, dst_seg = 0x3000;
  for (int n = 0; n < kEntries; ++n) {
    if (n == kPaletteEntry) continue;
    SCOPED_TRACE("entry " + std::to_string(n));
    const Bytes e = a.entry(n);
    const Picture& src = sources().at(n);
    std::copy(e.begin(), e.end(), prog::SEGPTR(src_seg));
    std::fill_n(prog::SEGPTR(dst_seg), 65536, 0xEE);
    const prog::sint written =
        prog::DECOMPRESS(prog::FARPTR(src_seg, 0), prog::FARPTR(dst_seg, 0), static_cast<prog::uint>(e.size()));
    EXPECT_EQ(static_cast<prog::uint>(written), src.px.size() + 1);
    const std::uint8_t* out = prog::SEGPTR(dst_seg);
    EXPECT_TRUE(std::equal(src.px.begin(), src.px.end(), out)) << "DECOMPRESS gives other pixels";
    EXPECT_EQ(out[src.px.size()], 12);
  }
}

// ------------------------------------------------------------------ the fonts

struct FontCase {
  const char* name;
  int entry, cell_w, cell_h, glyphs, bg1, bg2;
  // The translation table: runs of characters and the glyph of the first.
  std::vector<std::pair<std::string, int>> table;
};

const FontCase kFonts[] = {
    {"FONT1", 31, 8, 9, 88, 35, 108,
     {{"0123456789", 0}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 11}, {"abcdefghijklmnopqrstuvwxyz", 37}, {"'", 63},
      {"\xe0", 64}, {"\xe1", 65}, {"-", 66}, {".", 67}, {"\xa7", 67}, {"\\", 68}, {"\x84", 69}, {"\x8e", 70},
      {"\x94", 71}, {"\x99", 72}, {"\x81", 73}, {"\x9a", 74}, {"\xa2", 75}, {":,!?()/+=%<>", 76}}},
    {"FONT2", 25, 10, 11, 58, 1, 2,
     {{"0123456789", 0}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 11}, {"abcdefghijklmnopqrstuvwxyz", 11}, {"'", 37},
      {"\xe1", 38}, {"-", 39}, {"\xa7", 40}, {"+", 41}, {".", 42}, {"\\", 43}, {":", 44}, {"\x84", 45},
      {"\x8e", 45}, {"\x94", 46}, {"\x99", 46}, {"\x81", 47}, {"\x9a", 47}, {"\x8f", 48}, {"\xa2", 49}, {",!?()/=%", 50}}},
    {"FONT3", 36, 18, 14, 82, 1, 2,
     {{"0123456789", 0}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 11}, {"&", 37}, {"'", 38}, {"\xa7", 39}, {"-", 40},
      {"\xe1", 41}, {"\x84", 42}, {"\x8e", 42}, {"\x94", 43}, {"\x99", 43}, {"\x81", 44}, {"\x9a", 44},
      {".:,!?()/+=%", 45}, {"abcdefghijklmnopqrstuvwxyz", 56}}},
};

// A font sheet as the loader sees it.
struct Sheet {
  const FontCase& f;
  Picture img;
  bool visible(int g, int x, int y) const {
    const std::uint8_t v = img.at(x, g * f.cell_h + y);
    return v != 0 && v != f.bg1 && v != f.bg2;
  }
  bool empty(int g) const {
    for (int y = 0; y < f.cell_h; ++y)
      for (int x = 0; x < f.cell_w; ++x)
        if (visible(g, x, y)) return false;
    return true;
  }
  // The loader's trim: the last visible column + 1; a glyph seen only in
  // column 0, or not at all, keeps the cell's width; the blank is half a cell.
  int width(int g) const {
    if (g == 10) return f.cell_w / 2;
    int r = 0;
    for (int y = 0; y < f.cell_h; ++y)
      for (int x = 0; x < f.cell_w; ++x)
        if (visible(g, x, y)) r = std::max(r, x);
    return r == 0 ? f.cell_w : r + 1;
  }
  int glyph(std::uint8_t c) const {
    for (const auto& [chars, first] : f.table) {
      const auto at = chars.find(static_cast<char>(c));
      if (at != std::string::npos) return first + static_cast<int>(at);
    }
    return 10;
  }
  int extent(const std::string& s) const {
    int w = 0;
    for (unsigned char c : s) w += width(glyph(c));
    return w;
  }
};

Sheet sheet(const FontCase& f) { return Sheet{f, sdl_decode(built().entry(f.entry)).img}; }

TEST(ArchiveFonts, EveryListedCharacterHasAGlyphAndGlyph10IsBlank) {
  for (const FontCase& f : kFonts) {
    SCOPED_TRACE(f.name);
    const Sheet s = sheet(f);
    ASSERT_EQ(s.img.w, f.cell_w);
    ASSERT_EQ(s.img.h, f.cell_h * f.glyphs);
    EXPECT_TRUE(s.empty(10));
    for (const auto& [chars, first] : f.table)
      for (std::size_t i = 0; i < chars.size(); ++i) {
        const int g = first + static_cast<int>(i);
        ASSERT_LT(g, f.glyphs);
        EXPECT_FALSE(s.empty(g)) << "no glyph for character " << std::hex << (chars[i] & 0xFF) << "h (glyph "
                                 << std::dec << g << ")";
      }
  }
}

TEST(ArchiveFonts, SkillLabelsFitBetweenLabelColumnAndBars) {
  // Labels start at x = 110 and the bars at x = 187.
  const Sheet s = sheet(kFonts[0]);
  for (const char* label : {"Geschwindigkeit", "St\x84rke", "Dribblest\x84rke", "Zweikampfst\x84rke",
                            "Schu\xe1st\x84rke", "Kopfballst\x84rke"})
    EXPECT_LE(s.extent(label), 77) << label;
  EXPECT_EQ(s.extent(" "), 4);
}

// The program's own loader over the archive: every character its tables
// give a glyph has visible pixels, and its skill labels fit their column.
class ArchiveInProgram : public ArchiveTest {};

TEST_F(ArchiveInProgram, LoaderFindsAGlyphForEveryTableEntryAndTheLabelsFit) {
  write_file("action.mnu", built().file);
  BIGFILE = prog::OPENFILE(prog::LIT("action.mnu"), 0);
  ASSERT_NE(BIGFILE, 0);
  prog::FGET(BIGFILE, prog::FP(FILETAB), 352);
  prog::INITMEMORY();
  for (prog::FARP fp : {FONT1, FONT2, FONT3}) {
    const prog::FONT& f = *reinterpret_cast<const prog::FONT*>(prog::HOSTPTR(fp));
    const auto* table = prog::HOSTPTR(f.tabchar);
    const auto* glyphs = reinterpret_cast<const prog::BITMAP*>(prog::HOSTPTR(f.font));
    for (int c = 0; c < 256; ++c) {
      if (table[c] == 10) continue;
      const prog::BITMAP& g = glyphs[table[c]];
      const std::uint8_t* px = prog::HOSTPTR(g.px);
      EXPECT_TRUE(std::any_of(px, px + g.x * g.y, [](std::uint8_t v) { return v != 0; }))
          << "cell " << f.x << " x " << f.y << ": character " << std::hex << c << "h draws nothing";
    }
  }
  prog::SETFONT(FONT1);
  for (prog::FARP label : GESCHWIND) EXPECT_LE(prog::GETTEXTEXTENT(label), 77) << prog::HOSTPTR(label);
}

// ------------------------------------------------------------------ the palette plan

double luminance(const Bytes& pal, int i) {
  return 0.299 * pal[3 * i] + 0.587 * pal[3 * i + 1] + 0.114 * pal[3 * i + 2];
}

std::set<int> colours_of(const Picture& img, std::set<int> except = {}) {
  std::set<int> s(img.px.begin(), img.px.end());
  for (int c : except) s.erase(c);
  return s;
}

std::set<int> span(int a, int b) {
  std::set<int> s;
  for (int i = a; i <= b; ++i) s.insert(i);
  return s;
}

TEST(ArchivePalette, TextReadsOnEveryColourItIsDrawnOn) {
  const Bytes& pal = editor_palette();
  const std::set<int> background = span(136, 151), tinted = span(161, 175);
  struct Case {
    const char* what;
    std::set<int> text, ground;
    double contrast;  // least luminance difference, of 63
  };
  const Case cases[] = {
      {"FONT1 ink on the background", span(241, 244), background, 30},
      {"FONT1 ink on the buttons", span(241, 244), tinted, 25},
      {"FONT1 ink on the edit field", span(241, 244), {0}, 30},
      {"hot-key letter on the buttons", span(236, 239), tinted, 18},
      {"name cursor on the edit field", {250}, {0}, 30},
      {"console text on the background and the field", {15}, [] { auto s = span(136, 151); s.insert(0); return s; }(), 30},
      {"graphics message box text on its box", {16}, {10}, 30},
      {"message box ink in its outline", span(154, 157), {158}, 30},
  };
  for (const Case& c : cases)
    for (int t : c.text)
      for (int g : c.ground)
        EXPECT_GE(std::abs(luminance(pal, t) - luminance(pal, g)), c.contrast) << c.what << ": " << t << " on " << g;
}

TEST(ArchivePalette, FlagAndTextColoursKeepClearOfEveryOtherUse) {
  const Bytes& pal = editor_palette();
  const FontCase& f1 = kFonts[0];
  const std::set<int> glyph = colours_of(sheet(f1).img, {0, f1.bg1, f1.bg2});
  std::set<int> hotkey;
  for (int c : glyph) hotkey.insert((c + 251) % 256);
  const std::set<int> flags = colours_of(sources().at(kFlagsEntry));
  std::set<int> screen = span(136, 175);  // the background, the frames and the tinted background
  for (int c : {0, 32, 33, 34, 48, 64, 80, 96, 250}) screen.insert(c);
  for (int c : span(106, 115)) screen.insert(c);
  auto apart = [](const std::set<int>& a, const std::set<int>& b, const char* what) {
    for (int c : a) EXPECT_EQ(b.count(c), 0u) << what << ": colour " << c;
  };
  apart(flags, screen, "a flag colour is also drawn elsewhere");
  apart(flags, glyph, "a flag colour is a glyph colour");
  apart(flags, hotkey, "a flag colour is a hot-key colour");
  apart(glyph, screen, "a glyph colour is also drawn elsewhere");
  apart(hotkey, screen, "a hot-key colour is also drawn elsewhere");
  // The grey ramp runs from dark to light, as the message box's greying assumes.
  for (int i = 33; i <= 47; ++i) EXPECT_GT(luminance(pal, i), luminance(pal, i - 1)) << "grey " << i;
}

// ------------------------------------------------------------------ the tool

TEST(ArchiveTool, SameSourcesGiveTheSameBytes) {
  TempDir dir;
  const std::string assets = shell_quote(kAssets.string());
  ASSERT_EQ(run_tool(assets + " " + shell_quote((dir / "one.mnu").string())), 0);
  ASSERT_EQ(run_tool(assets + " " + shell_quote((dir / "two.mnu").string())), 0);
  const Bytes one = read_bytes(dir / "one.mnu");
  EXPECT_TRUE(one == read_bytes(dir / "two.mnu"));
  EXPECT_TRUE(one == built().file);
}

TEST(ArchiveTool, BrokenSourceFailsWithoutWritingAnArchive) {
  struct Case {
    const char* what;
    const char* file;
    std::string from, to;  // the edit made to a copy of the sources
  };
  const Case cases[] = {
      {"a colour value above 63", "palette.txt", "\n15        63 63 63", "\n15        64 63 63"},
      {"a drawing row wider than the cell", "fonts/font1.txt", "glyph 0  0\n.##.....", "glyph 0  0\n.##......."},
      {"a glyph missing", "fonts/font3.txt", "glyph 44", "glyph 45"},
      {"an ink pixel in the blank glyph", "fonts/font2.txt", "glyph 10  the blank (and every character without a glyph)\n.",
       "glyph 10  the blank (and every character without a glyph)\n#"},
      {"flags out of the team order", "flags.txt", "flag Italien", "flag Italy"},
      {"an unknown picture element", "pictures.txt", "  stars ", "  comets "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::copy(kAssets, dir / "assets", fs::copy_options::recursive);
    const fs::path file = dir / "assets" / c.file;
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << "the source no longer holds the text this case edits";
    text.replace(at, c.from.size(), c.to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(run_tool(shell_quote((dir / "assets").string()) + " " + shell_quote((dir / "out.mnu").string())), 1);
    EXPECT_FALSE(fs::exists(dir / "out.mnu"));
  }
}

}  // namespace
