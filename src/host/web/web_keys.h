// The page's keyboard: a browser's keydown event as a BIOS buffer entry.
//
//   KeyboardEvent.code  where the key sits ("KeyA", "Digit1", "Numpad8")
//                       -> the set-1 scan code of that place on a PC keyboard
//   KeyboardEvent.key   what it does or types ("ArrowUp", "F2", "ä", "@")
//                       -> a named key gives its PC entry (Shift changes a few);
//                          a character gives its code page 437 code
//
// The character comes from the key, so the desktop's layout decides it: a
// German keyboard types ä ö ü ß as they are, on the scan codes of their
// places.  The keypad follows Num Lock as the browser reports it: without it
// "Numpad8" arrives as "ArrowUp" and is the grey key.  Keys that type
// nothing (Shift, a dead key, an input method at work) and characters
// outside code page 437 give no entry.  Ctrl and Alt combinations stay with
// the browser (the page never sends them), so only Shift is taken in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host::web {

struct BiosKey {
  std::uint8_t scan = 0;
  std::uint8_t character = 0;
  bool operator==(const BiosKey&) const = default;
};

// The set-1 make code of the key at this place; 0 for none.
std::uint8_t set1_scan(std::string_view code);

// The entry a key press puts into the BIOS buffer; nullopt when it types nothing.
std::optional<BiosKey> bios_key(std::string_view code, std::string_view key, bool shift);

}  // namespace host::web
