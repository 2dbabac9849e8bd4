// The key notation and code page 437.
#include "machine/keys.h"

namespace machine {

std::optional<std::vector<KeyItem>> parse_keys(std::string_view, std::string& error) {
  error = "not yet built";
  return std::nullopt;
}
char32_t cp437_to_unicode(std::uint8_t c) { return c; }
std::optional<std::uint8_t> unicode_to_cp437(char32_t u) {
  if (u < 0x80) return static_cast<std::uint8_t>(u);
  return std::nullopt;
}
std::string cp437_to_utf8(std::string_view bytes) { return std::string(bytes); }

}  // namespace machine
