// The palette source: one line per index or index range, 6-bit colours.
//
//   I      R G B              one entry
//   I..J   R G B              every entry of the range alike
//   I..J   R G B  R G B ...   a ramp through the colours, spread evenly from I to J
#include <algorithm>
#include <cctype>
#include <cmath>

#include "mkarchive.h"

namespace mk {

bool palette_line(Source& src, const std::vector<std::string>& t, Palette& pal, std::vector<bool>* set) {
  if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0][0])))) return false;
  if (t.size() < 4 || (t.size() - 1) % 3 != 0) src.fail("a palette line is 'I R G B' or 'I..J R G B [R G B]...'");
  const auto [a, b] = src.range(t[0], 0, 255);
  std::vector<Rgb6> stops;
  for (std::size_t k = 1; k < t.size(); k += 3)
    stops.push_back({static_cast<std::uint8_t>(src.integer(t[k], 0, 63)), static_cast<std::uint8_t>(src.integer(t[k + 1], 0, 63)),
                     static_cast<std::uint8_t>(src.integer(t[k + 2], 0, 63))});
  if (stops.size() > static_cast<std::size_t>(b - a + 1)) src.fail("more colours than entries in " + t[0]);
  for (int i = a; i <= b; ++i) {
    if (set && (*set)[i]) src.fail("palette index " + std::to_string(i) + " is given twice");
    // Where i falls between the evenly spread stops.
    const double at = b == a ? 0.0 : double(i - a) / (b - a) * double(stops.size() - 1);
    const std::size_t s0 = std::min(stops.size() - 1, static_cast<std::size_t>(at));
    const std::size_t s1 = std::min(stops.size() - 1, s0 + 1);
    const double f = at - double(s0);
    auto mix = [f](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * f)); };
    pal[i] = {mix(stops[s0].r, stops[s1].r), mix(stops[s0].g, stops[s1].g), mix(stops[s0].b, stops[s1].b)};
    if (set) (*set)[i] = true;
  }
  return true;
}

Palette load_palette(const fs::path& file) {
  Source src(file);
  Palette pal{};
  std::vector<bool> set(256, false);
  std::vector<std::string> t;
  while (src.next(t))
    if (!palette_line(src, t, pal, &set)) src.fail("'" + t[0] + "' does not start a palette line");
  return pal;
}

}  // namespace mk
