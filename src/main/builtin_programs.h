// The programs built into the machine: what the host starts, and what EXEC
// finds by file name.
#pragma once

#include <vector>

#include "machine/machine.h"

namespace programs {

const machine::Program& teamedit();
const machine::Program& tour();
// Every program built into the machine, for EXEC.
std::vector<const machine::Program*> all();

}  // namespace programs
