// The window's keyboard: SDL key events and text input become BIOS buffer
// entries (set-1 scan code and code page 437 character) as a PC keyboard
// gives them, and a few keys stay with the host.
//
//   SDL_KEYDOWN  Esc, Enter, Backspace, Tab, F1..F12, arrows, Home, End,
//                PgUp, PgDn, Ins, Del (with their Shift/Ctrl/Alt codes),
//                Ctrl+letter, Alt+key                      -> an entry at once
//   SDL_KEYDOWN  any other key                             -> its scan code is kept
//   SDL_TEXTINPUT "ä"                                      -> (kept scan, 84h)
//
// Characters come from text input, so the desktop's keyboard layout decides
// what a key types (a German keyboard types ä ö ü ß as they are); text that
// comes without a key press (an input method, a synthetic key) types with
// scan code 0, as characters entered by Alt and the keypad do on a PC.
// Characters outside code page 437 type nothing.  Key repeat comes as
// further key events and text, and types again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace host::sdl {

struct BiosKey {
  std::uint8_t scan = 0;
  std::uint8_t character = 0;
  bool operator==(const BiosKey&) const = default;
};

// The host's own keys; they never reach the program.
enum class HostKey {
  kNone,
  kFullscreen,  // Alt+Enter
  kScreenshot,  // Ctrl+F5
};

// The set-1 make code of the key at this position of a PC keyboard; 0 for none.
std::uint8_t set1_scan(SDL_Scancode sc);

// The code page 437 characters of UTF-8 text; characters outside it are left out.
std::vector<std::uint8_t> text_to_cp437(std::string_view utf8);

class KeyboardInput {
 public:
  struct Result {
    std::vector<BiosKey> keys;
    HostKey host = HostKey::kNone;
  };
  // Key presses and text input; every other event gives nothing.
  Result take(const SDL_Event& event);

 private:
  Result key_down(const SDL_KeyboardEvent& key);
  Result text(const char* utf8);

  std::uint8_t text_scan_ = 0;  // the scan code that goes with the next text
  bool swallow_text_ = false;   // the key press gave its entry already
};

}  // namespace host::sdl
