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

// ---- LOADTEAMS: not yet built
void LOADTEAMS() {
}

// ---- DOWNLOADTEAMS: not yet built
void DOWNLOADTEAMS() {
}

// ---- TEXTXY1: not yet built
void TEXTXY1(sint x, sint y, CHARFP text) {
  (void)x;
  (void)y;
  (void)text;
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
