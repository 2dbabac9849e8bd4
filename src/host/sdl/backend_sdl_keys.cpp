// SDL key events and text input to BIOS keyboard buffer entries.
#include "host/sdl/backend_sdl_keys.h"

#include <optional>

#include "common/cp437.h"
#include "common/pc_keyboard.h"

namespace host::sdl {

namespace {

// SDL's scancodes are the USB HID usages the keyboard's table names its
// places by.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_F1 == 0x3A &&
              SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_KP_ENTER == 0x58 && SDL_SCANCODE_NONUSBACKSLASH == 0x64);

// The keypad's digits and point without Num Lock are the grey keys.
constexpr std::pair<SDL_Scancode, SDL_Scancode> kKeypadMoves[] = {
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},     {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},   {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},   {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP}, {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT}, {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
};

const pc_keyboard::Named* special(SDL_Scancode sc) {
  for (const pc_keyboard::Named& n : pc_keyboard::kNamed)
    if (n.usage == sc) return &n;
  return nullptr;
}

bool is_modifier(SDL_Scancode sc) {
  return (sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI) || sc == SDL_SCANCODE_CAPSLOCK ||
         sc == SDL_SCANCODE_NUMLOCKCLEAR || sc == SDL_SCANCODE_SCROLLLOCK || sc == SDL_SCANCODE_MODE;
}

BiosKey entry(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }

}  // namespace

std::uint8_t set1_scan(SDL_Scancode sc) {
  for (const pc_keyboard::Place& p : pc_keyboard::kPlaces)
    if (p.usage == sc) return p.scan;
  return 0;
}

std::vector<std::uint8_t> text_to_cp437(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto u = cp437::decode_utf8(utf8, i);
    if (!u) {
      ++i;  // a malformed sequence types nothing
      continue;
    }
    if (*u == 0) continue;
    if (const auto c = cp437::from_unicode(*u)) out.push_back(*c);
  }
  return out;
}

KeyboardInput::Result KeyboardInput::take(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN) return key_down(event.key);
  if (event.type == SDL_TEXTINPUT) return text(event.text.text);
  return {};
}

KeyboardInput::Result KeyboardInput::key_down(const SDL_KeyboardEvent& key) {
  const SDL_Scancode sc = key.keysym.scancode;
  const std::uint16_t mod = key.keysym.mod;
  if (is_modifier(sc)) return {};
  // A new key: whatever text the last one was to bring has come or will not.
  text_scan_ = 0;
  swallow_text_ = false;

  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
  if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
    return {.keys = {}, .host = key.repeat ? HostKey::kNone : HostKey::kFullscreen};
  }
  if (ctrl && !alt && sc == SDL_SCANCODE_F5) {
    return {.keys = {}, .host = key.repeat ? HostKey::kNone : HostKey::kScreenshot};
  }
  // Only the left Alt is Alt: the right one is AltGr on many layouts and types characters.
  const bool left_alt = mod & KMOD_LALT;

  SDL_Scancode as = sc;
  if (!(mod & KMOD_NUM)) {
    for (const auto& [pad, grey] : kKeypadMoves)
      if (pad == sc) as = grey;
    if (sc == SDL_SCANCODE_KP_5) return {};
  }
  if (const pc_keyboard::Named* s = special(as)) {
    const std::uint16_t v = left_alt ? s->alt : ctrl ? s->ctrl : shift ? s->shift : s->plain;
    return {.keys = {entry(v)}, .host = HostKey::kNone};
  }

  const std::uint8_t scan = set1_scan(sc);
  if (ctrl && !alt && key.keysym.sym >= SDLK_a && key.keysym.sym <= SDLK_z) {
    // Ctrl+A .. Ctrl+Z give the control characters 01h .. 1Ah.
    return {.keys = {{scan, static_cast<std::uint8_t>(key.keysym.sym - SDLK_a + 1)}}, .host = HostKey::kNone};
  }
  if (left_alt && scan) {
    // Alt with a character key gives the scan code alone; its text is not typed.
    swallow_text_ = true;
    return {.keys = {{scan, 0}}, .host = HostKey::kNone};
  }
  text_scan_ = scan;
  return {};
}

KeyboardInput::Result KeyboardInput::text(const char* utf8) {
  const std::uint8_t scan = text_scan_;
  text_scan_ = 0;
  if (swallow_text_) {
    swallow_text_ = false;
    return {};
  }
  Result r;
  for (const std::uint8_t c : text_to_cp437(utf8)) {
    // Only the first character comes from the key pressed.
    r.keys.push_back({r.keys.empty() ? scan : std::uint8_t{0}, c});
  }
  return r;
}

}  // namespace host::sdl
