// The program reaching for the PC's set-up.
#include "machine/machine.h"
