// TOUR: a program of its own that shows what the toolkit can do: a message
// box over a full-screen picture, a menu of buttons pressed by their hot-key
// letter or by the mouse, the files of the current directory, trapezoids,
// resampled flags and a turning palette, the BIOS font's message box, and
// the team editor run as a child program and come back from.
#include "common/archive_layout.h"
#include "machine/vga.h"
#include "program/common.h"

namespace prog {

// ---------------------------------------------------------------- layout

static const sint NRBUTTONS = 5;
enum TOURPAGE { PAGE_TEAMS, PAGE_FILES, PAGE_GRAPHICS, PAGE_MESSAGE, PAGE_QUIT };
static const char* const CAPTIONS[NRBUTTONS] = {
    "_Mannschaften bearbeiten", "_Dateien", "_Grafik", "_Nachricht", "_Beenden",
};
// The menu's buttons: one column, within the rows the mouse can reach.
static const sint BUTTONX1 = 70, BUTTONX2 = 250;
static const sint BUTTONY0 = 52, BUTTONH = 20, BUTTONSTEP = 26;
static sint BUTTONY1(sint k) { return BUTTONY0 + BUTTONSTEP * k; }

static const sint FILELINES = 12;   // directory entries on a page
static const sint FILELINEH = 11;

// The colours the tour draws with, from the editor's palette.
static const uchar BACKTOP = 136, BACKMID = 151;
static const uchar PATTERN1 = 115, PATTERN2 = 107;  // the trapezoids' pattern, swapped every frame
static const sint BUTTONTINT = 24;

// ---------------------------------------------------------------- data

void TOUR_IMAGE() {
  sint i;
  for (i = 0; i < NRBUTTONS; i++) TOURCAPTIONS[i] = LIT(CAPTIONS[i]);
  PRESSED = -1;
  // A checker of two colours, in 2 x 2 squares.
  for (i = 0; i < 64; i++) TOURPATTERN[i] = (((i >> 1) ^ (i >> 4)) & 1) ? PATTERN1 : PATTERN2;
}

// ---------------------------------------------------------------- the mouse
//
// The event slots keep what happened; the tour's loops look at it between
// frames.  Columns are those of the driver's 640-wide space.

void TOURMOVED(const REGS& r) {
  MOUSEX = (sint)(r.ax / 2);
  MOUSEY = (sint)r.bx;
}
void TOURLEFTDOWN(const REGS&) { CLICKS++; }
void TOURLEFTUP(const REGS&) { RELEASES++; }
void TOURRIGHTDOWN(const REGS&) { RIGHTCLICKS++; }


static void MOUSEON() {
  if (!HAVEMOUSE) return;
  SETHANDLE(0, FARADDR(TOURMOVED));
  SETHANDLE(1, FARADDR(TOURLEFTDOWN));
  SETHANDLE(2, FARADDR(TOURLEFTUP));
  SETHANDLE(3, FARADDR(TOURRIGHTDOWN));
  SETMOUSEHANDLE(FARADDR(DEFAULTHANDLE));
  MOUSESHOWPTR();
}

static void MOUSEOFF() {
  if (!HAVEMOUSE) return;
  MOUSEHIDEPTR();
  SETMOUSEHANDLE(0);
}

// Whatever the mouse did before now is forgotten.
static void FORGETCLICKS() {
  CLICKS = 0;
  RELEASES = 0;
  RIGHTCLICKS = 0;
}

// A key, 0 when none waits.
static sint TAKEKEY() { return KBHIT1() ? GETKEY1() : 0; }

// Waits for a key or a click of either button.  Returns the key, or 0.
static sint WAITANY() {
  FORGETCLICKS();
  for (;;) {
    sint key = TAKEKEY();
    if (key != 0) return key;
    if (CLICKS || RIGHTCLICKS) return 0;
    VBL();
  }
}

// ---------------------------------------------------------------- the menu

static sint BUTTONAT(sint x, sint y) {
  if (x < BUTTONX1 || x > BUTTONX2) return -1;
  for (sint k = 0; k < NRBUTTONS; k++)
    if (y >= BUTTONY1(k) && y <= BUTTONY1(k) + BUTTONH) return k;
  return -1;
}

static void BACKGROUND() {
  BUFECRAN = TRANSFER;
  FADINGRECT(0, 0, 320, 100, BACKTOP, BACKMID);
  FADINGRECT(0, 100, 320, 200, BACKMID, BACKTOP);
}

// A line of FONT1 text centred on the screen.
static void CENTRED(sint y, CHARFP text) {
  SETFONT(FONT1);
  OFFSETPAL = 0;
  TEXTXY((sint)((320 - GETTEXTEXTENT(text)) / 2), y, text);
}

static void DRAWMENU() {
  BACKGROUND();
  SETFONT(FONT3);
  OFFSETPAL = 0;
  CHARFP title = LIT("Werkzeugkasten");
  TEXTXY((sint)((320 - GETTEXTEXTENT(title)) / 2), 14, title);
  CENTRED(34, LIT("Wahl: Buchstabe oder Klick"));
  SETFONT(FONT1);
  for (sint k = 0; k < NRBUTTONS; k++)
    TEXTBUTTON1(BUTTONX1, BUTTONY1(k), BUTTONX2, BUTTONY1(k) + BUTTONH, BUTTONTINT, 0, PRESSED == k, TOURCAPTIONS[k]);
  FAST_TRANSFER();
}

// The page a key chooses: its hot-key letter in either case; -1 for none.
static sint PAGEOFKEY(sint key) {
  for (sint k = 0; k < NRBUTTONS; k++) {
    const sint c = (schar)HOSTPTR(TOURCAPTIONS[k])[1];
    if (key == c || key == c + 32) return k;
  }
  return -1;
}

// Draws the menu frame after frame until a button is chosen: by its letter,
// or by a left press over it and the release (drawn pressed in between).
// Esc chooses Beenden.
static sint MENU() {
  FORGETCLICKS();
  PRESSED = -1;
  for (;;) {
    DRAWMENU();
    const sint key = TAKEKEY();
    if (key == KEY_ESC) return PAGE_QUIT;
    const sint byletter = PAGEOFKEY(key);
    if (byletter >= 0) return byletter;
    if (CLICKS) {
      CLICKS = 0;
      PRESSED = BUTTONAT(MOUSEX, MOUSEY);
    }
    if (RELEASES) {
      RELEASES = 0;
      const sint chosen = PRESSED;
      PRESSED = -1;
      if (chosen >= 0) {
        DRAWMENU();
        return chosen;
      }
    }
  }
}

// ---------------------------------------------------------------- Dateien

static CHARFP NUMBER(slong n) {
  LTOA(FP(TOURNUM), n, 10);
  return FP(TOURNUM);
}

// "dd.mm.yyyy hh:mm" of a DOS date and time.
static CHARFP DATETEXT(uint date, uint time) {
  char* s = TOURLINE;
  const uint parts[5] = {(uint)(date & 31), (uint)((date >> 5) & 15), (uint)(1980 + (date >> 9)), (uint)(time >> 11),
                        (uint)((time >> 5) & 63)};
  const char seps[5] = {'.', '.', ' ', ':', 0};
  sint n = 0;
  for (sint i = 0; i < 5; i++) {
    const uint v = parts[i];
    if (i == 2) {
      s[n++] = (char)('0' + v / 1000);
      s[n++] = (char)('0' + v / 100 % 10);
    }
    s[n++] = (char)('0' + v / 10 % 10);
    s[n++] = (char)('0' + v % 10);
    s[n++] = seps[i];
  }
  return FP(TOURLINE);
}

static void TEXTRIGHT(sint x, sint y, CHARFP text) { TEXTXY((sint)(x - GETTEXTEXTENT(text)), y, text); }

// One page of the directory, from the search's current entry on; returns
// whether entries are left for another page.
static sint FILEPAGE(sint first) {
  BACKGROUND();
  SETFONT(FONT1);
  OFFSETPAL = 0;
  STRCPY(FP(TOURPATH), LIT("Verzeichnis "));
  GETPATH(FPADD(FP(TOURPATH), 12));
  TEXTXY(20, 6, FP(TOURPATH));
  TEXTXY(20, 18, LIT("Frei:"));
  TEXTRIGHT(150, 18, NUMBER(DISKFREE('C')));
  TEXTXY(154, 18, LIT("Bytes"));
  sint shown = 0;
  sint more = first;
  while (more && shown < FILELINES) {
    const FILEREC* f = (const FILEREC*)HOSTPTR(FP(&DG.tour.TOURFIND));
    const sint y = (sint)(36 + FILELINEH * shown);
    TEXTXY(20, y, FP(DG.tour.TOURFIND.name));
    if (f->attr & machine::dos::kDirectory) TEXTRIGHT(150, y, LIT("<DIR>"));
    else TEXTRIGHT(150, y, NUMBER(f->size));
    TEXTXY(170, y, DATETEXT(f->date, f->time));
    shown++;
    more = FINDNEXT(FP(&DG.tour.TOURFIND)) != 0;
  }
  if (shown == 0) TEXTXY(20, 36, LIT("(keine Dateien)"));
  CENTRED(182, more ? LIT("Taste: weiter    Esc: zur\x81" "ck") : LIT("Taste: von vorn    Esc: zur\x81" "ck"));
  FAST_TRANSFER();
  return more;
}

static void FILES() {
  for (;;) {
    sint more = FINDFIRST(LIT("*.*"), machine::dos::kDirectory, FP(&DG.tour.TOURFIND)) != 0;
    do {
      more = FILEPAGE(more);
      const sint key = WAITANY();
      if (key == KEY_ESC || RIGHTCLICKS) return;
    } while (more);
  }
}

// ---------------------------------------------------------------- Grafik

// A flag drawn row by row at widths of its own: each row resampled from the
// flag's 42 pixels to width(row) pixels with GENMAP and FILL.
static void RESAMPLEDFLAG(const BITMAP* flag, sint x, sint y, sint phase, sint kind) {
  for (sint r = 0; r < flag->y; r++) {
    sint w;
    if (kind == 0) w = flag->x * 2;        // stretched
    else if (kind == 1) w = flag->x / 2;   // shrunk
    else {                                  // waving: 30 to 54 pixels, moving with the frames
      const sint t = (sint)((r * 2 + phase) % 24);
      w = (sint)(30 + (t < 12 ? t : 24 - t) * 2);
    }
    GENMAP((uint)flag->x, (uint)w, FP(TOURMAP));
    const sint left = kind == 2 ? (sint)(x + (54 - w) / 2) : x;
    FILL(FPADD(flag->px, (slong)r * flag->x), FPADD(BUFECRAN, (slong)(y + r) * 320 + left), FP(TOURMAP), (uint)w);
  }
}

static void SETCORNERS(sint x0, sint x1, sint x2, sint x3, sint ytop, sint ybottom) {
  TOURCORNERS[0] = POINT{(uint)x0, (uint)ytop, 0};
  TOURCORNERS[1] = POINT{(uint)x1, (uint)ytop, 0};
  TOURCORNERS[2] = POINT{(uint)x2, (uint)ybottom, 0};
  TOURCORNERS[3] = POINT{(uint)x3, (uint)ybottom, 0};
  PTCRT = FP(TOURCORNERS);
  MDLCRT = FP(TOURPATTERN);
  TRAPEZMODEL();
}

static void GRAPHICS() {
  BITMAP flag;
  flag.x = archive::kFlagWidth;
  flag.y = archive::kFlagHeight;
  FORGETCLICKS();
  for (sint phase = 0;; phase++) {
    BACKGROUND();
    CENTRED(4, LIT("Trapeze, Farbtabellen, Paletten"));
    flag.px = TEAMS[phase / 140 % 16].flag;
    RESAMPLEDFLAG(&flag, 20, 130, phase, 0);
    RESAMPLEDFLAG(&flag, 130, 130, phase, 1);
    RESAMPLEDFLAG(&flag, 190, 130, phase, 2);
    CENTRED(182, LIT("Esc: zur\x81" "ck"));
    // Two palette entries trade places on every frame: the pattern turns.
    SWAPPAL(FLAGSPAL, PATTERN1, PATTERN2);
    PALETTE = FLAGSPAL;
    FAST_TRANSFER();
    // The trapezoids go straight to the display, over the frame just shown.
    SETCORNERS(40, 120, 140, 20, 30, 110);
    SETCORNERS(180, 280, 250, 210, 30, 110);
    const sint key = TAKEKEY();
    if (key == KEY_ESC || RIGHTCLICKS) {
      // Leave the palette as it was.
      if (phase % 2 == 0) SWAPPAL(FLAGSPAL, PATTERN1, PATTERN2);
      PALETTE = FLAGSPAL;
      return;
    }
  }
}

// ---------------------------------------------------------------- Nachricht

static void MESSAGE() {
  BACKGROUND();
  FAST_TRANSFER();
  OFFSETPAL = 0;
  // The BIOS font knows no umlauts: MESSAGEBOX1 writes plain letters.
  MESSAGEBOX1(LIT("MESSAGEBOX1 schreibt in\rder Schrift des BIOS\rdirekt in den\rBildspeicher.\r\rTaste: zurueck"));
  WAITANY();
}

// ---------------------------------------------------------------- Mannschaften

// Runs the editor as a child in the current directory.  Its own screen and
// palette wait in a swap file meanwhile, and come back from it.  The swap
// file is a new one of a fresh name, so that no file or link that stands
// in the folder is ever written, and it is gone again before the menu.
static void EDITTEAMS() {
  MOUSEOFF();
  MEMCPY(FPADD(TRANSFER, machine::vga::kPixels), FLAGSPAL, machine::vga::kDacBytes);
  CHARFP swap = FP(TOURSWAP);
  TOURSWAP[0] = 0;
  const sint saved = SWAPTEMP(TRANSFER, FPADD(TRANSFER, machine::vga::kPixels + machine::vga::kDacBytes), swap) != 0;
  const sint ran = EXEC(LIT("TEAMEDIT.EXE"), LIT(""), LIT("."), LIT(".")) && DG.rtl.EXECERROR == 0;
  INITVGA();
  if (saved) {
    SWAPUP(TRANSFER, swap);
    DELETEFILE(swap);
    MEMCPY(FLAGSPAL, FPADD(TRANSFER, machine::vga::kPixels), machine::vga::kDacBytes);
  }
  PALETTE = FLAGSPAL;
  BUFECRAN = TRANSFER;
  FAST_TRANSFER();
  MOUSEON();
  if (!ran) {
    MESSAGEBOX(archive::kKickOffPicture, LIT("Der Editor lie\xE1 sich\rnicht starten!"), 1);
    PALETTE = FLAGSPAL;
  }
}

// ---------------------------------------------------------------- TOURMAIN

void TOURMAIN(sint lcmd, CHARFP cmdline) {
  (void)lcmd;
  (void)cmdline;
  BIGFILE = OPENFILE(LIT("action.mnu"), 0);
  if (BIGFILE == 0) FATALERROR(LIT("action.mnu"));
  FGET(BIGFILE, FP(FILETAB), sizeof FILETAB);
  INITVGA();
  INITMEMORY();
  HAVEMOUSE = MOUSEEXIST();
  MOUSEON();
  MESSAGEBOX(archive::kFloodlightPicture,
             LIT("Willkommen zum Rundgang\rdurch den Werkzeugkasten!\r\rTaste oder Klick: weiter"), 0);
  WAITANY();
  PALETTE = FLAGSPAL;
  LOADCHUNK(archive::kPaletteEntry, FLAGSPAL);
  for (;;) {
    switch (MENU()) {
      case PAGE_TEAMS: EDITTEAMS(); break;
      case PAGE_FILES: FILES(); break;
      case PAGE_GRAPHICS: GRAPHICS(); break;
      case PAGE_MESSAGE: MESSAGE(); break;
      default:
        MOUSEOFF();
        DONEMEMORY();
        return;
    }
  }
}

}  // namespace prog
