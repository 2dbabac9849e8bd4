// SDL key events and text input to BIOS keyboard buffer entries.
#include "host/sdl/backend_sdl_keys.h"

#include <optional>

#include "common/cp437.h"

namespace host::sdl {

namespace {

struct Position {
  SDL_Scancode sc;
  std::uint8_t scan;
};

// Set-1 make codes by key position (the keys that type something, and the
// keypad; the grey keys of the enhanced keyboard share their codes).
constexpr Position kPositions[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},     {SDL_SCANCODE_1, 0x02},          {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},          {SDL_SCANCODE_4, 0x05},          {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},          {SDL_SCANCODE_7, 0x08},          {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},          {SDL_SCANCODE_0, 0x0B},          {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},     {SDL_SCANCODE_BACKSPACE, 0x0E},  {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},          {SDL_SCANCODE_W, 0x11},          {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},          {SDL_SCANCODE_T, 0x14},          {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},          {SDL_SCANCODE_I, 0x17},          {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},          {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},     {SDL_SCANCODE_A, 0x1E},          {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},          {SDL_SCANCODE_F, 0x21},          {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},          {SDL_SCANCODE_J, 0x24},          {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},          {SDL_SCANCODE_SEMICOLON, 0x27},  {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},      {SDL_SCANCODE_BACKSLASH, 0x2B},  {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},          {SDL_SCANCODE_X, 0x2D},          {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},          {SDL_SCANCODE_B, 0x30},          {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},          {SDL_SCANCODE_COMMA, 0x33},      {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},      {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_KP_7, 0x47},       {SDL_SCANCODE_KP_8, 0x48},       {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},   {SDL_SCANCODE_KP_4, 0x4B},       {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},       {SDL_SCANCODE_KP_PLUS, 0x4E},    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},       {SDL_SCANCODE_KP_3, 0x51},       {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},  {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
};

// A key that gives its entry on the key press: plain, with Shift, with Ctrl, with Alt.
struct Special {
  SDL_Scancode sc;
  std::uint16_t plain, shift, ctrl, alt;  // scan << 8 | character; 0: nothing
};

constexpr Special kSpecials[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {SDL_SCANCODE_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
};

// The keypad's digits and point without Num Lock are the grey keys.
constexpr std::pair<SDL_Scancode, SDL_Scancode> kKeypadMoves[] = {
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},     {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},   {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},   {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP}, {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT}, {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
};

const Special* special(SDL_Scancode sc) {
  for (const Special& s : kSpecials)
    if (s.sc == sc) return &s;
  return nullptr;
}

bool is_modifier(SDL_Scancode sc) {
  return (sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI) || sc == SDL_SCANCODE_CAPSLOCK ||
         sc == SDL_SCANCODE_NUMLOCKCLEAR || sc == SDL_SCANCODE_SCROLLLOCK || sc == SDL_SCANCODE_MODE;
}

BiosKey entry(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }

}  // namespace

std::uint8_t set1_scan(SDL_Scancode sc) {
  for (const Position& p : kPositions)
    if (p.sc == sc) return p.scan;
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
  if (const Special* s = special(as)) {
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
