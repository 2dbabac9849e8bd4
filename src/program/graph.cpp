// GRAPH: frame buffer, palette and presentation, blitters, lines and fills.
#include "program/common.h"

namespace prog {

// ---- GRAPH_IMAGE: not yet built
void GRAPH_IMAGE() {
}

// ---- INITVGA: not yet built
void INITVGA() {
}

// ---- CLEAR: not yet built
void CLEAR() {
}

// ---- VBL: not yet built
void VBL() {
}

// ---- GETPALETTE: not yet built
void GETPALETTE(FARP PAL) {
  (void)PAL;
}

// ---- SETPALETTE: not yet built
void SETPALETTE(FARP PAL) {
  (void)PAL;
}

// ---- PCXPALETTE: not yet built
void PCXPALETTE(FARP P) {
  (void)P;
}

// ---- SETPCXPALETTE: not yet built
void SETPCXPALETTE(FARP P) {
  (void)P;
}

// ---- FAST_TRANSFER: not yet built
void FAST_TRANSFER() {
}

// ---- PUT: not yet built
void PUT(uint WX, uint WY, const BITMAP* CE) {
  (void)WX;
  (void)WY;
  (void)CE;
}

// ---- GET: not yet built
void GET(uint WX, uint WY, const BITMAP* CE) {
  (void)WX;
  (void)WY;
  (void)CE;
}

// ---- SPUT: not yet built
void SPUT(uint WX, uint WY, const BITMAP* CE) {
  (void)WX;
  (void)WY;
  (void)CE;
}

// ---- SELPUT: not yet built
void SELPUT(uint WX, uint WY, const BITMAP* CE) {
  (void)WX;
  (void)WY;
  (void)CE;
}

// ---- APUT: not yet built
void APUT(uint X, uint Y, const BITMAP* BM) {
  (void)X;
  (void)Y;
  (void)BM;
}

// ---- UPUT: not yet built
void UPUT(uint X, uint Y, const BITMAP* BEMP, uchar OFSET) {
  (void)X;
  (void)Y;
  (void)BEMP;
  (void)OFSET;
}

// ---- PIXEL: not yet built
void PIXEL(uint PX, uint PY) {
  (void)PX;
  (void)PY;
}

// ---- LINE: not yet built
void LINE(uint X1, uint Y1, uint X2, uint Y2) {
  (void)X1;
  (void)Y1;
  (void)X2;
  (void)Y2;
}

// ---- RECT: not yet built
void RECT(uint X1, uint Y1, uint X2, uint Y2, uchar COL) {
  (void)X1;
  (void)Y1;
  (void)X2;
  (void)Y2;
  (void)COL;
}

// ---- RECTANGLE: not yet built
void RECTANGLE(uint X1, uint Y1, uint DX2, uint DY2, uchar COL) {
  (void)X1;
  (void)Y1;
  (void)DX2;
  (void)DY2;
  (void)COL;
}

// ---- LINEVERT: not yet built
void LINEVERT(uint X, uint Y1, uint Y2) {
  (void)X;
  (void)Y1;
  (void)Y2;
}

// ---- LINEHORIZ: not yet built
void LINEHORIZ(uint X1, uint X2, uint Y) {
  (void)X1;
  (void)X2;
  (void)Y;
}

}  // namespace prog
