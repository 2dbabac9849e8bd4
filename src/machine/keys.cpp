// The key notation and code page 437.
//
// A key of the notation becomes the BIOS entry a PC keyboard gives for it:
// the set-1 scan code of the key and its character.  Characters carry the
// scan code of the key that types them on a US keyboard (the German letters
// ä, ö, ü and ß that of their key on a German one); characters that no key
// of either layout types directly carry scan code 0.
#include "machine/keys.h"

#include <array>

namespace machine {

namespace {

// Code page 437, codes 80h..FFh.  Codes 00h..7Fh are ASCII, control codes included.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h ° ∙ · √ ⁿ ² ■ nbsp
};

struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
  std::uint8_t character;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C, 0x0D}, {"Esc", 0x01, 0x1B},  {"Tab", 0x0F, 0x09},  {"Backspace", 0x0E, 0x08},
    {"Up", 0x48, 0},       {"Down", 0x50, 0},    {"Left", 0x4B, 0},    {"Right", 0x4D, 0},
    {"Home", 0x47, 0},     {"End", 0x4F, 0},     {"Ins", 0x52, 0},     {"Del", 0x53, 0},
    {"F1", 0x3B, 0},       {"F2", 0x3C, 0},      {"F3", 0x3D, 0},      {"F4", 0x3E, 0},
    {"F5", 0x3F, 0},       {"F6", 0x40, 0},      {"F7", 0x41, 0},      {"F8", 0x42, 0},
    {"F9", 0x43, 0},       {"F10", 0x44, 0},     {"F11", 0x85, 0},     {"F12", 0x86, 0},
};

// The scan code of the key that types an ASCII character on a US keyboard.
constexpr std::array<std::uint8_t, 128> kAsciiScan = [] {
  std::array<std::uint8_t, 128> s{};
  auto row = [&s](std::string_view plain, std::string_view shifted, std::uint8_t first) {
    for (std::size_t i = 0; i < plain.size(); ++i) {
      s[static_cast<unsigned char>(plain[i])] = static_cast<std::uint8_t>(first + i);
      s[static_cast<unsigned char>(shifted[i])] = static_cast<std::uint8_t>(first + i);
    }
  };
  row("1234567890-=", "!@#$%^&*()_+", 0x02);
  row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
  row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
  row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
  s[' '] = 0x39;
  s['\t'] = 0x0F;
  return s;
}();

std::uint8_t scan_of(std::uint8_t c) {
  if (c < 0x80) return kAsciiScan[c];
  switch (c) {
    case 0x84: case 0x8E: return 0x28;  // ä Ä
    case 0x94: case 0x99: return 0x27;  // ö Ö
    case 0x81: case 0x9A: return 0x1A;  // ü Ü
    case 0xE1: return 0x0C;             // ß
    default: return 0;
  }
}

KeyItem key(std::uint8_t scan, std::uint8_t character) {
  KeyItem k;
  k.scan = scan;
  k.character = character;
  return k;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos.  nullopt for a malformed one.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  int extra;
  char32_t u;
  if (b0 < 0x80) {
    ++pos;
    return b0;
  } else if (b0 >= 0xC2 && b0 < 0xE0) {
    extra = 1, u = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 < 0xF0) {
    extra = 2, u = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 < 0xF5) {
    extra = 3, u = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + extra >= text.size()) return std::nullopt;  // cut short
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    u = (u << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not characters.
  if ((extra == 2 && u < 0x800) || (extra == 3 && (u < 0x10000 || u > 0x10FFFF)) ||
      (u >= 0xD800 && u <= 0xDFFF)) {
    return std::nullopt;
  }
  pos += extra + 1;
  return u;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t c) { return c < 0x80 ? c : kHighHalf[c - 0x80]; }

std::optional<std::uint8_t> unicode_to_cp437(char32_t u) {
  if (u < 0x80) return static_cast<std::uint8_t>(u);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == u) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(ch));
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> u = decode_utf8(text, pos);
    if (!u) return std::nullopt;
    const std::optional<std::uint8_t> c = unicode_to_cp437(*u);
    if (!c) return std::nullopt;
    out += static_cast<char>(*c);
  }
  return out;
}

std::optional<std::vector<KeyItem>> parse_keys(std::string_view text, std::string& error) {
  std::vector<KeyItem> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '\n' || c == '\r') {  // line breaks of a keys file type nothing
      ++pos;
      continue;
    }
    if (c == '{') {
      if (pos + 1 < text.size() && text[pos + 1] == '{') {
        items.push_back(key(kAsciiScan['{'], '{'));
        pos += 2;
        continue;
      }
      const std::size_t close = text.find('}', pos + 1);
      if (close == std::string_view::npos) {
        error = "unclosed '{' in the keys at position " + std::to_string(pos + 1);
        return std::nullopt;
      }
      const std::string_view name = text.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      constexpr std::string_view kShot = "Shot:";
      if (name.size() >= kShot.size() && equal_ignoring_case(name.substr(0, kShot.size()), kShot)) {
        const std::string_view path = name.substr(kShot.size());
        if (path.empty()) {
          error = "{Shot:} needs a file name, as in {Shot:screen.png}";
          return std::nullopt;
        }
        KeyItem shot;
        shot.kind = KeyItem::Kind::kShot;
        shot.path = std::string(path);
        items.push_back(std::move(shot));
        continue;
      }
      const NamedKey* found = nullptr;
      for (const NamedKey& k : kNamedKeys) {
        if (equal_ignoring_case(k.name, name)) found = &k;
      }
      if (!found) {
        error = "unknown key name {" + std::string(name) + "}";
        return std::nullopt;
      }
      items.push_back(key(found->scan, found->character));
      continue;
    }
    const std::size_t at = pos;
    const std::optional<char32_t> u = decode_utf8(text, pos);
    if (!u) {
      error = "the keys are not valid UTF-8 at byte " + std::to_string(at + 1);
      return std::nullopt;
    }
    if (*u != '\t' && (*u < 0x20 || *u == 0x7F)) {
      error = "a control character in the keys at byte " + std::to_string(at + 1) +
              " (write named keys in braces, as {Enter})";
      return std::nullopt;
    }
    const std::optional<std::uint8_t> ch = unicode_to_cp437(*u);
    if (!ch) {
      error = "'" + std::string(text.substr(at, pos - at)) + "' is not in code page 437 and cannot be typed";
      return std::nullopt;
    }
    items.push_back(key(scan_of(*ch), *ch));
  }
  return items;
}

}  // namespace machine
