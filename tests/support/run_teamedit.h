// Runs the teamedit binary (or the tour) as a user would, in a folder of its
// own, and collects its standard output, standard error and exit status.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string output;  // standard output (UTF-8)
  std::string errors;  // standard error
};

inline std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

// `args` are passed as they are (host options and DOS arguments alike).
// Standard error goes to a file beside the folder, not into it, or, with
// `merged`, into `output` as a terminal shows the two.
inline RunResult run_binary(const char* binary, const std::filesystem::path& dir, const std::vector<std::string>& args,
                            bool merged = false) {
  std::string errors = (std::filesystem::temp_directory_path() / "teamedit-stderr-XXXXXX").string();
  const int fd = mkstemp(errors.data());
  if (fd < 0) return {};
  ::close(fd);
  std::string cmd = "cd " + shell_quote(dir.string()) + " && " + shell_quote(binary);
  for (const auto& a : args) cmd += " " + shell_quote(a);
  cmd += " </dev/null 2>" + (merged ? std::string("&1") : shell_quote(errors));
  RunResult r;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int st = pclose(p);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  }
  std::ifstream in(errors, std::ios::binary);
  r.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::error_code ec;
  std::filesystem::remove(errors, ec);
  return r;
}

inline RunResult run_teamedit(const std::filesystem::path& dir, const std::vector<std::string>& args,
                              bool merged = false) {
  return run_binary(TEAMEDIT_BINARY, dir, args, merged);
}

// A fresh, empty folder under the system's temporary directory, removed on destruction.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("teamedit-run-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Copies the archive that the build made into the folder.
  void add_archive() const {
    std::filesystem::copy_file(TEAMEDIT_ARCHIVE, path_ / "action.mnu",
                               std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
