// The X server gone under a running window: noted, not exited on.
#include "host/sdl/x11_lost.h"

#ifdef TEAMEDIT_X11_LOST

#include <dlfcn.h>

namespace host::x11 {

namespace {

// A function of libX11, which SDL has loaded; nullptr when it is not there.
template <class F>
F find(const char* name) {
  void* handle = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) return nullptr;
  const auto f = reinterpret_cast<F>(dlsym(handle, name));
  dlclose(handle);  // SDL holds it loaded
  return f;
}

bool g_lost = false;

// Nothing here may touch the connection: Xlib would exit from the error it
// meets.
int on_io_error(Display*) {
  g_lost = true;
  return 0;
}

// In place of exit(): the Xlib call that met the error returns, and every
// later one on the connection does nothing.
void on_io_error_exit(Display*, void*) {}

}  // namespace

void watch(Display* display) {
  // XSetIOErrorExitHandler by its own type: older headers do not declare it.
  using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);
  const auto set_handler = find<decltype(&::XSetIOErrorHandler)>("XSetIOErrorHandler");
  const auto set_exit_handler = find<SetExitHandler>("XSetIOErrorExitHandler");
  if (!set_handler) return;
  set_handler(on_io_error);
  if (set_exit_handler) set_exit_handler(display, on_io_error_exit, nullptr);
}

bool lost() { return g_lost; }

void note_lost() { g_lost = true; }

bool hide(Display* display, Window window) {
  static const auto withdraw = find<decltype(&::XWithdrawWindow)>("XWithdrawWindow");
  static const auto flush = find<decltype(&::XFlush)>("XFlush");
  if (!withdraw || !flush) return false;
  if (!g_lost) {
    withdraw(display, window, DefaultScreen(display));
    flush(display);
  }
  return true;
}

}  // namespace host::x11

#endif
