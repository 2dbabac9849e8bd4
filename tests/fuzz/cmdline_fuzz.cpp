// Fuzz target: the host's key notation (host::parse_keys) and command line
// (host::parse_command_line).
//
// The input is the key notation as it stands, and, split at its zero
// bytes, the arguments after "teamedit".  An argument --keys-file=VALUE
// names a file of the fuzzer's own that holds VALUE, so that the keys files
// are fuzzed too and no other file is ever read.  What must hold:
//   - an error is one line of text: not empty, no control characters;
//   - keys that parse write back (named keys in braces, characters as
//     UTF-8, "{{", shots, waits, the mouse's moves and buttons) into a
//     notation that parses to the same keys;
//   - a key has a scan code or a character, a move lies on the 320 x 200
//     picture, a wait takes time;
//   - --keys=TEXT is taken exactly when TEXT parses as keys;
//   - options that parse are within their ranges, and the tail they make
//     fits a PSP and holds no control character;
//   - parsing writes nothing.
#include <algorithm>
#include <string_view>

#include "common/cp437.h"
#include "machine/vga.h"
#include "fuzz/fuzz_support.h"

namespace {

using host::KeyItem;

bool one_line(const std::string& error) {
  if (error.empty()) return false;
  for (unsigned char c : error)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool same(const std::vector<KeyItem>& a, const std::vector<KeyItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].scan != b[i].scan || a[i].character != b[i].character ||
        a[i].path != b[i].path || a[i].wait_ns != b[i].wait_ns || a[i].x != b[i].x || a[i].y != b[i].y ||
        a[i].button != b[i].button || a[i].down != b[i].down)
      return false;
  }
  return true;
}

// The named keys as the notation writes them.
const std::vector<std::pair<std::string, KeyItem>>& names() {
  static const std::vector<std::pair<std::string, KeyItem>> table = [] {
    std::vector<std::pair<std::string, KeyItem>> t;
    for (const char* n : {"Enter", "Esc", "Tab", "Backspace", "Up", "Down", "Left", "Right", "Home", "End", "Ins",
                          "Del", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"})
      t.emplace_back(n, fuzz::named_key((std::string("{") + n + "}").c_str()));
    return t;
  }();
  return table;
}

// The mouse's buttons as the notation writes them, pressed and released.
std::string button_name(const KeyItem& k) {
  using machine::mouse::Button;
  const char* button = k.button == Button::kLeft ? "Left" : k.button == Button::kRight ? "Right" : "Middle";
  return std::string("{") + button + (k.down ? "Down}" : "Up}");
}

std::string write_back(const std::vector<KeyItem>& keys) {
  std::string text;
  for (const KeyItem& k : keys) {
    switch (k.kind) {
      case KeyItem::Kind::kShot: text += "{Shot:" + k.path + "}"; continue;
      case KeyItem::Kind::kMove: text += "{Move:" + std::to_string(k.x) + "," + std::to_string(k.y) + "}"; continue;
      case KeyItem::Kind::kButton: text += button_name(k); continue;
      case KeyItem::Kind::kWait: {
        const std::uint64_t frame = machine::vga::kFramePeriodNs;
        text += k.wait_ns % frame == 0 ? "{Wait:" + std::to_string(k.wait_ns / frame) + "}"
                                       : "{Wait:" + std::to_string(k.wait_ns / 1'000'000) + "ms}";
        continue;
      }
      case KeyItem::Kind::kKey: break;
    }
    bool named = false;
    for (const auto& [name, key] : names()) {
      if (key.scan == k.scan && key.character == k.character) {
        text += "{" + name + "}";
        named = true;
        break;
      }
    }
    if (named) continue;
    if (k.character == '{') text += "{{";
    else text += cp437::to_utf8(std::string_view(reinterpret_cast<const char*>(&k.character), 1));
  }
  return text;
}

void check_keys(std::string_view text) {
  std::string error;
  const auto keys = host::parse_keys(text, error);
  if (!keys) {
    FUZZ_CHECK(one_line(error), "parse_keys: the error \"" + error + "\"");
    return;
  }
  FUZZ_CHECK(keys->size() <= text.size(), "more keys than bytes");
  for (const KeyItem& k : *keys) {
    switch (k.kind) {
      case KeyItem::Kind::kShot: FUZZ_CHECK(!k.path.empty(), "a shot without a file"); break;
      case KeyItem::Kind::kWait: FUZZ_CHECK(k.wait_ns > 0, "a wait of no time"); break;
      case KeyItem::Kind::kMove:
        FUZZ_CHECK(k.x >= 0 && k.x < machine::vga::kWidth && k.y >= 0 && k.y < machine::vga::kHeight,
                   "a move to " + std::to_string(k.x) + "," + std::to_string(k.y));
        break;
      case KeyItem::Kind::kButton: break;
      case KeyItem::Kind::kKey:
        FUZZ_CHECK(k.scan != 0 || k.character != 0, "a key of neither scan code nor character");
        break;
    }
  }
  const std::string again = write_back(*keys);
  const auto reparsed = host::parse_keys(again, error);
  FUZZ_CHECK(reparsed && same(*reparsed, *keys), "the keys written back as \"" + again + "\" parse otherwise");
}

void check_options(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"teamedit"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string error;
  const auto o = host::parse_command_line(static_cast<int>(argv.size()), argv.data(), error);
  if (!o) {
    FUZZ_CHECK(one_line(error), "parse_command_line: the error \"" + error + "\"");
    return;
  }
  FUZZ_CHECK(o->video.empty() || o->video == "headless" || o->video == "sdl", "video " + o->video);
  FUZZ_CHECK(o->memory_kb >= 1 && o->memory_kb <= 640, "memory " + std::to_string(o->memory_kb));
  FUZZ_CHECK(o->args.size() <= args.size(), "more DOS arguments than arguments");
  const std::string tail = host::command_tail(o->args);
  FUZZ_CHECK(tail.size() <= machine::dos::kMaxTail, "a tail of " + std::to_string(tail.size()));
  for (unsigned char c : tail) FUZZ_CHECK(c >= 0x20 && c != 0x7F, "a control character in the tail");
  for (const host::KeySource& k : o->keys) {
    std::string why;
    int shots = 0;
    FUZZ_CHECK(host::check_key_source(k, why, shots), "keys taken that do not parse: " + why);
  }
  if (o->screenshot) FUZZ_CHECK(!o->screenshot->empty(), "a screenshot without a file");
  if (o->folder) FUZZ_CHECK(!o->folder->empty() && !o->desktop, "a folder that is empty or beside --desktop");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_keys(text);

  const fuzz::Sandbox& box = fuzz::sandbox();
  box.clear();
  std::vector<std::string> args;
  int files = 0;
  for (std::size_t from = 0; from <= size;) {
    std::size_t to = text.find('\0', from);
    if (to == std::string_view::npos) to = size;
    std::string arg(text.substr(from, to - from));
    constexpr std::string_view kKeysFile = "--keys-file=";
    if (arg.size() > kKeysFile.size() && arg.compare(0, kKeysFile.size(), kKeysFile) == 0) {
      const std::filesystem::path file = box / ("keys-" + std::to_string(files++));
      fuzz::write_bytes(file, reinterpret_cast<const std::uint8_t*>(arg.data()) + kKeysFile.size(),
                        arg.size() - kKeysFile.size());
      arg = std::string(kKeysFile) + file.string();
    }
    args.push_back(std::move(arg));
    from = to + 1;
  }
  check_options(args);

  // The notation as the value of --keys: taken exactly when it parses.
  if (text.find('\0') == std::string_view::npos) {
    std::string error;
    const bool keys_parse = host::parse_keys(text, error).has_value();
    const std::string arg = "--keys=" + std::string(text);
    const char* argv[] = {"teamedit", arg.c_str()};
    const auto o = host::parse_command_line(2, argv, error);
    FUZZ_CHECK(o.has_value() == keys_parse, "--keys and parse_keys disagree");
    if (o) FUZZ_CHECK((o->keys == std::vector<host::KeySource>{{false, std::string(text)}}), "--keys took other keys");
  }

  std::vector<std::string> made;
  for (int i = 0; i < files; ++i) made.push_back("keys-" + std::to_string(i));
  for (const auto& e : std::filesystem::directory_iterator(box.start())) {
    const std::string name = e.path().filename().string();
    FUZZ_CHECK(std::find(made.begin(), made.end(), name) != made.end(), "parsing wrote " + name);
  }
  box.check_alone();
  return 0;
}
