// EMEMORY: the way out (EXIT, FATALERROR), the resource archive, PCX
// decoding, work memory and resident images, and the editor's keyboard readers.
#include "machine/bios.h"
#include "machine/dos.h"
#include "program/common.h"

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

// ---- LOADCHUNK: not yet built
uint LOADCHUNK(sint filenr, FARP where) {
  (void)filenr;
  (void)where;
  return 0;
}

// ---- LOADFIXCHUNK: not yet built
FARP LOADFIXCHUNK(sint filenr) {
  (void)filenr;
  return 0;
}

// ---- LOADFIX: not yet built
FARP LOADFIX(CHARFP file) {
  (void)file;
  return 0;
}

// ---- DECOMPRESS: not yet built
sint DECOMPRESS(FARP source, FARP dest, uint len) {
  (void)source;
  (void)dest;
  (void)len;
  return 0;
}

// ---- LOADSCREEN: not yet built
void LOADSCREEN(sint filenr) {
  (void)filenr;
}

// ---- INITMEMORY: not yet built
void INITMEMORY() {
}

// ---- DONEMEMORY: not yet built
void DONEMEMORY() {
}

}  // namespace prog
