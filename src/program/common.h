// The program's common header: the short type names, the shared records,
// the data segment and every procedure the modules offer each other.
//
// A few historic names say less than they do:
//   DOWNLOADFONT   frees a font that INITFONT loaded (its record, glyphs, pixels)
//   LOADTEAMS      loads the flags of the teams (DOWNLOADTEAMS frees them)
//   PHISICAL       the linear address of a far pointer, segment * 16 + offset
//   BUFECRAN       the frame buffer every drawing procedure draws into
//   GESCHWIND      the six skill labels, named after the first ("Geschwindigkeit")
//   TEAMS1         the grid of flags: team numbers by row and column, -1 for a hole
//
// The program is a DOS program.  All of its global data lives in its data
// segment inside the machine's address space (struct DGROUP below), laid
// down from the load image before START runs; far pointers (FARP) address
// that space only.  Records that far pointers point at are reached through
// HOSTPTR() once per call.  16-bit `int` and 32-bit `long` of the target are
// written sint and slong here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/archive_layout.h"
#include "common/pc_keyboard.h"
#include "common/teams.h"
#include "machine/cpu.h"
#include "machine/dos.h"
#include "machine/memory.h"

namespace prog {

typedef std::uint8_t uchar;
typedef std::int8_t schar;
typedef std::uint16_t uint;
typedef std::int16_t sint;
typedef std::uint32_t ulong;
typedef std::int32_t slong;
typedef machine::memory::farptr FARP;  // seg:off, segment in the upper half
typedef FARP CHARFP;                   // a far pointer to characters

// ---------------------------------------------------------------- far pointers
inline FARP FARPTR(uint seg, uint off) { return machine::memory::make_far(seg, off); }
inline uint FPSEG(FARP p) { return machine::memory::seg_of(p); }
inline uint FPOFF(FARP p) { return machine::memory::off_of(p); }
inline FARP FPADD(FARP p, slong n) { return machine::memory::far_add(p, n); }  // offset only
inline uchar* HOSTPTR(FARP p) { return machine::memory::host(p); }
inline uchar* SEGPTR(uint seg) { return machine::memory::segment(seg); }

// ---------------------------------------------------------------- shared records
struct BITMAP {
  sint x;   // width
  sint y;   // height
  FARP px;  // the pixels, row after row
};
struct RGB {
  uchar r, g, b;
};
struct FONT {
  sint x;          // cell width
  sint y;          // cell height = glyph height
  FARP font;       // BITMAP[nrc]
  FARP fontpx;     // pixels of all glyphs
  sint maxletter;  // declared, unused
  sint minletter;  // declared, unused
  FARP tabchar;    // 256 glyph numbers
};
struct FILE_ENTRY {
  slong pos;
  slong len;
};
struct TEAM {  // belongs to TEAMEDIT
  sint x;
  sint y;
  schar second;
  schar shirt;
  char skills[common::kSkillCount];  // "1".."6"
  char name[common::kNameSize];
  FARP flag;  // 42 x 24 pixels
};
static_assert(sizeof(BITMAP) == 8 && sizeof(FONT) == 20 && sizeof(FILE_ENTRY) == 8);
static_assert(sizeof(TEAM) == 56 && offsetof(TEAM, skills) == 6 && offsetof(TEAM, name) == 12);
struct MOUSEEVENT {  // belongs to TEAMEDIT: what its mouse handler heard
  sint what;  // MOUSE_MOVED, MOUSE_LEFTDOWN, MOUSE_LEFTUP, MOUSE_RIGHTDOWN
  sint x;     // the pointer then, in screen pixels
  sint y;
};
struct POINT {  // a corner of TRAPEZMODEL
  uint PCTX;    // column
  uint PCTY;    // row
  uint PCTF;    // carried along, not read by TRAPEZMODEL
};
static_assert(sizeof(POINT) == 6);
// FILEREC, which belongs to RTL: the record a directory search reports a file in, DOS's find
// record; the caller owns it and passes the same one to FINDFIRST and to
// every FINDNEXT of that search.
typedef machine::dos::FindRecord FILEREC;


// ---------------------------------------------------------------- key codes
// What GETKEY1 and GETASCKEY return: the character of a key that gives one,
// the negated scan code of a key that does not.
// The entries are the PC keyboard's (common/pc_keyboard.h).
inline constexpr sint KEY_BACKSPACE = pc_keyboard::character_of("Backspace");
inline constexpr sint KEY_ENTER = pc_keyboard::character_of("Enter");
inline constexpr sint KEY_ESC = pc_keyboard::character_of("Esc");
inline constexpr sint KEY_F2 = -pc_keyboard::scan_of("F2");
inline constexpr sint KEY_UP = -pc_keyboard::scan_of("Up");
inline constexpr sint KEY_LEFT = -pc_keyboard::scan_of("Left");
inline constexpr sint KEY_RIGHT = -pc_keyboard::scan_of("Right");
inline constexpr sint KEY_DOWN = -pc_keyboard::scan_of("Down");
inline constexpr sint KEY_DELETE = -pc_keyboard::scan_of("Del");

// ---------------------------------------------------------------- the data segment
// One part per module, in link order; C0L's MEMERRMSG opens the segment.
struct C0L_DATA {
  char MEMERRMSG[22];  // "Bad memory allocation"
  uchar _MCB_[16];     // snapshot of the control block in front of the PSP
  FARP MCB;            // = &_MCB_
  uchar EXITCODE;      // the errorlevel ABORT hands to DOS: 0, or 1 after a fatal error
};
struct TEAMEDIT_DATA {
  TEAM TEAMS[common::kTeamCount];
  schar TEAMS1[3][6];
  FARP GESCHWIND[6];
  FARP SAVETEXT;
  FARP QUITTEXT;
  sint EVENT;
  sint CRTTEAM;
  sint CRTSKILL;
  BITMAP BK;  // the name editor's saved background
  char SAVETEMP[80];  // SAVESKILLS: the new file written before it replaces the old
  char NAMEBUF[common::kNameSize + 1];  // the selected name as drawn and edited: its 40 bytes and a zero
  sint NAMENOMEMSAID;  // the name editor has said that it has no memory for its save area
  // The mouse, when MOUSEEXIST found one: the handler queues what it hears
  // and stores MOUSEKEY in the keyboard buffer for each, so clicks come in
  // among the keys, in their order.
  sint EDITMOUSE;        // the handler is installed
  sint MOUSEUSED;        // the handler has heard the mouse (the first move is queued once)
  sint POINTERON;        // the pointer is shown
  sint PTRX, PTRY;       // the pointer as the handler last heard it, in screen pixels
  sint PRESSFIELD;       // the field the left button went down on, or NOFIELD
  MOUSEEVENT MOUSEQ[16];
  sint MQHEAD, MQCOUNT;
};
struct EMEMORY_DATA {
  sint BIGFILE;
  FILE_ENTRY FILETAB[archive::kEntries];
  FARP TEAMPX;
  FARP FONT1, FONT2, FONT3;
  FARP BKGNDPAL;
  FARP FLAGSPAL;
  BITMAP PLACINTA;
  char MSG[64];  // room for a message built at run time
};
struct RTL_DATA {
  slong mrand;
  char NUMBUF[34];  // WRITELONG's text
  // EXEC's copies of its arguments and the parameter block for DOS.
  char EXECTAIL[61];  // a count byte, the command and its zero
  char EXECNAME[13];
  char EXECWORK[8];
  char EXECCUR[8];
  uchar EXECBLOCK[14];  // environment, command tail, two file control blocks
  uint EXECERROR;       // DOS's error for the last EXEC's child: 0 when it ran
};
struct GRAPH_DATA {
  FARP BUFECRAN;
  FARP PALETTE;
  uchar COLOR;
  uchar OFFSETPAL;
  uchar TEXTCOLOR;
  uint REVERSE;
  FARP EVIT;
  FARP MDLCRT;
  FARP PTCRT;
  ulong FRAMECLOCK;
  BITMAP BMP;
  FARP TRANSFER;
  FARP WHERE;
};
struct BUTTON_DATA {
  sint MOVBEGIN;
  sint SENS;
  schar MOVCOL[5];
  uchar GRAYMAP[256];
  schar SHADOWUP;
  schar SHADOWDOWN;
};
struct TEXT_DATA {
  FONT CRTF;
  uchar TABMICCHAR[256];
  uchar TABCOMIXCHAR[256];
  uchar TABHERALDCHAR[256];
};
struct MOU_DATA {
  FARP MOUSEFN[7];  // the event slots: procedures for condition bits 01h..40h, or null
  sint XX;          // the pointer position MOUSEEXIST set
  sint YY;
  schar SHAPE[64];  // an 8 x 8 pattern of 0 and 1, row by row
};
struct TOUR_DATA {  // belongs to TOUR
  FARP TOURCAPTIONS[5];  // the menu's buttons, "_" before each hot-key letter
  sint PRESSED;          // the button drawn pressed while the left button is down on it, or -1
  sint HAVEMOUSE;        // MOUSEEXIST's answer
  sint MOUSEX, MOUSEY;   // the pointer, in screen pixels
  sint CLICKS, RELEASES, RIGHTCLICKS;  // left presses, left releases, right presses since the tour last looked
  uchar TOURPATTERN[64];  // the trapezoids' pattern
  uchar TOURMAP[128];     // GENMAP's step table for a flag's row
  char TOURNUM[34];
  char TOURLINE[24];
  char TOURPATH[80];
  FILEREC TOURFIND;       // the directory search of the Dateien page
  POINT TOURCORNERS[4];   // a trapezoid's corners
  char TOURSWAP[16];      // the swap file's name while the editor runs, as SWAPTEMP made it
};
inline constexpr int LITERALS_SIZE = 2048;
struct DGROUP {
  C0L_DATA c0l;
  TEAMEDIT_DATA te;
  EMEMORY_DATA em;
  RTL_DATA rtl;
  GRAPH_DATA gr;
  BUTTON_DATA bt;
  TEXT_DATA tx;
  MOU_DATA mou;
  TOUR_DATA tour;
  uint LITERALTOP;                  // bytes of LITERALS in use
  char LITERALS[LITERALS_SIZE];     // the string literals, as C keeps them in DGROUP
};

// The load image, as DOS lays it out behind the PSP: the 1 KB stack, then
// DGROUP, then the code segment.  The code segment holds the procedures
// that are called through a far pointer (an interrupt handler, the mouse
// handler, the mouse event slots), each at its place of CODEPLACE bytes, in
// the order of the program's table of them.
inline constexpr uint STACKSIZE = 1024;
inline constexpr uint PSPPARAS = 0x10;
inline constexpr uint DGROUPPARAS = (sizeof(DGROUP) + 15) / 16;
inline constexpr uint CODEPLACE = 16;
inline constexpr uint CODEPLACES = 64;
inline constexpr uint CODEBYTES = CODEPLACE * CODEPLACES;
// The bytes behind the stack: data and code.
inline constexpr ulong IMAGEBYTES = DGROUPPARAS * 16 + CODEBYTES;

// The segment registers.  DOS loads a program wherever its memory is free;
// START points DS at the DGROUP of its own load image and CS at its code,
// and EXEC keeps both across a child program, so two programs never share
// their globals.
inline uint DSREG;
inline uint CSREG;
// The data segment of the program whose PSP is at psp.
inline uint DSOF(uint psp) { return psp + PSPPARAS + STACKSIZE / 16; }
// The code segment of the program whose data segment is ds, and back.
inline uint CSOF(uint ds) { return ds + DGROUPPARAS; }
inline uint DSOFCS(uint cs) { return cs - DGROUPPARAS; }
// The first paragraph after the load image of the program running now.
inline uint ENDSWAP() { return CSREG + CODEBYTES / 16; }

// A procedure called through a far pointer: its arguments come in the
// registers, the first in ax, then bx, cx and dx.
typedef machine::cpu::Registers REGS;
typedef machine::cpu::Procedure FARPROC;
// The far address of such a procedure in the code of the program running
// now; 0 for one that is not in the program's table (FARPROCS in c0l).
FARP FARADDR(FARPROC p);
// A far call to the procedure at p; nothing happens when none is there.
inline void FARCALL(FARP p, const REGS& r) { machine::cpu::call(p, r); }

#define DG (*reinterpret_cast<::prog::DGROUP*>(::machine::memory::segment(::prog::DSREG)))

// A far pointer DS:offset to data of the segment.
inline FARP FP(const void* p) { return machine::memory::far_from_host(p, DSREG); }
// The far address of a string literal, interned in DGROUP's literal area
// (writable, as WRITESTRING needs).
CHARFP LIT(const char* s);

// Writes the initial content of DGROUP (what the load image holds) into the
// data segment ds, and points DS there; the loader calls it before START.
void LOADIMAGE(uint ds);
void C0L_IMAGE();
void TEAMEDIT_IMAGE();
void EMEMORY_IMAGE();
void RTL_IMAGE();
void GRAPH_IMAGE();
void BUTTON_IMAGE();
void TEXT_IMAGE();
void MOU_IMAGE();
void TOUR_IMAGE();

// ---------------------------------------------------------------- globals by name
// Each global names its place in the data segment of the program running
// now, as an assembler symbol names an offset from DS.
#define MEMERRMSG (DG.c0l.MEMERRMSG)
#define _MCB_ (DG.c0l._MCB_)
#define MCB (DG.c0l.MCB)
#define EXITCODE (DG.c0l.EXITCODE)

#define TEAMS (DG.te.TEAMS)
#define TEAMS1 (DG.te.TEAMS1)
#define GESCHWIND (DG.te.GESCHWIND)
#define SAVETEXT (DG.te.SAVETEXT)
#define QUITTEXT (DG.te.QUITTEXT)
#define EVENT (DG.te.EVENT)
#define CRTTEAM (DG.te.CRTTEAM)
#define CRTSKILL (DG.te.CRTSKILL)
#define BK (DG.te.BK)
#define SAVETEMP (DG.te.SAVETEMP)
#define NAMENOMEMSAID (DG.te.NAMENOMEMSAID)
#define NAMEBUF (DG.te.NAMEBUF)
#define EDITMOUSE (DG.te.EDITMOUSE)
#define MOUSEUSED (DG.te.MOUSEUSED)
#define POINTERON (DG.te.POINTERON)
#define PTRX (DG.te.PTRX)
#define PTRY (DG.te.PTRY)
#define PRESSFIELD (DG.te.PRESSFIELD)
#define MOUSEQ (DG.te.MOUSEQ)
#define MQHEAD (DG.te.MQHEAD)
#define MQCOUNT (DG.te.MQCOUNT)

#define BIGFILE (DG.em.BIGFILE)
#define FILETAB (DG.em.FILETAB)
#define TEAMPX (DG.em.TEAMPX)
#define FONT1 (DG.em.FONT1)
#define FONT2 (DG.em.FONT2)
#define FONT3 (DG.em.FONT3)
#define BKGNDPAL (DG.em.BKGNDPAL)
#define FLAGSPAL (DG.em.FLAGSPAL)
#define PLACINTA (DG.em.PLACINTA)
#define MSG (DG.em.MSG)

#define mrand (DG.rtl.mrand)

#define BUFECRAN (DG.gr.BUFECRAN)
#define PALETTE (DG.gr.PALETTE)
#define COLOR (DG.gr.COLOR)
#define OFFSETPAL (DG.gr.OFFSETPAL)
#define TEXTCOLOR (DG.gr.TEXTCOLOR)
#define REVERSE (DG.gr.REVERSE)
#define EVIT (DG.gr.EVIT)
#define MDLCRT (DG.gr.MDLCRT)
#define PTCRT (DG.gr.PTCRT)
#define FRAMECLOCK (DG.gr.FRAMECLOCK)
#define BMP (DG.gr.BMP)
#define TRANSFER (DG.gr.TRANSFER)
#define WHERE (DG.gr.WHERE)

#define MOVBEGIN (DG.bt.MOVBEGIN)
#define SENS (DG.bt.SENS)
#define MOVCOL (DG.bt.MOVCOL)
#define GRAYMAP (DG.bt.GRAYMAP)
#define SHADOWUP (DG.bt.SHADOWUP)
#define SHADOWDOWN (DG.bt.SHADOWDOWN)

#define CRTF (DG.tx.CRTF)
#define TABMICCHAR (DG.tx.TABMICCHAR)
#define TABCOMIXCHAR (DG.tx.TABCOMIXCHAR)
#define TABHERALDCHAR (DG.tx.TABHERALDCHAR)

#define MOUSEFN (DG.mou.MOUSEFN)
#define XX (DG.mou.XX)
#define YY (DG.mou.YY)
#define SHAPE (DG.mou.SHAPE)

#define TOURCAPTIONS (DG.tour.TOURCAPTIONS)
#define PRESSED (DG.tour.PRESSED)
#define HAVEMOUSE (DG.tour.HAVEMOUSE)
#define MOUSEX (DG.tour.MOUSEX)
#define MOUSEY (DG.tour.MOUSEY)
#define CLICKS (DG.tour.CLICKS)
#define RELEASES (DG.tour.RELEASES)
#define RIGHTCLICKS (DG.tour.RIGHTCLICKS)
#define TOURPATTERN (DG.tour.TOURPATTERN)
#define TOURMAP (DG.tour.TOURMAP)
#define TOURNUM (DG.tour.TOURNUM)
#define TOURLINE (DG.tour.TOURLINE)
#define TOURPATH (DG.tour.TOURPATH)
#define TOURSWAP (DG.tour.TOURSWAP)
#define TOURCORNERS (DG.tour.TOURCORNERS)

// ---------------------------------------------------------------- C0L
[[noreturn]] void START();      // the editor's entry point
[[noreturn]] void TOURSTART();  // the tour's

// ---------------------------------------------------------------- TEAMEDIT
// EVENT: what the key of an editor pass asks for, carried out at its end.
inline constexpr sint EVENT_NONE = 0;
inline constexpr sint EVENT_SAVE = 1;
inline constexpr sint EVENT_QUIT = 2;
inline constexpr sint EVENT_RAISE = 4;  // the selected rating
inline constexpr sint EVENT_LOWER = 5;
// What TEDITOR returns: the key that ended the edit.
inline constexpr sint TEDITOR_ESC = 0;  // also: no memory for the save area, nothing edited
inline constexpr sint TEDITOR_UP = 100;
inline constexpr sint TEDITOR_DOWN = 101;
inline constexpr sint TEDITOR_ENTER = 102;
inline constexpr sint TEDITOR_MOUSE = 103;  // a click elsewhere: the name is kept, the click waits in MOUSEQ
// The key the editor's mouse handler stores for each event it queues: scan
// code FFh, which no key has, and no character.
inline constexpr uint MOUSESTORED = 0xFF00;
inline constexpr sint MOUSEKEY = -0xFF;  // what GETKEY1 and GETASCKEY make of it
// MOUSEEVENT.what
inline constexpr sint MOUSE_MOVED = 0;  // queued once, the first time the mouse is moved
inline constexpr sint MOUSE_LEFTDOWN = 1;
inline constexpr sint MOUSE_LEFTUP = 2;
inline constexpr sint MOUSE_RIGHTDOWN = 3;
// The places of the editor screen a click can mean (FIELDAT).
inline constexpr sint NOFIELD = -1;        // PRESSFIELD: the left button is up
inline constexpr sint FIELD_OUTSIDE = 0;   // none of those below
inline constexpr sint FIELD_SAVE = 1;
inline constexpr sint FIELD_QUIT = 2;
inline constexpr sint FIELD_NAME = 3;
inline constexpr sint FIELD_FLAG = 16;     // + the team
inline constexpr sint FIELD_SKILL = 64;    // + 8 x the rating + the block place (0 the label, 1 to 6)

void MAIN(sint lcmd, CHARFP cmdline);
sint SAVESKILLS(CHARFP file);  // 1 when Team.cfg holds the table, 0 when it is as it was
void LOADSKILLS(CHARFP file);
void INCSKILL(sint tm, sint sk);
void DECSKILL(sint tm, sint sk);
void TEAMEDIT();
// The field of the editor screen at pixel (x, y).
sint FIELDAT(sint x, sint y);
// The editor's mouse event slots.
void EDITMOVED(const REGS& r);
void EDITLEFTDOWN(const REGS& r);
void EDITLEFTUP(const REGS& r);
void EDITRIGHTDOWN(const REGS& r);
// One pass's picture: the whole editor screen in mode `zone` drawn into
// BUFECRAN and presented; `flag` is the 42 x 24 image the flags are put through.
void DRAWEDITOR(sint zone, BITMAP* flag);
sint TEDITOR(CHARFP txt, sint x, sint y, sint width, sint nc);
sint GETASCKEY();
void LOADTEAMS();
void DOWNLOADTEAMS();
void TEXTXY1(sint x, sint y, CHARFP text);
void TEXTBUTTON1(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt);

// ---------------------------------------------------------------- EMEMORY
[[noreturn]] void EXIT();
[[noreturn]] void FATALERROR(CHARFP msg);
uint LOADCHUNK(sint filenr, FARP where);
FARP LOADFIXCHUNK(sint filenr);
FARP LOADFIX(CHARFP file);
sint DECOMPRESS(FARP source, FARP dest, uint len);
// DECOMPRESS that writes at most `room` bytes: the count written, or -1 when
// the entry is shorter than a header and palette or would decode to more.
slong DECOMPRESSTO(FARP source, FARP dest, uint len, slong room);
// Loads archive entry filenr, a PCX image, through TRANSFER and decodes it
// into dest (room bytes); returns the entry's length.  A damaged entry ends
// the program with a message naming it.
uint LOADPCX(sint filenr, FARP dest, slong room);
void LOADSCREEN(sint filenr);
void INITMEMORY();
void DONEMEMORY();
sint GETKEY1();
sint KBHIT1();

// ---------------------------------------------------------------- RTL
FARP DOSALLOC(slong n);
sint DOSFREE(FARP adr);
sint DOSRESIZE(FARP adr, sint cnt);
slong DOSMAXAVAIL();
slong PHISICAL(FARP p);
FARP NORMALIZE(FARP p);
FARP GETPSP();

sint OPENFILE(CHARFP filename, sint acces);
sint CREATE(CHARFP name);
sint FGET(sint handle, FARP s, sint n);
sint FPUT(sint handle, FARP s, sint n);
slong FSEEK(sint handle, slong pos, sint from);
sint CLOSEFILE(sint handle);
sint DELETEFILE(CHARFP name);
sint CHATTR(CHARFP filename, sint attr);
slong FILESIZE(sint h);
sint LOADFILE(CHARFP filename, FARP where);
sint FILECOPY(CHARFP dst, CHARFP src, FARP buffer, uint bufsize);
sint GETATTR(CHARFP filename);              // the attribute bits, or -1
sint CREATETEMP(CHARFP path);               // a new file of a fresh name in the folder path names; its handle, or 0
sint RENAMEFILE(CHARFP from, CHARFP to);    // 1, or 0; replaces an existing target
sint FLUSHFILE(sint handle);                // 1 when the data are on disk, else 0

void SETDTA(FARP dta);
CHARFP FINDFIRST(CHARFP ext, sint attr, FARP dta);  // dta's name, or null when nothing matches
CHARFP FINDNEXT(FARP dta);                          // dta's name, or null when no more match
slong DISKFREE(char disk);   // free bytes, or -1 for a letter below "A" or no such drive
char SETCURDSK(char d);      // the number of logical drives
char GETCURDSK();            // the current drive's letter
sint GETPATH(CHARFP path);   // "C:\" and the current directory, into 67 bytes; 1, or 0
sint CHDIR(CHARFP cale);     // 1, or 0
sint MKDIR(CHARFP cale);     // 1, or 0
sint FEXIST(CHARFP name, CHARFP cale);  // 1 when name opens in cale, which stays current

void MEMSET(FARP dest, sint count, char to);
void MEMCPY(FARP dest, FARP src, sint count);
sint MEMCMP(FARP dest, FARP src, sint count);
sint STRLEN(CHARFP s);
CHARFP STRCPY(CHARFP dest, CHARFP src);
CHARFP STRCAT(CHARFP dest, CHARFP src);
sint STRPOS(CHARFP text, CHARFP subtext);
slong ATOL(CHARFP str, sint base);
CHARFP LTOA(CHARFP s, slong n, sint radix);
void RANDOMIZE();
slong RANDOM(sint limit);

FARP GETINT(char i);
void SETINT(char i, FARP func);
sint SWAPDOWN(FARP begin, FARP end, CHARFP file);
// As SWAPDOWN, into a new file of a fresh name (CREATETEMP) in the folder
// path names (empty or ending in "\\"); the name is appended to path.
sint SWAPTEMP(FARP begin, FARP end, CHARFP path);
sint SWAPUP(FARP begin, CHARFP file);
// Runs filename1 with the command cmd1 in the directory workdir1, then makes
// currentdir1 current; the result is that change's (1 or 0), or 0 when
// workdir1 could not be made current or an argument is longer than EXEC's
// copies hold (12, 59 and 7 characters), and then nothing has run.  Whether
// the child ran at all is DG.rtl.EXECERROR's to say.
sint EXEC(CHARFP filename1, CHARFP cmd1, CHARFP workdir1, CHARFP currentdir1);

void WRITESTRING(CHARFP s);
void WRITELONG(slong i);
sint GETCH();
[[noreturn]] void ABORT();
[[noreturn]] void ASSERTFAIL(CHARFP msg, CHARFP error, CHARFP file, sint line);

// ---------------------------------------------------------------- GRAPH
void INITVGA();
void CLEAR();
void VBL();
void GETPALETTE(FARP PAL);
void SETPALETTE(FARP PAL);
void PCXPALETTE(FARP P);
void SETPCXPALETTE(FARP P);
void FAST_TRANSFER();

void PUT(uint WX, uint WY, const BITMAP* CE);
void GET(uint WX, uint WY, const BITMAP* CE);
void SPUT(uint WX, uint WY, const BITMAP* CE);
void SELPUT(uint WX, uint WY, const BITMAP* CE);
void APUT(uint X, uint Y, const BITMAP* BM);
void UPUT(uint X, uint Y, const BITMAP* BEMP, uchar OFSET);

void PIXEL(uint PX, uint PY);
void LINE(uint X1, uint Y1, uint X2, uint Y2);
void RECT(uint X1, uint Y1, uint X2, uint Y2, uchar COL);
void RECTANGLE(uint X1, uint Y1, uint DX2, uint DY2, uchar COL);
void LINEVERT(uint X, uint Y1, uint Y2);
void LINEHORIZ(uint X1, uint X2, uint Y);

void GETLETTER(uint NR, BITMAP* WHER);
void MESSAGEBOX1(CHARFP STRIN);
void TRAPEZMODEL();
void GENMAP(uint NS, uint ND, FARP MAP);
void FILL(FARP S, FARP D, FARP MAP, uint ND);
void SWAPPAL(FARP PAL, uint C1, uint C2);
sint KBHIT();

// ---------------------------------------------------------------- BUTTON
void LVERTMOV(sint x, sint y1, sint y2);
void LHORIZMOV(sint x1, sint x2, sint y);
void RECTMOV(sint x1, sint y1, sint x2, sint y2);
void FADINGRECT(sint x1, sint y1, sint x2, sint y2, uchar col1, uchar col2);
// FADINGRECT for count blocks, each step columns right of the one before.
void FADINGBLOCKS(sint x1, sint y1, sint x2, sint y2, uchar col1, uchar col2, sint count, sint step);

void BUILDGRAYMAP(FARP p, FARP graymap, sint lightgray, sint darkgray, sint firstcol, sint lastcol);
void GRAYRECT(sint x1, sint y1, sint x2, sint y2);
void GRAYBUTTON(sint x1, sint y1, sint x2, sint y2, sint down);
void SHADOWBUTTON(sint x1, sint y1, sint x2, sint y2, sint palshift, sint down);
void TEXTBUTTON(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt);
// The body of TEXTBUTTON and TEXTBUTTON1: the caption drawn by DRAWTEXT with `hotkey`.
void CAPTIONBUTTON(sint x1, sint y1, sint x2, sint y2, sint palshift, sint txtshift, sint down, CHARFP txt,
                   sint hotkey);
void MENUBUTTON(sint x1, sint y1, sint x2, sint y2, sint txtshift, sint down, CHARFP txt);
void BLUEBUTTON(sint x1, sint y1, sint x2, sint y2, sint back1, sint back2, CHARFP txt);

void MESSAGEBOX(sint fundal, CHARFP txt, sint wait);

// ---------------------------------------------------------------- TEXT
// The glyph of the blank, which MAPCHAR gives for every character a font
// has no glyph for.
inline constexpr sint BLANKGLYPH = 10;

FARP INITFONT(sint file, sint ev2, sint ev1, sint nrc, sint x, sint y, FARP tabxlat);
void CHARCUT(BITMAP* ch, schar ev1, schar ev2);
void DOWNLOADFONT(FARP f);
void SETFONT(FARP f);
uint GETFONTMETRICS();
sint MAPCHAR(uchar c);
sint GETTEXTEXTENT(CHARFP s);
void TEXTXY(sint x, sint y, CHARFP text);
// The body of TEXTXY and TEXTXY1: with `hotkey` set, a "_" marks the hot-key letter.
void DRAWTEXT(sint x, sint y, CHARFP text, sint hotkey);

// ---------------------------------------------------------------- MOU
sint MOUSEEXIST();
void SETMOUSEHANDLE(FARP handle);
void SETHANDLE(sint event, FARP fn);
void DEFAULTHANDLE(const REGS& r);  // called by the driver: ax conditions, bx buttons, cx column, dx row
void MOUSESHOWPTR();
void MOUSEHIDEPTR();

// ---------------------------------------------------------------- TOUR
void TOURMAIN(sint lcmd, CHARFP cmdline);
// The tour's mouse event slots.
void TOURMOVED(const REGS& r);
void TOURLEFTDOWN(const REGS& r);
void TOURLEFTUP(const REGS& r);
void TOURRIGHTDOWN(const REGS& r);

}  // namespace prog
