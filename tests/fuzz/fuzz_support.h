// What the fuzz targets share: the abort when something that must always
// hold does not, a start folder of the process's own inside a folder that
// must hold nothing else, the keys a byte stream types, whole runs of the
// editor headless, and the checks of a Team.cfg the editor wrote.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/backend_headless.h"
#include "host/host.h"
#include "host/keys.h"
#include "machine/machine.h"
#include "program/common.h"
#include "main/builtin_programs.h"
#include "support/boot.h"

namespace fuzz {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// libFuzzer keeps the input of an abort as a crash.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "teamedit fuzz: invariant broken: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}
#define FUZZ_CHECK(cond, what)                                                    \
  do {                                                                            \
    if (!(cond)) ::fuzz::fail(std::string(#cond) + " -- " + std::string(what));   \
  } while (0)

// In one read: a byte at a time through a stream iterator, the archive
// alone would cost a whole-program run a third of its time.
inline Bytes read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes b(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  b.resize(static_cast<std::size_t>(in.gcount()));
  return b;
}
inline void write_bytes(const fs::path& p, const std::uint8_t* data, std::size_t n) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}
inline void write_bytes(const fs::path& p, const Bytes& b) { write_bytes(p, b.data(), b.size()); }

// The archive the build made, read once.
inline const Bytes& built_archive() {
  static const Bytes archive = [] {
    Bytes b = read_bytes(TEAMEDIT_ARCHIVE);
    if (b.empty()) fail("cannot read the archive " TEAMEDIT_ARCHIVE);
    return b;
  }();
  return archive;
}

// ---------------------------------------------------------------- the folders

// The start folder "start" inside a folder of this process's own, which must
// never hold anything else: whatever the program writes outside its start
// folder would show up beside it.  On a RAM disk when there is one and TMPDIR
// does not say otherwise, since every run writes files.  Removed at exit.
class Sandbox {
 public:
  Sandbox() {
    fs::path tmp = fs::temp_directory_path();
    std::error_code ec;
    if (!std::getenv("TMPDIR") && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) tmp = "/dev/shm";
    std::random_device rd;
    base_ = tmp / ("teamedit-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    start_ = base_ / "start";
    fs::create_directories(start_);
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const fs::path& start() const { return start_; }
  fs::path operator/(const std::string& name) const { return start_ / name; }

  // Empties the start folder.
  void clear() const {
    for (const auto& e : fs::directory_iterator(start_)) fs::remove_all(e.path());
  }

  // The start folder is alone in its parent.
  void check_alone() const {
    for (const auto& e : fs::directory_iterator(base_))
      FUZZ_CHECK(e.path() == start_, "written beside the start folder: " + e.path().string());
  }
  // ... and holds nothing but `allowed`.
  void check(std::initializer_list<const char*> allowed) const {
    check_alone();
    const std::set<std::string> names(allowed.begin(), allowed.end());
    for (const auto& e : fs::directory_iterator(start_)) {
      const std::string name = e.path().filename().string();
      FUZZ_CHECK(names.count(name) == 1, "left in the start folder: " + name);
    }
  }

 private:
  fs::path base_, start_;
};

inline Sandbox& sandbox() {
  static Sandbox s;
  return s;
}

// ---------------------------------------------------------------- keys

// The keys a byte stream types.  A byte below F0h picks one of the keys the
// editor and its name editor act on (the arrows the most); a byte from F0h on
// makes the next two bytes a BIOS key of any scan code and character.
inline std::vector<host::KeyItem> decode_keys(const std::uint8_t* p, std::size_t n, std::size_t max_keys) {
  static const std::vector<host::KeyItem> table = [] {
    std::string error;
    const auto keys = host::parse_keys(
        "{Up}{Down}{Left}{Right}{Up}{Down}{Left}{Right}{Enter}{Esc}{F2}{Backspace}{Del}{Home}{End}{Tab}{Ins}{F1}"
        "sSbBaZ\xC3\xA4\xC3\x9F 1{{~",
        error);
    if (!keys) fail("the fuzz key table: " + error);
    return *keys;
  }();
  std::vector<host::KeyItem> keys;
  for (std::size_t i = 0; i < n && keys.size() < max_keys; ++i) {
    if (p[i] < 0xF0) {
      keys.push_back(table[p[i] % table.size()]);
    } else {
      host::KeyItem k;
      k.scan = i + 1 < n ? p[i + 1] : 0;
      k.character = i + 2 < n ? p[i + 2] : 0;
      keys.push_back(k);
      i += 2;
    }
  }
  return keys;
}

inline host::KeyItem named_key(const char* notation) {
  std::string error;
  return host::parse_keys(notation, error)->front();
}

// ---------------------------------------------------------------- whole runs

struct Run {
  int status;
  std::string console;  // what the program wrote to the console
};

// The editor in the start folder, headless, on `keys`, as teamedit runs it.
inline Run run_editor(const std::string& tail, std::vector<host::KeyItem> keys) {
  static const bool installed = [] {
    machine::dos::install_programs(programs::all());
    return true;
  }();
  (void)installed;
  std::ostringstream console;
  machine::set_backend(host::make_headless_backend(std::move(keys)));
  const int status = host::run_program(programs::teamedit(),
                                       {.root = sandbox().start(), .memory_kb = 640, .tail = tail, .echo = &console});
  machine::set_backend(nullptr);
  return {status, console.str()};
}

// ---------------------------------------------------------------- Team.cfg

inline constexpr int kTeams = 16;
inline constexpr int kRecord = 46;  // a 40-byte name, then the six rating digits
inline constexpr std::size_t kCfgBytes = kTeams * kRecord;

// The built-in table as Team.cfg holds it, from the program's own load image.
inline const Bytes& builtin_cfg() {
  static const Bytes cfg = [] {
    machine::set_backend(host::make_headless_backend());
    boot_editor({.root = sandbox().start(), .echo = nullptr});
    Bytes b(kCfgBytes);
    for (int t = 0; t < kTeams; ++t) {
      std::memcpy(&b[t * kRecord], TEAMS[t].name, 40);
      std::memcpy(&b[t * kRecord + 40], TEAMS[t].skills, 6);
    }
    machine::set_backend(nullptr);
    return b;
  }();
  return cfg;
}

// The table LOADSKILLS makes of a file: the built-in one with the file's
// first bytes over it.
inline Bytes loaded_cfg(const std::uint8_t* file, std::size_t n) {
  Bytes b = builtin_cfg();
  std::memcpy(b.data(), file, std::min(n, kCfgBytes));
  return b;
}

// A Team.cfg the editor saved, against the table it started from: 736
// bytes; every team keeps its total; a rating only ever moves towards "1" to
// "6" and never leaves it (ratings are signed bytes: a file of some other
// origin may hold anything, and the editor takes it without a test).
inline void check_saved_ratings(const Bytes& before, const Bytes& saved) {
  FUZZ_CHECK(saved.size() == kCfgBytes, "Team.cfg of " + std::to_string(saved.size()) + " bytes");
  for (int t = 0; t < kTeams; ++t) {
    int total_before = 0, total_after = 0;
    for (int k = 0; k < 6; ++k) {
      const int was = static_cast<std::int8_t>(before[t * kRecord + 40 + k]);
      const int now = static_cast<std::int8_t>(saved[t * kRecord + 40 + k]);
      total_before += was;
      total_after += now;
      // The message is made only when the check fails.
      const auto where = [&] {
        return "team " + std::to_string(t) + " rating " + std::to_string(k) + ": " + std::to_string(was) +
               " became " + std::to_string(now);
      };
      if (was >= '1' && was <= '6') FUZZ_CHECK(now >= '1' && now <= '6', where());
      else if (was < '1') FUZZ_CHECK(now >= was && now <= '6', where());
      else FUZZ_CHECK(now <= was && now >= '1', where());
    }
    FUZZ_CHECK(total_before == total_after, "team " + std::to_string(t) + ": total " +
                                                std::to_string(total_before) + " became " +
                                                std::to_string(total_after));
  }
}

}  // namespace fuzz
