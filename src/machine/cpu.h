// What the CPU gives a program beyond the services: far calls into program
// code.  A driver, the BIOS or the program itself calls a procedure through
// a far address of the code segment it was linked at; here the program
// places each such procedure at its address when its load image is laid
// down, as a linker would, and a far call finds it there.
#pragma once

#include <cstdint>

#include "machine/memory.h"

namespace machine::cpu {

using memory::farptr;

// The registers a far call hands the procedure it calls; cs is the segment
// of the address called, so that a procedure called from outside its
// program (by a driver) can find its program's data.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  std::uint16_t cs = 0;
};
using Procedure = void (*)(const Registers&);

// Places `procedure` at `address`, replacing what was placed there before.
void place(farptr address, Procedure procedure);
// A far call: runs the procedure placed at `address` and returns true; an
// address where nothing was placed runs nothing and gives false.
bool call(farptr address, const Registers& registers = {});
// CS: the segment of the address the far call running now was made to (0
// outside any), so that a procedure called from outside its program (an
// interrupt, the mouse driver) can find its own data segment.
std::uint16_t code_segment();

}  // namespace machine::cpu
