// The window's keyboard: SDL key events and text input as BIOS buffer entries.
#include <gtest/gtest.h>

#ifdef TEAMEDIT_HAVE_SDL

#include <cstring>
#include <string>
#include <vector>

#include "host/sdl/backend_sdl_keys.h"

namespace host::sdl {
// Feeds hand-made SDL events to KeyboardInput::take and compares the BIOS entries and host keys
// that come back. A key press can give its entry alone, or the text event after it brings the
// character while the press supplies the scan code. That pairing is state inside KeyboardInput, so
// the events of a case go through one object in order, and each case starts with a new one. The
// scan code table and the conversion to code page 437 are also tested directly. PrintTo makes
// googletest show entries in hex, and without SDL a single skipped test takes the place of all
// this.
void PrintTo(const BiosKey& k, std::ostream* os) {
  *os << std::hex << "(" << int{k.scan} << "h, " << int{k.character} << "h)";
}
}  // namespace host::sdl

namespace {

using host::sdl::BiosKey;
using host::sdl::HostKey;
using host::sdl::KeyboardInput;

// Builds a key press. The scancode is the place on the keyboard, the sym what the layout has
// there; fields not set here stay zero.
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
  // Copies at most one byte less than the array holds; as the event starts out zeroed, the text
  // always ends in a 0.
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
  // The high byte is the scan code, the low byte the character, 0 for keys that have none. Ctrl+S
  // is 1F13h: the place of S and control code 13h. Modifiers can change either half: F2 gives 3Ch,
  // 55h, 5Fh or 69h as scan code, while Shift+Tab keeps 0Fh and loses its character.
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
    // Splits the number: 0x5500 becomes scan 55h and character 0, the second cast dropping the
    // high byte.
    const BiosKey want{static_cast<std::uint8_t>(c.want >> 8), static_cast<std::uint8_t>(c.want)};
    // The whole list is compared, so a second entry from the same press fails too.
    EXPECT_EQ(r.keys, std::vector<BiosKey>{want}) << c.name;
    EXPECT_EQ(r.host, HostKey::kNone) << c.name;
  }
}

// A series of events and the entries they put into the buffer.
TEST(SdlKeys, TextInputTypesWithTheScanCodeOfItsKey) {
  struct Case {
    const char* name;
    // Taken in order by one KeyboardInput, as a text event depends on the press before it.
    std::vector<SDL_Event> events;
    // What all the events give together; an empty list means nothing was typed.
    std::vector<BiosKey> want;
  };
  // A press lends its scan code to the first character of the next text only: of "üÖÜä" the ü gets
  // 16h, the others 0. A later press replaces one still waiting, so c gets 2Eh and not the 1Eh of
  // A. Text that can't be converted uses the scan code up as well: after "€" the x comes with 0.
  // Alt+X has its entry from the press, so the text after it must add nothing, whereas right Alt
  // with Q leaves the typing to the text.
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
      // Which event of a pair gave the entry is not checked here, only the sequence of all
      // entries.
      got.insert(got.end(), r.keys.begin(), r.keys.end());
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// Every place of the keyboard and the set-1 make code a PC keyboard sends for it.
TEST(SdlKeys, EachPlaceGivesItsSet1MakeCode) {
  // Several places may share a code: both Enter keys give 1Ch, the slash and the keypad's divide
  // 35h, the backslash and NONUSHASH 2Bh. Left Shift and F13 expect 0, the result for a place that
  // has no scan code to give.
  const struct {
    SDL_Scancode sc;
    std::uint8_t scan;
  } places[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
      {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
      {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
      {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
      {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
      {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
      {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
      {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22},
      {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
      {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
      {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
      {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34},
      {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
      {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
      {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
      {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
      {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
      {SDL_SCANCODE_KP_ENTER, 0x1C}, {SDL_SCANCODE_LSHIFT, 0x00}, {SDL_SCANCODE_F13, 0x00},
  };
  // The SDL number in the message tells which row failed, as the rows have no names.
  for (const auto& p : places) EXPECT_EQ(host::sdl::set1_scan(p.sc), p.scan) << "SDL scancode " << p.sc;
}

// The keypad's ten keys: with Num Lock each types its character on the
// keypad's scan code, without it each is the grey key printed under the
// digit (the PC's entries for those keys), and 5 types nothing.
TEST(SdlKeys, TheKeypadFollowsNumLock) {
  const struct {
    SDL_Scancode sc;
    const char* text;
    std::uint8_t scan;        // the keypad key's own scan code
    // The high byte equals scan in every row and the low byte is 0, so only the character tells
    // the grey key from the digit: 4700h against 4737h for the 7.
    std::uint16_t grey;       // without Num Lock: scan << 8 | character
  } pad[] = {
      {SDL_SCANCODE_KP_7, "7", 0x47, 0x4700},  // Home
      {SDL_SCANCODE_KP_8, "8", 0x48, 0x4800},  // Up
      {SDL_SCANCODE_KP_9, "9", 0x49, 0x4900},  // PgUp
      {SDL_SCANCODE_KP_4, "4", 0x4B, 0x4B00},  // Left
      {SDL_SCANCODE_KP_6, "6", 0x4D, 0x4D00},  // Right
      {SDL_SCANCODE_KP_1, "1", 0x4F, 0x4F00},  // End
      {SDL_SCANCODE_KP_2, "2", 0x50, 0x5000},  // Down
      {SDL_SCANCODE_KP_3, "3", 0x51, 0x5100},  // PgDn
      {SDL_SCANCODE_KP_0, "0", 0x52, 0x5200},  // Ins
      {SDL_SCANCODE_KP_PERIOD, ".", 0x53, 0x5300},  // Del
  };
  for (const auto& k : pad) {
    SCOPED_TRACE(k.text);
    KeyboardInput with;
    // The entries of the press and of the text are put into one list, so a press that gave the
    // grey key in spite of Num Lock would show as an extra entry.
    std::vector<BiosKey> got = with.take(key(k.sc, SDLK_UNKNOWN, KMOD_NUM)).keys;
    const auto typed = with.take(text(k.text)).keys;
    got.insert(got.end(), typed.begin(), typed.end());
    EXPECT_EQ(got, (std::vector<BiosKey>{{k.scan, static_cast<std::uint8_t>(k.text[0])}}));
    // A second keyboard, so that nothing left over from the Num Lock case can affect the plain
    // press.
    KeyboardInput without;
    const BiosKey grey{static_cast<std::uint8_t>(k.grey >> 8), static_cast<std::uint8_t>(k.grey)};
    EXPECT_EQ(without.take(key(k.sc)).keys, std::vector<BiosKey>{grey});
  }
  // The 5 stands outside the table as it has no grey key. One keyboard takes both presses: the
  // first, without Num Lock, gives nothing, and the second gives its entry only when the text
  // arrives.
  KeyboardInput in;
  EXPECT_TRUE(in.take(key(SDL_SCANCODE_KP_5)).keys.empty());
  const auto five = in.take(key(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM)).keys;
  EXPECT_TRUE(five.empty());
  EXPECT_EQ(in.take(text("5")).keys, (std::vector<BiosKey>{{0x4C, '5'}}));
}

TEST(SdlKeys, HostKeysNeverReachTheProgram) {
  struct Case {
    const char* name;
    SDL_Event event;
    HostKey want;
  };
  // Either Alt and either Enter count, and the right Ctrl as well as the left. The two held keys
  // expect kNone, yet their key list must be empty too: a repeat is swallowed and not handed to
  // the program as an ordinary key.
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
    // Holds for the repeats as well, where host alone could not tell a swallowed key from one
    // passed on.
    EXPECT_TRUE(r.keys.empty()) << c.name;
  }
  // Plain F5 is the program's.
  KeyboardInput in;
  EXPECT_EQ(in.take(key(SDL_SCANCODE_F5, SDLK_F5)).keys, (std::vector<BiosKey>{{0x3F, 0}}));
}

// A bad sequence is dropped without ending the conversion, so good characters after it still come
// through.
TEST(SdlKeys, MalformedUtf8TypesOnlyItsGoodCharacters) {
  EXPECT_EQ(host::sdl::text_to_cp437("a\xC3"), std::vector<std::uint8_t>{'a'});          // cut short
  // C3h needs a follower from 80h to BFh. 28h is none, so only the C3h is dropped and 28h is read
  // afresh as '('.
  EXPECT_EQ(host::sdl::text_to_cp437("\xC3\x28z"), (std::vector<std::uint8_t>{'(', 'z'}));  // bad follower
  // Decoded blindly the two bytes would give 21h, but UTF-8 allows only the shortest form, so
  // neither byte types anything.
  EXPECT_EQ(host::sdl::text_to_cp437("\xC0\xA1"), std::vector<std::uint8_t>{});          // overlong '!'
  // The three bytes would decode to D800h, which is half of a UTF-16 pair and no character; the q
  // behind them is kept.
  EXPECT_EQ(host::sdl::text_to_cp437("\xED\xA0\x80q"), std::vector<std::uint8_t>{'q'});  // surrogate
  // These two bytes never occur in UTF-8.
  EXPECT_EQ(host::sdl::text_to_cp437("\xFF\xFE"), std::vector<std::uint8_t>{});
}

}  // namespace

#else

// Shows up as skipped in the report, so a build without SDL does not look as if the keys had been
// tested.
TEST(SdlKeys, NeedsSdl2) { GTEST_SKIP() << "built without SDL2: no window keyboard to test"; }

#endif
