// Support for the teamcfg tests: running the tool (in this process or as the
// built binary), the Team.cfg files the real editor writes, and small files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "support/run_teamedit.h"
#include "table.h"

namespace teamcfg_test {

using teamcfg::Bytes;

inline void write_bytes(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
inline void write_text(const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
inline std::string read_text(const std::filesystem::path& p) {
  const Bytes b = read_bytes(p);
  return std::string(b.begin(), b.end());
}
// The names in a folder: what a write left beside its file.
inline std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> s;
  for (const auto& e : std::filesystem::directory_iterator(dir)) s.insert(e.path().filename().string());
  return s;
}

struct ToolResult {
  int status = -1;
  std::string out, err;
};

// teamcfg in this process, with the paths as given.
inline ToolResult tool(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  ToolResult r;
  r.status = teamcfg::run(args, in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The built binary, in `dir`, as a user runs it.
inline ToolResult tool_binary(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::string cmd = "cd " + shell_quote(dir.string()) + " && " + shell_quote(TEAMCFG_BINARY);
  for (const auto& a : args) cmd += " " + shell_quote(a);
  const std::filesystem::path out = dir / ".out", err = dir / ".err";
  cmd += " </dev/null >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string());
  const int st = std::system(cmd.c_str());
  ToolResult r;
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  r.out = read_text(out);
  r.err = read_text(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

// The Team.cfg the real editor saves after `keys` (F2 among them), started
// with its built-in teams.
inline Bytes editor_file(const std::string& keys) {
  TempDir dir;
  dir.add_archive();
  const RunResult r = run_teamedit(dir.path(), {"--video=headless", "--keys=" + keys, "--", "xy"});
  EXPECT_EQ(r.status, 0) << keys << "\n" << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "Team.cfg")) << keys;
  return read_bytes(dir / "Team.cfg");
}

// Files the editor writes, by what they show: the built-in teams; names
// typed with umlauts, ß, α, º and characters the font lacks (saved as
// blanks); and names typed over longer ones, which leave the old name's
// bytes behind the new zero.
inline const std::map<std::string, Bytes>& editor_files() {
  static const std::map<std::string, Bytes> files = {
      {"built-in", editor_file("{F2}{Esc}")},
      {"umlauts",
       editor_file("{Enter}{Up}\u00d6sterreich{Enter}"
                   "{Right}{Enter}{Up}Gro\u00dfbritannien{Enter}"
                   "{Right}{Enter}{Right}{Up}Espa\u00f1a \u00bao\u00ba \u03b1-'.\\{Enter}"
                   "{Right}{Enter}{Up}\u00c4\u00e4\u00d6\u00f6\u00dc\u00fc\u00f3 09{Enter}{F2}{Esc}")},
      {"tails",
       editor_file("{Enter}{Up}Wales{Enter}"
                   "{Down}{Down}{Right}{Right}{Enter}{Up}Ru{Enter}"
                   "{Right}{Enter}{Up}{Right}{Right}{Right}{Backspace}X{Enter}{F2}{Esc}")},
  };
  return files;
}

}  // namespace teamcfg_test
