// The mouse driver's pieces that the rest of the machine uses (not for the program).
#pragma once

#include "machine/backend.h"

namespace machine::mouse::detail {

// The cold start: the driver installed (or none), as its function 0 leaves
// it, buttons up.
void reset(bool installed);
// The pointer as the screen shows it.
Screen::Pointer pointer();

}  // namespace machine::mouse::detail
