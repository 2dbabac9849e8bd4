// Picture sources: full-screen scenes built up from a few elements drawn
// in order, each picture with a palette of its own.  The elements keep to
// long runs of one colour where they can, so the pictures stay small in
// run-length coding; the little randomness (stars, crowd) comes from a
// seeded generator and is the same on every build.
//
//   picture ENTRY NAME                     starts a picture (archive entry)
//   keep I|I..J ...                        palette entries taken from the editor palette
//   I[..J] R G B [R G B]                   palette lines as in palette.txt
//   gradient Y0 Y1 C0 C1                   rows Y0..Y1 in bands from colour C0 to C1
//   stars N SEED Y0 Y1 C0 C1               N stars, colours C0..C1 (the brightest twinkle)
//   glow CX CY RX RY C0 C1                 an elliptic haze, C1 in the middle
//   tower X TOP BOTTOM W CLIGHT CDARK      a lattice mast
//   lamps X Y COLS ROWS CFRAME CLOW CHIGH  a bank of lamps
//   crowd X0 Y0 X1 Y1 SEED CSTEP CSEAT CHEAD0 CHEAD1 CSHIRT0 CSHIRT1
//                                          tiers of spectators, four rows a tier
//   rect X Y W H C
//   boards Y0 Y1 PANEL CSEP C...           advertising boards, one colour a panel
//   pitch3d TOP HORIZON CAMH F ZFAR ZCENTRE STRIPE CL0 CL1 CD0 CD1 CLINE0 CLINE1
//                                          grass from row TOP down, and a pitch in
//                                          perspective seen from its side
//   stripes X0 Y0 X1 Y1 WIDTH CL0 CL1 CD0 CD1
//                                          mowing stripes seen from above, lighter in the middle
//   line X0 Y0 X1 Y1 C
//   frame X0 Y0 X1 Y1 C                    a rectangle outline
//   arc CX CY RX RY A0 A1 C                part of an ellipse, degrees clockwise from the right
//   disc CX CY RX RY C
//   net X0 Y0 X1 Y1 STEP CBACK CLINE
//   ball CX CY R CSHADOW C0 C1 CPATCH      a football lit from the top left
#include <algorithm>
#include <cmath>

#include "mkarchive.h"

namespace mk {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 320, kH = 200;

struct Rng {
  std::uint32_t s;
  explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 1) {}
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

int ramp(int c0, int c1, double t) {  // t in [0, 1] -> one of c0..c1
  const int n = c1 - c0 + 1;
  return c0 + std::clamp(static_cast<int>(std::floor(t * n)), 0, n - 1);
}

void line(Image& img, int x0, int y0, int x1, int y1, std::uint8_t c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    img.set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void ellipse_fill(Image& img, double cx, double cy, double rx, double ry, std::uint8_t c) {
  for (int y = static_cast<int>(cy - ry) - 1; y <= cy + ry + 1; ++y)
    for (int x = static_cast<int>(cx - rx) - 1; x <= cx + rx + 1; ++x) {
      const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      if (u * u + v * v <= 1) img.set(x, y, c);
    }
}

// The twelve corners of an icosahedron: the middles of a football's black patches.
std::vector<std::array<double, 3>> patch_centres() {
  const double g = (1 + std::sqrt(5.0)) / 2;
  std::vector<std::array<double, 3>> v;
  for (int a : {-1, 1})
    for (int b : {-1, 1}) {
      v.push_back({0, double(a), b * g});
      v.push_back({double(a), b * g, 0});
      v.push_back({a * g, 0, double(b)});
    }
  for (auto& p : v) {  // turn the ball a little so that no patch faces us square on
    const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (double& q : p) q /= n;
    const double a = 0.45, b = 0.3;
    const double x = p[0] * std::cos(a) - p[2] * std::sin(a), z = p[0] * std::sin(a) + p[2] * std::cos(a);
    const double y = p[1] * std::cos(b) - z * std::sin(b), z2 = p[1] * std::sin(b) + z * std::cos(b);
    p = {x, y, z2};
  }
  return v;
}

}  // namespace

std::vector<Picture> load_pictures(const fs::path& file, const Palette& editor) {
  Source src(file);
  std::vector<Picture> out;
  std::vector<std::string> t;
  while (src.next(t)) {
    const std::string& k = t[0];
    auto need = [&](std::size_t n) {
      if (t.size() - 1 != n) src.fail("'" + k + "' takes " + std::to_string(n) + " values");
    };
    auto I = [&](std::size_t i, long lo = -1000, long hi = 1000) { return static_cast<int>(src.integer(t[i], lo, hi)); };
    auto C = [&](std::size_t i) { return static_cast<std::uint8_t>(src.integer(t[i], 0, 255)); };
    auto D = [&](std::size_t i) { return src.number(t[i]); };
    if (k == "picture") {
      need(2);
      Picture p;
      p.entry = I(1, 0, kEntries - 1);
      p.name = t[2];
      p.image = Image(kW, kH, 0);
      p.palette = Palette{};
      out.push_back(std::move(p));
      continue;
    }
    if (out.empty()) src.fail("'" + k + "' outside a picture");
    Picture& p = out.back();
    Image& img = p.image;
    if (palette_line(src, t, p.palette, nullptr)) continue;
    if (k == "keep") {
      for (std::size_t i = 1; i < t.size(); ++i) {
        const auto [a, b] = src.range(t[i], 0, 255);
        for (int c = a; c <= b; ++c) p.palette[c] = editor[c];
      }
    } else if (k == "gradient") {
      need(4);
      const int y0 = I(1, 0, kH - 1), y1 = I(2, 0, kH - 1);
      for (int y = y0; y <= y1; ++y) {
        const std::uint8_t c = static_cast<std::uint8_t>(ramp(C(3), C(4), double(y - y0) / (y1 - y0 + 1)));
        for (int x = 0; x < kW; ++x) img.at(x, y) = c;
      }
    } else if (k == "stars") {
      need(6);
      Rng rng(static_cast<std::uint32_t>(I(2, 0, 1 << 20)));
      const int y0 = I(3, 0, kH - 1), y1 = I(4, 0, kH - 1);
      const int c0 = C(5), c1 = C(6);
      for (int n = I(1, 0, 2000); n > 0; --n) {
        const int x = rng.below(kW), y = y0 + rng.below(y1 - y0 + 1);
        const int c = c0 + rng.below(c1 - c0 + 1);
        img.set(x, y, static_cast<std::uint8_t>(c));
        if (c == c1 && rng.below(3) == 0)
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) img.set(x + dx, y + dy, static_cast<std::uint8_t>(c0));
      }
    } else if (k == "glow") {
      need(6);
      const double cx = D(1), cy = D(2), rx = D(3), ry = D(4);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
          const double d = std::sqrt(u * u + v * v);
          if (d < 1) img.at(x, y) = static_cast<std::uint8_t>(ramp(C(5), C(6), std::pow(1 - d, 1.6)));
        }
    } else if (k == "tower") {
      need(6);
      const int x = I(1), top = I(2), bottom = I(3), w = I(4, 2, 40);
      for (int y = top; y <= bottom; ++y) {
        img.set(x, y, C(5));
        img.set(x + w - 1, y, C(6));
      }
      for (int y = top; y + w <= bottom; y += w) {
        line(img, x, y, x + w - 1, y + w - 1, C(6));
        line(img, x + w - 1, y, x, y + w - 1, C(6));
      }
    } else if (k == "lamps") {
      need(7);
      const int x = I(1), y = I(2), cols = I(3, 1, 20), rows = I(4, 1, 20);
      for (int yy = y - 1; yy <= y + rows * 3; ++yy)
        for (int xx = x - 1; xx <= x + cols * 4; ++xx) img.set(xx, yy, C(5));
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
          for (int dx = 0; dx < 3; ++dx) {
            img.set(x + c * 4 + dx, y + r * 3, C(7));
            img.set(x + c * 4 + dx, y + r * 3 + 1, dx == 1 ? C(7) : C(6));
          }
    } else if (k == "crowd") {
      need(11);
      const int x0 = I(1), y0 = I(2), x1 = I(3), y1 = I(4);
      Rng rng(static_cast<std::uint32_t>(I(5, 0, 1 << 20)));
      const int step = C(6), seat = C(7), h0 = C(8), h1 = C(9), s0 = C(10), s1 = C(11);
      for (int ty = y0; ty + 3 <= y1; ty += 4) {
        for (int x = x0; x <= x1; ++x) img.set(x, ty + 3, static_cast<std::uint8_t>(step));
        for (int x = x0 + rng.below(2); x + 1 <= x1; x += 2) {
          const bool someone = rng.below(100) < 82;
          const int head = h0 + rng.below(h1 - h0 + 1), shirt = s0 + rng.below(s1 - s0 + 1);
          for (int dx = 0; dx < 2; ++dx) {
            img.set(x + dx, ty, static_cast<std::uint8_t>(someone && dx == 0 ? head : seat));
            img.set(x + dx, ty + 1, static_cast<std::uint8_t>(someone ? shirt : seat));
            img.set(x + dx, ty + 2, static_cast<std::uint8_t>(someone ? shirt : seat));
          }
        }
      }
    } else if (k == "rect") {
      need(5);
      for (int y = I(2); y < I(2) + I(4); ++y)
        for (int x = I(1); x < I(1) + I(3); ++x) img.set(x, y, C(5));
    } else if (k == "boards") {
      if (t.size() < 6) src.fail("'boards Y0 Y1 PANEL CSEP C...'");
      const int y0 = I(1), y1 = I(2), panel = I(3, 4, 320);
      std::vector<std::uint8_t> cs;
      for (std::size_t i = 5; i < t.size(); ++i) cs.push_back(C(i));
      for (int x = 0; x < kW; ++x) {
        const int n = x / panel, px = x % panel;
        const std::uint8_t body = cs[n % cs.size()], logo = cs[(n + 1) % cs.size()];
        for (int y = y0; y <= y1; ++y) {
          std::uint8_t c = body;
          if (px == 0) c = C(4);
          else if ((y == (y0 + y1) / 2 || y == (y0 + y1) / 2 + 1) && px > 3 && px < panel - 3 && (px / 3) % 4 != 3) c = logo;
          img.at(x, y) = c;
        }
      }
    } else if (k == "pitch3d") {
      need(13);
      const int top = I(1, 0, kH - 1);
      const double horizon = D(2), camh = D(3), f = D(4), zfar = D(5), zc = D(6), stripe = D(7);
      const int cl0 = C(8), cl1 = C(9), cd0 = C(10), cd1 = C(11), cn0 = C(12), cn1 = C(13);
      const double fy = f / 1.2;  // display pixels stand 1.2 times taller than wide
      if (top <= horizon) src.fail("the grass starts below the horizon");
      const double znear = camh * fy / (kH - horizon);
      for (int y = top; y < kH; ++y) {
        const double z = camh * fy / (y + 0.5 - horizon);
        const double near = std::clamp((zfar - z) / (zfar - znear), 0.0, 1.0);
        for (int x = 0; x < kW; ++x) {
          const double wx = (x + 0.5 - kW / 2.0) * z / f;  // metres across
          const bool light = static_cast<int>(std::floor((wx + 1000 * stripe + stripe / 2) / stripe)) % 2 == 0;
          img.at(x, y) = static_cast<std::uint8_t>(light ? ramp(cl0, cl1, near) : ramp(cd0, cd1, near));
        }
      }
      // The markings of a 105 x 68 m pitch, its far touchline at zfar.
      auto plot = [&](double wx, double wz) {
        if (wz < znear) return;
        const int x = static_cast<int>(std::floor(kW / 2.0 + wx * f / wz));
        const int y = static_cast<int>(std::floor(horizon + camh * fy / wz));
        const double near = std::clamp((zfar - wz) / (zfar - znear), 0.0, 1.0);
        img.set(x, y, static_cast<std::uint8_t>(ramp(cn0, cn1, near)));
      };
      auto seg = [&](double ax, double az, double bx, double bz) {
        const int n = 4000;
        for (int i = 0; i <= n; ++i) plot(ax + (bx - ax) * i / n, az + (bz - az) * i / n);
      };
      auto circle = [&](double cx, double cz, double r, double a0, double a1) {
        const int n = 4000;
        for (int i = 0; i <= n; ++i) {
          const double a = (a0 + (a1 - a0) * i / n) * kPi / 180;
          plot(cx + r * std::cos(a), cz + r * std::sin(a));
        }
      };
      const double zn = zc - (zfar - zc);  // the near touchline
      seg(-52.5, zfar, 52.5, zfar);
      seg(-52.5, zn, 52.5, zn);
      seg(-52.5, zn, -52.5, zfar);
      seg(52.5, zn, 52.5, zfar);
      seg(0, zn, 0, zfar);
      circle(0, zc, 9.15, 0, 360);
      for (double s : {-1.0, 1.0}) {
        seg(s * 52.5, zc - 20.16, s * 36, zc - 20.16);
        seg(s * 36, zc - 20.16, s * 36, zc + 20.16);
        seg(s * 36, zc + 20.16, s * 52.5, zc + 20.16);
        seg(s * 52.5, zc - 9.16, s * 47, zc - 9.16);
        seg(s * 47, zc - 9.16, s * 47, zc + 9.16);
        seg(s * 47, zc + 9.16, s * 52.5, zc + 9.16);
      }
      for (double dx = -0.3; dx <= 0.3; dx += 0.1) seg(dx, zc - 0.25, dx, zc + 0.25);
    } else if (k == "stripes") {
      need(9);
      const int x0 = I(1), y0 = I(2), x1 = I(3), y1 = I(4), w = I(5, 1, 320);
      const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, rx = (x1 - x0) / 2.0 + 30, ry = (y1 - y0) / 2.0 + 30;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const double u = (x - cx) / rx, v = (y - cy) / ry;
          const double lit = 1 - std::min(1.0, std::sqrt(u * u + v * v));
          const bool light = ((x - x0) / w) % 2 == 0;
          img.at(x, y) = static_cast<std::uint8_t>(light ? ramp(C(6), C(7), lit) : ramp(C(8), C(9), lit));
        }
    } else if (k == "line") {
      need(5);
      line(img, I(1), I(2), I(3), I(4), C(5));
    } else if (k == "frame") {
      need(5);
      line(img, I(1), I(2), I(3), I(2), C(5));
      line(img, I(3), I(2), I(3), I(4), C(5));
      line(img, I(3), I(4), I(1), I(4), C(5));
      line(img, I(1), I(4), I(1), I(2), C(5));
    } else if (k == "arc") {
      need(7);
      const double cx = D(1), cy = D(2), rx = D(3), ry = D(4), a0 = D(5), a1 = D(6);
      for (int i = 0; i <= 2000; ++i) {
        const double a = (a0 + (a1 - a0) * i / 2000) * kPi / 180;
        img.set(static_cast<int>(std::lround(cx + rx * std::cos(a))), static_cast<int>(std::lround(cy + ry * std::sin(a))), C(7));
      }
    } else if (k == "disc") {
      need(5);
      ellipse_fill(img, D(1), D(2), D(3), D(4), C(5));
    } else if (k == "net") {
      need(7);
      const int x0 = I(1), y0 = I(2), x1 = I(3), y1 = I(4), step = I(5, 1, 100);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          img.set(x, y, ((x - x0) % step == 0 || (y - y0) % step == 0) ? C(7) : C(6));
    } else if (k == "ball") {
      need(7);
      const double cx = D(1), cy = D(2), r = D(3);
      const int c0 = C(5), c1 = C(6), patch = C(7);
      ellipse_fill(img, cx + r * 0.45, cy + r * 0.75, r * 1.05, r * 0.42, C(4));
      static const auto centres = patch_centres();
      const double ry = r / 1.2;
      for (int y = static_cast<int>(cy - ry) - 1; y <= cy + ry + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x) {
          const double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / ry;
          const double q = nx * nx + ny * ny;
          if (q > 1) continue;
          const double nz = std::sqrt(1 - q);
          double best = -1;
          for (const auto& c : centres) best = std::max(best, c[0] * nx + c[1] * ny + c[2] * nz);
          const double light = std::clamp(0.25 + 0.75 * (-0.5 * nx - 0.6 * ny + 0.62 * nz), 0.0, 1.0);
          if (best > 0.93) img.set(x, y, static_cast<std::uint8_t>(patch));
          else img.set(x, y, static_cast<std::uint8_t>(ramp(c0, c1, light)));
        }
    } else {
      src.fail("unknown keyword '" + k + "'");
    }
  }
  return out;
}

}  // namespace mk
