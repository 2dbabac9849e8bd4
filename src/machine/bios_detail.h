// The BIOS's own pieces that its source files share; outside the BIOS only
// the runner of programs (dos_exec.cpp) uses one of them.
#pragma once

#include <array>
#include <cstdint>

#include "machine/bios.h"
#include "machine/vga.h"

namespace machine::bios::detail {

// The shapes of the ROM font (kRomFont).
extern const std::array<std::uint8_t, kFontBytes> kFontShapes;

// The DAC that every mode set loads, 6-bit r, g, b.  Entries 0..15 are the
// sixteen text colours that an attribute nibble selects.
extern const std::array<std::uint8_t, vga::kDacBytes> kDefaultDac;

void reset_keyboard();
// The backend has said that no key can ever come (the keyboard or the mouse
// asked): thrown once as NoMoreInput; from then on keys are answered with Esc.
void close_input();
// A child has ended while no key can come: its parent, running again, is
// owed NoMoreInput at its next look at the keyboard.
void owe_closed_input();
// The tick count of 1Ah/00h, without the safe point of a program's call.
std::uint32_t ticks();
void install_rom_font();

}  // namespace machine::bios::detail
