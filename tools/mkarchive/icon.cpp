// The desktop icon, drawn from the editor's own art: the German flag of the
// flag strip inside the travelling selection frame, on the editor's shaded
// background, at each size of the hicolor icon theme; the same at the web
// page's two sizes for its manifest.
#include <cstdlib>

#include "mkarchive.h"

namespace mk {

namespace {

constexpr int kFlagW = 42, kFlagH = 24;
constexpr int kGermany = 4;  // its place in the team order, and so in the strip
constexpr int kBackgroundEdge = 136, kBackgroundMiddle = 151;
constexpr std::uint8_t kFrameColours[4] = {48, 64, 80, 96};

Image icon(const Flags& flags, int size) {
  Image img(size, size);
  // The background's shading, edge to middle to edge, as the editor's runs from top to bottom.
  for (int y = 0; y < size; ++y) {
    const int from_edge = std::min(y, size - 1 - y);
    const int shade = kBackgroundEdge + (kBackgroundMiddle - kBackgroundEdge) * 2 * from_edge / std::max(1, size - 1);
    for (int x = 0; x < size; ++x) img.at(x, y) = static_cast<std::uint8_t>(shade);
  }
  const int frame = std::max(1, size / 24);
  const int fw = size * 7 / 8 - 2 * frame;
  const int fh = fw * kFlagH / kFlagW;
  const int x0 = (size - fw) / 2, y0 = (size - fh) / 2;
  // The frame: runs of its four colours along the edge, as the editor draws it.
  const int run = std::max(1, size / 12);
  for (int y = y0 - frame; y < y0 + fh + frame; ++y) {
    for (int x = x0 - frame; x < x0 + fw + frame; ++x) {
      img.set(x, y, kFrameColours[((x - x0 + frame) + (y - y0 + frame)) / run % 4]);
    }
  }
  for (int y = 0; y < fh; ++y) {
    for (int x = 0; x < fw; ++x) {
      img.at(x0 + x, y0 + y) = flags.strip.at(x * kFlagW / fw, kGermany * kFlagH + y * kFlagH / fh);
    }
  }
  return img;
}

}  // namespace

void write_icons(const Assets& a, const fs::path& dir) {
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const fs::path folder = dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(folder);
    write_file(folder / "teamedit.png", encode_png(icon(a.flags, size), a.palette));
  }
}

void write_web_icons(const Assets& a, const fs::path& dir) {
  fs::create_directories(dir);
  for (int size : {192, 512}) {
    write_file(dir / ("icon-" + std::to_string(size) + ".png"), encode_png(icon(a.flags, size), a.palette));
  }
}

}  // namespace mk
