// The hint after a fatal error about a file of the start folder.  The
// program says only which file it could not open; whether the file is
// missing, is something other than a file, or could not be read, the host
// finds out by looking at the folder the way DOS does (entry_for).
#include "host/end_hint.h"

#include "host/start_folder.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

ConsoleTail::Buf::int_type ConsoleTail::Buf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ConsoleTail::Buf::xsputn(const char* s, std::streamsize n) {
  constexpr std::size_t kKept = 512;
  const std::string_view text(s, static_cast<std::size_t>(n));
  const std::size_t nl = text.rfind('\n');
  if (nl != std::string_view::npos) line.assign(text.substr(nl + 1));
  else line.append(text);
  if (line.size() > kKept) line.erase(0, line.size() - kKept);
  out.write(s, n);
  return out ? n : 0;
}

int ConsoleTail::Buf::sync() {
  out.flush();
  return out ? 0 : -1;
}

namespace {

enum class Found { kMissing, kNotAFile, kUnreadable };

// What stands in `root` under the name DOS would take for `name`.  A file
// that is there and is a file is one the program could not read.
Found look(const fs::path& root, const std::string& name) {
  std::error_code ec;
  const std::optional<std::string> taken = entry_for(root, name);
  if (!taken) return Found::kMissing;
  const fs::file_status st = fs::status(root / *taken, ec);
  if (st.type() == fs::file_type::not_found) return Found::kMissing;  // a link to nothing
  if (st.type() != fs::file_type::regular) return Found::kNotAFile;
  return Found::kUnreadable;
}

constexpr std::string_view kFatal = "Fatal error:";
// EXIT's own complaint may follow the message on the same line.
constexpr std::string_view kMemoryProblems = "Memory problems !";

constexpr const char* kMakeTeamCfg =
    "make one with `teamedit xy` and F2 (it saves the built-in teams) or with `teamcfg init`";

}  // namespace

std::optional<std::string> end_hint(const std::string& last_line, const fs::path& root) {
  const std::size_t at = last_line.rfind(kFatal);
  if (at == std::string::npos) return std::nullopt;
  std::string_view message = std::string_view(last_line).substr(at + kFatal.size());
  if (message.size() >= kMemoryProblems.size() &&
      message.substr(message.size() - kMemoryProblems.size()) == kMemoryProblems)
    message.remove_suffix(kMemoryProblems.size());

  const std::string folder = root.string();
  if (message == "action.mnu") {
    switch (look(root, "action.mnu")) {
      case Found::kMissing:
        return "teamedit: action.mnu was not found in " + folder +
               "; the build makes it as build/action.mnu, and scripts/run copies it into play/";
      case Found::kNotAFile:
        return "teamedit: action.mnu in " + folder +
               " is not a regular file; put the archive the build makes (build/action.mnu) in its place";
      case Found::kUnreadable:
        return "teamedit: action.mnu in " + folder + " could not be read; check its permissions";
    }
  }
  if (message == "Could not open Team.cfg") {
    switch (look(root, "Team.cfg")) {
      case Found::kMissing:
        return "teamedit: Team.cfg was not found in " + folder + "; " + kMakeTeamCfg;
      case Found::kNotAFile:
        return "teamedit: Team.cfg in " + folder + " is not a regular file; move it away and " + kMakeTeamCfg;
      case Found::kUnreadable:
        return "teamedit: Team.cfg in " + folder + " could not be read; check its permissions";
    }
  }
  return std::nullopt;
}

}  // namespace host
