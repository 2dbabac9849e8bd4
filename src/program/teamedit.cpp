// TEAMEDIT: MAIN, the team table and Team.cfg, skill balancing, the editor
// loop and screen, the name line editor, the flags and the hot-key captions.
#include <cstring>

#include "common/archive_layout.h"
#include "common/teams.h"
#include "program/common.h"

#include "machine/bios.h"

namespace prog {

// The built-in teams and the skill labels, shared with the host tools.
static const common::TeamDefault* const TEAMDEFAULTS = common::kBuiltInTeams;
static const schar GRID[3][6] = {
    {0, 1, 2, 3, 4, 5},
    {6, 7, 8, 9, 10, 11},
    {12, 13, -1, -1, 14, 15},
};
static const char* const* const SKILLNAMES = common::kSkillLabels;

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
  NAMENOMEMSAID = 0;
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
sint SAVESKILLS(CHARFP file) {
  sint attr = GETATTR(file);
  if (attr != -1 && (attr & 1)) return 0;

  // The new file: of a fresh name, made by this save alone, in the folder
  // of `file`.
  CHARFP temp = FP(SAVETEMP);
  sint dirlen = STRLEN(file) - 1;
  while (dirlen > 0) {
    uchar c = HOSTPTR(FPADD(file, dirlen - 1))[0];
    if (c == '\\' || c == '/' || c == ':') break;
    dirlen--;
  }
  if (dirlen + 13 > (sint)sizeof SAVETEMP) return 0;
  MEMCPY(temp, file, dirlen);
  HOSTPTR(temp)[dirlen] = 0;
  if (dirlen > 0 && HOSTPTR(temp)[dirlen - 1] == '/') HOSTPTR(temp)[dirlen - 1] = '\\';
  sint h = CREATETEMP(temp);
  if (h == 0) return 0;
  sint ok = 1;
  sint i;
  for (i = 0; i < 16 && ok; i++) {
    if (FPUT(h, FP(TEAMS[i].name), 40) != 40) ok = 0;
    else if (FPUT(h, FP(TEAMS[i].skills), 6) != 6) ok = 0;
  }
  if (ok && !FLUSHFILE(h)) ok = 0;
  if (!CLOSEFILE(h)) ok = 0;
  if (ok && !RENAMEFILE(temp, file)) ok = 0;
  if (!ok) DELETEFILE(temp);
  return ok;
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

// ---- TEAMEDIT: the editor loop and its screen
//
// One pass: draw the whole screen into TRANSFER and present it, take at most
// one key and act on it by the table of the mode, open the name editor when
// the skill cursor has reached the name field, then carry out the EVENT the
// key asked for.  Nothing of a frame survives into the next one.

// The modes of the editor loop.
static constexpr sint ZONE_TEAMS = 0;   // team selection: the arrows move the frame over the flags
static constexpr sint ZONE_SKILLS = 1;  // skill editing: the arrows select and change the ratings
// CRTSKILL 0 to 5 select a rating; this one the name below them.
static constexpr sint NAMEFIELD = 6;
// The name editor takes no more characters once the name is wider than this in FONT2.
static constexpr sint NAMEMAXFONT2 = 250;
// The name editor's cursor.
static constexpr uchar CURSORCOLOR = 250;

// Blocks drawn for a rating: its digit value, held to 0..6 so that a rating
// from a Team.cfg of some other origin stays inside its bar.
static sint BARBLOCKS(schar rating) {
  if (rating < '0') return 0;
  if (rating > '6') return 6;
  return rating - '0';
}

// NAMEBUF = the 40 bytes of the team's name and a zero behind them, so that a
// name without a terminator is drawn and edited from its own bytes only.
static void TAKENAME(sint tm) {
  MEMCPY(FP(NAMEBUF), FP(TEAMS[tm].name), 40);
  NAMEBUF[40] = 0;
}

// True when key is a caption's hot key: the letter after its "_", or that plus 32.
static bool HOTKEY(sint key, CHARFP caption) {
  const sint c = static_cast<schar>(HOSTPTR(caption)[1]);
  return key == c || key == c + 32;
}

void DRAWEDITOR(sint zone, BITMAP* flag) {
  FADINGRECT(0, 0, 320, 100, 136, 151);
  FADINGRECT(0, 100, 320, 200, 151, 136);
  OFFSETPAL = 0;
  for (sint r = 0; r < 3; r++) {
    for (sint c = 0; c < 6; c++) {
      const sint t = TEAMS1[r][c];
      if (t < 0) continue;  // the two holes of the bottom row
      flag->px = TEAMS[t].flag;
      PUT(52 * c + 8, 30 * r + 37, flag);
      if (t == CRTTEAM) RECTMOV(52 * c + 6, 30 * r + 35, 52 * c + 51, 30 * r + 62);
    }
  }
  SETFONT(FONT1);
  // The selected rating blinks while skills are edited: hidden on the passes
  // whose colour-cycle phase (advanced above) is a multiple of 3.
  const bool blink = zone == ZONE_SKILLS && MOVBEGIN % 3 == 0;
  for (sint k = 0; k < 6; k++) {
    if (!(blink && k == CRTSKILL)) {
      const sint v = BARBLOCKS(static_cast<schar>(TEAMS[CRTTEAM].skills[k]));
      for (sint b = 0; b < v; b++) FADINGRECT(5 * b + 187, 8 * k + 97, 5 * b + 190, 8 * k + 103, 115, 107);
    }
    TEXTXY(110, 8 * k + 97, GESCHWIND[k]);
  }
  SETFONT(FONT1);
  TEXTBUTTON1(30, 10, 130, 29, 24, 0, 0, SAVETEXT);
  TEXTBUTTON1(180, 10, 280, 29, 24, 0, 0, QUITTEXT);
  TAKENAME(CRTTEAM);
  TEXTBUTTON(30, 170, 280, 189, 24, 0, 0, FP(NAMEBUF));
  FAST_TRANSFER();
}

// A failure the user must hear of: the message over the editor's screen
// until a key, and on the console.
static void SAYFAILURE(CHARFP msg) {
  WRITESTRING(msg);
  WRITESTRING(LIT("\r\n"));
  SETFONT(FONT1);
  TEXTBUTTON(40, 88, 280, 112, 24, 0, 0, msg);
  FAST_TRANSFER();
  GETKEY1();
}

// A save that failed.  The edits stay; the user can mend the cause and save
// again, or quit, and the program then ends with 1 unless a later save went
// through.
static void SAVEFAILED() { SAYFAILURE(LIT("Could not create Team.cfg")); }

// The name editor without memory for its save area types nothing, and the
// keys meant for the name act on the screen instead (S saves, B quits): it
// says so, the first time, and the key that takes the message away does
// nothing else.
static void NONAMEMEMORY() {
  if (NAMENOMEMSAID) return;
  NAMENOMEMSAID = 1;
  SAYFAILURE(LIT("Not enough memory to edit the name"));
}

void TEAMEDIT() {
  sint zone = ZONE_TEAMS;
  sint ci = 0;    // column of the selection in TEAMS1
  sint cj = 0;    // row
  BITMAP flag;
  flag.x = 42;
  flag.y = 24;
  flag.px = 0;

  PALETTE = FLAGSPAL;
  LOADCHUNK(archive::kPaletteEntry, FLAGSPAL);
  BUFECRAN = TRANSFER;

  for (;;) {
    DRAWEDITOR(zone, &flag);
    // The rating a raise or lower of this pass applies to: the one selected
    // when the key was acted on.  A Right or Left on the name field opens
    // the name editor and must not touch the rating the editor returns to.
    sint target = CRTSKILL;
    if (KBHIT1()) {
      const sint key = GETKEY1();
      const sint keyzone = zone;
      if (zone == ZONE_TEAMS) {
        const sint n = (ci == 2 || ci == 3) ? 2 : 3;
        switch (key) {
          case KEY_DOWN: cj = (cj + 1) % n; break;
          case KEY_UP: cj = (cj + 5) % n; break;
          case KEY_RIGHT: ci = (cj == 2 && ci == 1) ? 4 : (ci + 1) % 6; break;
          case KEY_LEFT: ci = (cj == 2 && ci == 4) ? 1 : (ci + 5) % 6; break;
          case KEY_F2: EVENT = EVENT_SAVE; break;
          case KEY_ENTER: CRTSKILL = 0; zone = ZONE_SKILLS; break;
          case KEY_ESC: EVENT = EVENT_QUIT; break;
          default:
            if (HOTKEY(key, SAVETEXT)) EVENT = EVENT_SAVE;
            if (HOTKEY(key, QUITTEXT)) EVENT = EVENT_QUIT;
            break;
        }
        CRTTEAM = TEAMS1[cj][ci];
      } else {
        switch (key) {
          case KEY_DOWN: CRTSKILL = (CRTSKILL + 1) % (NAMEFIELD + 1); break;
          case KEY_UP: CRTSKILL = (CRTSKILL + NAMEFIELD) % (NAMEFIELD + 1); break;
          case KEY_RIGHT: EVENT = EVENT_RAISE; break;
          case KEY_LEFT: EVENT = EVENT_LOWER; break;
          case KEY_F2: EVENT = EVENT_SAVE; break;
          case KEY_ENTER: zone = ZONE_TEAMS; break;
          case KEY_ESC: EVENT = EVENT_QUIT; break;
          default:
            if (HOTKEY(key, SAVETEXT)) EVENT = EVENT_SAVE;
            if (HOTKEY(key, QUITTEXT)) EVENT = EVENT_QUIT;
            break;
        }
      }
      target = CRTSKILL;
      if (keyzone == ZONE_SKILLS && CRTSKILL == NAMEFIELD) {
        BLUEBUTTON(30, 170, 280, 189, 0, 0, LIT(""));
        TAKENAME(CRTTEAM);
        const sint r = TEDITOR(FP(NAMEBUF), 36, 174, 150, 38);
        MEMCPY(FP(TEAMS[CRTTEAM].name), FP(NAMEBUF), 40);
        if (r == TEDITOR_UP) CRTSKILL = NAMEFIELD - 1;
        else if (r == TEDITOR_DOWN) CRTSKILL = 0;
        else if (r == TEDITOR_ENTER) zone = ZONE_TEAMS;
      }
    }
    switch (EVENT) {
      case EVENT_SAVE:
        if (SAVESKILLS(LIT("Team.cfg"))) {
          EXITCODE = 0;
        } else {
          EXITCODE = 1;
          SAVEFAILED();
        }
        break;
      case EVENT_QUIT: return;
      case EVENT_RAISE: if (target >= 0 && target < NAMEFIELD) INCSKILL(CRTTEAM, target); break;
      case EVENT_LOWER: if (target >= 0 && target < NAMEFIELD) DECSKILL(CRTTEAM, target); break;
      default: break;
    }
    EVENT = EVENT_NONE;
  }
}

// ---- TEDITOR: the one-line name editor
//
// Edits the zero-terminated text at txt (a buffer of nc bytes) on the screen
// at (x, y), over what the frame buffer shows there, until Enter, Up, Down or
// Esc, and returns which (TEDITOR_ENTER, ...).  The area under the text is saved in BK and
// put back before every redraw.  The first key that inserts a character
// replaces the whole text.

static sint TEXTLENGTH(const uchar* s) {
  sint n = 0;
  while (s[n] != 0) n++;
  return n;
}

// Removes the character at pos of a text of len characters; the rest,
// terminator included, moves one place left.
static void REMOVECHAR(uchar* s, sint pos, sint len) {
  for (sint i = pos; i < len; i++) s[i] = s[i + 1];
}

// Width in the current font of the first n characters of txt.
static sint HEADEXTENT(CHARFP txt, sint n) {
  uchar* s = HOSTPTR(txt);
  const uchar keep = s[n];
  s[n] = 0;
  const sint e = GETTEXTEXTENT(txt);
  s[n] = keep;
  return e;
}

sint TEDITOR(CHARFP txt, sint x, sint y, sint width, sint nc) {
  sint begin = 1;
  const uint metrics = GETFONTMETRICS();
  const sint W = metrics & 0xFF;
  const sint H = metrics >> 8;
  sint crtpos = 0;
  uchar* s = HOSTPTR(txt);

  // The save area is one 16-bit block; a size that does not fit is treated
  // as memory that is not there.
  const slong size = static_cast<slong>(H) * (nc + 1) * W;
  if (nc < 1 || size <= 0 || size > 0xFFFF) return TEDITOR_ESC;
  const FARP block = DOSALLOC(size);
  if (block == 0) {
    NONAMEMEMORY();
    return TEDITOR_ESC;
  }
  BK.x = W * (nc + 1);
  BK.y = H;
  BK.px = block;
  GET(x, y, &BK);
  TEXTXY(x, y, txt);
  COLOR = CURSORCOLOR;
  LINEHORIZ(x, x + W, y + H - 1);

  sint result = TEDITOR_ESC;
  for (;;) {
    FAST_TRANSFER();
    const sint key = GETASCKEY();
    const sint len = TEXTLENGTH(s);
    if (key == KEY_ENTER) { result = TEDITOR_ENTER; break; }
    if (key == KEY_ESC) { result = TEDITOR_ESC; break; }
    if (key == KEY_UP) { result = TEDITOR_UP; break; }
    if (key == KEY_DOWN) { result = TEDITOR_DOWN; break; }
    if (key == KEY_LEFT) {
      if (crtpos > 0) crtpos--;
    } else if (key == KEY_RIGHT) {
      if (crtpos < len) crtpos++;
    } else if (key == KEY_BACKSPACE) {
      if (crtpos > 0) {
        crtpos--;
        REMOVECHAR(s, crtpos, len);
      }
    } else if (key == KEY_DELETE) {
      if (crtpos < len) REMOVECHAR(s, crtpos, len);
    } else if (key < 0) {
      continue;  // an extended key the editor has no use for does nothing
    } else {
      if (begin) s[0] = 0;
      const sint n = TEXTLENGTH(s);
      bool take = GETTEXTEXTENT(txt) < width && n < nc - 1;
      if (take) {
        SETFONT(FONT2);
        const sint w2 = GETTEXTEXTENT(txt);
        SETFONT(FONT1);
        take = w2 <= NAMEMAXFONT2;
      }
      if (take) {
        uchar c = static_cast<uchar>(key & 0xFF);
        if (MAPCHAR(c) == BLANKGLYPH) c = ' ';  // a character FONT1 cannot show is kept as a blank
        for (sint i = n + 1; i > crtpos; i--) s[i] = s[i - 1];
        s[crtpos] = c;
        crtpos++;
      }
    }
    begin = 0;
    PUT(x, y, &BK);
    TEXTXY(x, y, txt);
    const sint e = HEADEXTENT(txt, crtpos);
    LINEHORIZ(x + e, x + e + H / 2, y + H - 1);
  }
  DOSFREE(block);
  return result;
}

// ---- GETASCKEY: a key from the BIOS (16h/00h), as a key code
sint GETASCKEY() {
  const uint k = machine::bios::read_key();
  const uchar c = static_cast<uchar>(k & 0xFF);
  if (c != 0) return c;
  return static_cast<sint>(-static_cast<sint>(k >> 8));
}

// ---------------------------------------------------------------- the flags
//
// The flag strip, archive entry 41: the sixteen 42 x 24 flags one under
// another in the order of TEAMS, 1008 bytes each.  The block has room for a
// seventeenth, which takes the decoder's marker byte.

void LOADTEAMS() {
  TEAMPX = DOSALLOC(17136);
  if (!TEAMPX) FATALERROR(LIT("Cannot load flags"));
  LOADPCX(archive::kFlagsEntry, TEAMPX, 17135);
  for (sint k = 0; k < 16; ++k) TEAMS[k].flag = FPADD(TEAMPX, (slong)archive::kFlagWidth * archive::kFlagHeight * k);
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

// ---- TEXTBUTTON1: a tinted button with a centred caption whose "_" marks its hot-key letter
void TEXTBUTTON1(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt) {
  const sint w = GETTEXTEXTENT(txt);
  sint px = (x2 - x1 - w) / 2;
  sint py = (y2 - y1 - CRTF.y) / 2;
  if (down) {
    px++;
    py++;
  }
  SHADOWBUTTON(x1, y1, x2, y2, palshift, down);
  OFFSETPAL = static_cast<uchar>(txtshift);
  TEXTXY1(x1 + px, y1 + py, txt);
}

}  // namespace prog
