// Flag sources: each flag described by shapes drawn in order (stripes,
// bars, crosses, a saltire, discs and ellipses, stars, polygons, shields,
// a chequy field), rendered with 4 x 4 samples per pixel of which the most
// frequent colour wins, so edges stay crisp in a small palette.  Every flag
// colour has three shades (light, normal, dark): the cloth takes the normal
// one, and a bevel of the light shade on the top and left edges and the
// dark one on the bottom and right edges lifts the flag off the screen.
//
//   colour NAME LIGHT NORMAL DARK      palette indices of a flag colour
//   bevel WIDTH                        the bevel's width in pixels (0: none)
//   flag NAME                          starts a flag; shapes follow:
//     fill C
//     stripes h|v C[:WEIGHT]...        equal or weighted stripes
//     rect X Y W H C
//     cross CX CY WIDTH HEIGHT C       a bar WIDTH wide down, one HEIGHT high across
//     saltire WIDTH C                  bands along both diagonals
//     ellipse CX CY RX RY C
//     ring CX CY RX RY THICKNESS C
//     star CX CY R INNER ANGLE C       five points, the first ANGLE degrees from up
//     poly C X Y X Y ...
//     shield X Y W H C                 straight top and sides, rounded bottom
//     chequy X Y W H COLS ROWS C1 C2   a shield of squares, C1 at the top left
//     dot X Y C                        one pixel, exactly, after all shapes
#include <algorithm>
#include <cmath>
#include <functional>

#include "mkarchive.h"

namespace mk {

namespace {

// The order of the teams, in which the strip holds their flags.
const char* const kTeamOrder[kFlagCount] = {
    "England",   "Portugal",  "Schweiz",    "Daenemark", "Deutschland", "Spanien",  "Schottland", "Russland",
    "Kroatien",  "Bulgarien", "Frankreich", "Holland",   "Tschechien",  "Tuerkei",  "Rumaenien",  "Italien"};

constexpr double kPi = 3.14159265358979323846;

struct Shape {
  int colour;  // index into the colour table; for chequy the first colour
  int colour2 = -1;
  std::function<bool(double, double)> inside;
  std::function<bool(double, double)> second;  // chequy: which points take colour2
};

bool in_shield(double px, double py, double x, double y, double w, double h) {
  const double u = (px - x) / w, v = (py - y) / h;
  if (u < 0 || u > 1 || v < 0 || v > 1) return false;
  if (v < 0.5) return true;
  const double dv = (v - 0.5) / 0.5;
  return std::abs(u - 0.5) * 2 <= std::sqrt(std::max(0.0, 1 - dv * dv));
}

bool in_polygon(double px, double py, const std::vector<double>& p) {
  bool in = false;
  const std::size_t n = p.size() / 2;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

}  // namespace

Flags load_flags(const fs::path& file) {
  Source src(file);
  std::vector<std::string> colour_names;
  std::vector<std::array<int, 3>> shades;
  int bevel = 0;
  struct FlagDef {
    std::string name;
    std::vector<Shape> shapes;
    std::vector<std::array<int, 3>> dots;  // x, y, colour
  };
  std::vector<FlagDef> defs;

  auto colour = [&](const std::string& name) {
    for (std::size_t i = 0; i < colour_names.size(); ++i)
      if (colour_names[i] == name) return static_cast<int>(i);
    src.fail("unknown colour '" + name + "'");
  };
  std::vector<std::string> t;
  while (src.next(t)) {
    const std::string& k = t[0];
    auto need = [&](std::size_t n) {
      if (t.size() - 1 != n) src.fail("'" + k + "' takes " + std::to_string(n) + " values");
    };
    auto num = [&](std::size_t i) { return src.number(t[i]); };
    if (k == "colour") {
      need(4);
      colour_names.push_back(t[1]);
      shades.push_back({static_cast<int>(src.integer(t[2], 0, 255)), static_cast<int>(src.integer(t[3], 0, 255)),
                        static_cast<int>(src.integer(t[4], 0, 255))});
      continue;
    }
    if (k == "bevel") {
      need(1);
      bevel = static_cast<int>(src.integer(t[1], 0, kFlagH / 2));
      continue;
    }
    if (k == "flag") {
      need(1);
      defs.push_back({t[1], {}, {}});
      continue;
    }
    if (defs.empty()) src.fail("'" + k + "' outside a flag");
    auto& shapes = defs.back().shapes;
    if (k == "fill") {
      need(1);
      shapes.push_back({colour(t[1]), -1, [](double, double) { return true; }, {}});
    } else if (k == "stripes") {
      if (t.size() < 4 || (t[1] != "h" && t[1] != "v")) src.fail("'stripes h|v C[:W] C[:W]...'");
      const bool across = t[1] == "h";
      std::vector<std::pair<int, double>> parts;
      double total = 0;
      for (std::size_t i = 2; i < t.size(); ++i) {
        const auto colon = t[i].find(':');
        const double w = colon == std::string::npos ? 1.0 : src.number(t[i].substr(colon + 1));
        if (w <= 0) src.fail("a stripe's weight is above 0");
        parts.push_back({colour(t[i].substr(0, colon)), w});
        total += w;
      }
      double at = 0;
      for (const auto& [c, w] : parts) {
        const double len = across ? kFlagH : kFlagW;
        const double a = at / total * len, b = (at + w) / total * len;
        shapes.push_back({c, -1, [=](double x, double y) {
                            const double v = across ? y : x;
                            return v >= a && v < b;
                          }, {}});
        at += w;
      }
    } else if (k == "rect") {
      need(5);
      const double x = num(1), y = num(2), w = num(3), h = num(4);
      shapes.push_back({colour(t[5]), -1, [=](double px, double py) {
                          return px >= x && px < x + w && py >= y && py < y + h;
                        }, {}});
    } else if (k == "cross") {
      need(5);
      const double cx = num(1), cy = num(2), w = num(3), h = num(4);
      shapes.push_back({colour(t[5]), -1, [=](double px, double py) {
                          return std::abs(px - cx) < w / 2 || std::abs(py - cy) < h / 2;
                        }, {}});
    } else if (k == "saltire") {
      need(2);
      const double w = num(1);
      const double norm = std::hypot(double(kFlagW), double(kFlagH));
      shapes.push_back({colour(t[2]), -1, [=](double px, double py) {
                          const double d1 = std::abs(kFlagH * px - kFlagW * py) / norm;
                          const double d2 = std::abs(kFlagH * px + kFlagW * py - kFlagW * kFlagH) / norm;
                          return std::min(d1, d2) < w / 2;
                        }, {}});
    } else if (k == "ellipse") {
      need(5);
      const double cx = num(1), cy = num(2), rx = num(3), ry = num(4);
      shapes.push_back({colour(t[5]), -1, [=](double px, double py) {
                          const double u = (px - cx) / rx, v = (py - cy) / ry;
                          return u * u + v * v <= 1;
                        }, {}});
    } else if (k == "ring") {
      need(6);
      const double cx = num(1), cy = num(2), rx = num(3), ry = num(4), th = num(5);
      shapes.push_back({colour(t[6]), -1, [=](double px, double py) {
                          const double u = (px - cx) / rx, v = (py - cy) / ry;
                          const double ui = (px - cx) / (rx - th), vi = (py - cy) / (ry - th);
                          return u * u + v * v <= 1 && ui * ui + vi * vi > 1;
                        }, {}});
    } else if (k == "star") {
      need(6);
      const double cx = num(1), cy = num(2), r = num(3), ri = num(4), ang = num(5);
      std::vector<double> p;
      // Display pixels stand 1.2 times taller than wide: stretch across.
      for (int i = 0; i < 10; ++i) {
        const double a = (ang + 36.0 * i) * kPi / 180;
        const double rr = i % 2 ? ri : r;
        p.push_back(cx + 1.2 * rr * std::sin(a));
        p.push_back(cy - rr * std::cos(a));
      }
      shapes.push_back({colour(t[6]), -1, [p](double px, double py) { return in_polygon(px, py, p); }, {}});
    } else if (k == "poly") {
      if (t.size() < 8 || (t.size() - 2) % 2) src.fail("'poly C X Y X Y X Y...'");
      std::vector<double> p;
      for (std::size_t i = 2; i < t.size(); ++i) p.push_back(num(i));
      shapes.push_back({colour(t[1]), -1, [p](double px, double py) { return in_polygon(px, py, p); }, {}});
    } else if (k == "shield") {
      need(5);
      const double x = num(1), y = num(2), w = num(3), h = num(4);
      shapes.push_back({colour(t[5]), -1, [=](double px, double py) { return in_shield(px, py, x, y, w, h); }, {}});
    } else if (k == "chequy") {
      need(8);
      const double x = num(1), y = num(2), w = num(3), h = num(4);
      const double cols = src.integer(t[5], 1, 20), rows = src.integer(t[6], 1, 20);
      shapes.push_back({colour(t[7]), colour(t[8]),
                        [=](double px, double py) { return in_shield(px, py, x, y, w, h); },
                        [=](double px, double py) {
                          const int i = static_cast<int>(std::floor((px - x) / w * cols));
                          const int j = static_cast<int>(std::floor((py - y) / h * rows));
                          return (i + j) % 2 != 0;
                        }});
    } else if (k == "dot") {
      need(3);
      defs.back().dots.push_back({static_cast<int>(src.integer(t[1], 0, kFlagW - 1)),
                                  static_cast<int>(src.integer(t[2], 0, kFlagH - 1)), colour(t[3])});
    } else {
      src.fail("unknown keyword '" + k + "'");
    }
  }
  if (defs.size() != kFlagCount)
    throw SourceError(file.string() + ": " + std::to_string(defs.size()) + " flags, 16 wanted");
  for (int i = 0; i < kFlagCount; ++i)
    if (defs[i].name != kTeamOrder[i])
      throw SourceError(file.string() + ": flag " + std::to_string(i + 1) + " is '" + defs[i].name +
                        "', the team order wants '" + kTeamOrder[i] + "'");

  Flags out;
  out.strip = Image(kFlagW, kFlagH * kFlagCount, 0);
  for (int f = 0; f < kFlagCount; ++f) {
    const FlagDef& d = defs[f];
    if (d.shapes.empty()) throw SourceError(file.string() + ": flag " + d.name + " has no shapes");
    for (int y = 0; y < kFlagH; ++y)
      for (int x = 0; x < kFlagW; ++x) {
        // Count the samples each colour wins; on a tie the upper shape wins.
        std::vector<int> count(colour_names.size(), 0), top(colour_names.size(), -1);
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            int c = -1, layer = -1;
            for (std::size_t s = 0; s < d.shapes.size(); ++s) {
              const Shape& sh = d.shapes[s];
              if (!sh.inside(px, py)) continue;
              c = sh.colour2 >= 0 && sh.second(px, py) ? sh.colour2 : sh.colour;
              layer = static_cast<int>(s);
            }
            if (c < 0) continue;
            ++count[c];
            top[c] = std::max(top[c], layer);
          }
        int best = -1;
        for (std::size_t c = 0; c < count.size(); ++c)
          if (count[c] && (best < 0 || count[c] > count[best] || (count[c] == count[best] && top[c] > top[best])))
            best = static_cast<int>(c);
        if (best < 0) throw SourceError(file.string() + ": flag " + d.name + " leaves pixels uncovered");
        int shade = 1;
        if (x >= kFlagW - bevel || y >= kFlagH - bevel) shade = 2;
        else if (x < bevel || y < bevel) shade = 0;
        out.strip.at(x, f * kFlagH + y) = static_cast<std::uint8_t>(shades[best][shade]);
      }
    for (const auto& dot : d.dots) out.strip.at(dot[0], f * kFlagH + dot[1]) = static_cast<std::uint8_t>(shades[dot[2]][1]);
  }
  return out;
}

}  // namespace mk
