// The seam between the machine and the host: a backend is shown finished
// screens, gives back keys and time, and nothing else.  The headless backend
// is the test platform; the SDL window is another backend behind the same
// interface.
//
//   program --ports/ints--> vga, bios --present(Screen) at each retrace--> backend
//   backend --bios::push_key--> keyboard buffer --16h/07h/0Bh--> program
//   backend --mouse::pointer_at/set_button--> mouse driver --handler, 33h/03h--> program
//   clock: now()/wait_until() are the backend's (virtual headless, host clock in a window)
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "machine/bios.h"
#include "machine/vga.h"

namespace machine {

struct Screen {
  std::uint8_t mode;              // 03h text or 13h graphics
  const std::uint8_t* pixels;     // mode 13h: palette indices, row after row
  const std::uint8_t* text;       // mode 03h: 80 x 25 character/attribute pairs; the attribute's
                                  // low nibble is the ink, bits 4..6 the paper, each a DAC entry 0..15
  const std::uint8_t* font;       // the ROM font's 8 x 8 shapes of codes 0..127 (text mode shows them)
  const std::uint8_t* dac;        // 6-bit r, g, b of each entry
  int cursor_x, cursor_y;         // text cursor
  // The mouse driver's pointer: the host draws it over the picture while it
  // is visible (it is never in display memory).  x, y: the pixel of the
  // 320 x 200 picture at its tip (text mode: the cell x / 4, y / 8).
  struct Pointer {
    bool visible = false;
    int x = 0, y = 0;
    bool operator==(const Pointer&) const = default;
  } pointer = {};

  // What each pointer above points at, sized: a backend takes the screen
  // through these views and keeps copies of their size (ScreenCopy), and
  // writes no size of its own.  A view of a null pointer is not to be taken.
  using Pixels = std::span<const std::uint8_t, vga::kPixels>;
  using Text = std::span<const std::uint8_t, vga::kTextBytes>;
  using Font = std::span<const std::uint8_t, bios::kFontBytes>;
  using Dac = std::span<const std::uint8_t, vga::kDacBytes>;
  Pixels pixel_view() const { return Pixels(pixels, Pixels::extent); }
  Text text_view() const { return Text(text, Text::extent); }
  Font font_view() const { return Font(font, Font::extent); }
  Dac dac_view() const { return Dac(dac, Dac::extent); }
};

// A backend's own copy of one of a screen's views.
template <typename View>
using ScreenCopy = std::array<std::uint8_t, View::extent>;

enum class Input {
  kReady,   // keys were put into the buffer
  kNone,    // no key now: a poll, or a wait that fed the mouse instead (the
            // machine delivers its events, then asks again)
  kClosed,  // no key can ever come: typed keys used up, window closed
};

class Backend {
 public:
  virtual ~Backend() = default;
  // At the start of each vertical retrace, and when the video mode changes.
  virtual void present(const Screen& screen) = 0;
  // The program reads or tests the keyboard and the buffer is empty.
  // `wait`: the program blocks until a key comes.
  virtual Input need_key(bool wait, const Screen& screen) = 0;
  // The program reads the mouse (33h/03h) and no event of it waits: a chance
  // to feed it.  kClosed as for need_key; never waits.
  virtual Input need_mouse(const Screen& screen) {
    (void)screen;
    return Input::kNone;
  }
  // Machine time in nanoseconds; never goes back.
  virtual std::uint64_t now_ns() = 0;
  // Blocks until now_ns() >= t (headless: moves virtual time there).
  virtual void wait_until(std::uint64_t t) = 0;
  // The program has ended; last chance to write a screenshot.
  virtual void finish(const Screen& screen) { (void)screen; }
};

// The backend the machine uses; the host installs one before the program starts.
void set_backend(std::unique_ptr<Backend> backend);
Backend& backend();
bool has_backend();

// The machine's one clock: the backend's, 0 while there is none.
inline std::uint64_t clock_ns() { return has_backend() ? backend().now_ns() : 0; }

// The screen as it stands now (mode, display memory, text buffer, DAC).
Screen current_screen();

}  // namespace machine
