// tour: the toolkit's own showcase, built into the machine and run by the host.
#include "host/host.h"
#include "main/builtin_programs.h"

int main(int argc, char** argv) {
  machine::dos::install_programs(programs::all());
  return host::main_entry(argc, argv, programs::tour());
}
