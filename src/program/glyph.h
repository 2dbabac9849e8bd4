// A glyph (an image of up to eight pixels a row) drawn as SPUT draws it,
// one row as one masked blend of 64-bit byte vectors, for SPUT itself and
// for the text loop, which draws its glyphs without a call each.
#pragma once

#include <cstring>

#include "machine/vga.h"
#include "program/common.h"

namespace prog {

// Eight pixels as one 64-bit vector of bytes (lane i the byte at p + i), so
// that a row of up to eight pixels is worked on in one piece.
typedef uchar PIX8 __attribute__((vector_size(8)));

// FFh in the lanes below n, 0 in the others (n from 0 to 8).
inline PIX8 LANES8(uint n) {
  static constexpr PIX8 lanes[9] = {
      {0, 0, 0, 0, 0, 0, 0, 0},         {0xFF, 0, 0, 0, 0, 0, 0, 0},
      {0xFF, 0xFF, 0, 0, 0, 0, 0, 0},   {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0},
      {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  return lanes[n];
}

// SPUT's rule on the pixels of `lanes` in one masked blend: where the image
// byte is not 0 the frame byte becomes it plus ofs (modulo 256), elsewhere
// and beyond the lanes it is written back as it was.
inline void SBLEND(uchar* d, const uchar* p, PIX8 lanes, uchar ofs) {
  PIX8 px, old;
  std::memcpy(&px, p, 8);
  std::memcpy(&old, d, 8);
  const PIX8 q = px & lanes;
  const PIX8 kept = reinterpret_cast<PIX8>(q == 0);
  // With no offset the drawn bytes are the image bytes, and q is 0 where kept.
  const PIX8 out = ofs == 0 ? (old & kept) | q : (old & kept) | ((q + ofs) & ~kept);
  std::memcpy(d, &out, 8);
}

// True when the linear ranges [a, a + n) and [b, b + m) have no byte in common.
inline bool APART(ulong a, ulong n, ulong b, ulong m) { return a + n <= b || b + m <= a; }

// SPUT of an image of 1 to 8 pixels a row at offset o of the frame's
// segment fb (linear address fblin), pixels OFS further on: done, and true,
// when every row's eight-byte piece lies inside both segments and the image
// apart from the frame's segment (so no row drawn changes a pixel read
// later); false, with nothing drawn, when not.
inline bool SPUTGLYPH(uchar* fb, uint o, ulong fblin, const BITMAP* g, uchar ofs) {
  constexpr uint ROWBYTES = machine::vga::kWidth;
  constexpr ulong SEGBYTES = 0x10000;
  const uint w = static_cast<uint>(g->x), h = static_cast<uint>(g->y);
  const uint s = FPOFF(g->px);
  if (w == 0 || w > 8 || h == 0) return false;
  const ulong last = ulong{h} - 1;
  if (o + last * ROWBYTES + 8 > SEGBYTES || s + last * w + 8 > SEGBYTES ||
      !APART(fblin, SEGBYTES, ulong{FPSEG(g->px)} * 16 + s, ulong{w} * h))
    return false;
  uchar* d = fb + o;
  const uchar* p = SEGPTR(FPSEG(g->px)) + s;
  const PIX8 lanes = LANES8(w);
  // Text is mostly drawn with no offset.
  if (ofs == 0)
    for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w) SBLEND(d, p, lanes, 0);
  else
    for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w) SBLEND(d, p, lanes, ofs);
  return true;
}

}  // namespace prog
