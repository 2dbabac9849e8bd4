// The SDL2 window backend.
//
//   SDL2 itself is loaded when the window opens (backend_sdl_library.h): a
//     run without a window maps none of it.
//   present(machine::Screen) at each retrace and mode change
//     --> window::View: compare with the screen shown, scale what changed
//         sharply onto the 4:3 picture area of a window-sized canvas
//         (the window surface itself when it holds 0x00RRGGBB words, as on
//         X11; otherwise a canvas of its own that is copied to it)
//     --> the changed rectangles are shown (SDL_UpdateWindowSurfaceRects) at
//         most once per refresh of the desktop, the latest frame each time
//         (a retrace that comes before the next refresh is not even drawn);
//         an unchanged frame shows nothing, a hidden window draws nothing.
//     On X11 the backend puts the rectangles itself (backend_sdl_x11.h),
//     without SDL's round trip to the server.
//   SDL key events and text input --> sdl::KeyboardInput --> machine::bios::push_key,
//     at once, whenever events are taken; Alt+Enter and Ctrl+F5 stay here.
//   SDL mouse motion and buttons --> the pixel of the picture under the
//     desktop's pointer (black bars: the nearest edge) --> machine::mouse; a
//     key wait also ends for the mouse's events, which the machine then
//     delivers.  While the driver's pointer is visible the view draws it and
//     the desktop's pointer is hidden over the window.
//   now_ns(): the host's monotonic clock, which a short wait may lead by a
//     little, and a wait for a frame that no refresh of the desktop shows by
//     up to a frame (window::Clock), so that a program waiting for the
//     retrace wakes the host once per frame shown.  wait_until() blocks
//     until the deadline or an event (on X11 in ppoll() on the server
//     connection, to the nanosecond; elsewhere in SDL's event wait), and a
//     key wait blocks there too (on X11 in ppoll(), SDL asked as often as
//     there), so time never spins; the
//     machine's retrace keeps its own 70 Hz and is not tied to the desktop's
//     vsync.
//   On X11 the picture goes by a connection of its own (backend_sdl_x11.h),
//     watched in the same ppoll() for the errors it may bring.
//   On X11 a server that goes away (x11_lost.h) ends the run as a closed
//     window does, and from then on SDL is not asked about the window.
//   On X11 events are taken from SDL once per wake-up, and only when the
//     server connection has brought something (or SDL has not been asked for
//     quiet_pump()): asking SDL costs a handful of system calls even when
//     nothing has come.
// Before SDL_syswm.h, whose X11 headers define Status as a macro.
#include "machine/machine.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "host/sdl/backend_sdl.h"
#include "host/sdl/backend_sdl_keys.h"
#include "host/sdl/backend_sdl_library.h"
#include "host/sdl/backend_sdl_x11.h"
#include "host/sdl/connection_wait.h"
#include "host/sdl/x11_lost.h"
#include "host/env.h"
#include "host/host.h"
#include "host/screenshot.h"
#include "host/sdl/window_clock.h"
#include "host/window_view.h"
#include "machine/memory.h"
#include "machine/vga.h"

namespace host {

namespace {

// Room left on the desktop for the window's frame and title bar when the
// default size is chosen.
constexpr int kFrameW = 8;
constexpr int kFrameH = 48;
constexpr std::uint64_t kMs = 1'000'000;
// A program that polls the keyboard without waiting looks for events this often.
constexpr std::uint64_t kPollInterval = 4 * kMs;
// SDL is asked at least this often even when the X connection has brought
// nothing: it has other sources of its own, an input method over D-Bus whose
// answer to a key comes after the key's X event.  So SDL is asked every
// kQuietPump for kLively after the connection last brought something, and
// only every kRestPump when nothing has come for longer.
constexpr std::uint64_t kQuietPump = 100 * kMs;
constexpr std::uint64_t kLively = 2000 * kMs;
constexpr std::uint64_t kRestPump = 1000 * kMs;
// When the desktop does not say how often it refreshes.
constexpr int kDefaultRefreshHz = 60;

class SdlBackend final : public machine::Backend {
 public:
  bool open(const char* library, const std::string& title, std::string& error);
  ~SdlBackend() override;

  void present(const machine::Screen& screen) override;
  machine::Input need_key(bool wait, const machine::Screen& screen) override;
  machine::Input need_mouse(const machine::Screen& screen) override;
  std::uint64_t now_ns() override;
  void wait_until(std::uint64_t t) override;

 private:
  bool handle(const SDL_Event& e);  // true when a key went into the buffer
  void mouse_event(const SDL_Event& e);
  // A poll shows the screen as it stands when the program has stopped waiting for the retrace.
  void show_between_retraces(const machine::Screen& screen);
  void take_pointer(const machine::Screen& screen);  // the desktop's pointer hidden or shown
  bool pump();                      // every event waiting now
  // X11: sleeps on the server connection until it brings something or a
  // signal comes (true), the timeout passes or the picture's connection
  // speaks (false); one that has ended closes the window.
  bool wait_connection(const timespec* timeout);
  // A program's poll between waits: events, when some may have come since the last look.
  bool poll_events();
  bool connection_has_data();       // X11: the server has sent something not yet taken
  int link_fd() const;              // X11: the picture's own connection (backend_sdl_x11.h), or -1
  void take_link_messages();        // and what it brought
  std::uint64_t host_ns() const;    // the host's monotonic clock
  bool fit_canvas();                // false when there is no surface to draw on
  bool has_canvas() const { return surface_ || image_pixels_; }
  // Shows changed rectangles: at most once per refresh of the desktop, or at once.
  void show(const std::vector<window::Rect>& rects, bool at_once = false);
  void push();                      // the rectangles shown since the last push, to the screen
  void take_refresh_rate();
  void window_event(const SDL_WindowEvent& w);
  void close_window();
  void hide_window();               // on X11 without waiting for the server (x11_lost.h)
  bool display_lost() const;        // X11: the server connection is gone
  void check_display();             // and if so, the window counts as closed
  void toggle_fullscreen();
  void screenshot();

  sdl::Library sdl_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's surface that the view draws for
  SDL_Surface* canvas_ = nullptr;   // view_'s own canvas, when the surface is of another format
#ifdef TEAMEDIT_X11_IMAGE
  std::unique_ptr<x11::Image> x11_image_;  // X11: the picture in the server's shared memory
#endif
  std::uint32_t* image_pixels_ = nullptr;  // x11_image_'s pixels, which the view draws into
  window::View view_;
  sdl::KeyboardInput keyboard_;
  std::vector<SDL_Rect> pending_;     // changed, not yet sent to the screen
  std::uint64_t next_push_ = 0;       // the earliest time of the next push
  std::uint64_t push_period_ = 0;     // one refresh of the desktop
  std::uint64_t last_present_ = 0;    // the last retrace's presentation
#ifdef SDL_VIDEO_DRIVER_X11
  Display* x11_display_ = nullptr;    // the X server connection, to wait on
  Window x11_window_ = 0;
#endif
  int x11_fd_ = -1;
  sdl::ConnectionWait connection_wait_;  // X11: the sleep on x11_fd_ and link_fd()
  bool initialized_ = false;        // SDL_Init succeeded
  bool closed_ = false;
  bool lost_ = false;               // the display is gone, and the run was told
  bool hidden_ = false;
  bool fullscreen_ = false;
  bool desktop_pointer_ = true;  // the desktop's pointer shows over the window
  bool mouse_moved_ = false;     // the mouse moved since the screen was last taken
  std::uint64_t last_pump_ = 0;  // when events were last taken from SDL
  std::uint64_t last_look_ = 0;  // X11: when the connection was last looked at
  std::uint64_t last_heard_ = 0; // X11: when the connection last brought something
  // X11: the last wait ended for a signal, not for the server (SDL is asked
  // once, for what its handler may have posted; a stopped and continued
  // process gets one as well).
  bool interrupted_ = false;
  std::uint64_t quiet_pump(std::uint64_t host) const {
    return host - last_heard_ < kLively ? kQuietPump : kRestPump;
  }
  window::Clock clock_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

bool SdlBackend::open(const char* library, const std::string& title, std::string& error) {
  // Only a desktop's display will do: without one SDL would fall back to
  // drawing offscreen, and the program would run unseen.
  std::string drivers;
  if (!env_set("SDL_VIDEODRIVER")) {
    if (env_set("DISPLAY")) drivers = "x11";
    if (env_set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
      error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
      return false;
    }
  }
  if (!sdl::load(library, sdl_, error)) return false;
  sdl_.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl_.SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!drivers.empty()) sdl_.SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (sdl_.SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL: ") + sdl_.SDL_GetError();
    if (const char* d = env_value("DISPLAY")) error += std::string(", DISPLAY=") + d;
    return false;
  }
  initialized_ = true;
  // On X11 the window surface is the server's shared memory image, which
  // shows a few changed rectangles for almost nothing.  SDL would otherwise
  // put an OpenGL texture behind it whenever OpenGL is there (in software
  // under Xvfb or without a GPU) and send the whole window every frame.
  if (const char* driver = sdl_.SDL_GetCurrentVideoDriver(); driver && std::string_view(driver) == "x11")
    sdl_.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect desk{0, 0, 640, 480};
  if (sdl_.SDL_GetDisplayUsableBounds(0, &desk) != 0) sdl_.SDL_GetDisplayBounds(0, &desk);
  const int scale = window::whole_scale(desk.w - kFrameW, desk.h - kFrameH);
  window_ = sdl_.SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window::kStepW * scale,
                                  window::kStepH * scale, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = std::string("SDL: cannot open a window: ") + sdl_.SDL_GetError();
    return false;
  }
  sdl_.SDL_SetWindowMinimumSize(window_, window::kStepW, window::kStepH);
  sdl_.SDL_StartTextInput();
  take_refresh_rate();
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (sdl_.SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    x11_display_ = info.info.x11.display;
    x11_window_ = info.info.x11.window;
    x11_fd_ = ConnectionNumber(x11_display_);
#ifdef TEAMEDIT_X11_LOST
    x11::watch(x11_display_);
#endif
#ifdef TEAMEDIT_X11_IMAGE
    x11_image_ = std::make_unique<x11::Image>();
    if (!x11_image_->open(x11_display_, info.info.x11.window)) x11_image_.reset();
#endif
  }
#endif
  if (!fit_canvas()) {
    error = std::string("SDL: cannot draw into the window: ") + sdl_.SDL_GetError();
    return false;
  }
  // The window sleeps between frames (machine/memory.h).
  machine::memory::use_large_pages(true);
  return true;
}

SdlBackend::~SdlBackend() {
#ifdef TEAMEDIT_X11_IMAGE
  x11_image_.reset();
#endif
  if (canvas_) sdl_.SDL_FreeSurface(canvas_);
  // Without its server SDL would wait for ever for the window to go.
  if (display_lost()) return;
  if (window_ && !closed_) hide_window();
  if (window_ && !display_lost()) sdl_.SDL_DestroyWindow(window_);
  if (display_lost()) return;
  if (initialized_) sdl_.SDL_Quit();
}

bool SdlBackend::fit_canvas() {
#ifdef TEAMEDIT_X11_IMAGE
  if (x11_image_) {
    // X11 gives SDL's window size in pixels.
    int w = 0, h = 0;
    sdl_.SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    if (image_pixels_ && w == view_.width() && h == view_.height()) return true;
    pending_.clear();  // a new image is drawn whole
    int pitch = 0;
    image_pixels_ = x11_image_->image(w, h, pitch);
    if (image_pixels_) {
      view_.resize(w, h, image_pixels_, pitch);
      return true;
    }
    x11_image_.reset();  // no shared memory for this size: SDL's window surface from here on
  }
#endif
  SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_);
  if (!surface) return false;
  if (surface == surface_ && surface->w == view_.width() && surface->h == view_.height() &&
      (canvas_ || surface->pixels == view_.canvas()))
    return true;
  surface_ = surface;
  pending_.clear();  // a new surface is drawn whole
  if (canvas_) sdl_.SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    // The surface holds 0x00RRGGBB words as the view draws them: draw straight into it.
    view_.resize(surface->w, surface->h, static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4);
    return surface->w > 0 && surface->h > 0;
  }
  view_.resize(surface->w, surface->h);
  if (surface->w <= 0 || surface->h <= 0) return false;
  canvas_ = sdl_.SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(view_.canvas()), view_.width(),
                                                    view_.height(), 32, view_.pitch() * 4, SDL_PIXELFORMAT_RGB888);
  if (!canvas_) return false;
  sdl_.SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
  return true;
}

void SdlBackend::take_refresh_rate() {
  SDL_DisplayMode mode;
  const int display = sdl_.SDL_GetWindowDisplayIndex(window_);
  const int hz = display >= 0 && sdl_.SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  push_period_ = 1'000'000'000 / static_cast<std::uint64_t>(hz > 0 ? hz : kDefaultRefreshHz);
}

void SdlBackend::show(const std::vector<window::Rect>& rects, bool at_once) {
  if (hidden_ || closed_ || !has_canvas()) return;
  for (const window::Rect& r : rects) pending_.push_back({r.x, r.y, r.w, r.h});
  if (!pending_.empty() && (at_once || now_ns() >= next_push_)) push();
}

void SdlBackend::push() {
#ifdef TEAMEDIT_X11_IMAGE
  if (x11_image_) x11_image_->put(pending_);
#endif
  if (!image_pixels_) {
    if (canvas_) {
      for (const SDL_Rect& r : pending_) {
        SDL_Rect src = r, dst = r;
        sdl_.SDL_UpperBlit(canvas_, &src, surface_, &dst);
      }
    }
    sdl_.SDL_UpdateWindowSurfaceRects(window_, pending_.data(), static_cast<int>(pending_.size()));
  }
  pending_.clear();
  check_display();
  // Pushes keep to the desktop's rate on average: a frame that comes early
  // waits for the next one, and a push after a pause starts a new count.
  const std::uint64_t now = now_ns();
  next_push_ = now >= next_push_ + push_period_ ? now + push_period_ : next_push_ + push_period_;
}

void SdlBackend::present(const machine::Screen& screen) {
  last_present_ = now_ns();
  take_pointer(screen);
  if (closed_ || hidden_ || !fit_canvas()) return;
  // A frame that the desktop's rate would not show before the next retrace
  // is not drawn: the next retrace takes its changes along.
  if (last_present_ < next_push_ && pending_.empty()) return;
  mouse_moved_ = false;
  show(view_.update(screen));
}

void SdlBackend::take_pointer(const machine::Screen& screen) {
  const bool desktop = !screen.pointer.visible;
  if (desktop == desktop_pointer_ || closed_) return;
  desktop_pointer_ = desktop;
  sdl_.SDL_ShowCursor(desktop ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::show_between_retraces(const machine::Screen& screen) {
  const bool retraces = now_ns() - last_present_ < 2 * machine::vga::kFramePeriodNs;
  if (!retraces && !hidden_ && fit_canvas()) {
    mouse_moved_ = false;
    show(view_.update(screen));
  }
}

machine::Input SdlBackend::need_key(bool wait, const machine::Screen& screen) {
  if (closed_) return machine::Input::kClosed;
  take_pointer(screen);
  // A key wait shows the screen as it stands (a text written since the last
  // retrace, the frame the wait shows) at once.  A poll does so only for a
  // program that has stopped waiting for the retrace; otherwise the next
  // retrace shows it.
  if (wait && fit_canvas()) {
    mouse_moved_ = false;
    show(view_.update(screen), true);
  } else if (!wait) {
    show_between_retraces(screen);
  }
  // A poll between two waits finds the events already taken there; only a
  // program that polls without waiting makes it ask SDL itself.
  bool typed = wait ? pump() : poll_events();
  while (wait && !typed && !closed_ && machine::bios::keys_buffered() == 0 && !machine::mouse::events_waiting()) {
    // The pointer follows the mouse while the program waits for a key.
    if (mouse_moved_) {
      mouse_moved_ = false;
      const machine::Screen now = machine::current_screen();
      if (now.pointer.visible && fit_canvas()) show(view_.update(now), true);
    }
#ifdef SDL_VIDEO_DRIVER_X11
    if (x11_fd_ >= 0) {
      // X11: the wait SDL's own would be, on the server connection, but one
      // that sees the connection end: SDL's would spin.  SDL is asked as
      // often as a retrace's wait asks it.
      const std::uint64_t host = host_ns();
      const std::uint64_t since = host - last_pump_;
      bool heard = QLength(x11_display_) > 0;
      if (!heard && since < quiet_pump(host)) {
        const std::uint64_t left = quiet_pump(host) - since;
        const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        if (!wait_connection(&timeout)) continue;  // the time to ask SDL, a link's message, or the end
        heard = !interrupted_;
      }
      if (heard) last_heard_ = host_ns();
      typed = pump();
      continue;
    }
#endif
    SDL_Event e;
    if (!sdl_.SDL_WaitEvent(&e)) {
      close_window();  // no event can ever come
      break;
    }
    typed = handle(e);
    typed = pump() || typed;
  }
  if (closed_) return machine::Input::kClosed;
  return typed || machine::bios::keys_buffered() > 0 ? machine::Input::kReady : machine::Input::kNone;
}

machine::Input SdlBackend::need_mouse(const machine::Screen& screen) {
  if (closed_) return machine::Input::kClosed;
  take_pointer(screen);
  show_between_retraces(screen);
  poll_events();
  return closed_ ? machine::Input::kClosed : machine::Input::kNone;
}

std::uint64_t SdlBackend::host_ns() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
}

std::uint64_t SdlBackend::now_ns() { return clock_.now(host_ns()); }

void SdlBackend::wait_until(std::uint64_t t) {
  // The rest of a retrace, or a wait for a frame that the desktop's rate
  // would not show (present() does not draw it), needs no sleep.
  const bool unseen = !closed_ && !hidden_ && pending_.empty() && t < next_push_;
  if (clock_.over(host_ns(), t, unseen)) return;
  [[maybe_unused]] bool readable = false;
  for (;;) {
    const std::uint64_t host = host_ns();
    if (!pending_.empty() && clock_.now(host) >= next_push_ && !hidden_ && !closed_) push();
    if (host >= t) {
      clock_.slept(host, t);
      return;
    }
    const std::uint64_t left = t - host;
    if (closed_) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(left));
      continue;
    }
#ifdef SDL_VIDEO_DRIVER_X11
    if (x11_fd_ >= 0) {
      // X11: sleep on the server connection until the deadline to the
      // nanosecond or until the server sends something, and take what it
      // brought (or what Xlib has read off the connection meanwhile) once
      // per wake-up.  SDL's own wait sleeps with a millisecond timeout and
      // asks Xlib many more times for events that have not come.
      const bool queued = QLength(x11_display_) > 0;
      if (readable || queued || host - last_pump_ >= quiet_pump(host)) {
        if ((readable && !interrupted_) || queued) last_heard_ = host;
        pump();
        readable = false;
        continue;
      }
      const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
      readable = wait_connection(&timeout);
      continue;
    }
#endif
    if (left <= 2 * kMs) {
      // The last stretch: SDL's wait counts whole milliseconds, a sleep is exact.
      std::this_thread::sleep_for(std::chrono::nanoseconds(left));
      continue;
    }
    SDL_Event e;
    const bool got = sdl_.SDL_WaitEventTimeout(&e, static_cast<int>(left / kMs) - 1);
    last_pump_ = host_ns();
    if (got) {
      handle(e);
      pump();
    }
  }
}

bool SdlBackend::wait_connection([[maybe_unused]] const timespec* timeout) {
#ifdef SDL_VIDEO_DRIVER_X11
  // The picture's own connection, when there is one, is watched too:
  // it only speaks for an error, or a message the server sends every client.
  const sdl::ConnectionWait::Found found = connection_wait_.wait(x11_fd_, link_fd(), timeout);
  last_look_ = host_ns();
  interrupted_ = found.ready < 0;
#ifdef TEAMEDIT_X11_LOST
  if (found.ready > 0 && (found.server & (POLLHUP | POLLERR | POLLNVAL))) {
    x11::note_lost();  // the server is gone: Xlib is not asked to find out
    close_window();
    return false;
  }
#endif
  if (found.ready > 0 && found.link != 0) take_link_messages();
  return found.ready < 0 || found.server != 0;  // an event, or a signal
#else
  return true;
#endif
}

bool SdlBackend::pump() {
  last_pump_ = last_look_ = host_ns();
  bool typed = false;
  SDL_Event e;
  while (sdl_.SDL_PollEvent(&e)) typed = handle(e) || typed;
  check_display();
  return typed;
}

bool SdlBackend::poll_events() {
  const std::uint64_t host = host_ns();
  if (x11_fd_ < 0) return host - last_pump_ >= kPollInterval && pump();
  // X11: what the server sends wakes the next wait at once, which takes it;
  // only a program that polls without waiting makes it look here.
  if (host - last_look_ < kPollInterval) return false;
  last_look_ = host;
  if (connection_has_data()) last_heard_ = host;
  else if (host - last_pump_ < quiet_pump(host)) return false;
  return pump();
}

int SdlBackend::link_fd() const {
#ifdef TEAMEDIT_X11_IMAGE
  if (x11_image_) return x11_image_->link_fd();
#endif
  return -1;
}

void SdlBackend::take_link_messages() {
#ifdef TEAMEDIT_X11_IMAGE
  // Given up on an error: what it may have lost goes again, through Xlib.
  if (x11_image_ && x11_image_->take_link_messages() && !closed_ && !hidden_ && has_canvas()) {
    pending_.clear();
    x11_image_->put({{0, 0, view_.width(), view_.height()}});
  }
#endif
}

bool SdlBackend::connection_has_data() {
#ifdef SDL_VIDEO_DRIVER_X11
  if (QLength(x11_display_) > 0) return true;
  pollfd connection{x11_fd_, POLLIN, 0};
  return poll(&connection, 1, 0) != 0;
#else
  return true;
#endif
}

bool SdlBackend::handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    close_window();
    return false;
  }
  if (e.type == SDL_WINDOWEVENT) {
    window_event(e.window);
    return false;
  }
  if (closed_) return false;
  if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    mouse_event(e);
    return false;
  }
  if (e.type != SDL_KEYDOWN && e.type != SDL_TEXTINPUT) return false;
  const auto r = keyboard_.take(e);
  if (r.host == sdl::HostKey::kFullscreen) toggle_fullscreen();
  if (r.host == sdl::HostKey::kScreenshot) screenshot();
  bool typed = false;
  // A full buffer drops the key, as a PC's does.
  for (const sdl::BiosKey& k : r.keys) typed = machine::bios::push_key(k.scan, k.character) || typed;
  return typed;
}

void SdlBackend::mouse_event(const SDL_Event& e) {
  const bool motion = e.type == SDL_MOUSEMOTION;
  int x = motion ? e.motion.x : e.button.x, y = motion ? e.motion.y : e.button.y;
  // Events come in window coordinates, the picture lies on the surface's pixels.
  int w = 0, h = 0;
  sdl_.SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0 && (w != view_.width() || h != view_.height())) {
    x = static_cast<int>(static_cast<long>(x) * view_.width() / w);
    y = static_cast<int>(static_cast<long>(y) * view_.height() / h);
  }
  const window::Point p = window::picture_pixel(view_.area(), x, y);
  machine::mouse::pointer_at(p.x, p.y);
  mouse_moved_ = true;
  if (motion) return;
  using machine::mouse::Button;
  switch (e.button.button) {
    case SDL_BUTTON_LEFT:
      machine::mouse::set_button(Button::kLeft, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_BUTTON_RIGHT:
      machine::mouse::set_button(Button::kRight, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_BUTTON_MIDDLE:
      machine::mouse::set_button(Button::kMiddle, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    default:
      break;
  }
}

void SdlBackend::window_event(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      close_window();
      break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      hidden_ = true;
      pending_.clear();  // it is all drawn again when shown
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (closed_) break;
      hidden_ = false;
      if (fit_canvas()) show(view_.redraw(), true);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (!closed_ && fit_canvas() && !hidden_) show(view_.redraw(), true);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      if (!closed_ && !hidden_ && has_canvas()) {
        pending_.clear();
#ifdef TEAMEDIT_X11_IMAGE
        if (x11_image_) x11_image_->put({{0, 0, view_.width(), view_.height()}});
#endif
        if (!image_pixels_) sdl_.SDL_UpdateWindowSurface(window_);
      }
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      take_refresh_rate();
      break;
    default:
      break;
  }
}

bool SdlBackend::display_lost() const {
#ifdef TEAMEDIT_X11_LOST
  return x11_display_ && x11::lost();
#else
  return false;
#endif
}

void SdlBackend::check_display() {
  if (lost_ || !display_lost()) return;
  lost_ = true;
  closed_ = true;
  std::fprintf(stderr, "%s: the display was lost\n", command_name().c_str());
}

void SdlBackend::close_window() {
  check_display();
  if (closed_) return;
  closed_ = true;
  sdl_.SDL_StopTextInput();
  hide_window();
  check_display();
}

void SdlBackend::hide_window() {
#ifdef TEAMEDIT_X11_LOST
  if (x11_display_ && x11::hide(x11_display_, x11_window_)) return;
#endif
  sdl_.SDL_HideWindow(window_);
}

void SdlBackend::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  sdl_.SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlBackend::screenshot() {
  if (view_.text_mode() || !view_.has_graphics()) {
    std::fputs("No screenshot: the screen is in text mode\n", stdout);
    std::fflush(stdout);
    return;
  }
  std::string name;
  std::error_code ec;
  for (int n = 1;; ++n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s-%03d.png", command_name().c_str(), n);
    if (!std::filesystem::exists(buf, ec) && !ec) {
      name = buf;
      break;
    }
    if (ec) {
      std::printf("Screenshot not saved: %s\n", ec.message().c_str());
      std::fflush(stdout);
      return;
    }
  }
  std::string error;
  if (write_indexed_png(name, view_.graphics_pixels(), view_.graphics_dac(), error))
    std::printf("Screenshot saved to %s\n", name.c_str());
  else
    std::printf("Screenshot not saved: %s\n", error.c_str());
  std::fflush(stdout);
}

}  // namespace

std::unique_ptr<machine::Backend> open_sdl_backend(std::string& error, const std::string& title, const char* library) {
  auto b = std::make_unique<SdlBackend>();
  if (!b->open(library ? library : sdl::kLibrary, title, error)) return nullptr;
  return b;
}

}  // namespace host
