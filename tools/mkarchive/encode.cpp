// Image encoders: the archive's PCX files and the previews' PNG files.
#include "mkarchive.h"

namespace mk {

namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, int v) {
  out[at] = static_cast<std::uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32be(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32be(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

// Header fields as the ZSoft format lays them out; each scan line is coded
// on its own, runs of at most 63, and a pixel of 192 or more always as a run
// (a lone byte of that size would read as a run count).
std::vector<std::uint8_t> encode_pcx(const Image& img, const Palette& pal) {
  if (img.w <= 0 || img.h <= 0 || img.w % 2 != 0 || img.w > 65535 || img.h > 65535)
    throw SourceError("a PCX image needs an even width (got " + std::to_string(img.w) + " x " +
                      std::to_string(img.h) + ")");
  std::vector<std::uint8_t> out(128, 0);
  out[0] = 10;  // ZSoft
  out[1] = 5;   // version 3.0 with a 256-colour palette
  out[2] = 1;   // run-length coded
  out[3] = 8;   // bits per pixel per plane
  put16(out, 4, 0);
  put16(out, 6, 0);
  put16(out, 8, img.w - 1);
  put16(out, 10, img.h - 1);
  put16(out, 12, 72);  // resolution, dots per inch
  put16(out, 14, 72);
  for (int i = 0; i < 16; ++i) {  // the 16-colour header palette: the first 16 entries
    out[16 + 3 * i] = to8(pal[i].r);
    out[17 + 3 * i] = to8(pal[i].g);
    out[18 + 3 * i] = to8(pal[i].b);
  }
  out[65] = 1;  // one plane
  put16(out, 66, img.w);  // bytes per line: the width, which is even
  put16(out, 68, 1);      // colour palette
  put16(out, 70, 320);    // the screen it was made for
  put16(out, 72, 200);
  for (int y = 0; y < img.h; ++y) {
    int x = 0;
    while (x < img.w) {
      const std::uint8_t v = img.at(x, y);
      int n = 1;
      while (x + n < img.w && n < 63 && img.at(x + n, y) == v) ++n;
      if (n > 1 || v >= 0xC0) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | n));
        out.push_back(v);
      } else {
        out.push_back(v);
      }
      x += n;
    }
  }
  out.push_back(0x0C);
  for (const Rgb6& c : pal) {
    out.push_back(to8(c.r));
    out.push_back(to8(c.g));
    out.push_back(to8(c.b));
  }
  return out;
}

std::vector<std::uint8_t> encode_png(const Image& img, const Palette& pal, int scale) {
  const int w = img.w * scale, h = img.h * scale;
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(w + 1) * h);
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) raw.push_back(img.at(x / scale, y / scale));
  }
  // zlib stream of stored deflate blocks: previews need no compression.
  std::vector<std::uint8_t> z = {0x78, 0x01};
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    if (last) break;
  }
  std::uint32_t s1 = 1, s2 = 0;
  for (std::uint8_t b : raw) {
    s1 = (s1 + b) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  put32be(z, (s2 << 16) | s1);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32be(ihdr, static_cast<std::uint32_t>(w));
  put32be(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8-bit indexed
  chunk(out, "IHDR", ihdr);
  std::vector<std::uint8_t> plte;
  for (const Rgb6& c : pal) plte.insert(plte.end(), {to8(c.r), to8(c.g), to8(c.b)});
  chunk(out, "PLTE", plte);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace mk
