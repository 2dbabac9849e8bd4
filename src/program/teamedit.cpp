// TEAMEDIT: MAIN, the team table and Team.cfg, skill balancing, the editor
// loop and screen, the name line editor, the flags and the hot-key captions.
#include "program/common.h"

namespace prog {

// ---- TEAMEDIT_IMAGE: not yet built
void TEAMEDIT_IMAGE() {
}

// ---- MAIN: not yet built
void MAIN(sint lcmd, CHARFP cmdline) {
  (void)lcmd;
  (void)cmdline;
}

// ---- SAVESKILLS: not yet built
void SAVESKILLS(CHARFP file) {
  (void)file;
}

// ---- LOADSKILLS: not yet built
void LOADSKILLS(CHARFP file) {
  (void)file;
}

// ---- INCSKILL: not yet built
void INCSKILL(sint tm, sint sk) {
  (void)tm;
  (void)sk;
}

// ---- DECSKILL: not yet built
void DECSKILL(sint tm, sint sk) {
  (void)tm;
  (void)sk;
}

// ---- TEAMEDIT: not yet built
void TEAMEDIT() {
}

// ---- TEDITOR: not yet built
sint TEDITOR(CHARFP txt, sint x, sint y, sint width, sint nc) {
  (void)txt;
  (void)x;
  (void)y;
  (void)width;
  (void)nc;
  return 0;
}

// ---- GETASCKEY: not yet built
sint GETASCKEY() {
  return 0;
}

// ---------------------------------------------------------------- the flags
//
// The flag strip, archive entry 41: the sixteen 42 x 24 flags one under
// another in the order of TEAMS, 1008 bytes each.  The block has room for a
// seventeenth, which takes the decoder's marker byte.

void LOADTEAMS() {
  TEAMPX = DOSALLOC(17136);
  if (!TEAMPX) FATALERROR(LIT("Cannot load flags"));
  LOADPCX(41, TEAMPX, 17135);
  for (sint k = 0; k < 16; ++k) TEAMS[k].flag = FPADD(TEAMPX, 1008L * k);
}

void DOWNLOADTEAMS() {
  DOSFREE(TEAMPX);
}

// ---------------------------------------------------------------- hot-key text

// TEXTXY with the hot-key marker: "_" is not drawn, and the character after
// it is drawn as a glyph (whatever it is) with OFFSETPAL 251.  A marker with
// nothing after it ends the text.
void TEXTXY1(sint x, sint y, CHARFP text) {
  const uchar* seg = SEGPTR(FPSEG(text));
  uint off = FPOFF(text);
  const BITMAP* glyph = (const BITMAP*)HOSTPTR(CRTF.font);
  sint px = x, py = y;
  for (uchar c; (c = seg[off]) != 0; off = (uint)(off + 1)) {
    if (c == 13) {
      px = x;
      py = (sint)(py + CRTF.y + 2);
      continue;
    }
    uchar keep = OFFSETPAL;
    if (c == '_') {
      off = (uint)(off + 1);
      c = seg[off];
      if (c == 0) break;
      OFFSETPAL = 251;
    }
    const BITMAP* g = &glyph[MAPCHAR(c)];
    SPUT((uint)px, (uint)py, g);
    px = (sint)(px + g->x);
    OFFSETPAL = keep;
  }
}

// ---- TEXTBUTTON1: not yet built
void TEXTBUTTON1(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)palshift;
  (void)txtshift;
  (void)down;
  (void)txt;
}

}  // namespace prog
