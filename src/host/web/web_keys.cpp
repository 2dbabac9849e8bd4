// A browser's keydown event as a BIOS buffer entry.
#include "host/web/web_keys.h"

#include "common/cp437.h"
#include "common/pc_keyboard.h"

namespace host::web {

std::uint8_t set1_scan(std::string_view code) { return pc_keyboard::scan_at(code); }

std::optional<BiosKey> bios_key(std::string_view code, std::string_view key, bool shift) {
  for (const pc_keyboard::Named& n : pc_keyboard::kNamed) {
    if (n.key.empty() || n.key != key) continue;
    const std::uint16_t v = shift ? n.shift : n.plain;
    return BiosKey{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  }
  // Anything else that is one character types it; a longer key value names
  // a key that types nothing ("Shift", "Dead", "Process", "Unidentified").
  std::size_t pos = 0;
  if (key.empty()) return std::nullopt;
  const std::optional<char32_t> u = cp437::decode_utf8(key, pos);
  if (!u || pos != key.size() || *u < 0x20 || *u == 0x7F) return std::nullopt;
  const std::optional<std::uint8_t> c = cp437::from_unicode(*u);
  if (!c) return std::nullopt;
  return BiosKey{set1_scan(code), *c};
}

}  // namespace host::web
