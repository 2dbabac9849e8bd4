// The headless backend, and the key script that --keys and --screenshot put
// in front of any backend.
//
// The script is worked off whenever the program finds the keyboard empty,
// or reads the mouse with no mouse event waiting: first every {Shot:} at its
// head is written from the screen as it stands, then one item is taken: a
// key goes into the BIOS buffer (a full one drops it, as a PC's does), a
// mouse item moves the pointer or a button of the mouse driver, a {Wait:}
// holds the rest back until that much machine time has passed (a program
// that waits for a key meanwhile waits it out; one that polls finds
// nothing until then).  The
// program's next service call delivers the mouse's events, before the
// script moves on, so mouse items and keys reach it in their order.
//
// The last screen shown in mode 13h is kept, so that a program that went
// back to text mode when it ended still leaves its last graphics frame for
// the final screenshot; before any frame of mode 13h has been shown there is
// nothing to write, and stderr says so.  A frame kept while the mouse's
// pointer is visible has the pointer drawn in.
//
// Headless, time is virtual: it starts at 0 and moves only when the program
// waits (wait_until), and input is closed once the script is used up.  In
// front of a window, the window keeps the clock and, after the script, the keys.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/headless/backend_headless.h"
#include "host/host.h"
#include "host/one_line.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "host/pointer.h"
#include "host/screenshot.h"

namespace host {

namespace {

class ScriptedBackend final : public machine::Backend {
 public:
  ScriptedBackend(std::unique_ptr<machine::Backend> window, KeyScript keys,
                  std::optional<std::string> final_screenshot, bool* shot_failed)
      : window_(std::move(window)), script_(std::move(keys)), final_(std::move(final_screenshot)),
        shot_failed_(shot_failed) {}

  void present(const machine::Screen& screen) override {
    keep(screen);
    if (window_) window_->present(screen);
  }

  machine::Input need_key(bool wait, const machine::Screen& screen) override {
    if (const auto taken = take(screen, wait)) return *taken;
    return window_ ? window_->need_key(wait, screen) : machine::Input::kClosed;
  }

  machine::Input need_mouse(const machine::Screen& screen) override {
    if (const auto taken = take(screen, false)) return *taken;
    return window_ ? window_->need_mouse(screen) : machine::Input::kClosed;
  }

  std::uint64_t now_ns() override { return window_ ? window_->now_ns() : now_; }

  void wait_until(std::uint64_t t) override {
    if (window_) window_->wait_until(t);
    else if (t > now_) now_ = t;
  }

  void finish(const machine::Screen& screen) override {
    keep(screen);
    if (final_) shoot(*final_);
    if (window_) window_->finish(screen);
  }

 private:
  // The screenshots at the head of the script, then its next item, if any;
  // kNone while a wait holds the script and the program does not wait.
  std::optional<machine::Input> take(const machine::Screen& screen, bool wait) {
    keep(screen);
    for (;;) {
      if (now_ns() < hold_until_) {
        if (!wait) return machine::Input::kNone;
        wait_until(hold_until_);
      }
      const KeyItem* next = script_.peek();
      for (; next && next->kind == KeyItem::Kind::kShot; next = script_.peek()) {
        shoot(next->path);
        script_.pop();
      }
      if (!next) return std::nullopt;
      const KeyItem item = std::move(*next);
      script_.pop();
      switch (item.kind) {
        case KeyItem::Kind::kWait:
          hold_until_ = now_ns() + item.wait_ns;
          continue;
        case KeyItem::Kind::kMove:
          machine::mouse::pointer_at(item.x, item.y);
          return machine::Input::kNone;
        case KeyItem::Kind::kButton:
          machine::mouse::set_button(item.button, item.down);
          return machine::Input::kNone;
        default:
          machine::bios::push_key(item.scan, item.character);
          return machine::Input::kReady;
      }
    }
  }

  // Copies the frame only while a screenshot may still be asked for, so
  // that a plain run pays nothing per frame.
  void keep(const machine::Screen& screen) {
    if (screen.mode != machine::bios::kVgaMode || (!final_ && script_.shots_left() <= 0)) return;
    std::ranges::copy(screen.pixel_view(), last_pixels_.begin());
    std::ranges::copy(screen.dac_view(), last_dac_.begin());
    if (screen.pointer.visible) draw_pointer(last_pixels_.data(), last_dac_.data(), screen.pointer.x, screen.pointer.y);
    have_last_ = true;
  }

  // The last graphics frame: the screen itself in mode 13h (keep() has just
  // seen it), the one before the switch in text mode.
  // A screenshot that cannot be kept is said on stderr and makes the run's
  // status 1 (main_entry).
  void shoot(const std::string& path) {
    if (!have_last_) {
      std::fprintf(stderr, "%s: no 320 x 200 frame has been shown yet; %s not written\n", command_name().c_str(),
                   one_line(path).c_str());
      failed();
      return;
    }
    std::string error;
    if (!write_indexed_png(path, last_pixels_.data(), last_dac_.data(), error)) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s\n", command_name().c_str(), one_line(error).c_str());
      failed();
    }
  }

  void failed() {
    if (shot_failed_) *shot_failed_ = true;
  }

  std::unique_ptr<machine::Backend> window_;
  KeyScript script_;
  std::optional<std::string> final_;
  bool* shot_failed_;
  std::uint64_t now_ = 0;
  std::uint64_t hold_until_ = 0;  // a {Wait:} holds the script until this machine time
  bool have_last_ = false;
  machine::ScreenCopy<machine::Screen::Pixels> last_pixels_;
  machine::ScreenCopy<machine::Screen::Dac> last_dac_;
};

}  // namespace

std::unique_ptr<machine::Backend> make_scripted_backend(KeyScript keys, std::optional<std::string> final_screenshot,
                                               bool* shot_failed) {
  return std::make_unique<ScriptedBackend>(nullptr, std::move(keys), std::move(final_screenshot), shot_failed);
}

std::unique_ptr<machine::Backend> make_headless_backend(std::vector<KeyItem> keys,
                                               std::optional<std::string> final_screenshot) {
  return make_scripted_backend(KeyScript(std::move(keys)), std::move(final_screenshot));
}

std::unique_ptr<machine::Backend> add_key_script(std::unique_ptr<machine::Backend> window, KeyScript keys,
                                        std::optional<std::string> final_screenshot, bool* shot_failed) {
  return std::make_unique<ScriptedBackend>(std::move(window), std::move(keys), std::move(final_screenshot),
                                           shot_failed);
}

}  // namespace host
