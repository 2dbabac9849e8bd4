// The browser backend.
//
//   present(Screen) at each retrace and mode change
//     --> web::Picture: compared with the picture shown, its changed rows
//         converted to RGBA --> page.frame(address, width, height, rows);
//         the page copies those rows to its canvas at its next animation frame
//   keydown --> the page's queue --> page.takeKey() at each look at the
//     keyboard and each wake-up --> web::bios_key --> machine::bios::push_key
//     (a full buffer drops the key, as a PC's does)
//   now_ns(): the browser's clock (performance.now) through web::PageClock.
//     wait_until() sleeps until the page's next animation frame (the wait
//     for the next retrace), or on the browser's timers (longer waits), and
//     a key wait on the page's next key: all unwind the program's stack
//     through Asyncify and hand the browser its thread, so nothing spins.
//
// The page's side of the contract, Module.page (web/page.js):
//   frame(address, width, height, first_row, end_row)
//                                  a new picture of width x height RGBA bytes
//                                  at address in the module's memory; it stays
//                                  there until the next call; only its rows
//                                  [first_row, end_row) differ from the last
//   takeKey()                      the oldest key not taken, {code, key, shift}, or
//                                  null (also while an older change of the pointer waits)
//   nextInput()                    a promise, settled once a key has come or
//                                  closing is set
//   nextFrame(wake, at)            calls wake() in the first animation frame
//                                  at or after performance.now() `at` (none
//                                  come while the page is hidden), or once
//                                  closing is set; frame() while wake() runs
//                                  is drawn in that animation frame
//   closing                        true: end the program through its own way out
//
//   takePointer()                  the oldest change of the pointer not taken,
//                                  {x, y, buttons, touch}, or null (also while an
//                                  older key waits); touch: a finger, for which the
//                                  driver's pointer is never drawn
//   showCursor(shown)              the browser's own cursor over the canvas, hidden
//                                  while the mouse driver's pointer is visible
//   keyWait(waiting)               optional: the program has begun (true) or
//                                  stopped (false) waiting for a key, as the
//                                  name editor does; a touch screen brings up
//                                  its keyboard then
//   whenShown()                    optional: null while the page is shown, else a
//                                  promise settled once it is shown again or
//                                  closing is set; a sleep that ends while the
//                                  page is hidden waits for it, so a hidden tab
//                                  runs no passes (the machine sees the stall)
// pump() hands the pointer to the mouse driver where it takes the keys.
#include "host/web/backend_web.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/web/web_clock.h"
#include "host/web/web_keys.h"
#include "host/web/web_picture.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "machine/vga.h"

namespace {

// clang-format off
EM_JS(void, page_frame, (const std::uint8_t* address, int width, int height, int first_row, int end_row), {
  Module["page"].frame(address, width, height, first_row, end_row);
});

// -1 when no key is waiting; else whether Shift was held, and the key's code
// and key values as UTF-8 in the two buffers.
EM_JS(int, page_take_key, (char* code, int code_size, char* key, int key_size), {
  var k = Module["page"].takeKey();
  if (!k) return -1;
  stringToUTF8(k.code, code, code_size);
  stringToUTF8(k.key, key, key_size);
  return k.shift ? 1 : 0;
});

// 0 when the pointer has not moved and no button changed since the last
// call; else its pixel of the 320 x 200 picture, the buttons (bit 0 left,
// 1 right, 2 middle) and whether it is a finger in xyb.
EM_JS(int, page_take_pointer, (int* xyb), {
  var p = Module["page"].takePointer();
  if (!p) return 0;
  HEAP32[xyb >> 2] = p.x;
  HEAP32[(xyb >> 2) + 1] = p.y;
  HEAP32[(xyb >> 2) + 2] = p.buttons;
  HEAP32[(xyb >> 2) + 3] = p.touch ? 1 : 0;
  return 1;
});

EM_JS(void, page_key_wait, (int waiting), {
  var page = Module["page"];
  if (page.keyWait) page.keyWait(waiting !== 0);
});

EM_JS(void, page_show_cursor, (int shown), {
  Module["page"].showCursor(shown !== 0);
});

EM_JS(int, page_closing, (), {
  return Module["page"].closing ? 1 : 0;
});

EM_ASYNC_JS(void, page_wait_for_input, (), {
  await Module["page"].nextInput();
});

// The program goes on in the page's first animation frame at or after
// performance.now() `at`: wake() rewinds its stack there and then (an
// import named as EM_ASYNC_JS names them, but without its promise, which
// would rewind only after the frame's callback), so that the picture it
// hands over is drawn in the same frame.
_EM_JS(void, page_sleep_frame, __asyncjs__page_sleep_frame, (double at), "{\
  return Asyncify.handleSleep(function(wake) { Module['page'].nextFrame(wake, at); });\
}");

// A timer set while a timer's callback runs counts as nested, and browsers
// hold nested timers to 4 ms at least; a long wait's wake-ups come from
// timers, so each of its sleeps first passes through a message, which
// starts afresh.
EM_ASYNC_JS(void, page_sleep, (int ms), {
  await new Promise(function(resolve) {
    var channel = Module["sleepChannel"] || (Module["sleepChannel"] = new MessageChannel());
    channel.port1.onmessage = function() { setTimeout(resolve, ms); };
    channel.port2.postMessage(0);
  });
  var page = Module["page"];
  var shown = page.whenShown ? page.whenShown() : null;
  if (shown) await shown;
});
// clang-format on

}  // namespace

namespace host::web {

namespace {

// One picture for the page's whole life, so that the address the page was
// given last stays valid after a run has ended.
Picture& picture() {
  static Picture p;
  return p;
}

class PageBackend final : public machine::Backend {
 public:
  void present(const machine::Screen& screen) override {
    last_present_ = now_ns();
    show(screen);
  }

  machine::Input need_key(bool wait, const machine::Screen& screen) override {
    if (page_closing()) return machine::Input::kClosed;
    key_wait(wait);
    // A key wait shows the screen as it stands at once; so does a look at
    // the keyboard by a program that has stopped waiting for the retrace.
    const bool retraces = now_ns() - last_present_ < 2 * machine::vga::kFramePeriodNs;
    if (wait || !retraces) show(screen);
    pump();
    // The mouse's events reach the program at its next service call; a
    // wait that fed them returns, so that they do before the next keys.
    while (wait && machine::bios::keys_buffered() == 0 && !machine::mouse::events_waiting()) {
      page_wait_for_input();
      if (page_closing()) return machine::Input::kClosed;
      pump();
    }
    return machine::bios::keys_buffered() > 0 ? machine::Input::kReady : machine::Input::kNone;
  }

  machine::Input need_mouse(const machine::Screen& screen) override {
    if (page_closing()) return machine::Input::kClosed;
    take_cursor(screen);
    pump();
    return machine::Input::kNone;
  }

  std::uint64_t now_ns() override { return clock_.now(real_ns()); }

  void wait_until(std::uint64_t t) override {
    for (;;) {
      pump();
      const std::uint64_t real = real_ns();
      const PageClock::Step step = clock_.wait(real, t);
      if (step.sleep == PageClock::Sleep::kNone) return;
      if (step.sleep == PageClock::Sleep::kTimer) {
        page_sleep(static_cast<int>(step.ms));
      } else if (page_closing()) {
        // Ending: a hidden page has no animation frames.
        page_sleep(static_cast<int>((t - clock_.now(real)) / PageClock::kMs + 1));
      } else {
        page_sleep_frame(start_ms_ + static_cast<double>(step.at) / 1e6);
      }
    }
  }

  void finish(const machine::Screen& screen) override {
    key_wait(false);
    show(screen);
  }

 private:
  // The browser's clock from this backend's start; it never goes back.
  std::uint64_t real_ns() {
    const double ms = emscripten_get_now() - start_ms_;
    const auto ns = ms > 0 ? static_cast<std::uint64_t>(ms * 1e6) : 0;
    if (ns > last_real_) last_real_ = ns;
    return last_real_;
  }

  void show(const machine::Screen& screen) {
    take_cursor(screen);
    // A finger needs no arrow over what it touches.
    machine::Screen shown = screen;
    if (touch_) shown.pointer.visible = false;
    if (picture().take(shown)) {
      const Picture& p = picture();
      page_frame(p.rgba(), p.width(), p.height(), p.first_row(), p.end_row());
    }
  }

  void key_wait(bool waiting) {
    if (waiting == key_wait_) return;
    key_wait_ = waiting;
    page_key_wait(waiting);
  }

  // The keys the page holds into the BIOS buffer and the pointer's changes
  // to the mouse driver, in the order they came (the page gives each only
  // when it is the older).  A key waits while events of the mouse do: the
  // program's next service call hands those to its handler, before the key.
  void pump() {
    char code[40], key[40];
    int xyb[4];
    for (;;) {
      int shift = -1;
      if (!machine::mouse::events_waiting() && (shift = page_take_key(code, sizeof code, key, sizeof key)) >= 0) {
        if (const auto k = bios_key(code, key, shift != 0)) machine::bios::push_key(k->scan, k->character);
      } else if (page_take_pointer(xyb)) {
        touch_ = xyb[3] != 0;
        machine::mouse::pointer_at(xyb[0], xyb[1]);
        machine::mouse::set_button(machine::mouse::Button::kLeft, xyb[2] & 1);
        machine::mouse::set_button(machine::mouse::Button::kRight, xyb[2] & 2);
        machine::mouse::set_button(machine::mouse::Button::kMiddle, xyb[2] & 4);
      } else {
        return;
      }
    }
  }

  void take_cursor(const machine::Screen& screen) {
    if (screen.pointer.visible == pointer_shown_) return;
    pointer_shown_ = screen.pointer.visible;
    page_show_cursor(!pointer_shown_);
  }

  PageClock clock_;
  bool pointer_shown_ = false;  // the driver's pointer is visible: the browser's cursor is hidden
  bool touch_ = false;          // the pointer last came from a finger
  bool key_wait_ = false;       // the page was told that the program waits for a key
  double start_ms_ = emscripten_get_now();
  std::uint64_t last_real_ = 0;
  std::uint64_t last_present_ = 0;
};

}  // namespace

int run_in_page(const machine::Program& program) {
  machine::set_backend(std::make_unique<PageBackend>());
  // No echo: the page shows the console on its screen.  Nothing here names
  // the standard streams, so the module links none of them, nor the
  // locales their start-up builds (a smaller module, a quicker start).
  const RunConfig config{.root = kStartFolder, .echo = nullptr};
  const int status = run_program(program, config);
  machine::backend().finish(machine::current_screen());
  machine::set_backend(nullptr);
  return status;
}

}  // namespace host::web
