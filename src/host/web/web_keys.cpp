// A browser's keydown event as a BIOS buffer entry.
#include "host/web/web_keys.h"

#include "common/cp437.h"

namespace host::web {

namespace {

struct Place {
  std::string_view code;
  std::uint8_t scan;
};

// Set-1 make codes by key place (the keys that type something, and the
// keypad; the grey keys of the enhanced keyboard share their codes).  The
// ISO key beside Enter ("#" on a German keyboard) is "Backslash" too.
constexpr Place kPlaces[] = {
    {"Escape", 0x01},       {"Digit1", 0x02},        {"Digit2", 0x03},       {"Digit3", 0x04},
    {"Digit4", 0x05},       {"Digit5", 0x06},        {"Digit6", 0x07},       {"Digit7", 0x08},
    {"Digit8", 0x09},       {"Digit9", 0x0A},        {"Digit0", 0x0B},       {"Minus", 0x0C},
    {"Equal", 0x0D},        {"Backspace", 0x0E},     {"Tab", 0x0F},          {"KeyQ", 0x10},
    {"KeyW", 0x11},         {"KeyE", 0x12},          {"KeyR", 0x13},         {"KeyT", 0x14},
    {"KeyY", 0x15},         {"KeyU", 0x16},          {"KeyI", 0x17},         {"KeyO", 0x18},
    {"KeyP", 0x19},         {"BracketLeft", 0x1A},   {"BracketRight", 0x1B}, {"Enter", 0x1C},
    {"KeyA", 0x1E},         {"KeyS", 0x1F},          {"KeyD", 0x20},         {"KeyF", 0x21},
    {"KeyG", 0x22},         {"KeyH", 0x23},          {"KeyJ", 0x24},         {"KeyK", 0x25},
    {"KeyL", 0x26},         {"Semicolon", 0x27},     {"Quote", 0x28},        {"Backquote", 0x29},
    {"Backslash", 0x2B},    {"KeyZ", 0x2C},          {"KeyX", 0x2D},         {"KeyC", 0x2E},
    {"KeyV", 0x2F},         {"KeyB", 0x30},          {"KeyN", 0x31},         {"KeyM", 0x32},
    {"Comma", 0x33},        {"Period", 0x34},        {"Slash", 0x35},        {"NumpadMultiply", 0x37},
    {"Space", 0x39},        {"Numpad7", 0x47},       {"Numpad8", 0x48},      {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},     {"Numpad5", 0x4C},      {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},    {"Numpad1", 0x4F},       {"Numpad2", 0x50},      {"Numpad3", 0x51},
    {"Numpad0", 0x52},      {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56}, {"NumpadDivide", 0x35},
    {"NumpadEnter", 0x1C},
};

// A named key and its entries, plain and with Shift: scan << 8 | character.
struct Named {
  std::string_view key;
  std::uint16_t plain, shift;
};

constexpr Named kNamed[] = {
    {"Escape", 0x011B, 0x011B},   {"Backspace", 0x0E08, 0x0E08}, {"Tab", 0x0F09, 0x0F00},
    {"Enter", 0x1C0D, 0x1C0D},    {"F1", 0x3B00, 0x5400},        {"F2", 0x3C00, 0x5500},
    {"F3", 0x3D00, 0x5600},       {"F4", 0x3E00, 0x5700},        {"F5", 0x3F00, 0x5800},
    {"F6", 0x4000, 0x5900},       {"F7", 0x4100, 0x5A00},        {"F8", 0x4200, 0x5B00},
    {"F9", 0x4300, 0x5C00},       {"F10", 0x4400, 0x5D00},       {"F11", 0x8500, 0x8700},
    {"F12", 0x8600, 0x8800},      {"ArrowUp", 0x4800, 0x4800},   {"ArrowDown", 0x5000, 0x5000},
    {"ArrowLeft", 0x4B00, 0x4B00}, {"ArrowRight", 0x4D00, 0x4D00}, {"Home", 0x4700, 0x4700},
    {"End", 0x4F00, 0x4F00},      {"PageUp", 0x4900, 0x4900},    {"PageDown", 0x5100, 0x5100},
    {"Insert", 0x5200, 0x5200},   {"Delete", 0x5300, 0x5300},
};

}  // namespace

std::uint8_t set1_scan(std::string_view code) {
  for (const Place& p : kPlaces)
    if (p.code == code) return p.scan;
  return 0;
}

std::optional<BiosKey> bios_key(std::string_view code, std::string_view key, bool shift) {
  for (const Named& n : kNamed) {
    if (n.key != key) continue;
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
