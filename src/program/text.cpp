// TEXT: bitmap fonts cut from archive sheets, and text drawing and measuring.
#include "program/common.h"

namespace prog {

// ---- TEXT_IMAGE: not yet built
void TEXT_IMAGE() {
}

// ---- INITFONT: not yet built
FARP INITFONT(sint file, sint ev2, sint ev1, sint nrc, sint x, sint y, FARP tabxlat) {
  (void)file;
  (void)ev2;
  (void)ev1;
  (void)nrc;
  (void)x;
  (void)y;
  (void)tabxlat;
  return 0;
}

// ---- CHARCUT: not yet built
void CHARCUT(BITMAP* ch, schar ev1, schar ev2) {
  (void)ch;
  (void)ev1;
  (void)ev2;
}

// ---- DOWNLOADFONT: not yet built
void DOWNLOADFONT(FARP f) {
  (void)f;
}

// ---- SETFONT: not yet built
void SETFONT(FARP f) {
  (void)f;
}

// ---- GETFONTMETRICS: not yet built
uint GETFONTMETRICS() {
  return 0;
}

// ---- MAPCHAR: not yet built
sint MAPCHAR(uchar c) {
  (void)c;
  return 0;
}

// ---- GETTEXTEXTENT: not yet built
sint GETTEXTEXTENT(CHARFP s) {
  (void)s;
  return 0;
}

// ---- TEXTXY: not yet built
void TEXTXY(sint x, sint y, CHARFP text) {
  (void)x;
  (void)y;
  (void)text;
}

}  // namespace prog
