// The key notation and code page 437, and the mouse items among the keys.
//
// A key of the notation becomes the BIOS entry a PC keyboard gives for it:
// the set-1 scan code of the key and its character.  Characters carry the
// scan code of the key that types them on a US keyboard (the German letters
// ä, ö, ü and ß that of their key on a German one); characters that no key
// of either layout types directly carry scan code 0.
#include "host/keys.h"

#include <algorithm>
#include <array>

#include "common/cp437.h"
#include "common/pc_keyboard.h"
#include "host/one_line.h"
#include "machine/vga.h"

namespace host {

namespace {

// The scan code of the key that types an ASCII character on a US keyboard.
constexpr std::array<std::uint8_t, 128> kAsciiScan = [] {
  std::array<std::uint8_t, 128> s{};
  for (const pc_keyboard::Place& p : pc_keyboard::kPlaces) {
    if (p.plain) s[static_cast<unsigned char>(p.plain)] = p.scan;
    if (p.shift) s[static_cast<unsigned char>(p.shift)] = p.scan;
  }
  return s;
}();

std::uint8_t scan_of(std::uint8_t c) {
  if (c < 0x80) return kAsciiScan[c];
  // The German letters on their keys of a German keyboard.
  switch (c) {
    case 0x84: case 0x8E: return pc_keyboard::scan_at("Quote");        // ä Ä
    case 0x94: case 0x99: return pc_keyboard::scan_at("Semicolon");    // ö Ö
    case 0x81: case 0x9A: return pc_keyboard::scan_at("BracketLeft");  // ü Ü
    case 0xE1: return pc_keyboard::scan_at("Minus");                   // ß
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

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equal_ignoring_case(s.substr(0, prefix.size()), prefix);
}

struct MouseButton {
  std::string_view name;
  machine::mouse::Button button;
  bool down;
};

constexpr MouseButton kMouseButtons[] = {
    {"LeftDown", machine::mouse::Button::kLeft, true},     {"LeftUp", machine::mouse::Button::kLeft, false},
    {"RightDown", machine::mouse::Button::kRight, true},   {"RightUp", machine::mouse::Button::kRight, false},
    {"MiddleDown", machine::mouse::Button::kMiddle, true}, {"MiddleUp", machine::mouse::Button::kMiddle, false},
};

// A number of at most four digits, with an optional minus sign.
std::optional<int> parse_number(std::string_view s) {
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty() || s.size() > 4) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

// "X,Y" of {Move:X,Y} and {Click:X,Y}: a pixel of the picture.
bool parse_position(std::string_view item, std::string_view text, KeyItem& move, std::string& error) {
  const std::size_t comma = text.find(',');
  const std::optional<int> x = comma == std::string_view::npos ? std::nullopt : parse_number(text.substr(0, comma));
  const std::optional<int> y = comma == std::string_view::npos ? std::nullopt : parse_number(text.substr(comma + 1));
  if (!x || !y) {
    error = "{" + one_line(item) + "} needs a position X,Y, as in {" + one_line(item.substr(0, item.find(':'))) +
            ":160,100}";
    return false;
  }
  if (*x < 0 || *x >= machine::vga::kWidth || *y < 0 || *y >= machine::vga::kHeight) {
    error = "{" + one_line(item) + "} lies outside the 320 x 200 picture (X 0 to 319, Y 0 to 199)";
    return false;
  }
  move.kind = KeyItem::Kind::kMove;
  move.x = *x;
  move.y = *y;
  return true;
}

// "N" or "Nms" of {Wait:}: N retraces of the display, or N milliseconds.
bool parse_wait(std::string_view item, std::string_view text, KeyItem& wait, std::string& error) {
  const bool ms = text.size() > 2 && equal_ignoring_case(text.substr(text.size() - 2), "ms");
  if (ms) text.remove_suffix(2);
  std::uint64_t n = 0;
  bool ok = !text.empty() && text.size() <= 7;
  for (char c : text) {
    ok = ok && c >= '0' && c <= '9';
    if (ok) n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (!ok || n < 1 || n > static_cast<std::uint64_t>(kMaxWait)) {
    error = "{" + one_line(item) + "} needs a whole number of retraces or milliseconds from 1 to " +
            std::to_string(kMaxWait) + ", as in {Wait:5} or {Wait:100ms}";
    return false;
  }
  wait.kind = KeyItem::Kind::kWait;
  wait.wait_ns = ms ? n * 1'000'000 : n * machine::vga::kFramePeriodNs;
  return true;
}

KeyItem button_item(machine::mouse::Button button, bool down) {
  KeyItem b;
  b.kind = KeyItem::Kind::kButton;
  b.button = button;
  b.down = down;
  return b;
}

}  // namespace

KeyStep parse_key_item(std::string_view text, std::size_t& pos, bool final, std::size_t base,
                       std::vector<KeyItem>& items, std::string& error) {
  const char c = text[pos];
  if (c == '\n' || c == '\r') {  // line breaks of a keys file type nothing
    ++pos;
    return KeyStep::kNothing;
  }
  if (c == '{') {
    if (pos + 1 >= text.size() && !final) return KeyStep::kMore;
    if (pos + 1 < text.size() && text[pos + 1] == '{') {
      items.push_back(key(kAsciiScan['{'], '{'));
      pos += 2;
      return KeyStep::kItem;
    }
    const std::size_t close = text.find('}', pos + 1);
    if (close == std::string_view::npos) {
      if (!final) return KeyStep::kMore;
      error = "unclosed '{' in the keys at position " + std::to_string(base + pos + 1);
      return KeyStep::kError;
    }
    const std::string_view name = text.substr(pos + 1, close - pos - 1);
    constexpr std::string_view kShot = "Shot:";
    constexpr std::string_view kMove = "Move:";
    constexpr std::string_view kClick = "Click:";
    constexpr std::string_view kWait = "Wait:";
    if (starts_with_ignoring_case(name, kWait)) {
      KeyItem wait;
      if (!parse_wait(name, name.substr(kWait.size()), wait, error)) return KeyStep::kError;
      items.push_back(std::move(wait));
      pos = close + 1;
      return KeyStep::kItem;
    }
    if (starts_with_ignoring_case(name, kMove) || starts_with_ignoring_case(name, kClick)) {
      const bool click = starts_with_ignoring_case(name, kClick);
      KeyItem move;
      if (!parse_position(name, name.substr((click ? kClick : kMove).size()), move, error)) return KeyStep::kError;
      items.push_back(std::move(move));
      if (click) {
        items.push_back(button_item(machine::mouse::Button::kLeft, true));
        items.push_back(button_item(machine::mouse::Button::kLeft, false));
      }
      pos = close + 1;
      return KeyStep::kItem;
    }
    if (const auto b = std::find_if(std::begin(kMouseButtons), std::end(kMouseButtons),
                                    [name](const MouseButton& m) { return equal_ignoring_case(m.name, name); });
        b != std::end(kMouseButtons)) {
      items.push_back(button_item(b->button, b->down));
      pos = close + 1;
      return KeyStep::kItem;
    }
    if (starts_with_ignoring_case(name, kShot)) {
      const std::string_view path = name.substr(kShot.size());
      if (path.empty()) {
        error = "{Shot:} needs a file name, as in {Shot:screen.png}";
        return KeyStep::kError;
      }
      KeyItem shot;
      shot.kind = KeyItem::Kind::kShot;
      shot.path = std::string(path);
      items.push_back(std::move(shot));
      pos = close + 1;
      return KeyStep::kItem;
    }
    const pc_keyboard::Named* found = nullptr;
    for (const pc_keyboard::Named& k : pc_keyboard::kNamed) {
      if (!k.notation.empty() && equal_ignoring_case(k.notation, name)) found = &k;
    }
    if (!found) {
      error = "unknown key name {" + one_line(name) + "}";
      return KeyStep::kError;
    }
    items.push_back(key(static_cast<std::uint8_t>(found->plain >> 8), static_cast<std::uint8_t>(found->plain)));
    pos = close + 1;
    return KeyStep::kItem;
  }
  const std::size_t at = pos;
  const std::optional<char32_t> u = cp437::decode_utf8(text, pos);
  if (!u) {
    // A character the piece read so far cuts short.
    if (!final && text.size() - at < 4) return KeyStep::kMore;
    error = "the keys are not valid UTF-8 at byte " + std::to_string(base + at + 1);
    return KeyStep::kError;
  }
  if (*u != '\t' && (*u < 0x20 || *u == 0x7F)) {
    error = "a control character in the keys at byte " + std::to_string(base + at + 1) +
            " (write named keys in braces, as {Enter})";
    return KeyStep::kError;
  }
  const std::optional<std::uint8_t> ch = cp437::from_unicode(*u);
  if (!ch) {
    error = "'" + std::string(text.substr(at, pos - at)) + "' is not in code page 437 and cannot be typed";
    return KeyStep::kError;
  }
  items.push_back(key(scan_of(*ch), *ch));
  return KeyStep::kItem;
}

std::optional<std::vector<KeyItem>> parse_keys(std::string_view text, std::string& error) {
  std::vector<KeyItem> items;
  for (std::size_t pos = 0; pos < text.size();) {
    if (parse_key_item(text, pos, true, 0, items, error) == KeyStep::kError) return std::nullopt;
  }
  return items;
}

}  // namespace host
