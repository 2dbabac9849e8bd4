// Screenshots: the mode 13h screen as an 8-bit indexed PNG of 320 x 200 whose
// 256-entry palette is the DAC's, each 6-bit value v shown as (v * 255 + 31) / 63,
// so that every pixel's palette index can be read back exactly.
#pragma once

#include <cstdint>
#include <string>

#include "machine/backend.h"

namespace host {

// 6-bit DAC value to 8 bits, as screenshots and the window show it.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

// Writes pixels (64000 bytes) with dac (768 bytes); false and `error` on failure.
bool write_indexed_png(const std::string& path, const std::uint8_t* pixels, const std::uint8_t* dac,
                       std::string& error);

}  // namespace host
