// The PC calling the host through a declaration of its own.
#include <cstdint>

namespace host {
void draw_pointer(std::uint8_t* pixels, const std::uint8_t* dac, int x, int y);
}

void probe() { host::draw_pointer(nullptr, nullptr, 0, 0); }
