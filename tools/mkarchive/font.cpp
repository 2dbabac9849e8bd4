// Font sources: one drawing per glyph, turned into a font sheet of cells
// standing one under another, and the width the loader will trim each
// glyph to.
//
//   cell W H            cell size in pixels
//   glyphs N            glyph count; glyph 10 is the blank
//   background A B      empty area: A left of the trimmed width, B right of it
//   ink C...            the colour of '#' on each row (one value: every row)
//   shadow C [DX DY]    a drop shadow behind the ink (default one right, one down)
//   outline C           a one-pixel outline around the ink
//   xscale S            every drawn column stands for S pixel columns
//   paint CH C          drawing character CH paints colour C
//   glyph N LABEL       followed by H drawing rows of '.', '#' and paint characters
#include <algorithm>

#include "mkarchive.h"

namespace mk {

Font load_font(const fs::path& file) {
  Source src(file);
  Font f;
  f.name = file.stem().string();
  std::vector<int> ink;
  std::optional<int> shadow, outline;
  int sdx = 1, sdy = 1, xscale = 1;
  std::map<char, int> paint;
  bool have_bg = false;
  std::vector<std::string> t;
  int next_glyph = 0;
  while (src.next(t)) {
    const std::string& k = t[0];
    auto args = [&](std::size_t lo, std::size_t hi) {
      if (t.size() - 1 < lo || t.size() - 1 > hi) src.fail("wrong number of values after '" + k + "'");
    };
    if (k == "cell") {
      args(2, 2);
      f.cell_w = static_cast<int>(src.integer(t[1], 2, 64));
      f.cell_h = static_cast<int>(src.integer(t[2], 1, 64));
      if (f.cell_w % 2) src.fail("the cell width must be even (a PCX line has an even length)");
    } else if (k == "glyphs") {
      args(1, 1);
      f.glyphs = static_cast<int>(src.integer(t[1], 11, 256));
    } else if (k == "background") {
      args(2, 2);
      f.bg[0] = static_cast<std::uint8_t>(src.integer(t[1], 1, 255));
      f.bg[1] = static_cast<std::uint8_t>(src.integer(t[2], 1, 255));
      have_bg = true;
    } else if (k == "ink") {
      args(1, 64);
      ink.clear();
      for (std::size_t i = 1; i < t.size(); ++i) ink.push_back(static_cast<int>(src.integer(t[i], 1, 255)));
    } else if (k == "shadow") {
      args(1, 3);
      shadow = static_cast<int>(src.integer(t[1], 1, 255));
      if (t.size() == 4) {
        sdx = static_cast<int>(src.integer(t[2], -4, 4));
        sdy = static_cast<int>(src.integer(t[3], -4, 4));
      }
    } else if (k == "outline") {
      args(1, 1);
      outline = static_cast<int>(src.integer(t[1], 1, 255));
    } else if (k == "xscale") {
      args(1, 1);
      xscale = static_cast<int>(src.integer(t[1], 1, 8));
    } else if (k == "paint") {
      args(2, 2);
      if (t[1].size() != 1 || t[1][0] == '.' || t[1][0] == '#') src.fail("a paint character is one character other than '.' and '#'");
      paint[t[1][0]] = static_cast<int>(src.integer(t[2], 1, 255));
    } else if (k == "glyph") {
      if (f.cell_w == 0 || f.glyphs == 0 || !have_bg || ink.empty())
        src.fail("'cell', 'glyphs', 'background' and 'ink' come before the first glyph");
      if (ink.size() != 1 && ink.size() != static_cast<std::size_t>(f.cell_h))
        src.fail("'ink' gives one colour or one per row");
      if (f.cell_w % xscale) src.fail("the cell width is not a multiple of 'xscale'");
      if (t.size() < 2) src.fail("'glyph' needs its number");
      const int n = static_cast<int>(src.integer(t[1], 0, 255));
      if (n != next_glyph) src.fail("glyph " + std::to_string(next_glyph) + " expected here");
      if (n >= f.glyphs) src.fail("more glyphs than 'glyphs' says");
      if (f.sheet.w == 0) f.sheet = Image(f.cell_w, f.cell_h * f.glyphs, 0);
      ++next_glyph;

      // 0: empty, 1: ink or paint, set in `cell`; colours in `col`.
      Image mark(f.cell_w, f.cell_h, 0), col(f.cell_w, f.cell_h, 0);
      for (int y = 0; y < f.cell_h; ++y) {
        const std::string row = src.raw();
        if (static_cast<int>(row.size()) * xscale > f.cell_w)
          src.fail("the drawing row is wider than the cell");
        for (std::size_t i = 0; i < row.size(); ++i) {
          const char c = row[i];
          int colour = 0;
          if (c == '#') colour = ink.size() == 1 ? ink[0] : ink[y];
          else if (paint.count(c)) colour = paint[c];
          else if (c != '.') src.fail(std::string("'") + c + "' is not a drawing character");
          if (!colour) continue;
          for (int s = 0; s < xscale; ++s) {
            mark.at(static_cast<int>(i) * xscale + s, y) = 1;
            col.at(static_cast<int>(i) * xscale + s, y) = static_cast<std::uint8_t>(colour);
          }
        }
      }
      const bool blank = std::all_of(mark.px.begin(), mark.px.end(), [](auto v) { return v == 0; });
      if (n == 10 && !blank) src.fail("glyph 10 is the blank and stays empty");
      if (n != 10 && blank) src.fail("glyph " + std::to_string(n) + " is empty");
      if (outline) {
        Image o = col;
        for (int y = 0; y < f.cell_h; ++y)
          for (int x = 0; x < f.cell_w; ++x) {
            if (mark.at(x, y) != 1) continue;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx)
                if (mark.inside(x + dx, y + dy) && mark.at(x + dx, y + dy) == 0 && o.at(x + dx, y + dy) == 0)
                  o.at(x + dx, y + dy) = static_cast<std::uint8_t>(*outline);
          }
        col = o;
      }
      if (shadow) {
        Image s = col;
        for (int y = 0; y < f.cell_h; ++y)
          for (int x = 0; x < f.cell_w; ++x)
            if (col.at(x, y) && col.inside(x + sdx, y + sdy) && col.at(x + sdx, y + sdy) == 0)
              s.at(x + sdx, y + sdy) = static_cast<std::uint8_t>(*shadow);
        col = s;
      }
      // The loader's trim: the rightmost visible column + 1; a glyph seen
      // only in column 0 (or not at all) keeps the whole cell.
      int r = 0;
      for (int y = 0; y < f.cell_h; ++y)
        for (int x = 0; x < f.cell_w; ++x)
          if (col.at(x, y) && x > r) r = x;
      int width = r == 0 ? f.cell_w : r + 1;
      if (n == 10) width = f.cell_w / 2;
      f.widths.push_back(width);
      for (int y = 0; y < f.cell_h; ++y)
        for (int x = 0; x < f.cell_w; ++x) {
          std::uint8_t v = col.at(x, y);
          if (!v) v = x < width ? f.bg[0] : f.bg[1];
          f.sheet.at(x, n * f.cell_h + y) = v;
        }
      for (int y = 0; y < f.cell_h; ++y)
        for (int x = 0; x < f.cell_w; ++x) {
          const std::uint8_t v = col.at(x, y);
          if (v == f.bg[0] || v == f.bg[1]) src.fail("glyph ink uses a background colour");
        }
    } else {
      src.fail("unknown keyword '" + k + "'");
    }
  }
  if (next_glyph != f.glyphs)
    throw SourceError(file.string() + ": " + std::to_string(next_glyph) + " glyphs drawn, " +
                      std::to_string(f.glyphs) + " declared");
  return f;
}

}  // namespace mk
