// A user's text (an argument, a file name, a key name, bytes of a file)
// shown inside a one-line message: control characters are written out, so
// that the message stays on its line and no escape sequence reaches the
// terminal.  The host's and teamcfg's messages quote alike.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace common {

// "a\nb" becomes "a\\nb"; other control characters become \xNN.
inline std::string one_line(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

}  // namespace common
