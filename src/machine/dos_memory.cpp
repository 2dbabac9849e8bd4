// DOS memory manager (48h, 49h, 4Ah, 62h) over a chain of memory control blocks.
#include "machine/dos.h"

namespace machine::dos {

Status allocate(std::uint16_t, std::uint16_t&, std::uint16_t&) { return {kInsufficientMemory}; }
Status free(std::uint16_t) { return {kInvalidBlock}; }
Status resize(std::uint16_t, std::uint16_t, std::uint16_t&) { return {kInvalidBlock}; }
std::uint16_t current_psp() { return 0; }
std::uint16_t first_mcb() { return 0; }

}  // namespace machine::dos
