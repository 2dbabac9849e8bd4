// EMEMORY: the way out (EXIT, FATALERROR), the resource archive, PCX
// decoding, work memory and resident images, and the editor's keyboard readers.
#include "machine/bios.h"
#include "machine/dos.h"
#include "common/archive_layout.h"
#include "machine/vga.h"
#include "program/common.h"
#include "program/words.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && !defined(TEAMEDIT_PORTABLE)
#include <tmmintrin.h>
#define UNPACK_SSSE3 1
#endif

namespace prog {

void EMEMORY_IMAGE() {
  BIGFILE = 0;
}

// The one way out.  The control block in front of the PSP is compared with
// the snapshot START took, and the snapshot is written back.  A snapshot
// that was never taken (a failure before START got that far) is all zero,
// with no MCB type byte; it is neither compared nor written back.
[[noreturn]] void EXIT() {
  // The editor's mouse handler and pointer go with the program: the driver
  // outlives it.
  if (EDITMOUSE) {
    if (POINTERON) MOUSEHIDEPTR();
    SETMOUSEHANDLE(0);
  }
  if (BIGFILE != 0) CLOSEFILE(BIGFILE);
  FARP psp = FARPTR(FPSEG(GETPSP()) - 1, 0);
  if (HOSTPTR(MCB)[0] != 0) {
    if (!MEMCMP(psp, MCB, 16)) {
      WRITESTRING(LIT("Memory problems !"));
      GETCH();
    }
    MEMCPY(psp, MCB, 16);
  }
  machine::bios::set_video_mode(machine::bios::kTextMode);
  ABORT();
}

// The errorlevel is set first, so that the program ends with 1 even when
// the key wait below is where it is ended.
[[noreturn]] void FATALERROR(CHARFP msg) {
  EXITCODE = 1;
  WRITESTRING(LIT("Fatal error:"));
  WRITESTRING(msg);
  GETCH();
  EXIT();
}

// A key code: the character, or the negated scan code of a key without one.
sint GETKEY1() {
  sint c = GETCH();
  if (c != 0) return c;
  return (sint)-GETCH();
}

sint KBHIT1() {
  return (sint)machine::dos::input_status();
}

// ---------------------------------------------------------------- the archive
//
// action.mnu: a directory of 44 FILE_ENTRY records (pos, len), then the
// entries' data.  Only the low 16 bits of len count.  The archive stays open
// in BIGFILE from MAIN to EXIT; each load seeks before it reads, and a seek
// that fails (a damaged directory's position before the start of the file)
// fails the load: the read would take whatever bytes the last load left the
// file at.

// Reads entry filenr into where, which must hold the whole entry.  The
// entry's length, or 0 when it cannot be read (or is empty).
uint LOADCHUNK(sint filenr, FARP where) {
  if (filenr < 0 || filenr >= archive::kEntries) return 0;
  uint len = (uint)FILETAB[filenr].len;
  if (FSEEK(BIGFILE, FILETAB[filenr].pos, 0) != FILETAB[filenr].pos) return 0;
  if ((uint)FGET(BIGFILE, where, (sint)len) == len) return len;
  return 0;
}

// Reads entry filenr into a block of its own, which the caller frees.
FARP LOADFIXCHUNK(sint filenr) {
  if (filenr < 0 || filenr >= archive::kEntries) return 0;
  uint len = (uint)FILETAB[filenr].len;
  if (len == 0) return 0;  // nothing to load, and DOSALLOC needs a byte at least
  FARP block = DOSALLOC(len);
  if (!block) return 0;
  if (FSEEK(BIGFILE, FILETAB[filenr].pos, 0) != FILETAB[filenr].pos ||
      (uint)FGET(BIGFILE, block, (sint)len) != len) {
    DOSFREE(block);
    return 0;
  }
  return block;
}

// Reads a whole file of 1 to 32767 bytes into a block of its own.  An empty
// file gives nothing, as an empty entry does in LOADFIXCHUNK: DOSALLOC needs
// a byte at least, and a block of no paragraphs would begin on the control
// block behind it.
FARP LOADFIX(CHARFP file) {
  sint h = OPENFILE(file, 0);
  if (!h) return 0;
  slong size = FILESIZE(h);
  if (size <= 0 || size > 32767) {  // the length is a signed int
    CLOSEFILE(h);
    return 0;
  }
  sint len = (sint)size;
  FARP block = DOSALLOC(len);
  if (!block) {
    CLOSEFILE(h);
    return 0;
  }
  sint got = FGET(h, block, len);
  CLOSEFILE(h);
  if (got != len) {
    DOSFREE(block);
    return 0;
  }
  return block;
}

// ---------------------------------------------------------------- PCX decoding
//
// A PCX entry: 128 bytes of header (skipped), run-length coded pixels, the
// marker 0Ch, 768 bytes of palette.  A byte below C0h is one pixel; C0h + n
// repeats the next byte n times.  The marker decodes like a pixel, so the
// output is the image and one byte 12.

static const slong UNBOUNDED = 0x7FFFFFFFL;

// ---- the fast path
//
// Most of a picture decodes far from every limit: the coded bytes lie well
// in front of the palette and of their segment's end, the output well in
// front of its segment's end and of the room.  There UNPACKFAST takes
// over.  It reads coded bytes ahead and writes whole words, some of them
// over bytes beyond the last pixel it has decoded; it always puts those
// back, so that what the output holds after it is exactly what decoding code
// by code leaves.  By what comes next:
//   - a run of more than 8 pixels (or of none): filled by itself, in pieces
//     of 16 bytes, and so are the runs of two or more that follow it (flat
//     areas);
//   - with the byte shuffle (SSSE3): blocks of eight coded bytes, each
//     block's pixels put together in one shuffle and one store;
//   - without it, eight coded bytes of single pixels and runs of one (noise,
//     dithering): their pixels packed into one word by dropping the run
//     codes; anything else code by code, each single pixel as a byte and
//     each run of up to 8 as one word.

namespace {

constexpr ulong SEGBYTES = 0x10000;
constexpr uint FEWBYTES = 64;  // pixels decoded code by code before blocks of singles are tried again

constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
constexpr std::uint64_t LOW6 = 0x3F3F3F3F3F3F3F3FULL;
// The first n bytes of a word (n from 0 to 8).
constexpr std::uint64_t LOWBYTES(uint n) { return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1; }

// Eight coded bytes, by which of them are C0h or above (bit i for byte i)
// and by whether the first is the value of a run whose code ended the
// eight bytes before (a byte after a run code is the run's value whatever it
// is).  When every run code among them is C1h, the pixels are the bytes
// that are not run codes.
struct BLOCK {
  std::uint64_t codes;    // FFh in each byte that is a run code
  std::uint64_t drop[4];  // the run codes, the highest first, each as the mask of the bytes below it;
                          // all ones where there are fewer than four
  uint pixels;            // the bytes that are not run codes
  uint carry;             // 1 when the last byte is a run code: the next byte is its value
};
constexpr BLOCK BLOCKOF(uint high, uint carry) {
  BLOCK b{};
  uint codes = 0;
  for (uint i = carry; i < 8;) {
    if (high & (1u << i)) {
      codes |= 1u << i;
      if (i == 7) b.carry = 1;
      i += 2;
    } else {
      i += 1;
    }
  }
  uint k = 0;
  for (uint j = 8; j-- > 0;) {
    if (codes & (1u << j)) {
      b.codes |= std::uint64_t{0xFF} << (8 * j);
      b.drop[k++] = LOWBYTES(j);
    }
  }
  for (; k < 4; ++k) b.drop[k] = ~std::uint64_t{0};
  b.pixels = 8 - static_cast<uint>(std::popcount(codes));
  return b;
}
struct BLOCKTABLE {
  BLOCK b[512];  // the carry in bit 8
  constexpr BLOCKTABLE() : b{} {
    for (uint i = 0; i < 512; ++i) b[i] = BLOCKOF(i & 255, i >> 8);
  }
};
constexpr BLOCKTABLE BLOCKS;

inline const BLOCK& BLOCKAT(const uchar* s, uint carry, std::uint64_t& w) {
  w = LOAD8(s);
  const std::uint64_t high = w & (w << 1) & HIGH;  // bit 7 in each byte of C0h or above
  return BLOCKS.b[((high * 0x0002040810204081ULL) >> 56) | (carry << 8)];
}
// Whether every run code of the block is a run of one.
inline bool SINGLES(const BLOCK& b, std::uint64_t w) { return (w & b.codes) == (0xC1C1C1C1C1C1C1C1ULL & b.codes); }

// n (0 to 63) bytes of v, exactly: pieces of 16, or two that overlap.
struct PIECE16 {
  std::uint64_t lo, hi;
};
inline void FILLEXACT(uchar* d, uint n, uchar v) {
  const std::uint64_t x = v * ONES;
  if (n > 16) {
    const PIECE16 p{x, x};
    std::memcpy(d, &p, 16);
    if (n > 32) std::memcpy(d + 16, &p, 16);
    if (n > 48) std::memcpy(d + 32, &p, 16);
    std::memcpy(d + n - 16, &p, 16);
  } else if (n >= 8) {
    STORE8(d, x);
    STORE8(d + n - 8, x);
  } else if (n >= 4) {
    std::memcpy(d, &x, 4);
    std::memcpy(d + n - 4, &x, 4);
  } else if (n >= 2) {
    std::memcpy(d, &x, 2);
    std::memcpy(d + n - 2, &x, 2);
  } else if (n == 1) {
    d[0] = v;
  }
}

#if UNPACK_SSSE3
// Eight coded bytes again, now read as codes each putting its pixels down:
// the byte of a single pixel, the byte of a run code (its value is the byte
// after it, in the next eight when the code is the last of these).
struct CODES {
  std::uint64_t single;  // 01h in each byte that is one pixel
  std::uint64_t run;     // FFh in each byte that is a run code
  uint carry;            // 1 when the last byte is a run code: the next eight begin with its value
};
constexpr CODES CODESOF(uint high, uint carry) {
  CODES c{};
  for (uint i = carry; i < 8;) {
    if (high & (1u << i)) {
      c.run |= std::uint64_t{0xFF} << (8 * i);
      if (i == 7) c.carry = 1;
      i += 2;
    } else {
      c.single |= std::uint64_t{1} << (8 * i);
      i += 1;
    }
  }
  return c;
}
struct CODESTABLE {
  CODES c[512];  // as BLOCKS
  constexpr CODESTABLE() : c{} {
    for (uint i = 0; i < 512; ++i) c[i] = CODESOF(i & 255, i >> 8);
  }
};
constexpr CODESTABLE CODESAT;

// Byte shuffles that move 16 bytes down by t (0 to 16): DOWN[t] takes byte
// j + t to j, UP[t] takes byte j - (16 - t) to j; 80h leaves a byte 0.
struct SHIFTS {
  alignas(16) uchar down[17][16];
  alignas(16) uchar up[17][16];
  constexpr SHIFTS() : down{}, up{} {
    for (uint t = 0; t <= 16; ++t)
      for (uint j = 0; j < 16; ++j) {
        down[t][j] = static_cast<uchar>(j + t < 16 ? j + t : 0x80);
        up[t][j] = static_cast<uchar>(j >= 16 - t ? j - (16 - t) : 0x80);
      }
  }
};
constexpr SHIFTS SHIFT;

// Blocks of eight coded bytes while s stays at or below slast and d at or
// below dlast, each block's pixels (up to 16) put together with one byte
// shuffle and written as one 16-byte store whose bytes beyond the pixels
// are those that lay there (keep: the 16 bytes at d before decoding reached
// them).  For each output byte the shuffle takes the value of the code it
// belongs to: the number of codes whose pixels end at or before it.  A
// block ends in front of a run of more than 8 (or of none) and where its
// pixels would pass 16; returns there, or where a block would begin with
// the value of the run before (s moved past it).
__attribute__((target("ssse3"))) uchar* UNPACKBLOCKS(const uchar*& s, const uchar* slast, uchar* d,
                                                     const uchar* dlast) {
  __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i upto1 = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const __m128i at = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  uint carry = 0;
  while (s <= slast && d <= dlast) {
    const std::uint64_t w = LOAD8(s);
    const std::uint64_t high = w & (w << 1) & HIGH;  // bit 7 in each byte of C0h or above
    const CODES& c = CODESAT.c[((high * 0x0002040810204081ULL) >> 56) | (carry << 8)];
    std::uint64_t single = c.single, run = c.run, counts = w & LOW6 & c.run;
    // Pixels up to each code, its own included (right as far as the first long run).
    const std::uint64_t upto = (single | counts) * ONES;
    // The first code that does not fit: a long run, or pixels past 16.
    const std::uint64_t cut = (((counts + 0x7777777777777777ULL) & run) | (upto + 0x6F6F6F6F6F6F6F6FULL)) & HIGH;
    uint used = 8, next = c.carry;
    if (cut != 0) {
      used = static_cast<uint>(std::countr_zero(cut)) / 8;
      const std::uint64_t before = LOWBYTES(used);
      single &= before;
      run &= before;
      counts &= before;
      next = 0;
    }
    const std::uint64_t upto8 = (single | counts) * ONES;
    const uint total = static_cast<uint>(upto8 >> 56);
    const std::uint64_t v = (w & ~run) | (LOAD8(s + 1) & run);  // each code's value
    const __m128i u = _mm_cvtsi64_si128(static_cast<long long>(upto8));
    __m128i idx = _mm_setzero_si128();
    for (int i = 0; i < 8; ++i)
      idx = _mm_sub_epi8(idx, _mm_cmpgt_epi8(upto1, _mm_shuffle_epi8(u, _mm_set1_epi8(static_cast<char>(i)))));
    const __m128i px = _mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(v)), idx);
    const __m128i mine = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(total)), at);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_and_si128(mine, px), _mm_andnot_si128(mine, keep)));
    const __m128i beyond = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16));
    keep = _mm_or_si128(_mm_shuffle_epi8(keep, _mm_load_si128(reinterpret_cast<const __m128i*>(SHIFT.down[total]))),
                        _mm_shuffle_epi8(beyond, _mm_load_si128(reinterpret_cast<const __m128i*>(SHIFT.up[total]))));
    d += total;
    s += used;
    carry = next;
    if (used < 8) break;
  }
  s += carry;
  return d;
}

// Whether the processor has the byte shuffle (SSSE3); asked once.
bool HAVESHUFFLE() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}
#endif

// A code filled by itself: a run of more than 8, or of none.
inline bool LONGRUN(uchar c) { return c > 0xC8 || c == 0xC0; }

// Decodes while s stays at or below slast and d at or below dlast (s at a
// code); runs go on to runlast.  The caller keeps 2 * FEWBYTES + 16 coded
// bytes behind slast, 2 behind runlast and FEWBYTES + 72 output bytes behind
// dlast.  Returns the new d, moves s on.

uchar* UNPACKFAST(const uchar*& s, const uchar* slast, const uchar* runlast, uchar* d, const uchar* dlast) {
  bool tryblocks = true;  // whether the codes decoded one by one last were all single pixels or runs of one
  while (s <= runlast && d <= dlast) {
    if (LONGRUN(s[0])) {
      // And the runs of two or more after it (flat areas, and their edges).
      do {
        const uint n = s[0] & 0x3Fu;
        FILLEXACT(d, n, s[1]);
        d += n;
        s += 2;
      } while (s <= runlast && d <= dlast && s[0] >= 0xC2);
      continue;
    }
    if (s > slast) break;
#if UNPACK_SSSE3
    if (HAVESHUFFLE()) {
      d = UNPACKBLOCKS(s, slast, d, dlast);
      continue;
    }
#endif
    std::uint64_t w;
    const BLOCK* b = tryblocks ? &BLOCKAT(s, 0, w) : nullptr;
    if (b != nullptr && SINGLES(*b, w)) {
      // keep: the eight bytes at d as they were before decoding reached them.
      std::uint64_t keep = LOAD8(d);
      uint carry;
      do {
        std::uint64_t px = w;
        for (uint k = 0; k < 4; ++k) px = (px & b->drop[k]) | ((px >> 8) & ~b->drop[k]);
        const uint n = b->pixels;
        const std::uint64_t mine = LOWBYTES(n);
        STORE8(d, (px & mine) | (keep & ~mine));
        const std::uint64_t beyond = LOAD8(d + 8);
        keep = n >= 8 ? beyond : (keep >> (8 * n)) | (beyond << (64 - 8 * n));
        d += n;
        s += 8;
        carry = b->carry;
        if (!(s <= slast && d <= dlast)) break;
        b = &BLOCKAT(s, carry, w);
      } while (SINGLES(*b, w));
      if (carry) {  // the last run code's value, the first byte here
        STORE8(d, (keep & ~std::uint64_t{0xFF}) | s[0]);
        d += 1;
        s += 1;
      }
      continue;
    }
    // Code by code, until FEWBYTES pixels are down (each code puts down at
    // least one, so at most 2 * FEWBYTES coded bytes go) or a long run comes.
    // A run's word may write up to 8 bytes beyond its pixels; the bytes
    // that end up beyond the last pixel are put back from the copy of what
    // lay there before.
    uchar before[FEWBYTES + 16];
    std::memcpy(before, d, sizeof before);
    uchar* const d0 = d;
    uchar* const dstop = d + FEWBYTES;
    uint longer = 0;  // runs of more than one
    do {
      const uchar c = s[0];
      if (c < 0xC0) {
        *d++ = c;
        s += 1;
      } else {
        const uint n = c & 0x3Fu;
        if (n == 0 || n > 8) break;
        STORE8(d, s[1] * ONES);
        longer |= n > 1;
        d += n;
        s += 2;
      }
    } while (d < dstop);
    std::memcpy(d, before + (d - d0), 8);
    tryblocks = longer == 0;
  }
  return d;
}

}  // namespace

// The decoder proper.  Writes at most room bytes; -1 when the data would
// write more (what fits before that point is written).  Code by code near
// the limits, through UNPACKFAST between them; source and destination in one
// another's way go code by code all along.
static slong UNPACK(FARP source, FARP dest, uint len, slong room) {
  const uchar* src = SEGPTR(FPSEG(source));
  uint rd = FPOFF(source);
  uchar* dst = SEGPTR(FPSEG(dest));
  uint wr = FPOFF(dest);
  const uint stop = (uint)(len - machine::vga::kDacBytes);
  slong written = 0;
  uint pos = 128;
  // What the fast path may read and write: coded bytes up to `coded`, the
  // output up to `margin` in front of its end or of the room.
  const ulong coded = rd + ulong{stop} < SEGBYTES ? rd + ulong{stop} : SEGBYTES;
  const ulong sbehind = 2 * FEWBYTES + 16, dbehind = FEWBYTES + 72;
  const bool apart = coded <= rd + 128ul ||
                     APART(ulong{FPSEG(dest)} * 16, SEGBYTES, ulong{FPSEG(source)} * 16 + rd + 128, coded - rd - 128);
  do {
    if (apart && rd + ulong{pos} + 2 <= coded && wr + dbehind <= SEGBYTES && written + slong{dbehind} <= room &&
        (rd + ulong{pos} + sbehind <= coded || LONGRUN(src[rd + pos]))) {
      const uchar* s = src + rd + pos;
      uchar* const d0 = dst + wr;
      const ulong ahead = room - written - slong{dbehind} < slong{SEGBYTES} ? static_cast<ulong>(room - written - slong{dbehind}) : SEGBYTES;
      const ulong dlast = SEGBYTES - dbehind < wr + ahead ? SEGBYTES - dbehind : wr + ahead;
      const uchar* slast = coded >= sbehind ? src + coded - sbehind : src;  // none when coded is that short
      uchar* const d = UNPACKFAST(s, slast, src + coded - 2, d0, dst + dlast);
      pos = (uint)(s - (src + rd));
      wr = (uint)(wr + (d - d0));
      written += static_cast<slong>(d - d0);
      continue;
    }
    uchar b = src[(uint)(rd + pos++)];
    if (b >= 0xC0) {
      uint count = b - 0xC0;
      uchar v = src[(uint)(rd + pos++)];
      if (written + count > room) return -1;
      uint first = 0x10000UL - wr < count ? (uint)(0x10000UL - wr) : count;
      for (uint i = first; i < count; ++i) dst[(uint)(wr + i)] = v;  // past the segment's end: wraps
      std::memset(dst + wr, v, first);
      wr = (uint)(wr + count);
      written += count;
    } else {
      if (written + 1 > room) return -1;
      dst[wr++] = b;
      ++written;
    }
  } while (pos < stop);
  return written;
}

sint DECOMPRESS(FARP source, FARP dest, uint len) {
  return (sint)UNPACK(source, dest, len, UNBOUNDED);
}

slong DECOMPRESSTO(FARP source, FARP dest, uint len, slong room) {
  if (len < 897) return -1;  // header, one coded byte, palette
  return UNPACK(source, dest, len, room);
}

// ---------------------------------------------------------------- checked loads
//
// The archive is a data file the user may damage.  The loaders of the
// resident images go through these, which end the program with a message
// naming the entry instead of decoding garbage into a buffer too small for it.

[[noreturn]] static void DAMAGED(sint filenr, const char* what) {
  STRCPY(FP(MSG), LIT("action.mnu: entry "));
  LTOA(FPADD(FP(MSG), STRLEN(FP(MSG)) - 1), filenr, 10);
  STRCAT(FP(MSG), LIT(what));
  FATALERROR(FP(MSG));
}

// LOADCHUNK of an entry that must be min to max bytes long.
static uint LOADCHECKED(sint filenr, FARP where, slong min, slong max) {
  if (filenr < 0 || filenr >= archive::kEntries) DAMAGED(filenr, " does not exist");
  slong pos = FILETAB[filenr].pos;
  slong len = FILETAB[filenr].len;
  if (len == 0) DAMAGED(filenr, " is empty");
  if (len < min) DAMAGED(filenr, " is too short");
  if (len > max) DAMAGED(filenr, " is too long");
  slong size = FILESIZE(BIGFILE);
  if (pos < 0 || size < 0 || pos > size || len > size - pos) DAMAGED(filenr, " lies past the end of the file");
  if (LOADCHUNK(filenr, where) != (uint)len) DAMAGED(filenr, " cannot be read");
  return (uint)len;
}

uint LOADPCX(sint filenr, FARP dest, slong room) {
  uint len = LOADCHECKED(filenr, TRANSFER, 897, 65535);
  if (DECOMPRESSTO(TRANSFER, dest, len, room) < 0) DAMAGED(filenr, " decodes to more than its buffer holds");
  return len;
}

// ---------------------------------------------------------------- full screens

// Loads a 320 x 200 screen into WHERE and the frame buffer TRANSFER, and
// makes its palette (in FLAGSPAL) the pending one.
void LOADSCREEN(sint filenr) {
  PLACINTA.x = 320;
  PLACINTA.y = 200;
  PLACINTA.px = WHERE;
  // Room up to FLAGSPAL: the picture, and the marker byte in BKGNDPAL.
  uint len = LOADPCX(filenr, WHERE, machine::vga::kPixels + machine::vga::kDacBytes);
  PALETTE = FLAGSPAL;
  MEMCPY(FLAGSPAL, FPADD(TRANSFER, len - machine::vga::kDacBytes), machine::vga::kDacBytes);
  PCXPALETTE(PALETTE);
  BUFECRAN = TRANSFER;
  PUT(0, 0, &PLACINTA);
}

// ---------------------------------------------------------------- work memory

// INITFONT of a font sheet of the archive.
static FARP SHEETFONT(const archive::FontSheet& s, FARP tabxlat) {
  return INITFONT(s.entry, s.bg_a, s.bg_b, s.glyphs, s.cell_w, s.cell_h, tabxlat);
}

// Takes the work buffers, loads the fonts, the flags and the editor palette.
void INITMEMORY() {
  TRANSFER = DOSALLOC(65535);
  WHERE = DOSALLOC(65535);
  if (!WHERE || !TRANSFER) FATALERROR(LIT("Not enough memory to initialize segments"));
  FONT1 = SHEETFONT(archive::kFont1, FP(TABMICCHAR));
  FONT2 = SHEETFONT(archive::kFont2, FP(TABCOMIXCHAR));
  FONT3 = SHEETFONT(archive::kFont3, FP(TABHERALDCHAR));
  LOADTEAMS();
  BKGNDPAL = FPADD(WHERE, machine::vga::kPixels);
  FLAGSPAL = FPADD(WHERE, machine::vga::kPixels + archive::kPaletteBytes);
  // 768 bytes of 6-bit values, used as they are; the editor reloads this
  // entry later with a plain LOADCHUNK, which the size check here keeps
  // inside FLAGSPAL.
  LOADCHECKED(archive::kPaletteEntry, FLAGSPAL, archive::kPaletteBytes, archive::kPaletteBytes);
}

// Gives back every block INITMEMORY took.
void DONEMEMORY() {
  DOWNLOADFONT(FONT1);
  DOWNLOADFONT(FONT2);
  DOWNLOADFONT(FONT3);
  DOSFREE(WHERE);
  DOSFREE(TRANSFER);
  DOWNLOADTEAMS();
}

}  // namespace prog
