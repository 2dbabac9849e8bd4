// BUTTON: colour-cycling frames and fades, the button family, and the
// full-screen message box.
//
// The colour cycle: four palette indices (MOVCOL) of four phases each, a
// 16-pixel pattern along every line; the phase at a line's first pixel is
// MOVBEGIN and steps by SENS from pixel to pixel.  RECTMOV moves MOVBEGIN on
// by 3 per outline, so an outline drawn once a frame runs clockwise.
//
// Buttons are pictures only: a body (tinted by a palette shift over what
// lies beneath, or grey through GRAYMAP, or two solid halves), a frame
// whose colours change sides when pressed, and a caption in the current
// font.  They draw into BUFECRAN without clipping and leave COLOR and
// OFFSETPAL as they last set them.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "program/common.h"
#include "program/words.h"
#include "machine/vga.h"

namespace prog {

namespace {

#if WIDE_VECTORS
// n bytes (32 or more) of value c in 32-byte stores, all but the first and
// the last on 32-byte boundaries.  The background's bands are some 2 KB
// each, where memset spends as long getting started and finishing as
// filling.
__attribute__((target("avx2"))) void FILLWIDE(uchar* p, ulong n, uchar c) {
  const __m256i v = _mm256_set1_epi8(static_cast<char>(c));
  uchar* const end = p + n;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  uchar* q = reinterpret_cast<uchar*>((reinterpret_cast<std::uintptr_t>(p) + 32) & ~std::uintptr_t{31});
  for (; q + 128 <= end; q += 128) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(q), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 32), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 64), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 96), v);
  }
  for (; q + 32 <= end; q += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(q), v);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 32), v);
}
#endif

constexpr int ROWBYTES = machine::vga::kWidth;

// Offset of pixel (x, y) in BUFECRAN's segment: the frame buffer's own
// offset plus the pixel's place in the frame, modulo 64 KiB.
inline uint BUFECRANOFS(int x, int y) { return static_cast<uint>(FPOFF(BUFECRAN) + y * ROWBYTES + x); }

constexpr ulong SEGBYTES = 0x10000;

// n bytes (at most 64 KiB) of value c from offset o of the frame buffer's
// segment, wrapping at its end as LINEHORIZ's rows do.  Up to 16 bytes inside
// the segment go as two overlapping stores, without a call.
inline void FILLROW(uchar* fb, uint o, ulong n, uchar c) {
  if (n <= 16 && o + n <= SEGBYTES) {
    FILLSHORT(fb + o, static_cast<uint>(n), c);
    return;
  }
  const ulong first = n < SEGBYTES - o ? n : SEGBYTES - o;
#if WIDE_VECTORS
  if (first >= 256 && HAVEWIDE())
    FILLWIDE(fb + o, first, c);
  else
#endif
    std::memset(fb + o, c, first);
  if (n > first) std::memset(fb, c, n - first);
}

// A fade's next row colour: ct on, and one more (P = 1) or one less (P = -1)
// whenever the remainder rs carried in f passes dy.
template <int P>
inline uchar FADESTEP(uchar c, int& f, int ct, int rs, int dy) {
  c = static_cast<uchar>(c + ct);
  f += rs;
  if (P == 1 && f >= dy) {
    c = static_cast<uchar>(c + 1);
    f -= dy;
  }
  if (P == -1 && f <= dy) {
    c = static_cast<uchar>(c - 1);
    f += dy;
  }
  return c;
}

// FADINGRECT's short rows, in count blocks side by side, step bytes apart:
// rows 0 to dy of n (1 to 16) bytes from d, the first in colour c, each next
// one ct on and one more (P = 1) or one less (P = -1) whenever the remainder
// rs carried in f passes dy, each row's colour put in every block.  Returns
// the colour after the last row's step.
template <int P, uint N>
uchar FADESHORTSN(uchar* d, uint n, int dy, uchar c, int ct, int rs, int count, uint step) {
  int f = 0;
  for (int i = 0; i <= dy; ++i, d += ROWBYTES) {
    // FILLSHORT of each block, its stores chosen once for all rows (N: n is at least 8, 5 to 7, 4, or less).
    const std::uint64_t v = c * ONES;
    uchar* q = d;
    for (int b = 0; b < count; ++b, q += step) {
      if (N == 8) {
        STORE8(q, v);
        STORE8(q + n - 8, v);
      } else if (N == 4) {
        std::memcpy(q, &v, 4);
      } else if (N == 5) {
        std::memcpy(q, &v, 4);
        std::memcpy(q + n - 4, &v, 4);
      } else {
        FILLSHORT(q, n, c);
      }
    }
    c = FADESTEP<P>(c, f, ct, rs, dy);
  }
  return c;
}
template <int P>
uchar FADESHORTS(uchar* d, uint n, int dy, uchar c, int ct, int rs, int count, uint step) {
  if (n >= 8) return FADESHORTSN<P, 8>(d, n, dy, c, ct, rs, count, step);
  if (n > 4) return FADESHORTSN<P, 5>(d, n, dy, c, ct, rs, count, step);
  if (n == 4) return FADESHORTSN<P, 4>(d, n, dy, c, ct, rs, count, step);
  return FADESHORTSN<P, 0>(d, n, dy, c, ct, rs, count, step);
}

#if WIDE_VECTORS
// FADINGRECT's rows 0 to dy (dy > 0) of n bytes (n >= ROWBYTES) from p, when
// they join up, on processors with AVX-512BW.  Each row runs over the start
// of the next, which then covers it, so byte k from p ends in row
// k / ROWBYTES's colour (the last row's reaching its n bytes): the rows go
// as one run of 64-byte stores on 64-byte boundaries, the one where a row
// meets the next (at the same place in each, ROWBYTES being whole pieces)
// a blend of the two colours, the first and the last piece unaligned.
// Returns the colour after the last row's step.
static_assert(ROWBYTES % 64 == 0, "rows meet at the same place of a piece");
template <int P>
__attribute__((target("avx512bw"))) uchar FADEJOINED(uchar* p, ulong n, int dy, uchar c, int ct, int rs) {
  const uint a = static_cast<uint>(reinterpret_cast<std::uintptr_t>(p) & 63);
  const __mmask64 before = a ? ~__mmask64{0} >> (64 - a) : 0;  // a boundary piece's lanes of the row before
  int f = 0;
  __m512i v = _mm512_set1_epi8(static_cast<char>(c));
  _mm512_storeu_si512(p, v);
  uchar* q = p - a;  // the piece where the row begins
  for (int i = 0; i < dy; ++i, q += ROWBYTES) {
    for (int k = 64; k < ROWBYTES; k += 64) _mm512_store_si512(q + k, v);
    c = FADESTEP<P>(c, f, ct, rs, dy);
    const __m512i next = _mm512_set1_epi8(static_cast<char>(c));
    _mm512_store_si512(q + ROWBYTES, _mm512_mask_blend_epi8(before, next, v));
    v = next;
  }
  uchar* const end = p + ulong(dy) * ROWBYTES + n;
  for (q += 64; q + 64 <= end; q += 64) _mm512_store_si512(q, v);
  _mm512_storeu_si512(end - 64, v);
  return FADESTEP<P>(c, f, ct, rs, dy);
}

// FADESHORTSN's rows for blocks whose row lies within 64 bytes, on
// processors with AVX-512BW: each row one store masked to the blocks' bytes.
template <int P>
__attribute__((target("avx512bw"))) uchar FADEMASKED(uchar* d, std::uint64_t blocks, int dy, uchar c, int ct, int rs) {
  int f = 0;
  for (int i = 0; i <= dy; ++i, d += ROWBYTES) {
    _mm512_mask_storeu_epi8(d, blocks, _mm512_set1_epi8(static_cast<char>(c)));
    c = FADESTEP<P>(c, f, ct, rs, dy);
  }
  return c;
}
#endif

// One line of the colour cycle over the pixels at offsets o, o + step, ...
void CYCLE(uint o, uint step, int n) {
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  int phase = MOVBEGIN & 15;
  const int sens = SENS;
  for (int i = 0; i < n; ++i) {
    fb[o] = static_cast<uchar>(MOVCOL[phase / 4]);
    phase = (phase + sens + 16) & 15;
    o = static_cast<uint>(o + step);
  }
}

}  // namespace

// The load image: phase 0, no step, the colours 48, 64, 80 and 96; no grey
// map yet and grey button frames in colour 0.
void BUTTON_IMAGE() {
  MOVBEGIN = 0;
  SENS = 0;
  const schar cols[5] = {0x30, 0x40, 0x50, 0x60, 0};
  std::memcpy(MOVCOL, cols, sizeof cols);
  std::memset(GRAYMAP, 0, sizeof GRAYMAP);
  SHADOWUP = 0;
  SHADOWDOWN = 0;
}

// ---------------------------------------------------------------- colour cycle and fades

void LVERTMOV(sint x, sint y1, sint y2) {
  if (y2 < y1) return;
  CYCLE(BUFECRANOFS(x, y1), static_cast<uint>(ROWBYTES), y2 - y1 + 1);
}

void LHORIZMOV(sint x1, sint x2, sint y) {
  if (x2 < x1) return;
  CYCLE(BUFECRANOFS(x1, y), 1, x2 - x1 + 1);
}

// The outline in the cycle: the left and bottom sides with the phase
// rising, the right and top sides with it falling; then the next phase.
void RECTMOV(sint x1, sint y1, sint x2, sint y2) {
  SENS = 1;
  LVERTMOV(x1, y1, y2);
  LHORIZMOV(x1, x2, y2);
  SENS = -1;
  LVERTMOV(x2, y1, y2);
  LHORIZMOV(x1, x2, y1);
  MOVBEGIN = static_cast<sint>((MOVBEGIN + 3) & 15);
}

// FADINGRECT for count blocks, block b from x1 + b * step to x2 + b * step.
// Short rows of blocks that end within a screen row (so that no block meets
// another's next or last row), all inside the segment, are drawn row by row.
void FADINGBLOCKS(sint x1, sint y1, sint x2, sint y2, uchar col1, uchar col2, sint count, sint step) {
  const int dy = y2 - y1;
  const sint wd = static_cast<sint>(static_cast<uint>(x2) - static_cast<uint>(x1));
  const ulong n = static_cast<ulong>(wd < 0 ? -slong{wd} : slong{wd}) + 1;
  const uint o = BUFECRANOFS(wd < 0 ? x2 : x1, y1);
  const ulong span = count > 0 && step >= 0 ? ulong(count - 1) * ulong(step) + n : SEGBYTES;
  if (n <= 16 && dy > 0 && span <= ulong(ROWBYTES) && o + ulong(dy) * ROWBYTES + span <= SEGBYTES) {
    const int d = (col2 + 1) - col1;
    uchar* fb = SEGPTR(FPSEG(BUFECRAN)) + o;
#if WIDE_VECTORS
    if (span <= 64 && HAVEWIDEST()) {
      std::uint64_t blocks = 0;  // the bytes of a row of blocks
      for (sint b = 0; b < count; ++b) blocks |= ((std::uint64_t{1} << n) - 1) << (b * step);
      if (col2 > col1) COLOR = FADEMASKED<1>(fb, blocks, dy, col1, d / dy, d % dy);
      else COLOR = FADEMASKED<-1>(fb, blocks, dy, col1, d / dy, d % dy);
      return;
    }
#endif
    if (col2 > col1)
      COLOR = FADESHORTS<1>(fb, static_cast<uint>(n), dy, col1, d / dy, d % dy, count, static_cast<uint>(step));
    else
      COLOR = FADESHORTS<-1>(fb, static_cast<uint>(n), dy, col1, d / dy, d % dy, count, static_cast<uint>(step));
    return;
  }
  for (sint b = 0; b < count; ++b)
    FADINGRECT(static_cast<sint>(x1 + b * step), y1, static_cast<sint>(x2 + b * step), y2, col1, col2);
}

// Rows y1 to y2, from x1 to x2, in colours stepping from col1 towards col2
// without a division in the row loop: ct whole steps per row and a
// remainder rs carried in f.  A rising fade ends on col2 + 1.  A single
// row (y2 = y1) has no steps to spread and is drawn in col1.
//
// Each row is the row LINEHORIZ draws (COLOR is the row's colour), filled
// here in place: a short one (a block of a rating bar) in a store or two.
// Rows a screen row long or longer reach the next one's start, so a run of
// them in one colour (a band of the background) is one fill.
void FADINGRECT(sint x1, sint y1, sint x2, sint y2, uchar col1, uchar col2) {
  const int dy = y2 - y1;
  COLOR = col1;
  if (dy == 0) {
    LINEHORIZ(static_cast<uint>(x1), static_cast<uint>(x2), static_cast<uint>(y1));
    return;
  }
  const int p = col2 > col1 ? 1 : -1;
  const int d = (col2 + 1) - col1;
  const int ct = d / dy;
  const int rs = d % dy;
  int f = 0;
  // LINEHORIZ's bytes: n of them from the left end, each row ROWBYTES on.
  const sint wd = static_cast<sint>(static_cast<uint>(x2) - static_cast<uint>(x1));
  const ulong n = static_cast<ulong>(wd < 0 ? -slong{wd} : slong{wd}) + 1;
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  uint o = BUFECRANOFS(wd < 0 ? x2 : x1, y1);
  uchar c = COLOR;
  // The colour of the next row.
  const auto step = [&] { c = p == 1 ? FADESTEP<1>(c, f, ct, rs, dy) : FADESTEP<-1>(c, f, ct, rs, dy); };
  if (n <= 16 && dy > 0 && o + ulong(dy) * ROWBYTES + n <= SEGBYTES) {
    // Short rows, all inside the segment (the blocks of a rating bar): the
    // steps' direction and the row's stores chosen once, not on every row.
    if (p == 1) c = FADESHORTS<1>(fb + o, static_cast<uint>(n), dy, c, ct, rs, 1, 0);
    else c = FADESHORTS<-1>(fb + o, static_cast<uint>(n), dy, c, ct, rs, 1, 0);
  } else if (n < static_cast<ulong>(ROWBYTES)) {
    for (int i = y1; i <= y2; ++i, o = static_cast<uint>(o + ROWBYTES)) {
      FILLROW(fb, o, n, c);
      step();
    }
#if WIDE_VECTORS
  } else if (dy > 0 && o + ulong(dy) * ROWBYTES + n <= SEGBYTES && HAVEWIDEST()) {
    // Rows that join up, none over the segment's end (the background).
    if (p == 1) c = FADEJOINED<1>(fb + o, n, dy, c, ct, rs);
    else c = FADEJOINED<-1>(fb + o, n, dy, c, ct, rs);
#endif
  } else if (ct == 0) {
    // Rows that join up, the colour moving only on the remainder's carry (a
    // background's gentle fade): each band of one colour counted in a loop
    // of its own and filled at once, no longer than the segment.
    const int maxrows = static_cast<int>((SEGBYTES - n) / ROWBYTES) + 1;
    for (int i = y1; i <= y2;) {
      const int last = std::min(int{y2}, i + maxrows - 1);
      const uchar bandc = c;
      int k = i;
      if (p == 1) {
        for (;;) {
          ++k;
          f += rs;
          if (f >= dy) {
            c = static_cast<uchar>(c + 1);
            f -= dy;
            break;
          }
          if (k > last) break;
        }
      } else {
        for (;;) {
          ++k;
          f += rs;
          if (f <= dy) {
            c = static_cast<uchar>(c - 1);
            f += dy;
            break;
          }
          if (k > last) break;
        }
      }
      FILLROW(fb, o, n + ulong(k - i - 1) * ROWBYTES, bandc);
      o = static_cast<uint>(o + ulong(k - i) * ROWBYTES);
      i = k;
    }
  } else {
    // Rows that join up: each band of one colour in one fill, no longer than the segment.
    for (int i = y1; i <= y2;) {
      const uint band = o;
      const uchar bandc = c;
      ulong bandn = n;
      for (;;) {
        ++i;
        o = static_cast<uint>(o + ROWBYTES);
        step();
        if (i > y2 || c != bandc || bandn + ROWBYTES > SEGBYTES) break;
        bandn += ROWBYTES;
      }
      FILLROW(fb, band, bandn, bandc);
    }
  }
  COLOR = c;
}

// ---------------------------------------------------------------- grey bodies

// graymap[i] = lightgray + (darkgray - lightgray) * (r + g + b) / 192 for
// the entries firstcol to lastcol: black gives lightgray, full white comes
// within one step of darkgray.
void BUILDGRAYMAP(FARP p, FARP graymap, sint lightgray, sint darkgray, sint firstcol, sint lastcol) {
  const uchar* pal = SEGPTR(FPSEG(p));
  uchar* map = SEGPTR(FPSEG(graymap));
  const slong ng = slong{darkgray} - lightgray;
  for (int i = firstcol; i <= lastcol; ++i) {
    const uint e = static_cast<uint>(FPOFF(p) + 3 * i);
    const slong s = pal[e] + pal[static_cast<uint>(e + 1)] + pal[static_cast<uint>(e + 2)];
    map[static_cast<uint>(FPOFF(graymap) + i)] = static_cast<uchar>(lightgray + ng * s / 192);
  }
}

// Every body pixel becomes its grey, OFFSETPAL further on.
void GRAYRECT(sint x1, sint y1, sint x2, sint y2) {
  if (x2 <= x1 || y2 <= y1) return;
  uchar tab[256];
  for (int v = 0; v < 256; ++v) tab[v] = static_cast<uchar>(GRAYMAP[v] + OFFSETPAL);
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  const int w = x2 - x1;
  for (int y = y1; y < y2; ++y) {
    uint o = BUFECRANOFS(x1, y);
    if (o + w <= 0x10000) {
      uchar* d = fb + o;
      for (int i = 0; i < w; ++i) d[i] = tab[d[i]];
    } else {
      for (int i = 0; i < w; ++i, ++o) fb[o] = tab[fb[o]];
    }
  }
}

// The frame of a button: `lt` on the left and top sides, `rb` on the right
// and bottom ones.
static void FRAME(sint x1, sint y1, sint x2, sint y2, uchar lt, uchar rb) {
  COLOR = lt;
  LINEVERT(static_cast<uint>(x1), static_cast<uint>(y1), static_cast<uint>(y2));
  LINEHORIZ(static_cast<uint>(x1), static_cast<uint>(x2), static_cast<uint>(y1));
  COLOR = rb;
  LINEVERT(static_cast<uint>(x2), static_cast<uint>(y2), static_cast<uint>(y1));
  LINEHORIZ(static_cast<uint>(x2), static_cast<uint>(x1), static_cast<uint>(y2));
}

void GRAYBUTTON(sint x1, sint y1, sint x2, sint y2, sint down) {
  OFFSETPAL = down ? 16 : 0;
  GRAYRECT(x1, y1, x2, y2);
  if (down)
    FRAME(x1, y1, x2, y2, static_cast<uchar>(SHADOWDOWN), static_cast<uchar>(SHADOWUP));
  else
    FRAME(x1, y1, x2, y2, static_cast<uchar>(SHADOWUP), static_cast<uchar>(SHADOWDOWN));
}

// ---------------------------------------------------------------- tinted and captioned buttons

// The body moves palshift entries on wherever the bytes at the start of
// TRANSFER, read as rows of the body's width, are not 0 (in the editor
// TRANSFER is the frame buffer itself).  Frame 160 over 152 when up,
// swapped when pressed.
void SHADOWBUTTON(sint x1, sint y1, sint x2, sint y2, sint palshift, sint down) {
  if (x2 > x1 && y2 > y1) {
    const BITMAP mask = {static_cast<sint>(x2 - x1), static_cast<sint>(y2 - y1), TRANSFER};
    UPUT(static_cast<uint>(x1), static_cast<uint>(y1), &mask, static_cast<uchar>(palshift));
  }
  if (down)
    FRAME(x1, y1, x2, y2, 0x98, 0xA0);
  else
    FRAME(x1, y1, x2, y2, 0xA0, 0x98);
}

void TEXTBUTTON(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt) {
  CAPTIONBUTTON(x1, y1, x2, y2, palshift, txtshift, down, txt, 0);
}

// The caption centred, one pixel further right and down when pressed.
void CAPTIONBUTTON(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt,
                   sint hotkey) {
  const int w = GETTEXTEXTENT(txt);
  int px = (x2 - x1 - w) / 2;
  int py = (y2 - y1 - CRTF.y) / 2;
  if (down) {
    ++px;
    ++py;
  }
  SHADOWBUTTON(x1, y1, x2, y2, palshift, down);
  OFFSETPAL = static_cast<uchar>(txtshift);
  DRAWTEXT(static_cast<sint>(x1 + px), static_cast<sint>(y1 + py), txt, hotkey);
}

// A grey button with its caption 5 pixels in from the left (6 when pressed).
void MENUBUTTON(sint x1, sint y1, sint x2, sint y2, sint txtshift, sint down, CHARFP txt) {
  const int px = down ? 6 : 5;
  const int py = (y2 - y1 - CRTF.y) / 2 + (down ? 2 : 1);
  GRAYBUTTON(x1, y1, x2, y2, down);
  OFFSETPAL = static_cast<uchar>(txtshift);
  TEXTXY(static_cast<sint>(x1 + px), static_cast<sint>(y1 + py), txt);
}

// Two solid halves under a bevel of 32, 33 and 34 (light outside on the
// top and left, dark outside on the bottom and right); never pressed.
void BLUEBUTTON(sint x1, sint y1, sint x2, sint y2, sint back1, sint back2, CHARFP txt) {
  const int w = GETTEXTEXTENT(txt);
  const int px = (x2 - x1 - w) / 2;
  const int py = (y2 - y1 - CRTF.y) / 2;
  if (x2 > x1 && y2 > y1) {
    const uint half = static_cast<uint>((x2 - x1) / 2);
    const uint dy = static_cast<uint>(y2 - y1);
    RECTANGLE(static_cast<uint>(x1), static_cast<uint>(y1), half, dy, static_cast<uchar>(back1));
    RECTANGLE(static_cast<uint>((x1 + x2) / 2), static_cast<uint>(y1), half, dy, static_cast<uchar>(back2));
  }
  struct BEVEL {
    uchar col;
    bool horiz;
    int a, b, c;  // LINEHORIZ(a, b, c) or LINEVERT(a, b, c)
  };
  const BEVEL lines[12] = {
      {32, true, x1, x2, y1},          {32, false, x1, y1, y2},
      {32, true, x1, x2, y2 - 2},      {32, false, x2 - 2, y1, y2},
      {33, true, x1 + 1, x2 - 1, y1 + 1}, {33, false, x1 + 1, y1 + 1, y2},
      {33, true, x1 + 1, x2 - 1, y2 - 1}, {33, false, x2 - 1, y1, y2},
      {34, true, x1 + 2, x2, y1 + 2},  {34, false, x1 + 2, y1 + 2, y2},
      {34, true, x1, x2, y2},          {34, false, x2, y1, y2},
  };
  for (const BEVEL& l : lines) {
    COLOR = l.col;
    if (l.horiz)
      LINEHORIZ(static_cast<uint>(l.a), static_cast<uint>(l.b), static_cast<uint>(l.c));
    else
      LINEVERT(static_cast<uint>(l.a), static_cast<uint>(l.b), static_cast<uint>(l.c));
  }
  OFFSETPAL = 0;
  TEXTXY(static_cast<sint>(x1 + px), static_cast<sint>(y1 + py), txt);
}

// ---------------------------------------------------------------- message box

// The message, one line per carriage return, in FONT2 in a grey box 250
// pixels wide centred on the picture of archive entry fundal; the frame is
// presented with the picture's palette and, when asked, a key is waited
// for and thrown away.
void MESSAGEBOX(sint fundal, CHARFP txt, sint wait) {
  LOADSCREEN(fundal);
  BUILDGRAYMAP(PALETTE, FP(GRAYMAP), 32, 47, 0, 255);
  int lines = 1;
  const uchar* seg = SEGPTR(FPSEG(txt));
  for (uint o = FPOFF(txt); seg[o] != 0; o = static_cast<uint>(o + 1))
    if (seg[o] == '\r') ++lines;
  SETFONT(FONT2);
  const int boxh = lines * CRTF.y + 40;
  const int top = (200 - boxh) / 2;
  GRAYBUTTON(35, static_cast<sint>(top), 285, static_cast<sint>((boxh + 200) / 2), 0);
  OFFSETPAL = 151;
  TEXTXY(50, static_cast<sint>(top + 15), txt);
  FAST_TRANSFER();
  if (wait) GETKEY1();
}

}  // namespace prog
