// The window's keyboard: SDL key events and text input as BIOS buffer entries.
#include <gtest/gtest.h>

#ifdef TEAMEDIT_HAVE_SDL

#include <cstring>
#include <string>
#include <vector>

#include "host/sdl/backend_sdl_keys.h"

namespace host::sdl {
void PrintTo(const BiosKey& k, std::ostream* os) {
  *os << std::hex << "(" << int{k.scan} << "h, " << int{k.character} << "h)";
}
}  // namespace host::sdl

namespace {

using host::sdl::BiosKey;
using host::sdl::HostKey;
using host::sdl::KeyboardInput;

SDL_Event key(SDL_Scancode sc, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// Keys that give their entry on the key press alone, as the BIOS buffer holds it.
TEST(SdlKeys, KeyPressesGiveThePcEntries) {
  struct Case {
    const char* name;
    SDL_Scancode sc;
    SDL_Keycode sym;
    Uint16 mod;
    std::uint16_t want;  // scan << 8 | character
  };
  const Case cases[] = {
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0x011B},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0x1C0D},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 0x1C0D},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0x0E08},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 0x0F09},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0x0F00},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 0x5300},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0x4800},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0x5000},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0x4B00},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0x4D00},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 0x4700},
      {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, 0x4F00},
      {"Ctrl+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL, 0x7400},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0x3B00},
      {"F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_NONE, 0x3C00},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, 0x4400},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 0x8500},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 0x8600},
      {"Shift+F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_RSHIFT, 0x5500},
      {"Ctrl+F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_LCTRL, 0x5F00},
      {"Alt+F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_LALT, 0x6900},
      {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 0x4800},
      {"keypad point without Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, 0x5300},
      {"Ctrl+S", SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL, 0x1F13},
      {"Alt+X", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, 0x2D00},
  };
  for (const Case& c : cases) {
    KeyboardInput in;
    const auto r = in.take(key(c.sc, c.sym, c.mod));
    const BiosKey want{static_cast<std::uint8_t>(c.want >> 8), static_cast<std::uint8_t>(c.want)};
    EXPECT_EQ(r.keys, std::vector<BiosKey>{want}) << c.name;
    EXPECT_EQ(r.host, HostKey::kNone) << c.name;
  }
}

// A series of events and the entries they put into the buffer.
TEST(SdlKeys, TextInputTypesWithTheScanCodeOfItsKey) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<BiosKey> want;
  };
  const Case cases[] = {
      {"a letter", {key(SDL_SCANCODE_A, SDLK_a), text("a")}, {{0x1E, 'a'}}},
      {"a capital with Shift", {key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
                                key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), text("A")}, {{0x1E, 'A'}}},
      {"the blank", {key(SDL_SCANCODE_SPACE, SDLK_SPACE), text(" ")}, {{0x39, ' '}}},
      {"ö on a German keyboard", {key(SDL_SCANCODE_SEMICOLON, 0xF6), text("ö")}, {{0x27, 0x94}}},
      {"ß on a German keyboard", {key(SDL_SCANCODE_MINUS, 0xDF), text("ß")}, {{0x0C, 0xE1}}},
      {"AltGr+Q types @", {key(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), text("@")}, {{0x10, '@'}}},
      {"keypad digit with Num Lock", {key(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), text("7")}, {{0x47, '7'}}},
      {"key repeat types again",
       {key(SDL_SCANCODE_B, SDLK_b), text("b"), key(SDL_SCANCODE_B, SDLK_b, KMOD_NONE, true), text("b")},
       {{0x30, 'b'}, {0x30, 'b'}}},
      {"Alt+X does not type its x", {key(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), text("x")}, {{0x2D, 0x00}}},
      {"text without a key press", {text("Ä")}, {{0x00, 0x8E}}},
      {"a key whose text never came", {key(SDL_SCANCODE_A, SDLK_a), key(SDL_SCANCODE_C, SDLK_c), text("c")},
       {{0x2E, 'c'}}},
      {"several characters at once", {key(SDL_SCANCODE_U, SDLK_u), text("üÖÜä")},
       {{0x16, 0x81}, {0x00, 0x99}, {0x00, 0x9A}, {0x00, 0x84}}},
      {"characters outside code page 437", {key(SDL_SCANCODE_E, SDLK_e), text("€"), text("x€y")},
       {{0x00, 'x'}, {0x00, 'y'}}},
      {"modifiers alone", {key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
                           key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK)}, {}},
  };
  for (const Case& c : cases) {
    KeyboardInput in;
    std::vector<BiosKey> got;
    for (const SDL_Event& e : c.events) {
      const auto r = in.take(e);
      EXPECT_EQ(r.host, HostKey::kNone) << c.name;
      got.insert(got.end(), r.keys.begin(), r.keys.end());
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(SdlKeys, HostKeysNeverReachTheProgram) {
  struct Case {
    const char* name;
    SDL_Event event;
    HostKey want;
  };
  const Case cases[] = {
      {"Alt+Enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), HostKey::kFullscreen},
      {"right Alt+Enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT), HostKey::kFullscreen},
      {"Alt+keypad Enter", key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT), HostKey::kFullscreen},
      {"Ctrl+F5", key(SDL_SCANCODE_F5, SDLK_F5, KMOD_RCTRL), HostKey::kScreenshot},
      {"held Alt+Enter repeats nothing", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true), HostKey::kNone},
      {"held Ctrl+F5 repeats nothing", key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, true), HostKey::kNone},
  };
  for (const Case& c : cases) {
    KeyboardInput in;
    const auto r = in.take(c.event);
    EXPECT_EQ(r.host, c.want) << c.name;
    EXPECT_TRUE(r.keys.empty()) << c.name;
  }
  // Plain F5 is the program's.
  KeyboardInput in;
  EXPECT_EQ(in.take(key(SDL_SCANCODE_F5, SDLK_F5)).keys, (std::vector<BiosKey>{{0x3F, 0}}));
}

TEST(SdlKeys, MalformedUtf8TypesOnlyItsGoodCharacters) {
  EXPECT_EQ(host::sdl::text_to_cp437("a\xC3"), std::vector<std::uint8_t>{'a'});          // cut short
  EXPECT_EQ(host::sdl::text_to_cp437("\xC3\x28z"), (std::vector<std::uint8_t>{'(', 'z'}));  // bad follower
  EXPECT_EQ(host::sdl::text_to_cp437("\xC0\xA1"), std::vector<std::uint8_t>{});          // overlong '!'
  EXPECT_EQ(host::sdl::text_to_cp437("\xED\xA0\x80q"), std::vector<std::uint8_t>{'q'});  // surrogate
  EXPECT_EQ(host::sdl::text_to_cp437("\xFF\xFE"), std::vector<std::uint8_t>{});
}

}  // namespace

#else

TEST(SdlKeys, NeedsSdl2) { GTEST_SKIP() << "built without SDL2: no window keyboard to test"; }

#endif
