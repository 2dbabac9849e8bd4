// The PC keyboard as the BIOS reports it, in one table per fact: where each
// key sits (its set-1 make code), what the keys that give their entry on the
// key press put into the BIOS buffer, and what a US keyboard types.  The
// window's and the page's key maps and the key notation are made from these
// tables, and the program's key codes name their entries.
//
// A place is named three ways: its set-1 make code; the USB HID keyboard
// usage (page 07h) of the same place, which SDL's scancodes are; and the
// browser's KeyboardEvent.code.  The grey keys of the enhanced keyboard share
// the make codes of the keypad keys they stand beside.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc_keyboard {

struct Place {
  std::uint8_t scan;      // set-1 make code
  std::uint8_t usage;     // USB HID usage of the place
  std::string_view code;  // KeyboardEvent.code; empty where the browser names the place otherwise
  char plain, shift;      // what a US keyboard types there; 0 for nothing
};

inline constexpr Place kPlaces[] = {
    {0x01, 0x29, "Escape", 0, 0},
    {0x02, 0x1E, "Digit1", '1', '!'},
    {0x03, 0x1F, "Digit2", '2', '@'},
    {0x04, 0x20, "Digit3", '3', '#'},
    {0x05, 0x21, "Digit4", '4', '$'},
    {0x06, 0x22, "Digit5", '5', '%'},
    {0x07, 0x23, "Digit6", '6', '^'},
    {0x08, 0x24, "Digit7", '7', '&'},
    {0x09, 0x25, "Digit8", '8', '*'},
    {0x0A, 0x26, "Digit9", '9', '('},
    {0x0B, 0x27, "Digit0", '0', ')'},
    {0x0C, 0x2D, "Minus", '-', '_'},
    {0x0D, 0x2E, "Equal", '=', '+'},
    {0x0E, 0x2A, "Backspace", 0, 0},
    {0x0F, 0x2B, "Tab", '\t', 0},
    {0x10, 0x14, "KeyQ", 'q', 'Q'},
    {0x11, 0x1A, "KeyW", 'w', 'W'},
    {0x12, 0x08, "KeyE", 'e', 'E'},
    {0x13, 0x15, "KeyR", 'r', 'R'},
    {0x14, 0x17, "KeyT", 't', 'T'},
    {0x15, 0x1C, "KeyY", 'y', 'Y'},
    {0x16, 0x18, "KeyU", 'u', 'U'},
    {0x17, 0x0C, "KeyI", 'i', 'I'},
    {0x18, 0x12, "KeyO", 'o', 'O'},
    {0x19, 0x13, "KeyP", 'p', 'P'},
    {0x1A, 0x2F, "BracketLeft", '[', '{'},
    {0x1B, 0x30, "BracketRight", ']', '}'},
    {0x1C, 0x28, "Enter", 0, 0},
    {0x1E, 0x04, "KeyA", 'a', 'A'},
    {0x1F, 0x16, "KeyS", 's', 'S'},
    {0x20, 0x07, "KeyD", 'd', 'D'},
    {0x21, 0x09, "KeyF", 'f', 'F'},
    {0x22, 0x0A, "KeyG", 'g', 'G'},
    {0x23, 0x0B, "KeyH", 'h', 'H'},
    {0x24, 0x0D, "KeyJ", 'j', 'J'},
    {0x25, 0x0E, "KeyK", 'k', 'K'},
    {0x26, 0x0F, "KeyL", 'l', 'L'},
    {0x27, 0x33, "Semicolon", ';', ':'},
    {0x28, 0x34, "Quote", '\'', '"'},
    {0x29, 0x35, "Backquote", '`', '~'},
    {0x2B, 0x31, "Backslash", '\\', '|'},
    {0x2B, 0x32, "", 0, 0},  // the ISO key beside Enter ("#" on a German keyboard): "Backslash" to a browser
    {0x2C, 0x1D, "KeyZ", 'z', 'Z'},
    {0x2D, 0x1B, "KeyX", 'x', 'X'},
    {0x2E, 0x06, "KeyC", 'c', 'C'},
    {0x2F, 0x19, "KeyV", 'v', 'V'},
    {0x30, 0x05, "KeyB", 'b', 'B'},
    {0x31, 0x11, "KeyN", 'n', 'N'},
    {0x32, 0x10, "KeyM", 'm', 'M'},
    {0x33, 0x36, "Comma", ',', '<'},
    {0x34, 0x37, "Period", '.', '>'},
    {0x35, 0x38, "Slash", '/', '?'},
    {0x37, 0x55, "NumpadMultiply", 0, 0},
    {0x39, 0x2C, "Space", ' ', 0},
    {0x47, 0x5F, "Numpad7", 0, 0},
    {0x48, 0x60, "Numpad8", 0, 0},
    {0x49, 0x61, "Numpad9", 0, 0},
    {0x4A, 0x56, "NumpadSubtract", 0, 0},
    {0x4B, 0x5C, "Numpad4", 0, 0},
    {0x4C, 0x5D, "Numpad5", 0, 0},
    {0x4D, 0x5E, "Numpad6", 0, 0},
    {0x4E, 0x57, "NumpadAdd", 0, 0},
    {0x4F, 0x59, "Numpad1", 0, 0},
    {0x50, 0x5A, "Numpad2", 0, 0},
    {0x51, 0x5B, "Numpad3", 0, 0},
    {0x52, 0x62, "Numpad0", 0, 0},
    {0x53, 0x63, "NumpadDecimal", 0, 0},
    {0x56, 0x64, "IntlBackslash", 0, 0},
    {0x35, 0x54, "NumpadDivide", 0, 0},
    {0x1C, 0x58, "NumpadEnter", 0, 0},
};

// The keys that give their BIOS entry on the key press (scan << 8 |
// character; 0 for none): plain, with Shift, with Ctrl, with Alt.  `key` is
// the browser's KeyboardEvent.key, `notation` the key's {Name} in the key
// notation; either is empty where there is none.
struct Named {
  std::uint8_t usage;  // the place, as in kPlaces
  std::string_view key;
  std::string_view notation;
  std::uint16_t plain, shift, ctrl, alt;
};

inline constexpr Named kNamed[] = {
    {0x29, "Escape", "Esc", 0x011B, 0x011B, 0x011B, 0x0100},
    {0x2A, "Backspace", "Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {0x2B, "Tab", "Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    {0x28, "Enter", "Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {0x58, "", "", 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},  // the keypad's Enter: "Enter" to a browser
    {0x3A, "F1", "F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {0x3B, "F2", "F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3C, "F3", "F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3D, "F4", "F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3E, "F5", "F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x3F, "F6", "F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {0x40, "F7", "F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x41, "F8", "F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x42, "F9", "F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {0x43, "F10", "F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {0x44, "F11", "F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {0x45, "F12", "F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    {0x52, "ArrowUp", "Up", 0x4800, 0x4800, 0x8D00, 0x9800},
    {0x51, "ArrowDown", "Down", 0x5000, 0x5000, 0x9100, 0xA000},
    {0x50, "ArrowLeft", "Left", 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {0x4F, "ArrowRight", "Right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {0x4A, "Home", "Home", 0x4700, 0x4700, 0x7700, 0x9700},
    {0x4D, "End", "End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {0x4B, "PageUp", "", 0x4900, 0x4900, 0x8400, 0x9900},
    {0x4E, "PageDown", "", 0x5100, 0x5100, 0x7600, 0xA100},
    {0x49, "Insert", "Ins", 0x5200, 0x5200, 0x9200, 0xA200},
    {0x4C, "Delete", "Del", 0x5300, 0x5300, 0x9300, 0xA300},
};

// The entry a named key gives without a modifier, by its name in the key
// notation; 0 for a name the notation lacks.
constexpr std::uint16_t entry_of(std::string_view notation) {
  for (const Named& n : kNamed)
    if (n.notation == notation) return n.plain;
  return 0;
}
constexpr std::uint8_t scan_of(std::string_view notation) {
  return static_cast<std::uint8_t>(entry_of(notation) >> 8);
}
constexpr std::uint8_t character_of(std::string_view notation) {
  return static_cast<std::uint8_t>(entry_of(notation));
}

// The make code of the place the browser calls `code`; 0 for none.
constexpr std::uint8_t scan_at(std::string_view code) {
  for (const Place& p : kPlaces)
    if (!code.empty() && p.code == code) return p.scan;
  return 0;
}

}  // namespace pc_keyboard
