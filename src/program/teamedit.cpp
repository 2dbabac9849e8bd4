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
  for (i = 0; i < common::kTeamCount; i++) {
    TEAM& t = TEAMS[i];
    t.x = TEAMDEFAULTS[i].x;
    t.y = TEAMDEFAULTS[i].y;
    t.second = TEAMDEFAULTS[i].second;
    t.shirt = TEAMDEFAULTS[i].shirt;
    std::memcpy(t.skills, TEAMDEFAULTS[i].skills, common::kSkillCount);
    std::memset(t.name, 0, sizeof t.name);
    std::memcpy(t.name, TEAMDEFAULTS[i].name, std::strlen(TEAMDEFAULTS[i].name));
    t.flag = 0;
  }
  for (i = 0; i < 3; i++)
    for (j = 0; j < 6; j++) TEAMS1[i][j] = GRID[i][j];
  for (i = 0; i < common::kSkillCount; i++) GESCHWIND[i] = LIT(SKILLNAMES[i]);
  SAVETEXT = LIT("_Speichern");
  QUITTEXT = LIT("_Beenden");
  PRESSFIELD = NOFIELD;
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
  if (attr != -1 && (attr & machine::dos::kReadOnly)) return 0;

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
  for (i = 0; i < common::kTeamCount && ok; i++) {
    if (FPUT(h, FP(TEAMS[i].name), common::kNameSize) != common::kNameSize) ok = 0;
    else if (FPUT(h, FP(TEAMS[i].skills), common::kSkillCount) != common::kSkillCount) ok = 0;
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
  for (i = 0; i < common::kTeamCount; i++) {
    FGET(h, FP(TEAMS[i].name), common::kNameSize);
    FGET(h, FP(TEAMS[i].skills), common::kSkillCount);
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
  sint c = (sk + 1) % common::kSkillCount;
  sint k;
  for (k = 0; k < common::kSkillCount - 1; k++) {
    if (s[c] > '1') {
      s[c]--;
      return;
    }
    c = (c + 1) % common::kSkillCount;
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
  sint c = (sk + 1) % common::kSkillCount;
  sint k;
  for (k = 0; k < common::kSkillCount - 1; k++) {
    if (s[c] < '6') {
      s[c]++;
      return;
    }
    c = (c + 1) % common::kSkillCount;
  }
  s[sk]++;
}

// ---- TEAMEDIT: the editor loop and its screen
//
// One pass: draw the whole screen into TRANSFER and present it, take at most
// one key and act on it by the table of the mode, open the name editor when
// the skill cursor has reached the name field, then carry out the EVENT the
// key asked for.  Nothing of a frame survives into the next one.
//
// The mouse comes in through the keyboard: its handler queues each event in
// MOUSEQ and stores MOUSEKEY for it in the BIOS buffer, so that the pass (or
// the name editor's turn) that takes that key takes the event, at the one
// place where input is taken and in the order it came.  A click is a press
// and a release over the same field; it acts on the release.

// The modes of the editor loop.
static constexpr sint ZONE_TEAMS = 0;   // team selection: the arrows move the frame over the flags
static constexpr sint ZONE_SKILLS = 1;  // skill editing: the arrows select and change the ratings
// CRTSKILL 0 to 5 select a rating; this one the name below them.
static constexpr sint NAMEFIELD = common::kSkillCount;
// The name editor takes no more characters once the name is wider than this in FONT2.
static constexpr sint NAMEMAXFONT2 = 250;
// The name editor's cursor.
static constexpr uchar CURSORCOLOR = 250;

// The screen's places: the two buttons, the name field and where its text
// stands, the flag of grid cell (r, c), a rating's line and the blocks of its bar.
static constexpr sint SAVEX1 = 30, SAVEX2 = 130, QUITX1 = 180, QUITX2 = 280, BUTTONY1 = 10, BUTTONY2 = 29;
static constexpr sint NAMEX1 = 30, NAMEY1 = 170, NAMEX2 = 280, NAMEY2 = 189;
static constexpr sint NAMETEXTX = 36, NAMETEXTY = 174;
static constexpr sint NAMEWIDTH = 150, NAMESIZE = common::kNameEditorMaxLength + 1;
static sint FLAGX(sint c) { return 52 * c + 8; }
static sint FLAGY(sint r) { return 30 * r + 37; }
static constexpr sint LABELX = 110;
static constexpr sint SKILLSTEP = 8, BLOCKSTEP = 5, BLOCKW = 4, BLOCKH = 7;
static sint SKILLY(sint k) { return SKILLSTEP * k + 97; }
static sint BLOCKX(sint b) { return BLOCKSTEP * b + 187; }  // block b, from 0

static constexpr sint MOUSEQSIZE = sizeof MOUSEQ / sizeof MOUSEQ[0];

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
  MEMCPY(FP(NAMEBUF), FP(TEAMS[tm].name), common::kNameSize);
  NAMEBUF[common::kNameSize] = 0;
}

// True when key is a caption's hot key: the letter after its "_", or that plus 32.
static bool HOTKEY(sint key, CHARFP caption) {
  const sint c = static_cast<schar>(HOSTPTR(caption)[1]);
  return key == c || key == c + 32;
}

// The editor's background: light in the middle, dark at the top and bottom.
static void BACKGROUND() {
  FADINGRECT(0, 0, 320, 100, 136, 151);
  FADINGRECT(0, 100, 320, 200, 151, 136);
}

void DRAWEDITOR(sint zone, BITMAP* flag) {
  BACKGROUND();
  OFFSETPAL = 0;
  for (sint r = 0; r < 3; r++) {
    for (sint c = 0; c < 6; c++) {
      const sint t = TEAMS1[r][c];
      if (t < 0) continue;  // the two holes of the bottom row
      flag->px = TEAMS[t].flag;
      PUT(FLAGX(c), FLAGY(r), flag);
      // The frame: two pixels outside the flag on every side.
      if (t == CRTTEAM)
        RECTMOV(FLAGX(c) - 2, FLAGY(r) - 2, FLAGX(c) + archive::kFlagWidth + 1, FLAGY(r) + archive::kFlagHeight + 1);
    }
  }
  SETFONT(FONT1);
  // The selected rating blinks while skills are edited: hidden on the passes
  // whose colour-cycle phase (advanced above) is a multiple of 3.
  const bool blink = zone == ZONE_SKILLS && MOVBEGIN % 3 == 0;
  for (sint k = 0; k < common::kSkillCount; k++) {
    if (!(blink && k == CRTSKILL)) {
      const sint v = BARBLOCKS(static_cast<schar>(TEAMS[CRTTEAM].skills[k]));
      FADINGBLOCKS(BLOCKX(0), SKILLY(k), BLOCKX(0) + BLOCKW - 1, SKILLY(k) + BLOCKH - 1, 115, 107, v, BLOCKSTEP);
    }
    TEXTXY(LABELX, SKILLY(k), GESCHWIND[k]);
  }
  SETFONT(FONT1);
  // A button is drawn pressed while the left button, pressed on it, is down.
  TEXTBUTTON1(SAVEX1, BUTTONY1, SAVEX2, BUTTONY2, 24, 0, PRESSFIELD == FIELD_SAVE, SAVETEXT);
  TEXTBUTTON1(QUITX1, BUTTONY1, QUITX2, BUTTONY2, 24, 0, PRESSFIELD == FIELD_QUIT, QUITTEXT);
  TAKENAME(CRTTEAM);
  TEXTBUTTON(NAMEX1, NAMEY1, NAMEX2, NAMEY2, 24, 0, 0, FP(NAMEBUF));
  FAST_TRANSFER();
}

// ---- the mouse

static bool INSIDE(sint x, sint y, sint x1, sint y1, sint x2, sint y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

sint FIELDAT(sint x, sint y) {
  if (INSIDE(x, y, SAVEX1, BUTTONY1, SAVEX2, BUTTONY2)) return FIELD_SAVE;
  if (INSIDE(x, y, QUITX1, BUTTONY1, QUITX2, BUTTONY2)) return FIELD_QUIT;
  if (INSIDE(x, y, NAMEX1, NAMEY1, NAMEX2, NAMEY2)) return FIELD_NAME;
  for (sint r = 0; r < 3; r++) {
    for (sint c = 0; c < 6; c++) {
      const sint t = TEAMS1[r][c];
      if (t >= 0 && INSIDE(x, y, FLAGX(c), FLAGY(r), FLAGX(c) + archive::kFlagWidth - 1,
                           FLAGY(r) + archive::kFlagHeight - 1))
        return FIELD_FLAG + t;
    }
  }
  // A rating's line: its label, then the places of its six blocks, each a
  // block and the gap after it (the last one without, where a flag begins).
  if (INSIDE(x, y, LABELX, SKILLY(0), BLOCKX(5) + BLOCKW - 1, SKILLY(5) + SKILLSTEP - 1)) {
    const sint k = (y - SKILLY(0)) / SKILLSTEP;
    const sint b = x < BLOCKX(0) ? 0 : (x - BLOCKX(0)) / BLOCKSTEP + 1;
    return FIELD_SKILL + 8 * k + b;
  }
  return FIELD_OUTSIDE;
}

// The handler's side: queue the event with the pointer's place and store
// its key.  When the buffer is full the key is dropped, as a typed one
// would be, and the event with it.
static void HEARD(sint what) {
  MOUSEUSED = 1;
  if (MQCOUNT >= MOUSEQSIZE || !machine::bios::store_key(MOUSESTORED)) return;
  MOUSEEVENT& e = MOUSEQ[(MQHEAD + MQCOUNT) % MOUSEQSIZE];
  e.what = what;
  e.x = PTRX;
  e.y = PTRY;
  MQCOUNT++;
}

void EDITMOVED(const REGS& r) {
  PTRX = (sint)(r.ax / 2);  // the driver's columns are half pixels
  PTRY = (sint)r.bx;
  if (!MOUSEUSED) HEARD(MOUSE_MOVED);  // only the first move matters: it shows the pointer
}
void EDITLEFTDOWN(const REGS&) { HEARD(MOUSE_LEFTDOWN); }
void EDITLEFTUP(const REGS&) { HEARD(MOUSE_LEFTUP); }
void EDITRIGHTDOWN(const REGS&) { HEARD(MOUSE_RIGHTDOWN); }

// Asks for the mouse and installs the handler; without a driver nothing
// of it is ever touched again.  The pointer stays hidden until the mouse
// is used, and EXIT takes the handler away.
static void MOUSESTART() {
  if (!MOUSEEXIST()) return;
  PTRX = (sint)(XX / 2);
  PTRY = YY;
  SETHANDLE(0, FARADDR(EDITMOVED));
  SETHANDLE(1, FARADDR(EDITLEFTDOWN));
  SETHANDLE(2, FARADDR(EDITLEFTUP));
  SETHANDLE(3, FARADDR(EDITRIGHTDOWN));
  SETMOUSEHANDLE(FARADDR(DEFAULTHANDLE));
  EDITMOUSE = 1;
}

// The program's side: the oldest event, taken; 0 when none waits.  The
// first one taken shows the pointer.
static sint TAKEMOUSE(MOUSEEVENT* e) {
  if (MQCOUNT == 0) return 0;
  *e = MOUSEQ[MQHEAD];
  MQHEAD = (MQHEAD + 1) % MOUSEQSIZE;
  MQCOUNT--;
  if (!POINTERON) {
    POINTERON = 1;
    MOUSESHOWPTR();
  }
  return 1;
}

// One step after another on a rating until it has moved `steps` times or
// will not move further.
static void STEPSKILL(sint sk, sint raise, sint steps) {
  for (sint i = 0; i < steps; i++) {
    const char before = TEAMS[CRTTEAM].skills[sk];
    if (raise) INCSKILL(CRTTEAM, sk);
    else DECSKILL(CRTTEAM, sk);
    if (TEAMS[CRTTEAM].skills[sk] == before) return;
  }
}

// A click on `field`, done as the keys would do it.  Returns 1 when it asks
// for the name editor.
static sint CLICK(sint field, sint* zone, sint* ci, sint* cj) {
  if (field == FIELD_SAVE) {
    EVENT = EVENT_SAVE;
  } else if (field == FIELD_QUIT) {
    EVENT = EVENT_QUIT;
  } else if (field == FIELD_NAME) {
    *zone = ZONE_SKILLS;
    CRTSKILL = NAMEFIELD;
    return 1;
  } else if (field >= FIELD_SKILL) {
    // The rating is selected; a click on its k-th block moves it to k in
    // steps of → or ←, each balanced by another rating.
    const sint k = (field - FIELD_SKILL) / 8;
    const sint b = (field - FIELD_SKILL) % 8;
    *zone = ZONE_SKILLS;
    CRTSKILL = k;
    const sint v = static_cast<schar>(TEAMS[CRTTEAM].skills[k]) - '0';
    if (b > 0 && b != v) STEPSKILL(k, b > v, b > v ? b - v : v - b);
  } else if (field >= FIELD_FLAG) {
    // The team's skills, as the arrows to its flag and Enter would open them.
    for (sint r = 0; r < 3; r++) {
      for (sint c = 0; c < 6; c++) {
        if (TEAMS1[r][c] != field - FIELD_FLAG) continue;
        *cj = r;
        *ci = c;
      }
    }
    CRTTEAM = TEAMS1[*cj][*ci];
    CRTSKILL = 0;
    *zone = ZONE_SKILLS;
  } else {
    *zone = ZONE_TEAMS;  // outside the fields: back to team selection, as Enter
  }
  return 0;
}

// One mouse event at the loop's input point.  Returns 1 when it asks for
// the name editor.
static sint MOUSEACTION(const MOUSEEVENT* e, sint* zone, sint* ci, sint* cj) {
  if (e->what == MOUSE_LEFTDOWN) {
    PRESSFIELD = FIELDAT(e->x, e->y);
  } else if (e->what == MOUSE_LEFTUP) {
    const sint pressed = PRESSFIELD;
    PRESSFIELD = NOFIELD;
    // Released over another field than it was pressed on: a drag, nothing.
    if (pressed != NOFIELD && pressed == FIELDAT(e->x, e->y)) return CLICK(pressed, zone, ci, cj);
  } else if (e->what == MOUSE_RIGHTDOWN) {
    *zone = ZONE_TEAMS;  // the right button: back to team selection, as Enter
  }
  return 0;
}

// The box of a failure's message, corners included.
static constexpr sint BOXX1 = 40, BOXY1 = 88, BOXX2 = 280, BOXY2 = 112;

// Columns x1..x2 of screen row y, from one 320 x 200 buffer to another.
static void COPYROW(FARP to, FARP from, sint y, sint x1, sint x2) {
  const slong o = (slong)y * 320 + x1;
  MEMCPY(FPADD(to, o), FPADD(from, o), (sint)(x2 - x1 + 1));
}

// A failure the user must hear of: the message over the editor's screen
// until a key (or a press of a mouse button), and on the console.  The box
// is a button on the bare background, the message centred in it; the screen
// under it is kept in WHERE (the editor shows no picture) and comes back as
// it was after the key.
static void SAYFAILURE(CHARFP msg) {
  WRITESTRING(msg);
  WRITESTRING(LIT("\r\n"));
  for (sint y = 0; y < 200; y++) COPYROW(WHERE, TRANSFER, y, 0, 319);
  BACKGROUND();
  for (sint y = 0; y < 200; y++) {
    if (y < BOXY1 || y > BOXY2) {
      COPYROW(TRANSFER, WHERE, y, 0, 319);
    } else {
      COPYROW(TRANSFER, WHERE, y, 0, BOXX1 - 1);
      COPYROW(TRANSFER, WHERE, y, BOXX2 + 1, 319);
    }
  }
  SETFONT(FONT1);
  SHADOWBUTTON(BOXX1, BOXY1, BOXX2, BOXY2, 24, 0);
  // Centred inside the frame on what shows of it: its width, and the rows
  // of capitals and their shadow (all of the cell but its last).
  OFFSETPAL = 0;
  const sint inw = BOXX2 - BOXX1 - 1, inh = BOXY2 - BOXY1 - 1;
  TEXTXY((sint)(BOXX1 + 1 + (inw - GETTEXTEXTENT(msg)) / 2), (sint)(BOXY1 + 1 + (inh - (CRTF.y - 1)) / 2), msg);
  FAST_TRANSFER();
  MOUSEEVENT e;
  while (GETKEY1() == MOUSEKEY && TAKEMOUSE(&e) && e.what != MOUSE_LEFTDOWN && e.what != MOUSE_RIGHTDOWN) {
  }
  for (sint y = BOXY1; y <= BOXY2; y++) COPYROW(TRANSFER, WHERE, y, BOXX1, BOXX2);
  FAST_TRANSFER();
}

// The name editor over the name field of the frame just presented, and
// where it leaves the cursor.  Its result is TEDITOR's.
static sint EDITNAME(sint* zone) {
  BLUEBUTTON(NAMEX1, NAMEY1, NAMEX2, NAMEY2, 0, 0, LIT(""));
  TAKENAME(CRTTEAM);
  const sint r = TEDITOR(FP(NAMEBUF), NAMETEXTX, NAMETEXTY, NAMEWIDTH, NAMESIZE);
  MEMCPY(FP(TEAMS[CRTTEAM].name), FP(NAMEBUF), common::kNameSize);
  if (r == TEDITOR_UP) CRTSKILL = NAMEFIELD - 1;
  else if (r == TEDITOR_DOWN) CRTSKILL = 0;
  else if (r == TEDITOR_ENTER) *zone = ZONE_TEAMS;
  return r;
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
  flag.x = archive::kFlagWidth;
  flag.y = archive::kFlagHeight;
  flag.px = 0;

  PALETTE = FLAGSPAL;
  LOADCHUNK(archive::kPaletteEntry, FLAGSPAL);
  BUFECRAN = TRANSFER;
  MOUSESTART();

  for (;;) {
    DRAWEDITOR(zone, &flag);
    // The rating a raise or lower of this pass applies to: the one selected
    // when the key was acted on.  A Right or Left on the name field opens
    // the name editor and must not touch the rating the editor returns to.
    sint target = CRTSKILL;
    if (KBHIT1()) {
      const sint key = GETKEY1();
      const sint keyzone = zone;
      MOUSEEVENT e;
      sint opens;
      if (key == MOUSEKEY && TAKEMOUSE(&e)) {
        opens = MOUSEACTION(&e, &zone, &ci, &cj);
      } else {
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
        opens = keyzone == ZONE_SKILLS && CRTSKILL == NAMEFIELD;
      }
      // The name editor; a click that ends it acts here, as it would have
      // without it, and may open it again.
      while (opens) {
        opens = 0;
        if (EDITNAME(&zone) == TEDITOR_MOUSE && TAKEMOUSE(&e)) opens = MOUSEACTION(&e, &zone, &ci, &cj);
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
// replaces the whole text.  A click in the name field puts the cursor
// there; any other click ends the edit (TEDITOR_MOUSE) and stays queued.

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

// The mouse event waiting for the name editor.  A press on the name field
// and its release there put the cursor at the gap between characters
// nearest to the pointer (1: redraw); a move, or a press whose release
// lands elsewhere, changes nothing (0); anything else ends the edit (-1)
// and is left in the queue.
static sint NAMECLICK(CHARFP txt, sint x, sint* crtpos) {
  const MOUSEEVENT& head = MOUSEQ[MQHEAD];
  const bool onname = FIELDAT(head.x, head.y) == FIELD_NAME;
  const bool ours = head.what == MOUSE_MOVED || (head.what == MOUSE_LEFTDOWN && onname) ||
                    (head.what == MOUSE_LEFTUP && PRESSFIELD == FIELD_NAME);
  if (!ours) return -1;
  MOUSEEVENT e;
  TAKEMOUSE(&e);
  if (e.what == MOUSE_LEFTDOWN) PRESSFIELD = FIELD_NAME;
  if (e.what != MOUSE_LEFTUP) return 0;
  PRESSFIELD = NOFIELD;
  if (!onname) return 0;
  const sint len = TEXTLENGTH(HOSTPTR(txt));
  sint best = 0;
  sint bestdist = 0x7FFF;
  for (sint i = 0; i <= len; i++) {
    const sint d = e.x - x - HEADEXTENT(txt, i);
    if ((d < 0 ? -d : d) < bestdist) {
      bestdist = d < 0 ? -d : d;
      best = i;
    }
  }
  *crtpos = best;
  return 1;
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
    if (key == MOUSEKEY && MQCOUNT > 0) {
      const sint clicked = NAMECLICK(txt, x, &crtpos);
      if (clicked < 0) { result = TEDITOR_MOUSE; break; }
      if (clicked == 0) continue;
    } else if (key == KEY_ENTER) { result = TEDITOR_ENTER; break; }
    else if (key == KEY_ESC) { result = TEDITOR_ESC; break; }
    else if (key == KEY_UP) { result = TEDITOR_UP; break; }
    else if (key == KEY_DOWN) { result = TEDITOR_DOWN; break; }
    else if (key == KEY_LEFT) {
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

static constexpr slong FLAGBYTES = (slong)archive::kFlagWidth * archive::kFlagHeight;
static constexpr slong FLAGBLOCK = FLAGBYTES * (archive::kFlagCount + 1);

void LOADTEAMS() {
  TEAMPX = DOSALLOC(FLAGBLOCK);
  if (!TEAMPX) FATALERROR(LIT("Cannot load flags"));
  LOADPCX(archive::kFlagsEntry, TEAMPX, FLAGBLOCK - 1);
  for (sint k = 0; k < common::kTeamCount; ++k) TEAMS[k].flag = FPADD(TEAMPX, FLAGBYTES * k);
}

void DOWNLOADTEAMS() {
  DOSFREE(TEAMPX);
}

// ---------------------------------------------------------------- hot-key text

// TEXTXY with the hot-key marker (DRAWTEXT): "_" is not drawn, and the
// character after it is drawn in the hot-key colours.
void TEXTXY1(sint x, sint y, CHARFP text) { DRAWTEXT(x, y, text, 1); }

// ---- TEXTBUTTON1: a tinted button with a centred caption whose "_" marks its hot-key letter
void TEXTBUTTON1(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt) {
  CAPTIONBUTTON(x1, y1, x2, y2, palshift, txtshift, down, txt, 1);
}

}  // namespace prog
