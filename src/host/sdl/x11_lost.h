// The X server gone under a running window.
//
// Xlib learns of it inside whatever call reads or writes the connection and
// calls its I/O error handler, whose default says so and exit()s: the
// process's destructors then take the window down through SDL, whose wait
// for the window's unmapping (XIfEvent) never ends on a dead connection and
// spins.  Here the handler notes the loss instead and lets the call return
// (XSetIOErrorExitHandler, libX11 1.7 and later): from then on nothing may
// ask SDL about the window, and the backend ends the run as a closed window
// does.  With an older libX11 Xlib still exits, but nothing spins on the
// way out.
//
//   watch(display)           the handlers, for SDL's connection (libX11,
//                            loaded by SDL: looked up, never loaded here)
//   lost()                   the server connection is gone
//   note_lost()              the same, learnt by the backend itself (the
//                            connection hung up)
//   hide(display, window)    the window withdrawn, without waiting for the
//                            server to say so as SDL_HideWindow does (in
//                            XIfEvent, which spins should the server go
//                            meanwhile); false when Xlib lacks the calls
//
// A window hidden so is no longer mapped when SDL destroys it, and SDL then
// waits for nothing.
#pragma once

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#define TEAMEDIT_X11_LOST 1

#include <X11/Xlib.h>

namespace host::x11 {

void watch(Display* display);
bool lost();
void note_lost();
bool hide(Display* display, Window window);

}  // namespace host::x11

#endif
