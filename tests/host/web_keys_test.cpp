// The page's keyboard: browser keydown events as BIOS buffer entries, and the
// same entries as the window gives for the same keys.
#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>

#ifdef TEAMEDIT_HAVE_SDL
#include "host/sdl/backend_sdl_keys.h"
#endif

namespace host::web {
// Checks how a browser's keydown becomes a BIOS entry, first against a table of expected values,
// then, when SDL is built in, against the window's keyboard. One call to bios_key takes the place,
// the key's value and Shift together, so no second event has to supply the character as it does in
// the window. The comparison feeds the same key to both sides and expects the same scan code and
// character. PrintTo makes googletest show entries in hex.
void PrintTo(const BiosKey& k, std::ostream* os) {
  *os << std::hex << "(" << int{k.scan} << "h, " << int{k.character} << "h)";
}
}  // namespace host::web

namespace {

using host::web::bios_key;
using host::web::BiosKey;

TEST(WebKeys, KeydownGivesThePcEntry) {
  struct Case {
    // The place on the keyboard, whatever the layout; it gives the scan code.
    const char* code;
    // What the layout makes of the key: a character in UTF-8, or a name such as "Enter".
    const char* key;
    bool shift;
    // No value means that nothing is typed, which differs from an entry whose character is 0, such
    // as an arrow's.
    std::optional<BiosKey> want;
  };
  // Num Lock is not passed in, as the key's value already shows it: Numpad8 with "8" gives 48h and
  // '8', with "ArrowUp" 48h and 0. A character is converted to code page 437, so Ö, the bytes C3h
  // 96h, becomes 99h on the scan code 27h of its place. An unknown place still types, with scan
  // code 0. Names without an entry, such as "Dead", must not type their first letter, and neither
  // may "ab".
  const Case cases[] = {
      // The keys the editor uses.
      {"Enter", "Enter", false, BiosKey{0x1C, 0x0D}},
      {"NumpadEnter", "Enter", false, BiosKey{0x1C, 0x0D}},
      {"Escape", "Escape", false, BiosKey{0x01, 0x1B}},
      {"Backspace", "Backspace", false, BiosKey{0x0E, 0x08}},
      {"Delete", "Delete", false, BiosKey{0x53, 0}},
      {"ArrowUp", "ArrowUp", false, BiosKey{0x48, 0}},
      {"ArrowDown", "ArrowDown", false, BiosKey{0x50, 0}},
      {"ArrowLeft", "ArrowLeft", false, BiosKey{0x4B, 0}},
      {"ArrowRight", "ArrowRight", false, BiosKey{0x4D, 0}},
      {"F2", "F2", false, BiosKey{0x3C, 0}},
      {"F2", "F2", true, BiosKey{0x55, 0}},
      {"Tab", "Tab", true, BiosKey{0x0F, 0}},
      // The keypad as Num Lock has it: a digit, or the grey key.
      {"Numpad8", "8", false, BiosKey{0x48, '8'}},
      {"Numpad8", "ArrowUp", false, BiosKey{0x48, 0}},
      {"NumpadDecimal", "Delete", false, BiosKey{0x53, 0}},
      {"Numpad5", "Clear", false, std::nullopt},
      // Characters: the scan code of the place, the character of the layout.
      {"KeyA", "a", false, BiosKey{0x1E, 'a'}},
      {"KeyA", "A", true, BiosKey{0x1E, 'A'}},
      {"KeyS", "s", false, BiosKey{0x1F, 's'}},
      {"Space", " ", false, BiosKey{0x39, ' '}},
      {"Digit1", "!", true, BiosKey{0x02, '!'}},
      {"KeyY", "z", false, BiosKey{0x15, 'z'}},               // German: z where the y is
      {"Quote", "\xC3\xA4", false, BiosKey{0x28, 0x84}},      // ä
      {"Semicolon", "\xC3\x96", true, BiosKey{0x27, 0x99}},   // Ö
      {"BracketLeft", "\xC3\xBC", false, BiosKey{0x1A, 0x81}},  // ü
      {"Minus", "\xC3\x9F", false, BiosKey{0x0C, 0xE1}},      // ß
      {"KeyQ", "@", false, BiosKey{0x10, '@'}},               // AltGr+Q
      {"KeyE", "\xC3\xA9", false, BiosKey{0x12, 0x82}},       // é after a dead key
      {"", "x", false, BiosKey{0x00, 'x'}},                   // no place known
      // Nothing typed.
      {"KeyE", "\xE2\x82\xAC", false, std::nullopt},  // € is not in code page 437
      {"ShiftLeft", "Shift", true, std::nullopt},
      {"Equal", "Dead", false, std::nullopt},
      {"KeyA", "Process", false, std::nullopt},
      {"KeyA", "", false, std::nullopt},
      {"KeyA", "ab", false, std::nullopt},
      {"KeyA", "\xC3", false, std::nullopt},  // cut short
      {"KeyA", "\x7F", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bios_key(c.code, c.key, c.shift), c.want) << c.code << " / " << c.key << (c.shift ? " +Shift" : "");
  }
}

#ifdef TEAMEDIT_HAVE_SDL

// The page and the window type the same entries for the same key: the same
// scan code for every place, the same entry for every named key.
TEST(WebKeys, AgreeWithTheWindowsKeyboard) {
  struct Place {
    const char* code;
    SDL_Scancode sc;
  };
  // "Backslash" stands twice because SDL has two places for what the browser reports under one
  // code.
  const Place places[] = {
      {"Escape", SDL_SCANCODE_ESCAPE}, {"Digit1", SDL_SCANCODE_1}, {"Digit0", SDL_SCANCODE_0},
      {"Minus", SDL_SCANCODE_MINUS}, {"Equal", SDL_SCANCODE_EQUALS}, {"Backspace", SDL_SCANCODE_BACKSPACE},
      {"Tab", SDL_SCANCODE_TAB}, {"KeyQ", SDL_SCANCODE_Q}, {"KeyP", SDL_SCANCODE_P},
      {"BracketLeft", SDL_SCANCODE_LEFTBRACKET}, {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
      {"Enter", SDL_SCANCODE_RETURN}, {"KeyA", SDL_SCANCODE_A}, {"KeyL", SDL_SCANCODE_L},
      {"Semicolon", SDL_SCANCODE_SEMICOLON}, {"Quote", SDL_SCANCODE_APOSTROPHE}, {"Backquote", SDL_SCANCODE_GRAVE},
      {"Backslash", SDL_SCANCODE_BACKSLASH}, {"Backslash", SDL_SCANCODE_NONUSHASH}, {"KeyZ", SDL_SCANCODE_Z},
      {"KeyY", SDL_SCANCODE_Y}, {"KeyM", SDL_SCANCODE_M}, {"Comma", SDL_SCANCODE_COMMA},
      {"Period", SDL_SCANCODE_PERIOD}, {"Slash", SDL_SCANCODE_SLASH}, {"Space", SDL_SCANCODE_SPACE},
      {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY}, {"Numpad7", SDL_SCANCODE_KP_7}, {"Numpad5", SDL_SCANCODE_KP_5},
      {"Numpad0", SDL_SCANCODE_KP_0}, {"NumpadSubtract", SDL_SCANCODE_KP_MINUS}, {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
      {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD}, {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
      {"NumpadEnter", SDL_SCANCODE_KP_ENTER}, {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
  };
  // Only compares the two tables with each other; the expected numbers themselves are in the
  // SdlKeys test of the places.
  for (const Place& p : places) EXPECT_EQ(host::web::set1_scan(p.code), host::sdl::set1_scan(p.sc)) << p.code;

  struct Named {
    const char* key;
    SDL_Scancode sc;
  };
  // For these keys the browser uses the same word for place and value, so one string serves as
  // both arguments of bios_key below.
  const Named named[] = {
      {"Escape", SDL_SCANCODE_ESCAPE}, {"Backspace", SDL_SCANCODE_BACKSPACE}, {"Tab", SDL_SCANCODE_TAB},
      {"Enter", SDL_SCANCODE_RETURN}, {"F1", SDL_SCANCODE_F1}, {"F2", SDL_SCANCODE_F2}, {"F5", SDL_SCANCODE_F5},
      {"F10", SDL_SCANCODE_F10}, {"F11", SDL_SCANCODE_F11}, {"F12", SDL_SCANCODE_F12},
      {"ArrowUp", SDL_SCANCODE_UP}, {"ArrowDown", SDL_SCANCODE_DOWN}, {"ArrowLeft", SDL_SCANCODE_LEFT},
      {"ArrowRight", SDL_SCANCODE_RIGHT}, {"Home", SDL_SCANCODE_HOME}, {"End", SDL_SCANCODE_END},
      {"PageUp", SDL_SCANCODE_PAGEUP}, {"PageDown", SDL_SCANCODE_PAGEDOWN}, {"Insert", SDL_SCANCODE_INSERT},
      {"Delete", SDL_SCANCODE_DELETE},
  };
  for (const Named& n : named) {
    // Shift matters for some of them: F2 goes from 3Ch to 55h, and Tab loses its character 09h.
    for (const bool shift : {false, true}) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      // The sym stays 0, so the window has to find the entry from the scancode and the modifiers
      // alone.
      e.key.keysym.scancode = n.sc;
      e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
      host::sdl::KeyboardInput window;
      const auto r = window.take(e);
      // Fatal, as keys[0] is read below; the check on page guards its dereference in the same way.
      ASSERT_EQ(r.keys.size(), 1u) << n.key;
      const auto page = bios_key(n.key, n.key, shift);
      ASSERT_TRUE(page) << n.key;
      EXPECT_EQ(page->scan, r.keys[0].scan) << n.key << (shift ? " +Shift" : "");
      EXPECT_EQ(page->character, r.keys[0].character) << n.key << (shift ? " +Shift" : "");
    }
  }
}

#endif

}  // namespace
