// Text measuring and drawing in the current font, with and without the
// hot-key marker.  The font is made here: glyph g is a solid block of colour
// g + 1, 9 rows high and 3 + g % 4 columns wide; glyph 10, the blank, is
// 4 columns of nothing.  So every drawn glyph shows as a rectangle.
#include <gtest/gtest.h>

#include <cctype>

#include "support/machine_fixture.h"

using namespace prog;
namespace mem = machine::memory;

namespace {

constexpr FARP kGlyphs = mem::make_far(0x7000, 0);
constexpr FARP kPixels = mem::make_far(0x7100, 0);
constexpr FARP kFont = mem::make_far(0x7400, 0);
constexpr FARP kText = mem::make_far(0x7800, 0);
constexpr FARP kFrame = mem::make_far(0x8000, 0);
constexpr int kGlyphCount = 76;

int width_of(int g) { return g == 10 ? 4 : 3 + g % 4; }

class Text : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    BITMAP* g = reinterpret_cast<BITMAP*>(HOSTPTR(kGlyphs));
    for (int i = 0; i < kGlyphCount; ++i) {
      g[i] = BITMAP{static_cast<sint>(width_of(i)), 9, FPADD(kPixels, i * 72)};
      mem::fill(g[i].px, i == 10 ? 0 : static_cast<std::uint8_t>(i + 1), 72);
    }
    *reinterpret_cast<FONT*>(HOSTPTR(kFont)) = FONT{8, 9, kGlyphs, kPixels, 0, 0, FP(TABMICCHAR)};
    SETFONT(kFont);
    mem::fill(kFrame, 0, 0x10000);
    BUFECRAN = kFrame;
  }
  // The text's bytes (which may hold a zero) at kText, with a terminator.
  static CHARFP text(const std::string& s) {
    mem::copy_in(kText, s.c_str(), s.size() + 1);
    return kText;
  }
};

TEST_F(Text, TheCurrentFontIsACopy) {
  const FONT& f = *reinterpret_cast<const FONT*>(HOSTPTR(kFont));
  EXPECT_EQ(CRTF.x, f.x);
  EXPECT_EQ(CRTF.y, f.y);
  EXPECT_EQ(CRTF.font, f.font);
  EXPECT_EQ(CRTF.fontpx, f.fontpx);
  EXPECT_EQ(CRTF.tabchar, f.tabchar);
  EXPECT_EQ(GETFONTMETRICS(), 0x0908);
  EXPECT_EQ(MAPCHAR('.'), 67);
  EXPECT_EQ(MAPCHAR(0xA7), 67);
}

TEST_F(Text, ExtentSumsTheGlyphWidthsOfEveryCharacter) {
  struct Case {
    std::string text;
    std::vector<int> glyphs;
  } cases[] = {
      {"", {}},
      {"A", {11}},
      {"A\rB", {11, 10, 12}},  // the carriage return counts as the blank glyph
      {"_Speichern", {10, 29, 52, 41, 45, 39, 44, 41, 54, 50}},
      {"\n\x84", {10, 69}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int expect = 0;
    for (int g : c.glyphs) expect += width_of(g);
    EXPECT_EQ(GETTEXTEXTENT(text(c.text)), expect);
  }
}

struct Glyph {
  int g, x, y;
  std::uint8_t offset;
};
struct DrawCase {
  const char* what;
  void (*draw)(sint, sint, CHARFP);
  std::string text;
  std::uint8_t offsetpal;
  std::vector<Glyph> glyphs;  // drawn at (10, 20)
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.what; }

const DrawCase kDrawCases[] = {
    {"empty text", TEXTXY, "", 0, {}},
    {"carriage return", TEXTXY, "A\rB", 0, {{11, 10, 20, 0}, {12, 10, 31, 0}}},
    {"line feed is the blank glyph", TEXTXY, "A\nB", 0, {{11, 10, 20, 0}, {12, 20, 20, 0}}},
    {"offset added", TEXTXY, "AB", 3, {{11, 10, 20, 3}, {12, 16, 20, 3}}},
    {"marker is drawn by neither", TEXTXY, "_B", 0, {{12, 14, 20, 0}}},
    {"hot-key letter", TEXTXY1, "_Sa", 3, {{29, 10, 20, 251}, {37, 14, 20, 3}}},
    {"marked carriage return is a glyph", TEXTXY1, "_\rB", 3, {{12, 14, 20, 3}}},
    {"marked marker is a glyph", TEXTXY1, "__B", 3, {{12, 14, 20, 3}}},
    {"carriage return with markers", TEXTXY1, "A\r_B", 0, {{11, 10, 20, 0}, {12, 10, 31, 251}}},
    {"marker at the end ends the text", TEXTXY1, std::string("A_\0B", 4), 0, {{11, 10, 20, 0}}},
};

class Drawing : public Text, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(Drawing, PutsEachGlyphAtThePen) {
  const DrawCase& c = GetParam();
  OFFSETPAL = c.offsetpal;
  c.draw(10, 20, text(c.text));
  EXPECT_EQ(OFFSETPAL, c.offsetpal);

  std::vector<std::uint8_t> expect(0x10000, 0);
  for (const Glyph& g : c.glyphs)
    for (int r = 0; r < 9; ++r)
      for (int k = 0; k < width_of(g.g); ++k)
        expect[(g.y + r) * 320 + g.x + k] = static_cast<std::uint8_t>(g.g + 1 + g.offset);
  std::vector<std::uint8_t> frame(0x10000);
  mem::copy_out(kFrame, frame.data(), frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i)
    ASSERT_EQ(frame[i], expect[i]) << "pixel " << i % 320 << "," << i / 320;
}

INSTANTIATE_TEST_SUITE_P(Texts, Drawing, ::testing::ValuesIn(kDrawCases),
                         [](const ::testing::TestParamInfo<DrawCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// Whatever way DRAWTEXT takes, memory ends as if each glyph had been drawn
// in turn, byte by byte, reading the text, the table and the glyphs as the
// drawing leaves them.  The glyphs here have holes and run from 1 to 8
// columns; pixel values near 256 meet offsets that carry them past 0.
void DRAWTEXT_BY_BYTES(sint x, sint y, CHARFP text, bool hotkey) {
  const auto rd = [](FARP p, unsigned n) { return mem::read8(FPADD(p, static_cast<slong>(n))); };
  const FARP frame = BUFECRAN;
  const uchar keep = OFFSETPAL;
  unsigned px = static_cast<std::uint16_t>(x), py = static_cast<std::uint16_t>(y);
  for (unsigned off = 0;; ++off) {
    uchar c = rd(text, off);
    if (c == 0) break;
    if (c == 13) {
      px = static_cast<std::uint16_t>(x);
      py += CRTF.y + 2;
      continue;
    }
    uchar ofs = keep;
    if (hotkey && c == '_') {
      c = rd(text, ++off);
      if (c == 0) break;
      ofs = 251;
    }
    const FARP rec = FPADD(CRTF.font, 8 * rd(CRTF.tabchar, c));
    const unsigned w = mem::read16(rec), h = mem::read16(FPADD(rec, 2));
    const FARP px0 = mem::read32(FPADD(rec, 4));
    for (unsigned r = 0; r < h; ++r)
      for (unsigned i = 0; i < w; ++i) {
        const uchar s = rd(px0, r * w + i);
        if (s != 0) mem::write8(FPADD(frame, static_cast<slong>((py + r) * 320 + px + i)), static_cast<uchar>(s + ofs));
      }
    px += w;
  }
}

TEST_F(Text, ALineLeavesWhatItsGlyphsLeaveByteByByte) {
  struct Case {
    const char* what;
    sint x, y;
    std::string text;
    bool hotkey;
    std::uint8_t offsetpal;
    FARP frame, at;  // the frame buffer, where the text lies
    char moved = 0;  // a letter whose glyph's pixels are moved to `to` for the case
    FARP to = 0;
  };
  const FARP inframe = mem::make_far(0x7100, 0xF000 + 640);  // the glyphs' segment reaching into the frame's row 2
  const std::string label = "Zweikampfst\x84rke ABCxyz";
  const Case cases[] = {
      {"a label", 110, 105, label, false, 0, kFrame, kText},
      {"an offset that carries pixels past 0", 7, 0, label, false, 5, kFrame, kText},
      {"a hot-key letter among the others", 40, 17, "_Speichern", true, 0, kFrame, kText},
      {"a hot-key letter and an offset", 40, 17, "_Beenden", true, 9, kFrame, kText},
      {"a frame at an odd offset", 3, 50, label, false, 0, FPADD(kFrame, 0x123), kText},
      {"rows that end on the frame's last byte", 224, 196, "EEEE", false, 0, kFrame, kText},
      {"rows that end two bytes before it", 226, 196, "ABCDE", false, 0, kFrame, kText},
      {"rows over the frame's end", 250, 195, label, false, 0, kFrame, kText},
      {"wider than a screen row", 0, 60, label + label + label + label, false, 0, kFrame, kText},
      {"lines", 5, 60, "AB\rCD\rE", false, 0, kFrame, kText},
      // The first glyph turns the text's second byte into 0 (255 + 1): the text ends there.
      {"the text under the rows it draws", 0, 0, "ABCD", false, 1, kFrame, FPADD(kFrame, 639)},
      {"a hot-key letter after others", 40, 17, "Spei_chern", true, 0, kFrame, kText},
      {"two hot-key letters", 40, 17, "Sp_eic_hern", true, 3, kFrame, kText},
      {"a hot-key letter in the offset it has anyway", 40, 17, "Spei_chern", true, 251, kFrame, kText},
      {"a line as wide as a line may be", 0, 30, std::string(78, 'A'), false, 0, kFrame, kText},
      {"a glyph beyond that width", 0, 30, std::string(77, 'A') + "B", false, 0, kFrame, kText},
      // Glyphs read from what the glyphs before them drew, from another segment, across a segment's end.
      {"a glyph inside the frame, in the others' segment", 0, 0, "AB", false, 0, kFrame, kText, 'B', inframe},
      {"glyphs inside the frame from the first", 0, 0, "AA", false, 0, kFrame, kText, 'A', inframe},
      {"a glyph in another segment", 0, 0, "AB", false, 0, kFrame, kText, 'B', mem::make_far(0x6000, 0x100)},
      {"a glyph across its segment's end", 0, 0, "AB", false, 0, kFrame, kText, 'B', mem::make_far(0x6000, 0xFFFC)},
  };
  // Glyph g: w = 1 + g % 8 columns, pixels (i * 7 + r * 3 + g) % 11 == 0 left
  // out, the others counting down from 255.
  BITMAP* g = reinterpret_cast<BITMAP*>(HOSTPTR(kGlyphs));
  for (int k = 0; k < kGlyphCount; ++k) {
    g[k].x = static_cast<sint>(1 + k % 8);
    for (int r = 0; r < 9; ++r)
      for (int i = 0; i < g[k].x; ++i)
        mem::write8(FPADD(g[k].px, r * g[k].x + i),
                    (i * 7 + r * 3 + k) % 11 == 0 ? 0 : static_cast<std::uint8_t>(255 - (i + r + k) % 13));
  }
  std::uint8_t* space = mem::at_linear(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::uint32_t i = 0; i < 0x10000; ++i) HOSTPTR(mem::make_far(0x8000, 0))[i] = static_cast<uchar>(i * 7 + (i >> 8));
    mem::copy_in(c.at, c.text.c_str(), c.text.size() + 1);
    BITMAP* moved = c.moved ? &g[TABMICCHAR[static_cast<uchar>(c.moved)]] : nullptr;
    const FARP home = moved ? moved->px : 0;
    if (moved) {
      for (int i = 0; i < 9 * moved->x; ++i) mem::write8(FPADD(c.to, i), mem::read8(FPADD(home, i)));
      moved->px = c.to;
    }
    BUFECRAN = c.frame;
    OFFSETPAL = c.offsetpal;
    const std::vector<std::uint8_t> start(space, space + mem::kSpaceSize);
    DRAWTEXT(c.x, c.y, c.at, c.hotkey);
    const std::vector<std::uint8_t> got(space, space + mem::kSpaceSize);
    std::copy(start.begin(), start.end(), space);
    DRAWTEXT_BY_BYTES(c.x, c.y, c.at, c.hotkey);
    for (std::uint32_t i = 0; i < mem::kSpaceSize; ++i) ASSERT_EQ(got[i], space[i]) << "linear address " << i;
    if (moved) moved->px = home;
  }
}

}  // namespace
