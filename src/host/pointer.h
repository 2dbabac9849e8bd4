// The mouse driver's pointer as the host draws it over the picture: our own
// arrow, 11 x 16 pixels, a dark outline around a bright inside, its tip at
// the pointer's pixel.  It is drawn into the host's copy of a frame, never
// into the machine's display memory.
#pragma once

#include <cstdint>

namespace host {

inline constexpr int kPointerW = 11;
inline constexpr int kPointerH = 16;

// Draws the arrow with its tip at (x, y) into 320 x 200 palette indices,
// cut off at the picture's edges.  The outline takes the darkest entry of
// the DAC (768 bytes of 6-bit r, g, b), the inside the brightest, the lowest
// index of equals: black and white wherever the palette has them.
void draw_pointer(std::uint8_t* pixels, const std::uint8_t* dac, int x, int y);

}  // namespace host
