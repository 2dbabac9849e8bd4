// The programs built into the machine, described as their EXE headers would.
#include "main/builtin_programs.h"

#include "program/common.h"

namespace programs {

namespace {

void load_image(std::uint16_t data_segment) { prog::LOADIMAGE(data_segment); }

}  // namespace

const machine::Program& teamedit() {
  static const machine::Program program{
      .name = "TEAMEDIT.EXE",
      .stack_bytes = prog::STACKSIZE,
      .stack_fill = 0x09,
      .data_bytes = prog::IMAGEBYTES,
      .load_image = load_image,
      .start = prog::START,
      .shutdown = prog::EXIT,
  };
  return program;
}

const machine::Program& tour() {
  static const machine::Program program{
      .name = "TOUR.EXE",
      .stack_bytes = prog::STACKSIZE,
      .stack_fill = 0x09,
      .data_bytes = prog::IMAGEBYTES,
      .load_image = load_image,
      .start = prog::TOURSTART,
      .shutdown = prog::EXIT,
  };
  return program;
}

std::vector<const machine::Program*> all() { return {&teamedit(), &tour()}; }

}  // namespace programs
