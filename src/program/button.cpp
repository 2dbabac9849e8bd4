// BUTTON: colour-cycling frames and fades, and the button family.
#include "program/common.h"

namespace prog {

// ---- BUTTON_IMAGE: not yet built
void BUTTON_IMAGE() {
}

// ---- LVERTMOV: not yet built
void LVERTMOV(sint x, sint y1, sint y2) {
  (void)x;
  (void)y1;
  (void)y2;
}

// ---- LHORIZMOV: not yet built
void LHORIZMOV(sint x1, sint x2, sint y) {
  (void)x1;
  (void)x2;
  (void)y;
}

// ---- RECTMOV: not yet built
void RECTMOV(sint x1, sint y1, sint x2, sint y2) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
}

// ---- FADINGRECT: not yet built
void FADINGRECT(sint x1, sint y1, sint x2, sint y2, uchar col1, uchar col2) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)col1;
  (void)col2;
}

// ---- BUILDGRAYMAP: not yet built
void BUILDGRAYMAP(FARP p, FARP graymap, sint lightgray, sint darkgray, sint firstcol, sint lastcol) {
  (void)p;
  (void)graymap;
  (void)lightgray;
  (void)darkgray;
  (void)firstcol;
  (void)lastcol;
}

// ---- GRAYRECT: not yet built
void GRAYRECT(sint x1, sint y1, sint x2, sint y2) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
}

// ---- GRAYBUTTON: not yet built
void GRAYBUTTON(sint x1, sint y1, sint x2, sint y2, sint down) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)down;
}

// ---- SHADOWBUTTON: not yet built
void SHADOWBUTTON(sint x1, sint y1, sint x2, sint y2, sint palshift, sint down) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)palshift;
  (void)down;
}

// ---- TEXTBUTTON: not yet built
void TEXTBUTTON(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)palshift;
  (void)txtshift;
  (void)down;
  (void)txt;
}

// ---- MENUBUTTON: not yet built
void MENUBUTTON(sint x1, sint y1, sint x2, sint y2, sint txtshift, sint down, CHARFP txt) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)txtshift;
  (void)down;
  (void)txt;
}

// ---- BLUEBUTTON: not yet built
void BLUEBUTTON(sint x1, sint y1, sint x2, sint y2, sint back1, sint back2, CHARFP txt) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)back1;
  (void)back2;
  (void)txt;
}

}  // namespace prog
