// BIOS clock tick (interrupt 1Ah) and the BIOS cold start.
#include "machine/bios.h"

namespace machine::bios {

std::uint32_t tick_count() { return 0; }
void reset() {}

}  // namespace machine::bios
