// RTL: the run-time library over DOS: memory blocks and far pointers,
// files, memory/strings/numbers, console and keyboard.
#include "program/common.h"

namespace prog {

// ---- RTL_IMAGE: not yet built
void RTL_IMAGE() {
}

// ---- DOSALLOC: not yet built
FARP DOSALLOC(slong n) {
  (void)n;
  return 0;
}

// ---- DOSFREE: not yet built
sint DOSFREE(FARP adr) {
  (void)adr;
  return 0;
}

// ---- DOSRESIZE: not yet built
sint DOSRESIZE(FARP adr, sint cnt) {
  (void)adr;
  (void)cnt;
  return 0;
}

// ---- DOSMAXAVAIL: not yet built
slong DOSMAXAVAIL() {
  return 0;
}

// ---- PHISICAL: not yet built
slong PHISICAL(FARP p) {
  (void)p;
  return 0;
}

// ---- NORMALIZE: not yet built
FARP NORMALIZE(FARP p) {
  (void)p;
  return 0;
}

// ---- GETPSP: not yet built
FARP GETPSP() {
  return 0;
}

// ---- OPENFILE: not yet built
sint OPENFILE(CHARFP filename, sint acces) {
  (void)filename;
  (void)acces;
  return 0;
}

// ---- CREATE: not yet built
sint CREATE(CHARFP name) {
  (void)name;
  return 0;
}

// ---- FGET: not yet built
sint FGET(sint handle, FARP s, sint n) {
  (void)handle;
  (void)s;
  (void)n;
  return 0;
}

// ---- FPUT: not yet built
sint FPUT(sint handle, FARP s, sint n) {
  (void)handle;
  (void)s;
  (void)n;
  return 0;
}

// ---- FSEEK: not yet built
slong FSEEK(sint handle, slong pos, sint from) {
  (void)handle;
  (void)pos;
  (void)from;
  return 0;
}

// ---- CLOSEFILE: not yet built
sint CLOSEFILE(sint handle) {
  (void)handle;
  return 0;
}

// ---- DELETEFILE: not yet built
sint DELETEFILE(CHARFP name) {
  (void)name;
  return 0;
}

// ---- CHATTR: not yet built
sint CHATTR(CHARFP filename, sint attr) {
  (void)filename;
  (void)attr;
  return 0;
}

// ---- FILESIZE: not yet built
slong FILESIZE(sint h) {
  (void)h;
  return 0;
}

// ---- LOADFILE: not yet built
sint LOADFILE(CHARFP filename, FARP where) {
  (void)filename;
  (void)where;
  return 0;
}

// ---- FILECOPY: not yet built
sint FILECOPY(CHARFP dst, CHARFP src, FARP buffer, uint bufsize) {
  (void)dst;
  (void)src;
  (void)buffer;
  (void)bufsize;
  return 0;
}

// ---- GETATTR: not yet built
sint GETATTR(CHARFP filename) {
  (void)filename;
  return 0;
}

// ---- RENAMEFILE: not yet built
sint RENAMEFILE(CHARFP from, CHARFP to) {
  (void)from;
  (void)to;
  return 0;
}

// ---- FLUSHFILE: not yet built
sint FLUSHFILE(sint handle) {
  (void)handle;
  return 0;
}

// ---- MEMSET: not yet built
void MEMSET(FARP dest, sint count, char to) {
  (void)dest;
  (void)count;
  (void)to;
}

// ---- MEMCPY: not yet built
void MEMCPY(FARP dest, FARP src, sint count) {
  (void)dest;
  (void)src;
  (void)count;
}

// ---- MEMCMP: not yet built
sint MEMCMP(FARP dest, FARP src, sint count) {
  (void)dest;
  (void)src;
  (void)count;
  return 0;
}

// ---- STRLEN: not yet built
sint STRLEN(CHARFP s) {
  (void)s;
  return 0;
}

// ---- STRCPY: not yet built
CHARFP STRCPY(CHARFP dest, CHARFP src) {
  (void)dest;
  (void)src;
  return 0;
}

// ---- STRCAT: not yet built
CHARFP STRCAT(CHARFP dest, CHARFP src) {
  (void)dest;
  (void)src;
  return 0;
}

// ---- STRPOS: not yet built
sint STRPOS(CHARFP text, CHARFP subtext) {
  (void)text;
  (void)subtext;
  return 0;
}

// ---- ATOL: not yet built
slong ATOL(CHARFP str, sint base) {
  (void)str;
  (void)base;
  return 0;
}

// ---- LTOA: not yet built
CHARFP LTOA(CHARFP s, slong n, sint radix) {
  (void)s;
  (void)n;
  (void)radix;
  return 0;
}

// ---- RANDOMIZE: not yet built
void RANDOMIZE() {
}

// ---- RANDOM: not yet built
slong RANDOM(sint limit) {
  (void)limit;
  return 0;
}

// ---- WRITESTRING: not yet built
void WRITESTRING(CHARFP s) {
  (void)s;
}

// ---- WRITELONG: not yet built
void WRITELONG(slong i) {
  (void)i;
}

// ---- GETCH: not yet built
sint GETCH() {
  return 0;
}

// ---- ABORT: not yet built
[[noreturn]] void ABORT() {
  for (;;) {
  }
}

// ---- ASSERTFAIL: not yet built
[[noreturn]] void ASSERTFAIL(CHARFP msg, CHARFP error, CHARFP file, sint line) {
  (void)msg;
  (void)error;
  (void)file;
  (void)line;
  for (;;) {
  }
}

}  // namespace prog
