// MOU: the mouse driver interface.  Detects the driver and confines the
// pointer, shows and hides it, and hands the driver's events to seven event
// slots, one per condition bit, through the handler DEFAULTHANDLE.
//
// A caller that wants mouse events: MOUSEEXIST, SETHANDLE for the slots it
// needs, SETMOUSEHANDLE(FARADDR(DEFAULTHANDLE)), MOUSESHOWPTR.  Slots are
// changed while reporting is off: a far pointer is written in two halves
// and the handler may come in between.
#include <cstring>

#include "machine/mouse.h"
#include "program/common.h"

namespace prog {

// The pointer's range: the columns of the virtual screen and the rows above
// the bottom strip.
static const sint MAXCOLUMN = 0x267;  // 615
static const sint MAXROW = 0xB7;      // 183
// The seven condition bits, slot k for bit k; MOUSEFN[MOVED] is called as
// procedure(x, y), the others without arguments.
static const sint NRSLOTS = 7;
static const sint MOVED = 0;
static const uint ALLEVENTS = 0x7F;

static const schar SHAPEIMAGE[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 1, 1, 1, 1, 1, 1, 0,  //
    0, 1, 0, 0, 0, 0, 1, 0,  //
    0, 1, 0, 1, 1, 0, 1, 0,  //
    0, 1, 0, 1, 1, 0, 1, 0,  //
    0, 1, 0, 0, 0, 0, 1, 0,  //
    0, 1, 1, 1, 1, 1, 1, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
};

sint MOUSEEXIST() {
  uint buttons = 0;
  if (machine::mouse::reset(buttons) == 0) return 0;
  machine::mouse::set_horizontal_range(0, MAXCOLUMN);
  machine::mouse::set_vertical_range(0, MAXROW);
  // Column and row as the range call left them in its registers.
  machine::mouse::set_position(0, MAXROW);
  XX = 0;
  YY = MAXROW;
  return 1;
}

void SETMOUSEHANDLE(FARP handle) {
  // A null handler (segment and offset both 0) switches reporting off.
  machine::mouse::set_handler(handle == 0 ? 0 : ALLEVENTS, handle);
}

void SETHANDLE(sint event, FARP fn) {
  if (event >= 0 && event < NRSLOTS) {
    MOUSEFN[event] = fn;
  } else {
    SETMOUSEHANDLE(0);
  }
}

void DEFAULTHANDLE(const REGS& r) {
  // 1. The driver's registers; the driver calls in its own context, so DS
  //    is found from this procedure's own code segment.
  uint c = r.ax;
  uint b = r.bx;
  sint x = (sint)r.cx;
  sint y = (sint)r.dx;
  (void)b;  // the button state is not passed on
  uint savedds = DSREG;
  uint savedcs = CSREG;
  CSREG = machine::cpu::code_segment();
  DSREG = DSOFCS(CSREG);
  // 2. Every slot whose bit is set, in slot order; bits 80h and up have none.
  for (sint k = 0; k < NRSLOTS; k++) {
    if (!(c & (1u << k)) || MOUSEFN[k] == 0) continue;
    REGS args;
    if (k == MOVED) {
      args.ax = (uint)x;
      args.bx = (uint)y;
    }
    FARCALL(MOUSEFN[k], args);
  }
  // 3. Back to the driver, with the interrupted program's segments.
  DSREG = savedds;
  CSREG = savedcs;
}

void MOUSESHOWPTR() { machine::mouse::show_pointer(); }

void MOUSEHIDEPTR() { machine::mouse::hide_pointer(); }

void MOU_IMAGE() {
  for (sint k = 0; k < NRSLOTS; k++) MOUSEFN[k] = 0;
  XX = 0;
  YY = 0;
  std::memcpy(SHAPE, SHAPEIMAGE, sizeof SHAPEIMAGE);
}

}  // namespace prog
