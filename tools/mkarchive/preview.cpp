// Previews of the assets for a person to look at: the palette, the fonts
// (as sheets and as text on the editor's colours), the flags, a mock-up of
// the editor screen drawn the way the editor draws it, and the message box
// over each picture.  Nothing here goes into the archive.
#include <algorithm>
#include <fstream>
#include <iostream>

#include "mkarchive.h"

namespace mk {

namespace {

// Turns the loaded assets into PNG files: write_previews composes each one in an Image or in a
// Screen of palette indices and hands it to png with the palette to show it in. Colours stay
// indices until that last step, which is why the drawing routines can shift them by plain
// addition. These constants choose the font in Text, which finds its glyphs through glyph_of both
// when measuring and when drawing. Order matters on a Screen: later drawing covers or shifts what
// is already there, and Screen::offset keeps its value between calls, so it is set before text is
// drawn.
enum { F1, F2, F3 };

// The program's translation tables, for drawing sample text.
int glyph_of(int font, std::uint8_t c) {
  // Digits take glyphs 0 to 9 and capitals 11 to 36 in all three fonts. Small letters differ: 'c'
  // is glyph 39 in F1, 13 in F2, where it shares the capital's glyph, and 58 in F3, whose small
  // letters follow the punctuation.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return 11 + c - 'A';
  if (c >= 'a' && c <= 'z') return font == F1 ? 37 + c - 'a' : font == F2 ? 11 + c - 'a' : 56 + c - 'a';
  static const std::map<std::uint8_t, int> f1 = {{'\'', 63}, {0xE0, 64}, {0xE1, 65}, {'-', 66}, {'.', 67},
                                                 {0xA7, 67}, {'\\', 68}, {0x84, 69}, {0x8E, 70}, {0x94, 71},
                                                 {0x99, 72}, {0x81, 73}, {0x9A, 74}, {0xA2, 75},
                                                 {':', 76},  {',', 77},  {'!', 78},  {'?', 79},
                                                 {'(', 80},  {')', 81},  {'/', 82},  {'+', 83},
                                                 {'=', 84},  {'%', 85},  {'<', 86},  {'>', 87}};
  // Two bytes may share a glyph: here and in F3 the small and capital umlauts do, so 0x84 and 0x8E
  // both give 45 in this table.
  static const std::map<std::uint8_t, int> f2 = {{'\'', 37}, {0xE1, 38}, {'-', 39}, {0xA7, 40}, {'+', 41},
                                                 {'.', 42},  {'\\', 43}, {':', 44}, {0x84, 45}, {0x8E, 45},
                                                 {0x94, 46}, {0x99, 46}, {0x81, 47}, {0x9A, 47}, {0x8F, 48},
                                                 {0xA2, 49}, {',', 50},  {'!', 51},  {'?', 52},
                                                 {'(', 53},  {')', 54},  {'/', 55},  {'=', 56},
                                                 {'%', 57}};
  static const std::map<std::uint8_t, int> f3 = {{'&', 37},  {'\'', 38}, {0xA7, 39}, {'-', 40}, {0xE1, 41},
                                                 {0x84, 42}, {0x8E, 42}, {0x94, 43}, {0x99, 43}, {0x81, 44},
                                                 {0x9A, 44}, {'.', 45},  {':', 46},  {',', 47},
                                                 {'!', 48},  {'?', 49},  {'(', 50},  {')', 51},
                                                 {'/', 52},  {'+', 53},  {'=', 54},  {'%', 55}};
  const auto& m = font == F1 ? f1 : font == F2 ? f2 : f3;
  const auto it = m.find(c);
  // Glyph 10 stands in for whatever has no entry, the space included, so the result is always an
  // index that the font's widths must cover.
  return it == m.end() ? 10 : it->second;
}

// A frame buffer of 64 KiB as the editor draws into: rows of 320, nothing
// clipped, the visible screen its first 64000 bytes.
struct Screen {
  // The full 64 KiB matter: px and at cut the index to 16 bits, so whatever the coordinates, the
  // access stays inside the buffer.
  std::vector<std::uint8_t> b = std::vector<std::uint8_t>(65536, 0);
  std::uint8_t offset = 0;
  // An x past the row's end runs on into the next row: (320, 5) is the same byte as (0, 6). Past
  // the end of the buffer it wraps to the top: (256, 204) gives 65536, which becomes 0.
  void px(int x, int y, std::uint8_t c) { b[static_cast<std::uint16_t>(y * 320 + x)] = c; }
  std::uint8_t& at(int x, int y) { return b[static_cast<std::uint16_t>(y * 320 + x)]; }
  // Both ends are drawn, and they may come in either order; a line from 0 to 320 is therefore 321
  // pixels long.
  void hline(int x1, int x2, int y, std::uint8_t c) {
    if (x2 < x1) std::swap(x1, x2);
    for (int x = x1; x <= x2; ++x) px(x, y, c);
  }
  void vline(int x, int y1, int y2, std::uint8_t c) {
    if (y2 < y1) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y) px(x, y, c);
  }
  // Rows 200 and below can be drawn into but are dropped here, since 320 * 200 is 64000.
  Image visible() const {
    Image img(320, 200);
    std::copy(b.begin(), b.begin() + 64000, img.px.begin());
    return img;
  }
};

// Keeps only a reference, so the Assets must outlive it.
struct Text {
  const Assets& a;
  const Font& font(int f) const { return f == F1 ? a.font1 : f == F2 ? a.font2 : a.font3; }
  // Each byte counts at face value: a '\r' or a hot-key '_' adds the width of glyph 10, as neither
  // has an entry in the tables.
  int extent(int f, const std::string& s) const {
    int w = 0;
    for (unsigned char c : s) w += font(f).widths[glyph_of(f, c)];
    return w;
  }
  void glyph(Screen& s, int f, int x, int y, int g, std::uint8_t offset) const {
    // The sheet holds one glyph below the other, so glyph g starts at row g * cell_h. Only the
    // first widths[g] columns of the cell are drawn.
    const Font& ft = font(f);
    for (int r = 0; r < ft.cell_h; ++r)
      for (int c = 0; c < ft.widths[g]; ++c) {
        const std::uint8_t v = ft.sheet.at(c, g * ft.cell_h + r);
        // Index 0 and the font's two background colours are left out, so the ground shows through.
        // They are tested before the offset is added, and the sum wraps at 256.
        if (v && v != ft.bg[0] && v != ft.bg[1]) s.px(x + c, y + r, static_cast<std::uint8_t>(v + offset));
      }
  }
  // TEXTXY, and TEXTXY1's hot-key marker when `hot` is set.
  void draw(Screen& s, int f, int x, int y, const std::string& str, bool hot = false) const {
    int px = x;
    for (std::size_t i = 0; i < str.size(); ++i) {
      std::uint8_t c = static_cast<std::uint8_t>(str[i]);
      std::uint8_t off = s.offset;
      if (c == '\r') {
        px = x;
        // A new line starts at the x the call was given, with two empty rows between the cells.
        y += font(f).cell_h + 2;
        continue;
      }
      // The marker is swallowed and the next byte is drawn in its place. A '_' at the very end has
      // nothing to mark and is drawn like any other byte.
      if (hot && c == '_' && i + 1 < str.size()) {
        c = static_cast<std::uint8_t>(str[++i]);
        // Added modulo 256, 251 takes 5 off the colour: 20 becomes 15. It replaces s.offset for
        // this one letter.
        off = 251;
      }
      const int g = glyph_of(f, c);
      glyph(s, f, px, y, g, off);
      px += font(f).widths[g];
    }
  }
};

void fadingrect(Screen& s, int x1, int y1, int x2, int y2, int col1, int col2) {
  const int dy = y2 - y1;
  // Leaves before the divisions by dy below.
  if (dy <= 0) return;
  const int p = col2 > col1 ? 1 : -1;
  // The colour moves by d over dy rows: ct whole steps a row, with the remainder rs gathered in f
  // until it is worth one more step. From 136 to 151 over 100 rows, d is 16, ct 0 and rs 16; f
  // reaches 112 after seven rows, so row 7 is the first in 137 and f drops to 12.
  const int d = (col2 + 1) - col1;
  const int ct = d / dy, rs = d % dy;
  int f = 0, colour = col1;
  for (int i = y1; i <= y2; ++i) {
    s.hline(x1, x2, i, static_cast<std::uint8_t>(colour));
    colour = (colour + ct) & 255;
    f += rs;
    if (p == 1 && f >= dy) colour = (colour + 1) & 255, f -= dy;
    if (p == -1 && f <= dy) colour = (colour - 1) & 255, f += dy;
  }
}

// The phase must come in as 0 to 15, because it indexes movcol before any masking. Each colour
// lasts four pixels.
void rectmov(Screen& s, int x1, int y1, int x2, int y2, int& phase) {
  static const std::uint8_t movcol[4] = {48, 64, 80, 96};
  auto run = [&](int sens, bool vertical, int fixed, int a, int b) {
    int ph = phase;
    for (int v = a; v <= b; ++v) {
      if (vertical) s.px(fixed, v, movcol[ph / 4]);
      else s.px(v, fixed, movcol[ph / 4]);
      // The 16 keeps the sum from going negative when sens is -1, so 0 steps back to 15.
      ph = (ph + sens + 16) & 15;
    }
  };
  // Left and bottom count up while right and top count down, all from the same phase. A larger
  // phase thus moves the pattern up the left side, right along the top, down the right side and
  // back along the bottom: clockwise. The corners belong to whichever side is drawn last.
  run(1, true, x1, y1, y2);
  run(1, false, y2, x1, x2);
  run(-1, true, x2, y1, y2);
  run(-1, false, y1, x1, x2);
  phase = (phase + 3) % 16;
}

void shadowbutton(Screen& s, int x1, int y1, int x2, int y2, int shift) {
  // Shifts what is already on the screen, so the background has to be drawn first, and a second
  // call would shift it again. With 24, the editor's 136 to 151 become 160 to 175. The last row
  // and column are left to the edge lines.
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) s.at(x, y) = static_cast<std::uint8_t>(s.at(x, y) + shift);
  s.vline(x1, y1, y2, 160);
  s.hline(x1, x2, y1, 160);
  // Drawn after the light edges, so the corners they share end up dark.
  s.vline(x2, y2, y1, 152);
  s.hline(x2, x1, y2, 152);
}

void textbutton(Screen& s, const Text& t, int x1, int y1, int x2, int y2, const std::string& txt, bool hot) {
  // The width includes the hot-key marker, and the centring below follows from it.
  const int w = t.extent(F1, txt);
  const int px = (x2 - x1 - w) / 2, py = (y2 - y1 - t.a.font1.cell_h) / 2;
  shadowbutton(s, x1, y1, x2, y2, 24);
  s.offset = 0;
  t.draw(s, F1, x1 + px, y1 + py, txt, hot);
}

// The colour field of the name editor, and the name with its cursor.
void name_field(Screen& s, const Text& t, const std::string& name, int cursor_chars) {
  const int x1 = 30, y1 = 170, x2 = 280, y2 = 189;
  // Clears the same rectangle as the name button in editor_screen, edges included, so nothing of
  // the button's text remains.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) s.px(x, y, 0);
  // Three lines on each side, their colours running 32, 33, 34 downwards and to the right on both
  // edges: rows 170 to 172 at the top, 187 to 189 at the bottom. The drawing order decides the
  // crossings.
  s.hline(x1, x2, y1, 32);
  s.vline(x1, y1, y2, 32);
  s.hline(x1, x2, y2 - 2, 32);
  s.vline(x2 - 2, y1, y2, 32);
  s.hline(x1 + 1, x2 - 1, y1 + 1, 33);
  s.vline(x1 + 1, y1 + 1, y2, 33);
  s.hline(x1 + 1, x2 - 1, y2 - 1, 33);
  s.vline(x2 - 1, y1, y2, 33);
  s.hline(x1 + 2, x2, y1 + 2, 34);
  s.vline(x1 + 2, y1 + 2, y2, 34);
  s.hline(x1, x2, y2, 34);
  s.vline(x2, y1, y2, 34);
  // The name editor's field position as the editor gives it.
  const int x = 36, y = 174;
  s.offset = 0;
  t.draw(s, F1, x, y, name);
  // Measures the text before the cursor; one byte is one character here. The cursor is five pixels
  // wide, on the bottom row of the cell.
  const int e = t.extent(F1, name.substr(0, cursor_chars));
  s.hline(x + e, x + e + 4, y + t.a.font1.cell_h - 1, 250);
}

// A hex escape swallows every hex digit after it, so a letter from a to f straight behind one
// needs the literal split in two.
const char* const kLabels[6] = {"Geschwindigkeit", "St\x84rke", "Dribblest\x84rke", "Zweikampfst\x84rke",
                                "Schu\xe1st\x84rke", "Kopfballst\x84rke"};
// In the order of the flag strip: editor_screen uses one index for both, so the two must be
// changed together.
const char* const kNames[16] = {"England", "Portugal", "Schweiz", "D\x84nemark", "Deutschland", "Spanien",
                                "Schottland", "Russland", "Kroatien", "Bulgarien", "Frankreich", "Holland",
                                "Tschechien", "T\x81rkei", "Rum\x84nien", "Italien"};

// Draws one still frame. selected runs from 0 to 15, and skills needs at least six digits, where
// '0' means no bar.
Screen editor_screen(const Assets& a, int selected, int phase_in, const char* skills) {
  Screen s;
  Text t{a};
  fadingrect(s, 0, 0, 320, 100, 136, 151);
  // Starts on row 100 again to paint over the first fade's last row, which comes out one step past
  // its end colour, in 152.
  fadingrect(s, 0, 100, 320, 200, 151, 136);
  int phase = phase_in;
  int team = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) {
      // The two middle places of the last row stay free for the skill panel, which leaves 16
      // teams. Since team does not advance here, team 13 is in column 1 and team 14 in column 4.
      if (r == 2 && (c == 2 || c == 3)) continue;
      for (int y = 0; y < kFlagH; ++y)
        for (int x = 0; x < kFlagW; ++x) s.px(52 * c + 8 + x, 30 * r + 37 + y, a.flags.strip.at(x, team * kFlagH + y));
      // rectmov advances only the local phase; the caller picks the next frame by passing another
      // phase_in.
      if (team == selected) rectmov(s, 52 * c + 6, 30 * r + 35, 52 * c + 51, 30 * r + 62, phase);
      ++team;
    }
  for (int k = 0; k < 6; ++k) {
    // Bars are four pixels wide and five apart: the first covers x 187 to 190, the second begins
    // at 192.
    for (int b = 0; b < skills[k] - '0'; ++b) fadingrect(s, 5 * b + 187, 8 * k + 97, 5 * b + 190, 8 * k + 103, 115, 107);
    s.offset = 0;
    t.draw(s, F1, 110, 8 * k + 97, kLabels[k]);
  }
  textbutton(s, t, 30, 10, 130, 29, "_Speichern", true);
  textbutton(s, t, 180, 10, 280, 29, "_Beenden", true);
  textbutton(s, t, 30, 170, 280, 189, kNames[selected], false);
  return s;
}

// Tiles of equal size in a grid, `gap` pixels of `gapcolour` between them.
Image grid(int gap, std::uint8_t gapcolour, int cols, const std::vector<Image>& tiles) {
  // The first tile sets the size for all, so the list must not be empty.
  const int tw = tiles[0].w, th = tiles[0].h;
  // Rounds up, so 17 tiles in 16 columns take two rows; unused places keep the gap colour.
  const int rows = (static_cast<int>(tiles.size()) + cols - 1) / cols;
  Image out(cols * (tw + gap) + gap, rows * (th + gap) + gap, gapcolour);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const int ox = gap + static_cast<int>(i % cols) * (tw + gap), oy = gap + static_cast<int>(i / cols) * (th + gap);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) out.at(ox + x, oy + y) = tiles[i].at(x, y);
  }
  return out;
}

void png(const fs::path& file, const Image& img, const Palette& pal, int scale) {
  write_file(file, encode_png(img, pal, scale));
  std::cout << "wrote " << file.string() << "\n";
}

}  // namespace

void write_previews(const Assets& a, const fs::path& dir) {
  fs::create_directories(dir);
  Text t{a};

  // The palette: index y * 16 + x.
  {
    // Cells are 12 pixels with a line of index 0 between them. Index 35 is column 3, row 2, and
    // starts at (40, 27).
    Image img(16 * 13 + 1, 16 * 13 + 1, 0);
    for (int i = 0; i < 256; ++i)
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) img.at(1 + (i % 16) * 13 + x, 1 + (i / 16) * 13 + y) = static_cast<std::uint8_t>(i);
    png(dir / "palette.png", img, a.palette, 3);
  }

  // The font sheets, 16 cells to a row, as the sheet stores them.
  for (int f = F1; f <= F3; ++f) {
    const Font& ft = t.font(f);
    std::vector<Image> cells;
    for (int g = 0; g < ft.glyphs; ++g) {
      Image c(ft.cell_w, ft.cell_h);
      // Copies the whole cell rather than the glyph's own width, and the background colours too,
      // unlike Text::glyph.
      for (int y = 0; y < ft.cell_h; ++y)
        for (int x = 0; x < ft.cell_w; ++x) c.at(x, y) = ft.sheet.at(x, g * ft.cell_h + y);
      cells.push_back(c);
    }
    png(dir / ("sheet_" + ft.name + ".png"), grid(1, 0, 16, cells), a.palette, 5);
  }

  // Sample text on the colours it is drawn on.
  {
    Screen s;
    const std::uint8_t grounds[] = {136, 144, 151, 161, 164, 170, 0};
    // Seven bands of 28 rows make 196; the last four rows keep index 0.
    for (int i = 0; i < 7; ++i)
      for (int y = 0; y < 28; ++y) s.hline(0, 319, i * 28 + y, grounds[i]);
    for (int i = 0; i < 7; ++i) {
      s.offset = 0;
      t.draw(s, F1, 4, i * 28 + 2, "Geschwindigkeit :,!?()/+=%<> ABCDEFGHIJKLMNOPQRSTUVWXYZ");
      t.draw(s, F1, 4, i * 28 + 13, "abcdefghijklmnopqrstuvwxyz 0123456789 \x84\x94\x81\x8e\x99\x9a\xe1\xa2\xe0'-.\\");
      t.draw(s, F1, 250, i * 28 + 13, "_Speichern", true);
    }
    png(dir / "text_font1.png", s.visible(), a.palette, 3);
  }
  {
    Screen s;
    for (int y = 0; y < 200; ++y) s.hline(0, 319, y, y < 100 ? 144 : 40);
    s.offset = 0;
    for (int half = 0; half < 2; ++half) {
      const int y = half * 100;
      t.draw(s, F2, 4, y + 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r0123456789 '\xe1-\xa7+.\\: \x8e\x99\x9a\x8f\xa2 ,!?()/=%");
      // The small letters in two parts, one over each background.
      t.draw(s, F3, 4, y + 32, half == 0 ? "abcdefghijklmnopqrs" : "tuvwxyz Europa");
      t.draw(s, F3, 4, y + 48, "ABCDEFGHIJKLMNOPQRS\rTUVWXYZ 0123456789\r&'\xa7-\xe1\x8e\x99\x9a.:,!?()/+=%");
    }
    png(dir / "text_font23.png", s.visible(), a.palette, 3);
  }

  // The flags as the strip holds them, and on the editor's background.
  {
    std::vector<Image> flags;
    for (int f = 0; f < kFlagCount; ++f) {
      Image c(kFlagW, kFlagH);
      for (int y = 0; y < kFlagH; ++y)
        for (int x = 0; x < kFlagW; ++x) c.at(x, y) = a.flags.strip.at(x, f * kFlagH + y);
      flags.push_back(c);
    }
    png(dir / "flags.png", grid(4, 146, 4, flags), a.palette, 5);
    // The flags with arms and emblems, close up.
    png(dir / "flags_close.png", grid(2, 146, 2, {flags[1], flags[5], flags[8], flags[13]}), a.palette, 10);
  }

  // The editor screen, a few passes apart, and with the name being edited.
  {
    const char* skills = "4352436";
    const Image full = editor_screen(a, 4, 0, skills).visible();
    png(dir / "editor.png", full, a.palette, 3);
    // The skill panel and a button, close up.
    Image close(150, 80);
    // The top 25 rows come from screen rows 7 to 31 with the left button, the rest from rows 95 to
    // 149 with the skill panel.
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 150; ++x) close.at(x, y) = y < 25 ? full.at(20 + x, 7 + y) : full.at(100 + x, 70 + y);
    png(dir / "editor_close.png", close, a.palette, 6);
    Screen e = editor_screen(a, 13, 9, skills);
    // Goes over the finished screen, with the cursor after the third letter.
    name_field(e, t, kNames[13], 3);
    png(dir / "editor_name.png", e.visible(), a.palette, 3);
    Image field(140, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 140; ++x) field.at(x, y) = e.at(20 + x, 165 + y);
    png(dir / "editor_name_close.png", field, a.palette, 6);
    std::vector<Image> phases;
    // Steps by 3, as rectmov advances its phase, giving six tiles for the single row of the grid.
    for (int m = 0; m < 16; m += 3) {
      Screen s = editor_screen(a, 0, m, skills);
      Image crop(60, 40);
      // The crop ends at x 59, just before the second flag at 60.
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) crop.at(x, y) = s.at(x, 30 + y);
      phases.push_back(crop);
    }
    png(dir / "frame_phases.png", grid(2, 0, 6, phases), a.palette, 4);
  }

  // The message box over each picture, greyed as the widget greys it.
  for (const Picture& p : a.pictures) {
    png(dir / ("picture_" + std::to_string(p.entry) + ".png"), p.image, p.palette, 3);
    Screen s;
    std::copy(p.image.px.begin(), p.image.px.end(), s.b.begin());
    std::uint8_t gray[256];
    // Gives an index, not a colour: black becomes 32 and full white, 3 * 63, becomes 32 + 14 = 46.
    // The box is shown in the picture's own palette, which therefore needs its greys at 32 to 46.
    for (int i = 0; i < 256; ++i) gray[i] = static_cast<std::uint8_t>(32 + (15 * (p.palette[i].r + p.palette[i].g + p.palette[i].b)) / 192);
    const std::string msg = "Die Mannschaften sind\rgespeichert: TEAM.CFG\r\x8e\x99\x9a \xe1 0123456789 +-.:'";
    // Has to match the number of lines in msg. The 40 spare rows are 15 above the text, 4 between
    // its lines and 21 below.
    const int lines = 3, boxh = lines * a.font2.cell_h + 40;
    const int y1 = (200 - boxh) / 2, y2 = (boxh + 200) / 2;
    // Each pixel goes through the table once, before any frame or text is drawn, or those would be
    // greyed as well.
    for (int y = y1; y < y2; ++y)
      for (int x = 35; x < 285; ++x) s.at(x, y) = gray[s.at(x, y)];
    s.vline(35, y1, y2, 0);
    s.hline(35, 285, y1, 0);
    s.vline(285, y2, y1, 0);
    s.hline(285, 35, y2, 0);
    // Moves the font's colours up by 151, so the picture's palette must hold the text colours
    // there.
    s.offset = 151;
    t.draw(s, F2, 50, y1 + 15, msg);
    png(dir / ("messagebox_" + std::to_string(p.entry) + ".png"), s.visible(), p.palette, 3);
  }

  // The labels start at x 110 and the first bar at 187, which leaves 77 pixels. The widths are
  // only printed, not enforced.
  std::cout << "label widths in " << a.font1.name << " (at most 77):";
  for (const char* l : kLabels) std::cout << " " << t.extent(F1, l);
  std::cout << "\n";
}

}  // namespace mk
