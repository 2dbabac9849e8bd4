// EMEMORY: the way out (EXIT, FATALERROR), the resource archive, PCX
// decoding, work memory and resident images, and the editor's keyboard readers.
#include "machine/bios.h"
#include "machine/dos.h"
#include "common/archive_layout.h"
#include "machine/vga.h"
#include "program/common.h"

#include <cstring>

namespace prog {

void EMEMORY_IMAGE() {
  BIGFILE = 0;
}

// The one way out.  The control block in front of the PSP is compared with
// the snapshot START took, and the snapshot is written back.  A snapshot
// that was never taken (a failure before START got that far) is all zero,
// with no MCB type byte; it is neither compared nor written back.
[[noreturn]] void EXIT() {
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
  if (filenr < 0 || filenr > 43) return 0;
  uint len = (uint)FILETAB[filenr].len;
  if (FSEEK(BIGFILE, FILETAB[filenr].pos, 0) != FILETAB[filenr].pos) return 0;
  if ((uint)FGET(BIGFILE, where, (sint)len) == len) return len;
  return 0;
}

// Reads entry filenr into a block of its own, which the caller frees.
FARP LOADFIXCHUNK(sint filenr) {
  if (filenr < 0 || filenr > 43) return 0;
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

// The decoder proper.  Writes at most room bytes; -1 when the data would
// write more (what fits before that point is written).
static slong UNPACK(FARP source, FARP dest, uint len, slong room) {
  const uchar* src = SEGPTR(FPSEG(source));
  uint rd = FPOFF(source);
  uchar* dst = SEGPTR(FPSEG(dest));
  uint wr = FPOFF(dest);
  const uint stop = (uint)(len - machine::vga::kDacBytes);
  slong written = 0;
  uint pos = 128;
  do {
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
  if (filenr < 0 || filenr > 43) DAMAGED(filenr, " does not exist");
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
  uint len = LOADPCX(filenr, WHERE, 64768);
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
