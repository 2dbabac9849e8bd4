// TEXT: bitmap fonts cut from archive sheets, and text drawing and measuring.
//
// A font sheet is a PCX image whose decoded pixels are nrc cells of x by y
// bytes, one after another.  Loading cleans each cell (the sheet's two
// background colours become transparent) and trims it on the right to its
// visible pixels, so that drawing a character is one masked copy (SPUT).
#include <algorithm>
#include <cstring>

#include "program/common.h"
#include "program/words.h"

namespace prog {

// Fills a translation table: every code the blank glyph, the digits 0..9.
static void BLANKTAB(uchar* t) {
  for (int c = 0; c < 256; ++c) t[c] = BLANKGLYPH;
  for (int c = 0; c < 10; ++c) t['0' + c] = (uchar)c;
}

void TEXT_IMAGE() {
  uchar* t;

  CRTF = FONT{};

  // FONT1: capitals, small letters and the German letters.
  t = TABMICCHAR;
  BLANKTAB(t);
  for (int c = 0; c < 26; ++c) t['A' + c] = (uchar)(11 + c);
  for (int c = 0; c < 26; ++c) t['a' + c] = (uchar)(37 + c);
  t[0x27] = 63;  // '
  t[0xE0] = 64;  // alpha
  t[0xE1] = 65;  // sharp s
  t[0x2D] = 66;  // -
  t[0x2E] = 67;  // .
  t[0xA7] = 67;  // masculine ordinal, drawn as the dot
  t[0x5C] = 68;  // backslash
  t[0x84] = 69;  // a umlaut
  t[0x8E] = 70;  // A umlaut
  t[0x94] = 71;  // o umlaut
  t[0x99] = 72;  // O umlaut
  t[0x81] = 73;  // u umlaut
  t[0x9A] = 74;  // U umlaut
  t[0xA2] = 75;  // o acute
  t[0x3A] = 76;  // :
  t[0x2C] = 77;  // ,
  t[0x21] = 78;  // !
  t[0x3F] = 79;  // ?
  t[0x28] = 80;  // (
  t[0x29] = 81;  // )
  t[0x2F] = 82;  // /
  t[0x2B] = 83;  // +
  t[0x3D] = 84;  // =
  t[0x25] = 85;  // %
  t[0x3C] = 86;  // <
  t[0x3E] = 87;  // >

  // FONT2: small letters share the capitals' glyphs.
  t = TABCOMIXCHAR;
  BLANKTAB(t);
  for (int c = 0; c < 26; ++c) t['A' + c] = t['a' + c] = (uchar)(11 + c);
  t[0x27] = 37;  // '
  t[0xE1] = 38;  // sharp s
  t[0x2D] = 39;  // -
  t[0xA7] = 40;  // masculine ordinal
  t[0x2B] = 41;  // +
  t[0x2E] = 42;  // .
  t[0x5C] = 43;  // backslash
  t[0x3A] = 44;  // :
  t[0x84] = t[0x8E] = 45;  // a, A umlaut
  t[0x94] = t[0x99] = 46;  // o, O umlaut
  t[0x81] = t[0x9A] = 47;  // u, U umlaut
  t[0x8F] = 48;  // A ring
  t[0xA2] = 49;  // o acute
  t[0x2C] = 50;  // ,
  t[0x21] = 51;  // !
  t[0x3F] = 52;  // ?
  t[0x28] = 53;  // (
  t[0x29] = 54;  // )
  t[0x2F] = 55;  // /
  t[0x3D] = 56;  // =
  t[0x25] = 57;  // %

  // FONT3: capitals, small letters and the German letters.
  t = TABHERALDCHAR;
  BLANKTAB(t);
  for (int c = 0; c < 26; ++c) t['A' + c] = (uchar)(11 + c);
  for (int c = 0; c < 26; ++c) t['a' + c] = (uchar)(56 + c);
  t[0x26] = 37;  // &
  t[0x27] = 38;  // '
  t[0xA7] = 39;  // masculine ordinal
  t[0x2D] = 40;  // -
  t[0xE1] = 41;  // sharp s
  t[0x84] = t[0x8E] = 42;  // a, A umlaut
  t[0x94] = t[0x99] = 43;  // o, O umlaut
  t[0x81] = t[0x9A] = 44;  // u, U umlaut
  t[0x2E] = 45;  // .
  t[0x3A] = 46;  // :
  t[0x2C] = 47;  // ,
  t[0x21] = 48;  // !
  t[0x3F] = 49;  // ?
  t[0x28] = 50;  // (
  t[0x29] = 51;  // )
  t[0x2F] = 52;  // /
  t[0x2B] = 53;  // +
  t[0x3D] = 54;  // =
  t[0x25] = 55;  // %
}

// ---------------------------------------------------------------- loading

// Cuts a font of nrc glyphs in cells of x by y pixels from the sheet in
// archive entry `file`; ev2 and ev1 are the sheet's background colours.
// The font costs three blocks: the record, the glyph array, the pixels.
FARP INITFONT(sint file, sint ev2, sint ev1, sint nrc, sint x, sint y, FARP tabxlat) {
  const slong cell = (slong)x * y;
  const slong room = (nrc + 1) * cell;  // a spare cell takes the decoder's extra byte
  FARP f = DOSALLOC(sizeof(FONT));
  FARP glyphs = DOSALLOC((slong)nrc * sizeof(BITMAP));
  FARP px = DOSALLOC(room);
  if (!f || !glyphs || !px) FATALERROR(LIT("Not enough memory for  fonts"));
  FONT* font = (FONT*)HOSTPTR(f);
  font->font = glyphs;
  font->fontpx = px;

  LOADPCX(file, px, room);

  BITMAP* g = (BITMAP*)HOSTPTR(glyphs);
  for (sint i = 0; i < nrc; ++i) {
    g[i].x = x;
    g[i].y = y;
    g[i].px = FPADD(px, i * cell);
    CHARCUT(&g[i], (schar)ev1, (schar)ev2);
  }
  g[BLANKGLYPH].x = (sint)(x / 2);

  font->x = x;
  font->y = y;
  font->tabchar = tabxlat;
  return f;
}

// Makes 0, ev1 and ev2 transparent and trims the glyph on its right to its
// rightmost visible column, packing the rows to the new width.  A glyph with
// nothing visible beyond column 0 keeps its width.
void CHARCUT(BITMAP* ch, schar ev1, schar ev2) {
  const uint w = (uint)ch->x;
  const uint h = (uint)ch->y;
  uchar* seg = SEGPTR(FPSEG(ch->px));
  const uint base = FPOFF(ch->px);
  const uchar b1 = (uchar)ev1, b2 = (uchar)ev2;

  uint r = 0;
  uint o = base;
  for (uint k = 0; k < h; ++k) {
    for (uint j = 0; j < w; ++j, o = (uint)(o + 1)) {
      uchar p = seg[o];
      if (p == 0 || p == b1 || p == b2) {
        seg[o] = 0;
      } else if (j > r) {
        r = j;
      }
    }
  }
  if (r == 0) return;

  const uint nw = r + 1;
  for (uint k = 0; k < h; ++k) {
    uint from = (uint)(base + k * w);
    uint to = (uint)(base + k * nw);
    for (uint j = 0; j < nw; ++j) seg[(uint)(to + j)] = seg[(uint)(from + j)];
  }
  ch->x = (sint)nw;
}

void DOWNLOADFONT(FARP f) {
  FONT* font = (FONT*)HOSTPTR(f);
  DOSFREE(font->font);
  DOSFREE(font->fontpx);
  DOSFREE(f);
}

// ---------------------------------------------------------------- the current font

void SETFONT(FARP f) {
  MEMCPY(FP(&CRTF), f, sizeof(FONT));
}

uint GETFONTMETRICS() {
  return (uint)(((uchar)CRTF.y << 8) | (uchar)CRTF.x);
}

sint MAPCHAR(uchar c) {
  return SEGPTR(FPSEG(CRTF.tabchar))[(uint)(FPOFF(CRTF.tabchar) + c)];
}

// ---------------------------------------------------------------- measuring and drawing

// The width of s as one line: every character counts with its glyph's
// width, carriage returns and hot-key markers included.
sint GETTEXTEXTENT(CHARFP s) {
  const uchar* seg = SEGPTR(FPSEG(s));
  const BITMAP* glyph = (const BITMAP*)HOSTPTR(CRTF.font);
  sint w = 0;
  for (uint off = FPOFF(s); seg[off] != 0; off = (uint)(off + 1)) w = (sint)(w + glyph[MAPCHAR(seg[off])].x);
  return w;
}

// The hot-key letter's palette shift.
static const uchar HOTKEYPAL = 251;

namespace {

constexpr uint MAXLINEROWS = 16;         // glyphs up to this tall
constexpr uint LINEWIDTH = 312;          // a line no wider than this
constexpr uint LINESTRIDE = LINEWIDTH + 40;  // a row of the line, and the zeros behind it
constexpr uint PIECE = 32;
static_assert(LINESTRIDE % PIECE == 0, "the row of offsets is filled in whole pieces");

// 32 pixels as one vector (two of 16 where the processor has no wider ones).
typedef uchar PIX32 __attribute__((vector_size(32)));

}  // namespace

// The rows of a composed line (h of them, LINESTRIDE apart, n pieces of 32
// each) over the frame from d: where a byte of the line is not 0 the frame
// byte becomes it plus its offset (ofsrow's byte in its column, or keep for
// all), elsewhere it stays.
#if WIDE_VECTORS
__attribute__((target_clones("avx2", "default")))
#endif
static void PUTLINE(uchar* d, const uchar* rows, const uchar* ofsrow, uint h, uint n, bool mixed, uchar keep) {
  PIX32 all = {};
  all += keep;
  const std::size_t bytes = std::size_t{n} * PIECE;
  for (uint r = 0; r < h; ++r, d += 320, rows += LINESTRIDE)
    for (std::size_t i = 0; i < bytes; i += PIECE) {
      PIX32 v, f, a = all;
      std::memcpy(&v, rows + i, PIECE);
      std::memcpy(&f, d + i, PIECE);
      if (mixed) std::memcpy(&a, ofsrow + i, PIECE);
      const PIX32 kept = reinterpret_cast<PIX32>(v == 0);
      const PIX32 out = (f & kept) | ((v + a) & ~kept);
      std::memcpy(d + i, &out, PIECE);
    }
}

#if WIDE_VECTORS
// PUTLINE on processors with AVX-512BW: the pieces of 32 two at a time as one
// of 64, an odd last one as the lower half of one; each a store of the
// line's bytes plus their offsets into the lanes where the line's byte is
// not 0 (the frame's other bytes are not written at all).
__attribute__((target("avx512bw"))) static void PUTLINE64(uchar* d, const uchar* rows, const uchar* ofsrow, uint h,
                                                          uint n, bool mixed, uchar keep) {
  const __m512i all = _mm512_set1_epi8(static_cast<char>(keep));
  const std::size_t bytes = std::size_t{n} * PIECE;
  const __mmask64 half = n % 2 ? 0xFFFFFFFFu : ~__mmask64{0};  // the lanes of the last 64-byte piece
  for (uint r = 0; r < h; ++r, d += 320, rows += LINESTRIDE)
    for (std::size_t i = 0; i < bytes; i += 64) {
      const __mmask64 lanes = i + 64 <= bytes ? ~__mmask64{0} : half;
      const __m512i v = _mm512_maskz_loadu_epi8(lanes, rows + i);
      const __m512i a = mixed ? _mm512_maskz_loadu_epi8(lanes, ofsrow + i) : all;
      _mm512_mask_storeu_epi8(d + i, _mm512_test_epi8_mask(v, v), _mm512_add_epi8(v, a));
    }
}
#endif

// The row of offsets all `keep`, in pieces of 32 (a string fill costs more
// to start than these few stores).
static void FILLOFFSETS(uchar* ofsrow, uchar keep) {
  PIX32 all = {};
  all += keep;
  for (std::size_t i = 0; i < LINESTRIDE; i += PIECE) std::memcpy(ofsrow + i, &all, PIECE);
}

// DRAWTEXT of a line without carriage returns, in FONT glyphs of up to 8
// pixels a row and all of one height: the glyphs' rows are put side by side
// in a buffer of the line's own, and each row of the line then goes over the
// frame in pieces of 32 pixels, as SPUT would leave it glyph after glyph
// (the glyphs' columns do not overlap).  The line is drawn only once all of
// it has been read, so the text, the character table, the glyphs and the
// globals must all lie apart from the frame's segment, and the line's rows
// inside the frame's.  The glyphs' rows are read eight bytes at a time, from
// offsets lo to lo + span of segment gseg: DRAWLINE chooses that range, on
// the side of the frame where the first glyph lies, and LINEROWS<H> reads
// the line in glyphs of H rows.  Both return false, with nothing written,
// when they cannot.
template <uint H>
static bool LINEROWS(sint x, sint y, CHARFP text, uchar marker, uchar HOTKEYPAL, uint gseg, ulong lo, ulong span) {
  constexpr ulong SEGBYTES = 0x10000;
  constexpr ulong ROWBYTES = 320;
  const ulong fblin = ulong{FPSEG(BUFECRAN)} * 16;
  const uchar* seg = SEGPTR(FPSEG(text));
  const BITMAP* glyph = (const BITMAP*)HOSTPTR(CRTF.font);
  const uchar* tab = SEGPTR(FPSEG(CRTF.tabchar)) + FPOFF(CRTF.tabchar);
  const uchar* gpx = SEGPTR(gseg) + lo;
  const ulong gfrom = (ulong{gseg} << 16) + lo;  // the far pointer to the range's first byte
  const uchar keep = OFFSETPAL;
  alignas(32) uchar rows[H * LINESTRIDE];
  alignas(32) uchar ofsrow[LINESTRIDE];  // written once some glyph has another offset than the rest
  bool mixed = false;
  std::size_t wd = 0;
  const ulong first = FPOFF(text);
  const uchar* t = seg + first;
  const uchar* const tend = seg + (SEGBYTES - 1);
  for (;; ++t) {
    // wd at most LINEWIDTH: this glyph's eight bytes a row fit, and so do the zeros behind the line.
    if (t >= tend || wd > LINEWIDTH) return false;
    uchar c = *t;
    if (c <= 13) {
      if (c == 0) break;
      if (c == 13) return false;
    } else if (c == marker) {
      c = *++t;
      if (c == 0) break;
      if (HOTKEYPAL != keep) {  // the glyph's columns take the other offset
        if (!mixed) FILLOFFSETS(ofsrow, keep);
        mixed = true;
        std::memset(ofsrow + wd, HOTKEYPAL, std::min<std::size_t>((uint)glyph[tab[c]].x, 8));
      }
    }
    const BITMAP* g = &glyph[tab[c]];
    // Width and height in one word: above 8 unless the height is H and the width at most 8.
    const ulong wh = ulong{(uint)g->x} | ulong{(uint)g->y} << 16;
    const std::size_t s = (ulong)(g->px - gfrom);  // above span unless in gseg within the range
    if ((wh ^ ulong{H} << 16) > 8 || s > span) return false;
    // Eight bytes a row (those beyond the glyph's width are covered by the next glyph's or by the
    // zeros behind the line), row r from b[r % 4] + r / 4 * 4 w: a few sums serve all rows.
    const std::size_t w = (uint)g->x;
    const uchar* p = gpx + s;
    const uchar* const b[4] = {p, p + w, p + 2 * w, p + 3 * w};
    uchar* q = rows + wd;
    for (uint r = 0; r < H; ++r) std::memcpy(q + r * LINESTRIDE, b[r % 4] + r / 4 * (4 * w), 8);
    wd += w;
  }
  if (wd > LINEWIDTH) return false;
  const ulong off = (ulong)(t - seg);
  if (!APART(fblin, SEGBYTES, ulong{FPSEG(text)} * 16 + first, off - first + 1)) return false;
  const ulong pieces = (wd + PIECE - 1) / PIECE;
  const ulong o = (uint)(FPOFF(BUFECRAN) + (uint)y * ROWBYTES + (uint)x);  // wrapping as the pixels' offsets do
  if (o + (H - 1) * ROWBYTES + pieces * PIECE > SEGBYTES) return false;
  for (uint r = 0; r < H; ++r) std::memset(rows + r * LINESTRIDE + wd, 0, PIECE);
#if WIDE_VECTORS
  if (HAVEWIDEST()) {
    PUTLINE64(SEGPTR(FPSEG(BUFECRAN)) + o, rows, ofsrow, H, (uint)pieces, mixed, keep);
    return true;
  }
#endif
  PUTLINE(SEGPTR(FPSEG(BUFECRAN)) + o, rows, ofsrow, H, (uint)pieces, mixed, keep);
  return true;
}

static bool DRAWLINE(sint x, sint y, CHARFP text, sint hotkey, uchar HOTKEYPAL) {
  constexpr ulong SEGBYTES = 0x10000;
  typedef bool LINEPROC(sint, sint, CHARFP, uchar, uchar, uint, ulong, ulong);
  static LINEPROC* const BYHEIGHT[MAXLINEROWS] = {
      LINEROWS<1>,  LINEROWS<2>,  LINEROWS<3>,  LINEROWS<4>,  LINEROWS<5>,  LINEROWS<6>,
      LINEROWS<7>,  LINEROWS<8>,  LINEROWS<9>,  LINEROWS<10>, LINEROWS<11>, LINEROWS<12>,
      LINEROWS<13>, LINEROWS<14>, LINEROWS<15>, LINEROWS<16>};
  const ulong fblin = ulong{FPSEG(BUFECRAN)} * 16;
  const uint tabofs = FPOFF(CRTF.tabchar);
  const ulong fontlin = ulong{FPSEG(CRTF.font)} * 16 + FPOFF(CRTF.font);
  if (!APART(fblin, SEGBYTES, ulong{DSREG} * 16, sizeof(DGROUP)) || tabofs + 256ul > SEGBYTES ||
      !APART(fblin, SEGBYTES, ulong{FPSEG(CRTF.tabchar)} * 16 + tabofs, 256) ||
      !APART(fblin, SEGBYTES, fontlin, 256 * sizeof(BITMAP)))
    return false;
  const uchar* seg = SEGPTR(FPSEG(text));
  const uint first = FPOFF(text);
  if (first >= SEGBYTES - 1) return false;
  uchar c = seg[first];
  if (c == 13) return false;
  if (hotkey && c == '_') c = seg[first + 1];
  if (c == 0) return true;  // nothing to draw (an empty line)
  const BITMAP* g = &((const BITMAP*)HOSTPTR(CRTF.font))[SEGPTR(FPSEG(CRTF.tabchar))[tabofs + c]];
  if (g->y <= 0 || g->y > (sint)MAXLINEROWS) return false;
  // The glyph's segment from lo to hi + rows, rows inside the segment and all below or all above the frame.
  const ulong rows = 8ul * (uint)g->y, glin = ulong{FPSEG(g->px)} * 16, s = FPOFF(g->px);
  ulong lo = 0, hi = SEGBYTES - rows;
  if (glin + s + rows <= fblin)
    hi = std::min(hi, fblin - rows - glin);
  else if (glin + s >= fblin + SEGBYTES)
    lo = fblin + SEGBYTES > glin ? fblin + SEGBYTES - glin : 0;
  else
    return false;
  if (lo > hi) return false;
  return BYHEIGHT[g->y - 1](x, y, text, hotkey ? (uchar)'_' : 0, HOTKEYPAL, FPSEG(g->px), lo, hi - lo);
}

// Draws text with its first glyph's top-left corner at (x, y); a carriage
// return starts a new line CRTF.y + 2 rows further down.  With `hotkey`, a
// "_" is not drawn and the character after it is drawn as a glyph (whatever
// it is) with OFFSETPAL HOTKEYPAL; a marker with nothing after it ends the
// text.
void DRAWTEXT(sint x, sint y, CHARFP text, sint hotkey) {
  if (DRAWLINE(x, y, text, hotkey, HOTKEYPAL)) return;
  const uchar* seg = SEGPTR(FPSEG(text));
  const BITMAP* glyph = (const BITMAP*)HOSTPTR(CRTF.font);
  const uchar* tab = SEGPTR(FPSEG(CRTF.tabchar));  // MAPCHAR's table, looked up once
  const uint tabofs = FPOFF(CRTF.tabchar);
  const uchar keep = OFFSETPAL;
  sint px = x, py = y;
  for (uint off = FPOFF(text); seg[off] != 0; off = (uint)(off + 1)) {
    uchar c = seg[off];
    if (c == 13) {
      px = x;
      py = (sint)(py + CRTF.y + 2);
      continue;
    }
    if (hotkey && c == '_') {
      off = (uint)(off + 1);
      c = seg[off];
      if (c == 0) break;
      OFFSETPAL = HOTKEYPAL;
    }
    const BITMAP* g = &glyph[tab[(uint)(tabofs + c)]];
    SPUT((uint)px, (uint)py, g);
    px = (sint)(px + g->x);
    OFFSETPAL = keep;
  }
}

void TEXTXY(sint x, sint y, CHARFP text) { DRAWTEXT(x, y, text, 0); }

}  // namespace prog
