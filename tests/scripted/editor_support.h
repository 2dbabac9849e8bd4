// Support for the editor's whole-program tests: running teamedit headless on
// a script of keys, the Team.cfg it leaves, its screenshots read back as
// palette indices, and what the archive holds (glyphs, flags) to know what
// the screen must show.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/backend_headless.h"
#include "machine/bios.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/vga.h"
#include "program/common.h"
#include "support/boot.h"
#include "support/run_teamedit.h"

namespace editor_test {

using Bytes = std::vector<std::uint8_t>;

// ------------------------------------------------------------------ Team.cfg
struct TeamRecord {
  const char* name;  // code page 437
  const char* skills;
};
inline constexpr TeamRecord kBuiltIn[16] = {
    {"England", "442233"},    {"Portugal", "333333"},     {"Schweiz", "543132"},
    {"D\x84nemark", "244332"}, {"Deutschland", "433152"}, {"Spanien", "433422"},
    {"Schottland", "422442"}, {"Russland", "431235"},     {"Kroatien", "134334"},
    {"Bulgarien", "245331"},  {"Frankreich", "314532"},   {"Holland", "233244"},
    {"Tschechien", "434232"}, {"T\x81rkei", "453213"},    {"Rum\x84nien", "324441"},
    {"Italien", "242424"},
};
inline constexpr int kRecord = 46;
inline constexpr int kCfgSize = 16 * kRecord;

// The file the built-in table saves to: each name zero-padded to 40 bytes, then its six digits.
inline Bytes builtin_cfg() {
  Bytes b(kCfgSize, 0);
  for (int i = 0; i < 16; i++) {
    std::memcpy(&b[i * kRecord], kBuiltIn[i].name, std::strlen(kBuiltIn[i].name));
    std::memcpy(&b[i * kRecord + 40], kBuiltIn[i].skills, 6);
  }
  return b;
}
inline std::string cfg_skills(const Bytes& cfg, int team) {
  return std::string(cfg.begin() + team * kRecord + 40, cfg.begin() + team * kRecord + 46);
}
inline void set_skills(Bytes& cfg, int team, const std::string& s) {
  std::memcpy(&cfg[team * kRecord + 40], s.data(), 6);
}
// The name as text: its bytes up to the first zero of the 40.
inline std::string cfg_name(const Bytes& cfg, int team) {
  std::string s;
  for (int i = 0; i < 40 && cfg[team * kRecord + i] != 0; i++) s += static_cast<char>(cfg[team * kRecord + i]);
  return s;
}
inline void set_name_field(Bytes& cfg, int team, const Bytes& field) {
  std::fill(cfg.begin() + team * kRecord, cfg.begin() + team * kRecord + 40, 0);
  std::copy_n(field.begin(), std::min<size_t>(field.size(), 40), cfg.begin() + team * kRecord);
}

// ------------------------------------------------------------------ screenshots
struct Shot {
  int width = 0, height = 0;
  Bytes px;       // palette indices, row after row
  Bytes palette;  // 768 bytes, 8-bit r, g, b
  int at(int x, int y) const { return px[y * width + x]; }
};

// Reads an 8-bit indexed PNG without expanding its palette.
inline std::optional<Shot> load_shot(const std::filesystem::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::optional<Shot> result;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_info(png, info);
    Shot s;
    s.width = static_cast<int>(png_get_image_width(png, info));
    s.height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
      png_colorp plte = nullptr;
      int n = 0;
      png_get_PLTE(png, info, &plte, &n);
      s.palette.assign(768, 0);
      for (int i = 0; i < n && i < 256; i++) {
        s.palette[3 * i] = plte[i].red;
        s.palette[3 * i + 1] = plte[i].green;
        s.palette[3 * i + 2] = plte[i].blue;
      }
      s.px.resize(static_cast<size_t>(s.width) * s.height);
      std::vector<png_bytep> rows(s.height);
      for (int y = 0; y < s.height; y++) rows[y] = &s.px[static_cast<size_t>(y) * s.width];
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      result = std::move(s);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return result;
}

// ------------------------------------------------------------------ runs
struct Outcome {
  RunResult run;
  std::optional<Bytes> cfg;            // Team.cfg after the run, if there is one
  std::map<std::string, Shot> shots;   // every PNG the run wrote, by file name
};

struct Script {
  std::string keys;
  std::vector<std::string> args = {};  // the DOS arguments; {"xy"} keeps the built-in teams
  std::optional<Bytes> cfg = {};       // a Team.cfg to start from
  std::vector<std::string> options = {};  // host options besides the video and the keys
};

// Runs the editor on a script in a folder of its own.  Every run must end
// normally and leave the memory control block as it found it.
inline Outcome edit(const Script& s) {
  TempDir dir;
  dir.add_archive();
  if (s.cfg) {
    std::ofstream(dir / "Team.cfg", std::ios::binary)
        .write(reinterpret_cast<const char*>(s.cfg->data()), static_cast<std::streamsize>(s.cfg->size()));
  }
  std::vector<std::string> argv = {"--video=headless", "--keys=" + s.keys};
  argv.insert(argv.end(), s.options.begin(), s.options.end());
  argv.push_back("--");
  argv.insert(argv.end(), s.args.begin(), s.args.end());
  Outcome o;
  o.run = run_teamedit(dir.path(), argv);
  EXPECT_EQ(o.run.status, 0) << "keys " << s.keys << "\n" << o.run.output;
  EXPECT_EQ(o.run.output.find("Memory problems !"), std::string::npos) << "keys " << s.keys;
  EXPECT_EQ(o.run.output.find("Fatal error:"), std::string::npos) << "keys " << s.keys << "\n" << o.run.output;
  if (std::filesystem::exists(dir / "Team.cfg")) o.cfg = read_bytes(dir / "Team.cfg");
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().extension() != ".png") continue;
    if (auto shot = load_shot(e.path())) o.shots[e.path().filename().string()] = std::move(*shot);
  }
  return o;
}

// ------------------------------------------------------------------ the archive's art
// What the editor draws from the archive, read by loading the archive the
// way the program does at start-up, in this process.
struct Glyph {
  int w = 0, h = 0;
  Bytes px;
};
struct Art {
  std::array<Glyph, 256> font1, font2;  // the glyph each character draws in FONT1 and FONT2
  std::array<Bytes, 16> flags;          // 42 x 24 pixels per team
  Bytes palette;                        // the editor's palette, 768 6-bit values
  int font1_width = 0, font1_height = 0;  // FONT1's cell
};

inline Glyph glyph_of(prog::FARP font, std::uint8_t c) {
  prog::FONT f;
  std::memcpy(&f, prog::HOSTPTR(font), sizeof f);
  const int g = prog::HOSTPTR(f.tabchar)[c];
  prog::BITMAP b;
  std::memcpy(&b, prog::HOSTPTR(f.font) + g * sizeof(prog::BITMAP), sizeof b);
  Glyph out;
  out.w = b.x;
  out.h = b.y;
  const std::uint8_t* p = prog::HOSTPTR(b.px);
  out.px.assign(p, p + b.x * b.y);
  return out;
}

inline const Art& art() {
  static const Art a = [] {
    Art r;
    TempDir dir;
    dir.add_archive();
    machine::set_backend(host::make_headless_backend());
    boot_editor({.root = dir.path()});
    try {
      BIGFILE = prog::OPENFILE(prog::LIT("action.mnu"), 0);
      prog::FGET(BIGFILE, prog::FP(&FILETAB), 352);
      prog::INITMEMORY();
      prog::LOADCHUNK(39, FLAGSPAL);
    } catch (const machine::dos::Terminated&) {
      ADD_FAILURE() << "the archive could not be loaded";
      return r;
    }
    for (int c = 0; c < 256; c++) {
      r.font1[c] = glyph_of(FONT1, static_cast<std::uint8_t>(c));
      r.font2[c] = glyph_of(FONT2, static_cast<std::uint8_t>(c));
    }
    prog::FONT f1;
    std::memcpy(&f1, prog::HOSTPTR(FONT1), sizeof f1);
    r.font1_width = f1.x;
    r.font1_height = f1.y;
    for (int t = 0; t < 16; t++) {
      const std::uint8_t* p = prog::HOSTPTR(TEAMS[t].flag);
      r.flags[t].assign(p, p + 42 * 24);
    }
    const std::uint8_t* pal = prog::HOSTPTR(FLAGSPAL);
    r.palette.assign(pal, pal + 768);
    return r;
  }();
  return a;
}

inline int width1(const std::string& s) {
  int w = 0;
  for (unsigned char c : s) w += art().font1[c].w;
  return w;
}
inline int width2(const std::string& s) {
  int w = 0;
  for (unsigned char c : s) w += art().font2[c].w;
  return w;
}

// Where text drawn at (x, y) in FONT1 puts its glyph pixels: (x, y) -> colour
// before OFFSETPAL; 0 where the glyph leaves the screen as it was.
struct TextPixel {
  int x, y, colour;
};
inline std::vector<TextPixel> text_pixels(int x, int y, const std::string& s) {
  std::vector<TextPixel> out;
  for (unsigned char c : s) {
    const Glyph& g = art().font1[c];
    for (int j = 0; j < g.h; j++)
      for (int i = 0; i < g.w; i++) out.push_back({x + i, y + j, g.px[j * g.w + i]});
    x += g.w;
  }
  return out;
}

// ------------------------------------------------------------------ the screen
// Colours of the seven rows of a skill-bar block, top to bottom.
inline constexpr int kBlockRows[7] = {115, 113, 111, 110, 109, 108, 106};

// The colour-cycle colour of a phase.
inline int cycle_colour(int phase) { return 48 + 16 * (((phase % 16) + 16) % 16 / 4); }

// The outline that the colour cycle draws at phase m around (x1, y1)-(x2, y2):
// (x, y) -> colour, corners as the later side leaves them.
inline std::map<std::pair<int, int>, int> cycle_outline(int x1, int y1, int x2, int y2, int m) {
  std::map<std::pair<int, int>, int> o;
  for (int k = 0; k <= y2 - y1; k++) o[{x1, y1 + k}] = cycle_colour(m + k);   // left, downwards
  for (int k = 0; k <= x2 - x1; k++) o[{x1 + k, y2}] = cycle_colour(m + k);   // bottom, rightwards
  for (int k = 0; k <= y2 - y1; k++) o[{x2, y1 + k}] = cycle_colour(m - k);   // right, downwards
  for (int k = 0; k <= x2 - x1; k++) o[{x1 + k, y1}] = cycle_colour(m - k);   // top, rightwards
  return o;
}

// Grid cell of each team: {row, column}.
inline constexpr int kCell[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 1},
                                     {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 0}, {2, 1}, {2, 4}, {2, 5}};

}  // namespace editor_test
