// What the parts of the PC share about the CPU (not for the program).
#pragma once

#include <cstdint>

#include "machine/cpu.h"

namespace machine::cpu::detail {

// Cold start: nothing placed, every vector at the machine's own handler.
void reset();
// Forgets the procedures placed in [first, end) of linear memory: a program
// that ended took its code with it.
void forget(std::uint32_t first_linear, std::uint32_t end_linear);

// The interrupt vector table at 0000:0000.
farptr vector(std::uint8_t n);
void set_vector(std::uint8_t n, farptr handler);

// The start of a service call of the program: the timer ticks due since the
// last one through interrupt 1Ch, then the mouse driver's events.
void safe_point();
// True while a safe point's handlers run (no events are delivered then).
bool handler_running();
// The mouse driver's part of a safe point: its waiting events to the handler.
void mouse_events();

}  // namespace machine::cpu::detail
