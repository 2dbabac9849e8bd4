// The PC reaching for the host's key notation past its include root.
#include "../host/keys.h"
