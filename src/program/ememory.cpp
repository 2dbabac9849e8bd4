// EMEMORY: the way out (EXIT, FATALERROR), the resource archive, PCX
// decoding, work memory and resident images, and the editor's keyboard readers.
#include "program/common.h"

namespace prog {

// ---- EMEMORY_IMAGE: not yet built
void EMEMORY_IMAGE() {
}

// ---- EXIT: not yet built
[[noreturn]] void EXIT() {
  for (;;) {
  }
}

// ---- FATALERROR: not yet built
[[noreturn]] void FATALERROR(CHARFP msg) {
  (void)msg;
  for (;;) {
  }
}

// ---- GETKEY1: not yet built
sint GETKEY1() {
  return 0;
}

// ---- KBHIT1: not yet built
sint KBHIT1() {
  return 0;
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
