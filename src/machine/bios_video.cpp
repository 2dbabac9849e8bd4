// BIOS video (interrupt 10h): mode set, teletype, DAC block read, ROM font.
#include "machine/bios.h"

namespace machine::bios {

void set_video_mode(std::uint8_t) {}
std::uint8_t video_mode() { return kTextMode; }
void teletype(std::uint8_t) {}
void read_dac_block(std::uint16_t, std::uint16_t, farptr) {}

}  // namespace machine::bios
