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
#include <cstdio>
#include <cstring>
#include <deque>

#include "host/headless/backend_headless.h"
#include "host/host.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "host/pointer.h"
#include "host/screenshot.h"

namespace host {

namespace {

constexpr std::size_t kPixels = machine::vga::kPixels;
constexpr std::size_t kDacBytes = machine::vga::kDacBytes;

class ScriptedBackend final : public machine::Backend {
 public:
  ScriptedBackend(std::unique_ptr<machine::Backend> window, std::vector<KeyItem> keys,
                  std::optional<std::string> final_screenshot)
      : window_(std::move(window)), script_(keys.begin(), keys.end()), final_(std::move(final_screenshot)) {
    for (const KeyItem& k : script_) shots_left_ += k.kind == KeyItem::Kind::kShot;
  }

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
      while (!script_.empty() && script_.front().kind == KeyItem::Kind::kShot) {
        shoot(script_.front().path);
        script_.pop_front();
        --shots_left_;
      }
      if (script_.empty()) return std::nullopt;
      const KeyItem item = std::move(script_.front());
      script_.pop_front();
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
    if (screen.mode != machine::bios::kVgaMode || (!final_ && shots_left_ == 0)) return;
    std::memcpy(last_pixels_, screen.pixels, kPixels);
    std::memcpy(last_dac_, screen.dac, kDacBytes);
    if (screen.pointer.visible) draw_pointer(last_pixels_, last_dac_, screen.pointer.x, screen.pointer.y);
    have_last_ = true;
  }

  // The last graphics frame: the screen itself in mode 13h (keep() has just
  // seen it), the one before the switch in text mode.
  void shoot(const std::string& path) {
    if (!have_last_) {
      std::fprintf(stderr, "%s: no 320 x 200 frame has been shown yet; %s not written\n", command_name().c_str(), path.c_str());
      return;
    }
    std::string error;
    if (!write_indexed_png(path, last_pixels_, last_dac_, error)) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s\n", command_name().c_str(), error.c_str());
    }
  }

  std::unique_ptr<machine::Backend> window_;
  std::deque<KeyItem> script_;
  std::optional<std::string> final_;
  std::uint64_t now_ = 0;
  std::uint64_t hold_until_ = 0;  // a {Wait:} holds the script until this machine time
  int shots_left_ = 0;  // {Shot:} items still in the script
  bool have_last_ = false;
  std::uint8_t last_pixels_[kPixels];
  std::uint8_t last_dac_[kDacBytes];
};

}  // namespace

std::unique_ptr<machine::Backend> make_headless_backend(std::vector<KeyItem> keys,
                                               std::optional<std::string> final_screenshot) {
  return std::make_unique<ScriptedBackend>(nullptr, std::move(keys), std::move(final_screenshot));
}

std::unique_ptr<machine::Backend> add_key_script(std::unique_ptr<machine::Backend> window, std::vector<KeyItem> keys,
                                        std::optional<std::string> final_screenshot) {
  return std::make_unique<ScriptedBackend>(std::move(window), std::move(keys), std::move(final_screenshot));
}

}  // namespace host
