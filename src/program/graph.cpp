// GRAPH: frame buffer, palette and presentation, blitters, lines and fills,
// and the module's further effects: the BIOS font and its message box, the
// pattern-filled trapezoid, row resampling and palette entry swaps.
//
// Everything here draws into a 65536-byte frame buffer (BUFECRAN, or display
// memory at A000h for CLEAR and PIXEL) laid out as 320 x 200 bytes, pixel
// (x, y) at y * 320 + x.  Nothing is clipped: offsets are 16-bit and wrap
// inside the buffer, so a pixel off the screen still lands in the same
// 64 KiB and never outside it.  Each routine resolves its segments once and
// then works with 16-bit offsets; rows that do not cross the end of their
// segment go over in one block.
//
// The bulk copies and fills would run with interrupts disabled on the real
// machine; the machine here runs no interrupt handler in between, so there
// is nothing to disable.
#include <bit>
#include <cstdint>
#include <cstring>

#include "machine/bios.h"
#include "machine/vga.h"
#include "program/common.h"
#include "program/words.h"

namespace prog {

namespace {

constexpr uint ROWBYTES = machine::vga::kWidth;
constexpr ulong SEGBYTES = 0x10000;

constexpr uint ROMCHARS = 128;  // the ROM font has shapes for codes 0..127 only

constexpr uint DAC_WRITE_INDEX = machine::vga::kDacWriteIndex;
constexpr uint DAC_DATA = machine::vga::kDacData;
constexpr uint INPUT_STATUS = machine::vga::kInputStatus;
constexpr uchar RETRACE_BIT = machine::vga::kRetraceBit;

// Index of pixel (x, y) within a frame, counted from the frame's first byte
// (add the frame buffer's own offset to address it), modulo 64 KiB.
inline uint PIXELINDEX(uint x, uint y) { return static_cast<uint>(y * ROWBYTES + x); }

// n bytes of value c from offset o of a segment, wrapping at its end.
inline void FILLWRAP(uchar* seg, uint o, ulong n, uchar c) {
  const ulong first = n < SEGBYTES - o ? n : SEGBYTES - o;
  std::memset(seg + o, c, first);
  if (n > first) std::memset(seg, c, n - first);
}

// Walks an image of w x h bytes (read straight through from offset s of
// segment img) over the frame buffer from offset o of segment fb, one row
// of the frame for each image row, and hands op each frame byte with the
// image byte that lands on it, in the order the image is read.
template <class OP>
inline void WALK(uchar* fb, uint o, const uchar* img, uint s, uint w, uint h, OP op) {
  for (uint row = 0; row < h; ++row) {
    if (o + ulong{w} <= SEGBYTES && s + ulong{w} <= SEGBYTES) {
      uchar* d = fb + o;
      const uchar* p = img + s;
      for (uint i = 0; i < w; ++i) op(d[i], p[i]);
    } else {
      uint od = o, os = s;
      for (uint i = 0; i < w; ++i) op(fb[od++], img[os++]);
    }
    o = static_cast<uint>(o + ROWBYTES);
    s = static_cast<uint>(s + w);
  }
}

// The mirrored walk: each row runs from offset o leftwards.
template <class OP>
inline void WALKMIRROR(uchar* fb, uint o, const uchar* img, uint s, uint w, uint h, OP op) {
  for (uint row = 0; row < h; ++row) {
    uint od = o;
    for (uint i = 0; i < w; ++i) op(fb[od--], img[s++]);
    o = static_cast<uint>(o + ROWBYTES);
  }
}

// Eight pixels as one 64-bit vector of bytes (lane i the byte at p + i), so
// that a row of up to eight pixels is worked on in one piece.
typedef uchar PIX8 __attribute__((vector_size(8)));
// FFh in the lanes below n, 0 in the others (n from 1 to 8).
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


// A row of 1 to 64 bytes copied in place as memmove copies it (every byte
// read before any is written), in pieces of 16, 8, 4, 2 and 1 bytes, the
// last piece overlapping the one before: a flag's row costs no call.
struct PIECE16 {
  uchar b[16];
};
inline void COPYSHORT(uchar* d, const uchar* p, uint n) {
  if (n >= 16) {
    // Pieces at 0, 16 and 32 as far as they fit, and one that ends the row.
    PIECE16 a, b, c, e;
    std::memcpy(&a, p, 16);
    if (n > 32) std::memcpy(&b, p + 16, 16);
    if (n > 48) std::memcpy(&c, p + 32, 16);
    std::memcpy(&e, p + n - 16, 16);
    std::memcpy(d, &a, 16);
    if (n > 32) std::memcpy(d + 16, &b, 16);
    if (n > 48) std::memcpy(d + 32, &c, 16);
    std::memcpy(d + n - 16, &e, 16);
  } else if (n >= 8) {
    const std::uint64_t a = LOAD8(p), b = LOAD8(p + n - 8);
    STORE8(d, a);
    STORE8(d + n - 8, b);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else if (n > 0) {
    const uchar a = p[0], b = p[n / 2], c = p[n - 1];
    d[0] = a;
    d[n / 2] = b;
    d[n - 1] = c;
  }
}

#if WIDE_VECTORS
// h rows of w bytes (33 to 64) from p (rows ps apart) to d (rows ds apart),
// each in a 32-byte piece and one that ends on the row's end, both read
// before either is written.  The second piece is 16 bytes for rows of up to
// 48 (a flag's 42), so that it less often crosses into another cache line.
__attribute__((target("avx2"))) void COPYROWS32(uchar* d, uint ds, const uchar* p, uint ps, uint w, uint h) {
  if (w <= 48) {
    for (uint row = 0; row < h; ++row, d += ds, p += ps) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + w - 16));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w - 16), b);
    }
    return;
  }
  for (uint row = 0; row < h; ++row, d += ds, p += ps) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + w - 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + w - 32), b);
  }
}
#endif

}  // namespace

// The drawing state as the load image holds it: drawing goes straight to
// display memory, lines in colour 43, no palette pending.
void GRAPH_IMAGE() {
  BUFECRAN = FARPTR(machine::vga::kDisplaySegment, 0);
  PALETTE = 0;
  COLOR = 0x2B;
  OFFSETPAL = 0;
  TEXTCOLOR = 0;
  REVERSE = 0;
  EVIT = 0;
  MDLCRT = 0;
  PTCRT = 0;
  FRAMECLOCK = 0;
  BMP = BITMAP{0, 0, 0};
  TRANSFER = 0;
  WHERE = 0;
}

// ---------------------------------------------------------------- the display

void INITVGA() {
  machine::bios::set_video_mode(machine::bios::kVgaMode);
  COLOR = 0x49;
}

// Colour 0 over display memory: 32767 words, all 64000 visible pixels.
void CLEAR() {
  std::memset(SEGPTR(machine::vga::kDisplaySegment), 0, 65534);
}

// Waits for the start of the next vertical retrace: a retrace already in
// progress is let pass first.
void VBL() {
  while (machine::vga::in(INPUT_STATUS) & RETRACE_BIT) {
  }
  while (!(machine::vga::in(INPUT_STATUS) & RETRACE_BIT)) {
  }
  FRAMECLOCK = FRAMECLOCK + 1;
}

void GETPALETTE(FARP PAL) { machine::bios::read_dac_block(0, 256, PAL); }

// All 256 entries to the DAC, starting at index 0; the DAC steps on by itself.
void SETPALETTE(FARP PAL) {
  const uchar* seg = SEGPTR(FPSEG(PAL));
  uint o = FPOFF(PAL);
  machine::vga::out(DAC_WRITE_INDEX, 0);
  for (int i = 0; i < machine::vga::kDacBytes; ++i) machine::vga::out(DAC_DATA, seg[o++]);
}

// 8-bit PCX palette values to the DAC's 6 bits, in place.
void PCXPALETTE(FARP P) {
  uchar* seg = SEGPTR(FPSEG(P));
  uint o = FPOFF(P);
  for (int i = 0; i < machine::vga::kDacBytes; ++i, ++o) seg[o] = static_cast<uchar>(seg[o] >> 2);
}

void SETPCXPALETTE(FARP P) {
  PCXPALETTE(P);
  SETPALETTE(P);
}


// Shows TRANSFER: at the start of a retrace the whole 64 KiB go to display
// memory, then the pending palette, if any, goes to the DAC, once.
void FAST_TRANSFER() {
  VBL();
  uchar* screen = SEGPTR(machine::vga::kDisplaySegment);
  const uchar* src = SEGPTR(FPSEG(TRANSFER));
  const uint o = FPOFF(TRANSFER);
  std::memmove(screen, src + o, SEGBYTES - o);
  if (o != 0) std::memmove(screen + (SEGBYTES - o), src, o);
  if (PALETTE != 0) {
    SETPALETTE(PALETTE);
    PALETTE = 0;
  }
}

// ---------------------------------------------------------------- blitters

// PUT and GET: every byte of the image's rectangle, each row as one block
// where neither side crosses the end of its segment.
static void COPYROWS(uint WX, uint WY, const BITMAP* CE, bool toframe) {
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  uchar* img = SEGPTR(FPSEG(CE->px));
  const uint w = static_cast<uint>(CE->x), h = static_cast<uint>(CE->y);
  uint o = static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(WX, WY));
  uint s = FPOFF(CE->px);
  if (h != 0 && w <= 64 && o + (ulong{h} - 1) * ROWBYTES + w <= SEGBYTES && s + ulong{h} * w <= SEGBYTES) {
    // Every row inside both segments: a flag, a saved name field.
    uchar* d = fb + o;
    uchar* p = img + s;
#if WIDE_VECTORS
    if (w > 32 && HAVEWIDE()) {
      if (toframe) COPYROWS32(d, ROWBYTES, p, w, w, h);
      else COPYROWS32(p, w, d, ROWBYTES, w, h);
      return;
    }
#endif
    for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w) {
      if (toframe) COPYSHORT(d, p, w);
      else COPYSHORT(p, d, w);
    }
    return;
  }
  for (uint row = 0; row < h; ++row) {
    if (o + ulong{w} <= SEGBYTES && s + ulong{w} <= SEGBYTES) {
      if (w <= 64) {
        if (toframe) COPYSHORT(fb + o, img + s, w);
        else COPYSHORT(img + s, fb + o, w);
      } else {
        if (toframe) std::memmove(fb + o, img + s, w);
        else std::memmove(img + s, fb + o, w);
      }
    } else {
      uint od = o, os = s;
      for (uint i = 0; i < w; ++i, ++od, ++os) {
        if (toframe) fb[od] = img[os];
        else img[os] = fb[od];
      }
    }
    o = static_cast<uint>(o + ROWBYTES);
    s = static_cast<uint>(s + w);
  }
}

void PUT(uint WX, uint WY, const BITMAP* CE) { COPYROWS(WX, WY, CE, true); }

void GET(uint WX, uint WY, const BITMAP* CE) { COPYROWS(WX, WY, CE, false); }

// Colour 0 is transparent; every other pixel is drawn OFFSETPAL further on.
// Rows go over eight pixels at a time as one masked blend (SBLEND).  An
// image with a row whose eight-byte pieces would cross the end of either
// segment goes pixel by pixel, wrapping as the offsets do; so does an image
// that lies in the frame buffer's segment, where a piece read ahead could
// miss pixels a row has just drawn.
void SPUT(uint WX, uint WY, const BITMAP* CE) {
  const uchar ofs = OFFSETPAL;
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  const uchar* img = SEGPTR(FPSEG(CE->px));
  const uint w = static_cast<uint>(CE->x), h = static_cast<uint>(CE->y);
  uint o = static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(WX, WY));
  uint s = FPOFF(CE->px);
  if (w == 0 || h == 0) return;
  const ulong fblin = ulong{FPSEG(BUFECRAN)} * 16, imglin = ulong{FPSEG(CE->px)} * 16 + s;
  if (w <= 8) {  // a glyph: one piece a row; text is mostly drawn with no offset
    const ulong last = ulong{h} - 1;
    if (o + last * ROWBYTES + 8 <= SEGBYTES && s + last * w + 8 <= SEGBYTES &&
        APART(fblin, SEGBYTES, imglin, ulong{w} * h)) {
      uchar* d = fb + o;
      const uchar* p = img + s;
      const PIX8 lanes = LANES8(w);
      if (ofs == 0)
        for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w) SBLEND(d, p, lanes, 0);
      else
        for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w) SBLEND(d, p, lanes, ofs);
      return;
    }
  }
  const ulong reach = (ulong{w} + 7) & ~ulong{7};  // the bytes of a row's pieces
  if (w > 8 && o + (ulong{h} - 1) * ROWBYTES + reach <= SEGBYTES && s + (ulong{h} - 1) * w + reach <= SEGBYTES &&
      APART(fblin, SEGBYTES, imglin, ulong{w} * h)) {
    uchar* d = fb + o;
    const uchar* p = img + s;
    const PIX8 all = LANES8(8), last = LANES8(w - static_cast<uint>(reach - 8));  // a row's last piece
    for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w)
      for (ulong i = 0; i < w; i += 8) SBLEND(d + i, p + i, i + 8 < w ? all : last, ofs);
    return;
  }
  for (uint row = 0; row < h; ++row) {
    uint od = o, os = s;
    for (uint i = 0; i < w; ++i, ++od, ++os)
      if (img[os] != 0) fb[od] = static_cast<uchar>(img[os] + ofs);
    o = static_cast<uint>(o + ROWBYTES);
    s = static_cast<uint>(s + w);
  }
}

// Colour 0 is transparent, and so is every frame pixel whose colour is on
// the protected list at EVIT (a count byte, then that many colours).
void SELPUT(uint WX, uint WY, const BITMAP* CE) {
  bool prot[256] = {};
  {
    const uchar* seg = SEGPTR(FPSEG(EVIT));
    uint o = FPOFF(EVIT);
    const uint n = seg[o++];
    for (uint i = 0; i < n; ++i) prot[seg[o++]] = true;
  }
  WALK(SEGPTR(FPSEG(BUFECRAN)), static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(WX, WY)),
       SEGPTR(FPSEG(CE->px)), FPOFF(CE->px), static_cast<uint>(CE->x), static_cast<uint>(CE->y),
       [&prot](uchar& d, uchar s) { d = s && !prot[d] ? s : d; });
}

// As SPUT; while REVERSE is set each row is mirrored within the same columns.
void APUT(uint X, uint Y, const BITMAP* BM) {
  const uchar ofs = OFFSETPAL;
  const auto op = [ofs](uchar& d, uchar s) { d = s ? static_cast<uchar>(s + ofs) : d; };
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  const uchar* img = SEGPTR(FPSEG(BM->px));
  const uint w = static_cast<uint>(BM->x), h = static_cast<uint>(BM->y);
  const uint o = static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(X, Y));
  if (REVERSE == 0)
    WALK(fb, o, img, FPOFF(BM->px), w, h, op);
  else
    WALKMIRROR(fb, static_cast<uint>(o + w - 1), img, FPOFF(BM->px), w, h, op);
}

// 32 bytes as one vector (two of 16 where the processor has no wider ones).
typedef uchar PIX32 __attribute__((vector_size(32)));

// The image as a mask: frame pixels under its non-zero bytes move OFSET on.
// A mask apart from the frame buffer, every row inside both segments, goes
// a row at a time in pieces of 32 bytes (32-byte vectors where the
// processor has AVX2).
#if WIDE_VECTORS
__attribute__((target_clones("avx2", "default")))
#endif
static void UPUTROWS(uchar* __restrict d, const uchar* __restrict p, uint w, uint h, uchar OFSET) {
  if (w < 32) {
    for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w)
      for (uint i = 0; i < w; ++i) d[i] = static_cast<uchar>(d[i] + (p[i] != 0 ? OFSET : 0));
    return;
  }
  // Rows of 32 or more: pieces of 32 from the left, and the row's last 32
  // bytes as one more piece instead of a byte loop over the rest.  That
  // piece is worked out before any of the row is written, so the bytes it
  // shares with the others come out moved on once, as theirs do.
  const std::size_t t = std::size_t{w} - 32;  // indices of full width: no 16-bit sums in the loop
  for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w) {
    PIX32 tm, td;
    std::memcpy(&tm, p + t, 32);
    std::memcpy(&td, d + t, 32);
    const PIX32 tail = td + (reinterpret_cast<PIX32>(tm != 0) & OFSET);
    for (std::size_t i = 0; i <= t; i += 32) {
      PIX32 m, v;
      std::memcpy(&m, p + i, 32);
      std::memcpy(&v, d + i, 32);
      v += reinterpret_cast<PIX32>(m != 0) & OFSET;
      std::memcpy(d + i, &v, 32);
    }
    std::memcpy(d + t, &tail, 32);
  }
}

#if WIDE_VECTORS
// UPUTROWS for rows of 64 or more on processors with AVX-512BW: pieces of 64
// bytes, each moved on under its mask bytes' lanes in one masked add, the
// row's last 64 bytes worked out first as UPUTROWS does with its 32.
__attribute__((target("avx512bw"))) static void UPUTROWS64(uchar* __restrict d, const uchar* __restrict p, uint w,
                                                           uint h, uchar OFSET) {
  const __m512i ofs = _mm512_set1_epi8(static_cast<char>(OFSET));
  const std::size_t t = std::size_t{w} - 64;
  for (uint row = 0; row < h; ++row, d += ROWBYTES, p += w) {
    const __m512i tm = _mm512_loadu_si512(p + t), td = _mm512_loadu_si512(d + t);
    const __m512i tail = _mm512_mask_add_epi8(td, _mm512_test_epi8_mask(tm, tm), td, ofs);
    for (std::size_t i = 0; i < t; i += 64) {
      const __m512i m = _mm512_loadu_si512(p + i), v = _mm512_loadu_si512(d + i);
      _mm512_storeu_si512(d + i, _mm512_mask_add_epi8(v, _mm512_test_epi8_mask(m, m), v, ofs));
    }
    _mm512_storeu_si512(d + t, tail);
  }
}
#endif

void UPUT(uint X, uint Y, const BITMAP* BEMP, uchar OFSET) {
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  const uchar* img = SEGPTR(FPSEG(BEMP->px));
  const uint w = static_cast<uint>(BEMP->x), h = static_cast<uint>(BEMP->y);
  const uint o = static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(X, Y));
  const uint s = FPOFF(BEMP->px);
  // The editor's buttons take their mask from the top of the very frame they
  // are drawn in: what matters is that no pixel the mask moves on is read
  // as mask afterwards, which holds when the rows drawn and the mask share no byte.
  const ulong span = (ulong{h} - 1) * ROWBYTES + w;
  if (w != 0 && h != 0 && o + span <= SEGBYTES && s + ulong{h} * w <= SEGBYTES &&
      APART(ulong{FPSEG(BUFECRAN)} * 16 + o, span, ulong{FPSEG(BEMP->px)} * 16 + s, ulong{w} * h)) {
#if WIDE_VECTORS
    if (w >= 64 && HAVEWIDEST()) {
      UPUTROWS64(fb + o, img + s, w, h, OFSET);
      return;
    }
#endif
    UPUTROWS(fb + o, img + s, w, h, OFSET);
    return;
  }
  WALK(fb, o, img, s, w, h, [OFSET](uchar& d, uchar m) { d = static_cast<uchar>(m ? d + OFSET : d); });
}

// ---------------------------------------------------------------- lines and fills

// Exclusive or with COLOR, on display memory whatever BUFECRAN says.
void PIXEL(uint PX, uint PY) {
  SEGPTR(machine::vga::kDisplaySegment)[PIXELINDEX(PX, PY)] ^= COLOR;
}

// Bresenham, left to right, every pixel combined with COLOR by exclusive
// or.  A mainly horizontal line leaves out its right-hand end point; a
// mainly vertical one (and a single point) has both.
void LINE(uint X1, uint Y1, uint X2, uint Y2) {
  if (static_cast<sint>(X2 - X1) < 0) {
    const uint tx = X1, ty = Y1;
    X1 = X2;
    Y1 = Y2;
    X2 = tx;
    Y2 = ty;
  }
  const uint dx = static_cast<uint>(X2 - X1);
  const sint ddy = static_cast<sint>(Y2 - Y1);
  const uint dy = static_cast<uint>(ddy < 0 ? -ddy : ddy);
  const uint sy = ddy < 0 ? static_cast<uint>(-ROWBYTES) : ROWBYTES;  // row step, fixed
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  const uchar c = COLOR;
  uint o = static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(X1, Y1));
  if (dx > dy) {
    slong e = -slong{dx};
    for (uint i = 0; i < dx; ++i) {
      fb[o] ^= c;
      o = static_cast<uint>(o + 1);
      e += dy;
      if (e >= 0) {
        o = static_cast<uint>(o + sy);
        e -= dx;
      }
    }
  } else {
    slong e = -slong{dy};
    for (ulong i = 0; i <= dy; ++i) {
      fb[o] ^= c;
      o = static_cast<uint>(o + sy);
      e += dx;
      if (e >= 0) {
        o = static_cast<uint>(o + 1);
        e -= dy;
      }
    }
  }
}

// The outline from four LINEs: top, right, bottom, left.  The corners of
// the smaller column get combined twice and so keep their value.
void RECT(uint X1, uint Y1, uint X2, uint Y2, uchar COL) {
  COLOR = COL;
  LINE(X1, Y1, X2, Y1);
  LINE(X2, Y1, X2, Y2);
  LINE(X2, Y2, X1, Y2);
  LINE(X1, Y1, X1, Y2);
}

// DY2 + 1 rows of COL from (X1, Y1), each DX2 + 1 columns rounded down to
// whole 16-bit units (an odd count loses its last column).
void RECTANGLE(uint X1, uint Y1, uint DX2, uint DY2, uchar COL) {
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  const ulong n = ulong{static_cast<uint>(DX2 + 1) / 2u} * 2u;
  const uint rows = static_cast<uint>(DY2 + 1);
  uint o = static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(X1, Y1));
  for (uint row = 0; row < rows; ++row) {
    FILLWRAP(fb, o, n, COL);
    o = static_cast<uint>(o + ROWBYTES);
  }
}

// Column X from row Y1 to row Y2, both included, in COLOR.
void LINEVERT(uint X, uint Y1, uint Y2) {
  const sint d = static_cast<sint>(Y2 - Y1);
  const ulong n = static_cast<ulong>(d < 0 ? -slong{d} : slong{d}) + 1;
  const uint step = d < 0 ? static_cast<uint>(-ROWBYTES) : ROWBYTES;
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  const uchar c = COLOR;
  uint o = static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(X, Y1));
  // A column that does not wrap: its bytes from the top one down, with no
  // 16-bit offset to carry from pixel to pixel.
  const slong span = slong(n - 1) * ROWBYTES;
  const slong top = d < 0 ? slong{o} - span : slong{o};
  if (top >= 0 && top + span < slong{SEGBYTES}) {
    uchar* p = fb + top;
    for (ulong i = 0; i < n; ++i) p[i * ROWBYTES] = c;
    return;
  }
  for (ulong i = 0; i < n; ++i) {
    fb[o] = c;
    o = static_cast<uint>(o + step);
  }
}

// Row Y from column X1 to column X2, both included, in COLOR.
void LINEHORIZ(uint X1, uint X2, uint Y) {
  const sint d = static_cast<sint>(X2 - X1);
  const ulong n = static_cast<ulong>(d < 0 ? -slong{d} : slong{d}) + 1;
  const uint left = d < 0 ? X2 : X1;  // the same bytes, filled from their left end
  uchar* fb = SEGPTR(FPSEG(BUFECRAN));
  const uint o = static_cast<uint>(FPOFF(BUFECRAN) + PIXELINDEX(left, Y));
  if (n <= 16 && o + n <= SEGBYTES) FILLSHORT(fb + o, static_cast<uint>(n), COLOR);
  else FILLWRAP(fb, o, n, COLOR);
}

// ---------------------------------------------------------------- effects

// Character NR of the BIOS ROM font as an 8 x 8 image: TEXTCOLOR for ink,
// 0 elsewhere.  The ROM holds no shapes beyond code 127; what lies behind
// its table is not a character, so such a code comes out blank.
void GETLETTER(uint NR, BITMAP* WHER) {
  WHER->x = 8;
  WHER->y = 8;
  uchar* dst = SEGPTR(FPSEG(WHER->px));
  uint o = FPOFF(WHER->px);
  const uchar* rom = SEGPTR(FPSEG(machine::bios::kRomFont));
  const uchar ink = TEXTCOLOR;
  for (uint r = 0; r < 8; ++r) {
    const uchar b = NR < ROMCHARS ? rom[static_cast<uint>(FPOFF(machine::bios::kRomFont) + 8 * NR + r)] : 0;
    for (uint c = 0; c < 8; ++c, o = static_cast<uint>(o + 1)) dst[o] = (b & (0x80u >> c)) ? ink : 0;
  }
}

// A box of colour 2 around one of colour 10, straight onto the display, and
// the text in the ROM font from (60, 60): characters from the blank to "z"
// are drawn 8 columns apart, any other byte starts a line 10 rows further
// down.  Nothing wraps at the box's edge.  The shapes go through the first
// 64 bytes of WHERE.  Returns at once.
void MESSAGEBOX1(CHARFP STRIN) {
  TEXTCOLOR = 16;
  const FARP saved = BUFECRAN;
  BUFECRAN = FARPTR(machine::vga::kDisplaySegment, 0);
  VBL();
  RECTANGLE(50, 30, 220, 140, 2);
  RECTANGLE(55, 35, 210, 130, 10);
  BMP = BITMAP{8, 8, WHERE};
  uint x = 60, y = 60;
  const uchar* seg = SEGPTR(FPSEG(STRIN));
  for (uint o = FPOFF(STRIN); seg[o] != 0; o = static_cast<uint>(o + 1)) {
    const uchar c = seg[o];
    if (c >= ' ' && c <= 'z') {
      GETLETTER(c, &BMP);
      SPUT(x, y, &BMP);
      x = static_cast<uint>(x + 8);
    } else {
      x = 60;
      y = static_cast<uint>(y + 10);
    }
  }
  BUFECRAN = saved;
}

// The trapezoid of the four corners at PTCRT (top left, top right, bottom
// right, bottom left; the top row is corner 0's, the bottom row corner 3's),
// filled on the display with the 8 x 8 pattern at MDLCRT anchored at corner
// 0.  Each side moves by a whole part and a remainder per row, the
// remainder carried in an error term so that the row loop divides nothing.
// An upside-down trapezoid draws nothing, and so does a row whose sides
// have met or crossed.
void TRAPEZMODEL() {
  const POINT* pt = reinterpret_cast<const POINT*>(HOSTPTR(PTCRT));
  uchar pat[64];
  {
    const uchar* seg = SEGPTR(FPSEG(MDLCRT));
    for (uint i = 0; i < 64; ++i) pat[i] = seg[static_cast<uint>(FPOFF(MDLCRT) + i)];
  }
  const uint X1 = pt[0].PCTX, X2 = pt[1].PCTX, Y = pt[0].PCTY;
  const sint DY = static_cast<sint>(pt[3].PCTY - Y);
  if (DY < 0) return;
  const slong rows = slong{DY} + 1;

  const sint d1 = static_cast<sint>(pt[3].PCTX - pt[0].PCTX);
  const slong P1 = d1 > 0 ? 1 : -1;
  const slong DX1 = (d1 < 0 ? -slong{d1} : slong{d1}) + 1;
  const sint d2 = static_cast<sint>(pt[2].PCTX - pt[1].PCTX);
  const slong P2 = d2 > 0 ? 1 : -1;
  const slong DX2 = (d2 < 0 ? -slong{d2} : slong{d2}) + 1;
  const slong C1 = DX1 / rows, R1 = DX1 % rows;
  const slong C2 = DX2 / rows, R2 = DX2 % rows;
  slong F1 = -slong{DY}, F2 = -slong{DY};

  uchar* screen = SEGPTR(machine::vga::kDisplaySegment);
  slong L = X1, R = X2;
  for (slong r = 0; r < rows; ++r) {
    const uint row = PIXELINDEX(0, static_cast<uint>(Y + r));
    const uchar* prow = pat + 8 * (r & 7);
    for (slong x = L; x < R; ++x)
      screen[static_cast<uint>(row + x)] = prow[static_cast<uint>(x - X1) & 7];
    L += P1 * C1;
    R += P2 * C2;
    F1 += R1;
    F2 += R2;
    if (F1 >= 0) {
      L += P1;
      F1 -= DY;
    }
    if (F2 >= 0) {
      R += P2;
      F2 -= DY;
    }
  }
}

// The step table that spreads NS source pixels over ND destination pixels:
// each step NS div ND or one more, the longer ones at the end of each run,
// all of them adding up to NS.
void GENMAP(uint NS, uint ND, FARP MAP) {
  if (ND == 0) return;
  const uint q = NS / ND, r = NS % ND;
  slong e = -slong{ND};
  uchar* seg = SEGPTR(FPSEG(MAP));
  uint o = FPOFF(MAP);
  for (uint i = 0; i < ND; ++i, o = static_cast<uint>(o + 1)) {
    uchar step = static_cast<uchar>(q);
    e += r;
    if (e >= 0) {
      ++step;
      e -= ND;
    }
    seg[o] = step;
  }
}

// ND destination pixels, each the source pixel that the steps before it
// lead to.  A count of 0 writes nothing.
void FILL(FARP S, FARP D, FARP MAP, uint ND) {
  const uchar* src = SEGPTR(FPSEG(S));
  uchar* dst = SEGPTR(FPSEG(D));
  const uchar* map = SEGPTR(FPSEG(MAP));
  uint p = FPOFF(S), d = FPOFF(D), m = FPOFF(MAP);
  for (uint i = 0; i < ND; ++i) {
    dst[d] = src[p];
    p = static_cast<uint>(p + map[m]);
    d = static_cast<uint>(d + 1);
    m = static_cast<uint>(m + 1);
  }
}

// Exchanges two entries of a palette in memory; the DAC sees it with the
// next upload.  An entry number beyond the 256 of a palette changes nothing:
// it would name bytes that are not the palette's.
void SWAPPAL(FARP PAL, uint C1, uint C2) {
  if (C1 >= 256 || C2 >= 256) return;
  uchar* seg = SEGPTR(FPSEG(PAL));
  const uint a = static_cast<uint>(FPOFF(PAL) + 3 * C1), b = static_cast<uint>(FPOFF(PAL) + 3 * C2);
  uchar ea[3], eb[3];
  for (uint i = 0; i < 3; ++i) {
    ea[i] = seg[static_cast<uint>(a + i)];
    eb[i] = seg[static_cast<uint>(b + i)];
  }
  for (uint i = 0; i < 3; ++i) {
    seg[static_cast<uint>(b + i)] = ea[i];
    seg[static_cast<uint>(a + i)] = eb[i];
  }
}

// 255 when a key is waiting, 0 when not; nothing is read.
sint KBHIT() { return KBHIT1(); }

}  // namespace prog
