// teamedit: the program, loaded into the machine.
#include "machine/host.h"
#include "program/common.h"

int main(int argc, char** argv) {
  const machine::host::Program program{
      .psp_segment = prog::PSPSEG,
      .stack_bytes = prog::STACKSIZE,
      .stack_fill = 0x09,
      .data_bytes = sizeof(prog::DGROUP),
      .load_image = prog::LOADIMAGE,
      .start = prog::START,
      .shutdown = prog::EXIT,
  };
  return machine::host::main_entry(argc, argv, program);
}
