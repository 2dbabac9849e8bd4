// TEAMEDIT: MAIN, the team table and Team.cfg, skill balancing, the editor
// loop and screen, the name line editor, the flags and the hot-key captions.
#include <cstring>

#include "program/common.h"

namespace prog {

// The built-in teams: name, ratings, and the four bytes nothing reads.
struct TEAMDEFAULT {
  const char* name;
  const char* skills;
  sint x, y;
  schar second, shirt;
};
static const TEAMDEFAULT TEAMDEFAULTS[16] = {
    {"England", "442233", 8, 38, 2, 0},         {"Portugal", "333333", 60, 38, 13, 0},
    {"Schweiz", "543132", 112, 38, 0, 1},       {"D\x84nemark", "244332", 164, 38, 4, 1},
    {"Deutschland", "433152", 217, 38, 10, 5},  {"Spanien", "433422", 271, 38, 7, 5},
    {"Schottland", "422442", 8, 67, 12, 5},     {"Russland", "431235", 60, 67, 1, 3},
    {"Kroatien", "134334", 112, 67, 15, 3},     {"Bulgarien", "245331", 164, 67, 9, 2},
    {"Frankreich", "314532", 217, 67, 5, 6},    {"Holland", "233244", 271, 67, 6, 6},
    {"Tschechien", "434232", 8, 97, 14, 4},     {"T\x81rkei", "453213", 60, 97, 8, 6},
    {"Rum\x84nien", "324441", 217, 97, 3, 0},   {"Italien", "242424", 271, 97, 11, 0},
};
static const schar GRID[3][6] = {
    {0, 1, 2, 3, 4, 5},
    {6, 7, 8, 9, 10, 11},
    {12, 13, -1, -1, 14, 15},
};
static const char* const SKILLNAMES[6] = {
    "Geschwindigkeit", "St\x84rke", "Dribblest\x84rke", "Zweikampfst\x84rke", "Schu\xE1st\x84rke", "Kopfballst\x84rke",
};

void TEAMEDIT_IMAGE() {
  sint i, j;
  for (i = 0; i < 16; i++) {
    TEAM& t = TEAMS[i];
    t.x = TEAMDEFAULTS[i].x;
    t.y = TEAMDEFAULTS[i].y;
    t.second = TEAMDEFAULTS[i].second;
    t.shirt = TEAMDEFAULTS[i].shirt;
    std::memcpy(t.skills, TEAMDEFAULTS[i].skills, 6);
    std::memset(t.name, 0, sizeof t.name);
    std::memcpy(t.name, TEAMDEFAULTS[i].name, std::strlen(TEAMDEFAULTS[i].name));
    t.flag = 0;
  }
  for (i = 0; i < 3; i++)
    for (j = 0; j < 6; j++) TEAMS1[i][j] = GRID[i][j];
  for (i = 0; i < 6; i++) GESCHWIND[i] = LIT(SKILLNAMES[i]);
  SAVETEXT = LIT("_Speichern");
  QUITTEXT = LIT("_Beenden");
}

void MAIN(sint lcmd, CHARFP cmdline) {
  (void)cmdline;  // only the length of the tail counts
  BIGFILE = OPENFILE(LIT("action.mnu"), 0);
  if (BIGFILE == 0) FATALERROR(LIT("action.mnu"));
  FGET(BIGFILE, FP(FILETAB), sizeof FILETAB);
  INITVGA();
  INITMEMORY();
  if (lcmd < 3) LOADSKILLS(LIT("Team.cfg"));
  TEAMEDIT();
  DONEMEMORY();
}

// Team.cfg is never left half-written: the table goes to a new file in the
// same folder, every count is checked and the data are flushed to disk, and
// only then does the new file take the old one's place, in one rename.  On
// any failure the new file is removed and the old one stays as it was.  A
// read-only Team.cfg is refused, not replaced behind the user's back.
void SAVESKILLS(CHARFP file) {
  sint attr = GETATTR(file);
  if (attr != -1 && (attr & 1)) FATALERROR(LIT("Could not create Team.cfg"));

  // The new file's name: the folder part of `file`, then TEAMCFG.$$$.
  CHARFP temp = FP(SAVETEMP);
  sint dirlen = STRLEN(file) - 1;
  while (dirlen > 0) {
    uchar c = HOSTPTR(FPADD(file, dirlen - 1))[0];
    if (c == '\\' || c == '/' || c == ':') break;
    dirlen--;
  }
  CHARFP tempname = LIT("TEAMCFG.$$$");
  if (dirlen + STRLEN(tempname) > (sint)sizeof SAVETEMP) FATALERROR(LIT("Could not create Team.cfg"));
  MEMCPY(temp, file, dirlen);
  MEMCPY(FPADD(temp, dirlen), tempname, STRLEN(tempname));

  sint h = CREATE(temp);
  if (h == 0) FATALERROR(LIT("Could not create Team.cfg"));
  sint ok = 1;
  sint i;
  for (i = 0; i < 16 && ok; i++) {
    if (FPUT(h, FP(TEAMS[i].name), 40) != 40) ok = 0;
    else if (FPUT(h, FP(TEAMS[i].skills), 6) != 6) ok = 0;
  }
  if (ok && !FLUSHFILE(h)) ok = 0;
  if (!CLOSEFILE(h)) ok = 0;
  if (ok && !RENAMEFILE(temp, file)) ok = 0;
  if (!ok) {
    DELETEFILE(temp);
    FATALERROR(LIT("Could not create Team.cfg"));
  }
}

// The bytes are taken as they come: a short file leaves the rest of the
// table as it was, a long one is read no further than 736 bytes.
void LOADSKILLS(CHARFP file) {
  sint h = OPENFILE(file, 0);
  if (h == 0) FATALERROR(LIT("Could not open Team.cfg"));
  sint i;
  for (i = 0; i < 16; i++) {
    FGET(h, FP(TEAMS[i].name), 40);
    FGET(h, FP(TEAMS[i].skills), 6);
  }
  CLOSEFILE(h);
}

// Raises one rating and takes the point from the first rating above "1"
// that follows it, cyclically.  The search looks at the other five ratings
// once each; when none can give (only possible with ratings from a file
// written elsewhere) the raise is taken back, so the call changes nothing.
void INCSKILL(sint tm, sint sk) {
  schar* s = (schar*)TEAMS[tm].skills;
  if (s[sk] > '5') return;
  s[sk]++;
  sint c = (sk + 1) % 6;
  sint k;
  for (k = 0; k < 5; k++) {
    if (s[c] > '1') {
      s[c]--;
      return;
    }
    c = (c + 1) % 6;
  }
  s[sk]--;
}

// Lowers one rating and gives the point to the first rating below "6" that
// follows it.  A rating not above "1" is not lowered (for ratings within
// "1".."6" that is exactly the "1"), so no rating is pushed further out
// of range; the search is bounded as in INCSKILL.
void DECSKILL(sint tm, sint sk) {
  schar* s = (schar*)TEAMS[tm].skills;
  if (s[sk] <= '1') return;
  s[sk]--;
  sint c = (sk + 1) % 6;
  sint k;
  for (k = 0; k < 5; k++) {
    if (s[c] < '6') {
      s[c]++;
      return;
    }
    c = (c + 1) % 6;
  }
  s[sk]++;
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
