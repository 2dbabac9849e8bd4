// Font loading: CHARCUT's cleaning and trimming, INITFONT, DOWNLOADFONT and
// the three translation tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/archive_fixture.h"

using namespace prog;
using archive_builder::Bytes;
namespace ab = archive_builder;
namespace mem = machine::memory;

namespace {

constexpr FARP kCell = mem::make_far(0x2000, 0x0010);

TEST(Charcut, CleansAndTrimsOnTheRightOnly) {
  constexpr std::uint8_t E1 = 35, E2 = 108;
  struct Case {
    const char* what;
    sint w, h;
    Bytes cell;
    schar ev1, ev2;
    sint width;
    Bytes pixels;  // the first width * h bytes afterwards
  } cases[] = {
      {"nothing visible keeps the cell", 4, 2, {E1, E2, 0, E1, E2, E2, E1, 0}, E1, E2, 4, Bytes(8, 0)},
      {"visible in column 0 only: not compacted", 4, 2, {7, E1, 0, 0, 0, 0, 0, E2}, E1, E2, 4,
       {7, 0, 0, 0, 0, 0, 0, 0}},
      {"visible in the last column keeps every pixel", 4, 2, {0, 9, 0, 5, E2, 0, 0, 0}, E1, E2, 4,
       {0, 9, 0, 5, 0, 0, 0, 0}},
      {"trimmed behind the rightmost column, rows packed", 4, 3, {0, 5, 0, E1, 6, E2, 7, 0, 0, 0, 0, 0}, E1, E2, 3,
       {0, 5, 0, 6, 0, 7, 0, 0, 0}},
      {"background between pixels becomes transparent", 5, 2, {1, E1, 2, 0, 0, 3, E2, E1, 0, 0}, E1, E2, 3,
       {1, 0, 2, 3, 0, 0}},
      {"blank columns on the left stay", 5, 2, {0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, E1, E2, 3, {0, 0, 4, 0, 0, 0}},
      {"background colours compare as bytes", 4, 1, {200, 201, 0, 0}, static_cast<schar>(200), 0, 2, {0, 201}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mem::fill(kCell, 0xEE, 256);
    mem::copy_in(kCell, c.cell.data(), c.cell.size());
    BITMAP ch{c.w, c.h, kCell};
    CHARCUT(&ch, c.ev1, c.ev2);
    EXPECT_EQ(ch.x, c.width);
    EXPECT_EQ(ch.y, c.h);
    EXPECT_EQ(ch.px, kCell);
    Bytes got(c.pixels.size());
    mem::copy_out(kCell, got.data(), got.size());
    EXPECT_EQ(got, c.pixels);
    EXPECT_EQ(HOSTPTR(kCell)[c.cell.size()], 0xEE);  // nothing beyond the cell
  }
}

class FontLoading : public ArchiveTest, public ::testing::WithParamInterface<ab::FontSheet> {};

TEST_P(FontLoading, CutsEveryGlyphFromItsSheet) {
  const ab::FontSheet& s = GetParam();
  open_archive(ab::valid_archive());
  TRANSFER = DOSALLOC(65535);
  const std::uint16_t free_before = largest_free();

  const FARP f = INITFONT(static_cast<sint>(s.entry), static_cast<sint>(s.ev2), static_cast<sint>(s.ev1),
                          static_cast<sint>(s.nrc), static_cast<sint>(s.x), static_cast<sint>(s.y),
                          FP(TABCOMIXCHAR));
  ASSERT_NE(f, 0u);
  const FONT& font = *reinterpret_cast<const FONT*>(HOSTPTR(f));
  EXPECT_EQ(font.x, s.x);
  EXPECT_EQ(font.y, s.y);
  EXPECT_EQ(font.tabchar, FP(TABCOMIXCHAR));
  const BITMAP* g = reinterpret_cast<const BITMAP*>(HOSTPTR(font.font));
  const long cell = long{s.x} * s.y;
  for (int i = 0; i < s.nrc; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(g[i].x, ab::glyph_width(s, i));
    ASSERT_EQ(g[i].y, s.y);
    ASSERT_EQ(g[i].px, FPADD(font.fontpx, i * cell));
    if (i == 10) continue;
    // The two visible pixels at their places in the packed rows, nothing else.
    const int w = g[i].x;
    const std::uint8_t* px = HOSTPTR(g[i].px);
    for (int r = 0; r < s.y; ++r)
      for (int c = 0; c < w; ++c) {
        const bool visible = (r == i % s.y && c == i % s.x) || (r == s.y - 1 && c == 0);
        ASSERT_EQ(px[r * w + c], visible ? ab::glyph_colour(i) : 0) << c << "," << r;
      }
  }
  DOWNLOADFONT(f);
  EXPECT_EQ(largest_free(), free_before);
}

INSTANTIATE_TEST_SUITE_P(TheThreeSheets, FontLoading, ::testing::ValuesIn(ab::kFontSheets),
                         [](const ::testing::TestParamInfo<ab::FontSheet>& info) {
                           return "Entry" + std::to_string(info.param.entry);
                         });

class Fonts : public ArchiveTest {};

TEST_F(Fonts, InitmemoryNarrowsTheBlankGlyphToHalfACell) {
  open_archive(ab::valid_archive());
  INITMEMORY();
  const struct {
    FARP font;
    FARP table;
    sint blank;
  } fonts[] = {{FONT1, FP(TABMICCHAR), 4}, {FONT2, FP(TABCOMIXCHAR), 5}, {FONT3, FP(TABHERALDCHAR), 9}};
  for (const auto& f : fonts) {
    const FONT& font = *reinterpret_cast<const FONT*>(HOSTPTR(f.font));
    EXPECT_EQ(font.tabchar, f.table);
    EXPECT_EQ(reinterpret_cast<const BITMAP*>(HOSTPTR(font.font))[10].x, f.blank);
  }
}

// The translation tables: each listed code's glyph, every other code glyph 10.
TEST(TranslationTables, MapEveryCode) {
  TEXT_IMAGE();
  struct Range {
    int first, last, glyph;  // codes first..last map to glyph, glyph + 1, ...
  };
  const std::vector<Range> mic = {{'0', '9', 0},   {'A', 'Z', 11},   {'a', 'z', 37},   {0x27, 0x27, 63},
                                  {0xE0, 0xE0, 64}, {0xE1, 0xE1, 65}, {0x2D, 0x2D, 66}, {0x2E, 0x2E, 67},
                                  {0xA7, 0xA7, 67}, {0x5C, 0x5C, 68}, {0x84, 0x84, 69}, {0x8E, 0x8E, 70},
                                  {0x94, 0x94, 71}, {0x99, 0x99, 72}, {0x81, 0x81, 73}, {0x9A, 0x9A, 74},
                                  {0xA2, 0xA2, 75}, {':', ':', 76},   {',', ',', 77},   {'!', '!', 78},
                                  {'?', '?', 79},   {'(', ')', 80},   {'/', '/', 82},   {'+', '+', 83},
                                  {'=', '=', 84},   {'%', '%', 85},   {'<', '<', 86},   {'>', '>', 87}};
  const std::vector<Range> comix = {{'0', '9', 0},   {'A', 'Z', 11},   {'a', 'z', 11},   {0x27, 0x27, 37},
                                    {0xE1, 0xE1, 38}, {0x2D, 0x2D, 39}, {0xA7, 0xA7, 40}, {0x2B, 0x2B, 41},
                                    {0x2E, 0x2E, 42}, {0x5C, 0x5C, 43}, {0x3A, 0x3A, 44}, {0x84, 0x84, 45},
                                    {0x8E, 0x8E, 45}, {0x94, 0x94, 46}, {0x99, 0x99, 46}, {0x81, 0x81, 47},
                                    {0x9A, 0x9A, 47}, {0x8F, 0x8F, 48}, {0xA2, 0xA2, 49}, {',', ',', 50},
                                    {'!', '!', 51},   {'?', '?', 52},   {'(', ')', 53},   {'/', '/', 55},
                                    {'=', '=', 56},   {'%', '%', 57}};
  const std::vector<Range> herald = {{'0', '9', 0},   {'A', 'Z', 11},   {0x26, 0x26, 37}, {0x27, 0x27, 38},
                                     {0xA7, 0xA7, 39}, {0x2D, 0x2D, 40}, {0xE1, 0xE1, 41}, {0x84, 0x84, 42},
                                     {0x8E, 0x8E, 42}, {0x94, 0x94, 43}, {0x99, 0x99, 43}, {0x81, 0x81, 44},
                                     {0x9A, 0x9A, 44}, {'.', '.', 45},   {':', ':', 46},   {',', ',', 47},
                                     {'!', '!', 48},   {'?', '?', 49},   {'(', ')', 50},   {'/', '/', 52},
                                     {'+', '+', 53},   {'=', '=', 54},   {'%', '%', 55},   {'a', 'z', 56}};
  const struct {
    const char* name;
    const uchar* table;
    const std::vector<Range>* ranges;
  } tables[] = {{"TABMICCHAR", TABMICCHAR, &mic}, {"TABCOMIXCHAR", TABCOMIXCHAR, &comix},
                {"TABHERALDCHAR", TABHERALDCHAR, &herald}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    int expect[256];
    std::fill(std::begin(expect), std::end(expect), 10);
    for (const Range& r : *t.ranges)
      for (int c = r.first; c <= r.last; ++c) expect[c] = r.glyph + (c - r.first);
    for (int c = 0; c < 256; ++c) ASSERT_EQ(t.table[c], expect[c]) << "code " << c;
  }
}

}  // namespace
