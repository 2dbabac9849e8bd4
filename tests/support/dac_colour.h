// The tests' own rule for a 6-bit DAC value on an 8-bit screen: the nearest
// of 256 steps to v/63 of full brightness, worked out in floating point and
// not by the host's integer formula.
#pragma once

#include <cmath>
#include <cstdint>

inline std::uint8_t dac_as_8bit(std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 255.0 / 63.0)); }
