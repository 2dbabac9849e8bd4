// The programs built into the machine: what the host starts, and what EXEC
// finds by file name.
#pragma once

#include "machine/machine.h"

namespace programs {

const machine::Program& teamedit();

}  // namespace programs
