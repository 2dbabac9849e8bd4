// What the host adds on standard error when the program ends with one of its
// fatal errors about a missing file: the program's own text stays as it was
// ("Fatal error:action.mnu"); the hint says what a user can do about it.
//
// The host learns the program's last words by putting ConsoleTail in front
// of the console's echo: it passes every byte on and keeps the last line.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace host {

// An output stream that writes through to `out` and keeps the text of the
// current line (at most the last 512 bytes of it).
class ConsoleTail final : public std::ostream {
 public:
  explicit ConsoleTail(std::ostream& out) : std::ostream(&buf_), buf_(out) {}
  // The text written since the last line break.
  const std::string& line() const { return buf_.line; }

 private:
  struct Buf final : std::streambuf {
    explicit Buf(std::ostream& o) : out(o) {}
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;
    std::ostream& out;
    std::string line;
  };
  Buf buf_;
};

// The hint for a program whose console ended with `last_line`, run in the
// start folder `root`, or nullopt when the end needs none.  One line, no
// line break.
std::optional<std::string> end_hint(const std::string& last_line, const std::filesystem::path& root);

}  // namespace host
