// The browser backend: the machine in a web page (the emscripten build only).
//
// The page (web/page.js) lays out the start folder, calls these, and is the
// other side of the contract in backend_web.cpp.
#pragma once

#include "machine/machine.h"

namespace host::web {

// The start folder in the page's file system: action.mnu is packed into it,
// the page puts Team.cfg there and keeps it in the browser's storage.
inline constexpr const char* kStartFolder = "/play";

// Runs the program once on the page's canvas with the keys typed there,
// until it ends or the page asks it to close (it then leaves through its own
// way out, as when a window is closed); returns the errorlevel.
int run_in_page(const machine::Program& program);

}  // namespace host::web
