// Indexed PNG screenshots through libpng.
#include "machine/screenshot.h"

namespace machine {

bool write_indexed_png(const std::string&, const std::uint8_t*, const std::uint8_t*, std::string& error) {
  error = "not yet built";
  return false;
}

}  // namespace machine
