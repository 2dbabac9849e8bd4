// VGA display memory, DAC ports and the retrace register.
#include "machine/vga.h"

namespace machine::vga {

namespace {
std::array<std::uint8_t, 768> g_dac{};
}

void out(std::uint16_t, std::uint8_t) {}
std::uint8_t in(std::uint16_t) { return 0; }
const std::array<std::uint8_t, 768>& dac() { return g_dac; }
const std::uint8_t* display() { return nullptr; }
std::uint64_t retraces() { return 0; }
void reset() {}

}  // namespace machine::vga
