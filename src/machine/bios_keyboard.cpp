// BIOS keyboard (interrupt 16h) and its 16-entry buffer.
#include "machine/bios.h"

namespace machine::bios {

std::uint16_t read_key() { return 0; }
bool key_waiting(std::uint16_t*) { return false; }
bool push_key(std::uint8_t, std::uint8_t) { return false; }
int keys_buffered() { return 0; }

}  // namespace machine::bios
