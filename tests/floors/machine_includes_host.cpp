// The PC reaching for the host's key notation.
#include "host/keys.h"
