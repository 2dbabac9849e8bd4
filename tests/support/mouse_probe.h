// A small DOS program of the tests' own that shows what the mouse driver
// hands a program: it resets the driver, switches to mode 13h, installs a
// handler for every event, shows the pointer and reads keys until Esc.
// Everything it learns goes to the console, one line each:
//   "mouse with N buttons" or "no mouse" (and then it ends)
//   "mouse AX BX CX DX"   a call of its handler: ax, bx in hex, cx, dx in decimal
//   "key XXXX"            a key it read (scan code and character)
// It talks to the PC through the driver's, the BIOS's and DOS's services and
// places its handler in its own load image, as a program's code would be.
#pragma once

#include <cstdio>
#include <string>

#include "machine/bios.h"
#include "machine/cpu.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/mouse.h"

namespace mouse_probe {

namespace detail {

constexpr std::uint16_t kEsc = 0x011B;
constexpr std::uint16_t kHandler = 0x0000;  // the handler's offset in the image
constexpr std::uint16_t kText = 0x0100;     // room for a line of text and its "$"

inline std::uint16_t image_segment = 0;

inline void say(const std::string& line) {
  const std::string text = line + "\r\n$";
  machine::memory::copy_in(machine::memory::make_far(image_segment, kText), text.data(), text.size());
  machine::dos::write_string(machine::memory::make_far(image_segment, kText));
}

inline void handler(const machine::cpu::Registers& r) {
  char line[48];
  std::snprintf(line, sizeof line, "mouse %04X %04X %d %d", r.ax, r.bx, static_cast<std::int16_t>(r.cx),
                static_cast<std::int16_t>(r.dx));
  say(line);
}

inline void load_image(std::uint16_t segment) {
  image_segment = segment;
  const machine::memory::farptr at = machine::memory::make_far(segment, kHandler);
  machine::memory::write8(at, 0xCB);  // a far return, for the procedure placed here
  machine::cpu::place(at, handler);
}

[[noreturn]] inline void shutdown() {
  machine::mouse::set_handler(0, 0);
  machine::bios::set_video_mode(machine::bios::kTextMode);
  machine::dos::terminate(0);
}

[[noreturn]] inline void start() {
  std::uint16_t buttons = 0;
  if (machine::mouse::reset(buttons) != machine::mouse::kInstalled) {
    say("no mouse");
    machine::dos::terminate(0);
  }
  machine::bios::set_video_mode(machine::bios::kVgaMode);
  say("mouse with " + std::to_string(buttons) + " buttons");
  machine::mouse::set_handler(0x7F, machine::memory::make_far(image_segment, kHandler));
  machine::mouse::show_pointer();
  for (;;) {
    const std::uint16_t key = machine::bios::read_key();
    char line[16];
    std::snprintf(line, sizeof line, "key %04X", key);
    say(line);
    if (key == kEsc) shutdown();
  }
}

}  // namespace detail

inline const machine::Program& program() {
  static const machine::Program p{.name = "MOUSE.EXE",
                                  .stack_bytes = 256,
                                  .stack_fill = 0,
                                  .data_bytes = 0x200,
                                  .load_image = detail::load_image,
                                  .start = detail::start,
                                  .shutdown = detail::shutdown};
  return p;
}

}  // namespace mouse_probe
