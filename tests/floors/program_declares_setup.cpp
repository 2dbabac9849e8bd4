// The program feeding itself a key through a declaration of the PC's set-up.
#include <cstdint>

namespace machine::bios {
bool push_key(std::uint8_t scan, std::uint8_t character);
}

void probe() { machine::bios::push_key(0x1C, 0x0D); }
