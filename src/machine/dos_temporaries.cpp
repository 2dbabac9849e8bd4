// The files 5Ah makes: their names, their mode until they take a target's
// place, and the ones a run cut off (a kill, a crash, a power cut) left
// behind, which the next cold start removes.
//
// A temporary is created readable and writable by its owner alone, whatever
// the umask, so that nobody else reads the teams it holds or writes into
// what becomes Team.cfg; 56h gives it the target's mode just before the
// rename.  While it lives, the run that made it holds a lock on it, so that
// the cold start of another run in the same folder leaves it alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/file_rules.h"
#include "machine/dos_internal.h"

namespace machine::dos::detail {

namespace {

constexpr char kPrefix[] = "~T";
constexpr std::size_t kDigits = 6;

struct Live {
  Fd lock;
  dev_t dev;
  ino_t ino;
};
std::vector<Live> g_live;
mode_t g_creation_mode = 0644;

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string temporary_name(std::uint32_t n) {
  char name[9];
  std::snprintf(name, sizeof name, "%s%06X", kPrefix, static_cast<unsigned>(n & 0xFFFFFFu));
  return name;
}

bool is_temporary_name(std::string_view name) {
  if (name.size() != sizeof kPrefix - 1 + kDigits || !name.starts_with(kPrefix)) return false;
  for (char c : name.substr(sizeof kPrefix - 1))
    if (!hex_digit(c)) return false;
  return true;
}

void keep_temporary(int fd) {
  Fd lock(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  struct stat st {};
  if (!lock || ::fstat(lock.get(), &st) != 0) return;
  common::files::hold(lock.get());
  g_live.push_back({std::move(lock), st.st_dev, st.st_ino});
}

bool live_temporary(const struct stat& st) {
  for (const Live& t : g_live)
    if (t.dev == st.st_dev && t.ino == st.st_ino) return true;
  return false;
}

void forget_temporary(const struct stat& st) {
  std::erase_if(g_live, [&](const Live& t) { return t.dev == st.st_dev && t.ino == st.st_ino; });
}

mode_t creation_mode() { return g_creation_mode; }

void reset_temporaries() {
  g_live.clear();
  g_creation_mode = common::files::new_file_mode();
  std::vector<std::string> names;
  if (!list_directory("", names)) return;
  const Fd root(open_beneath("", O_RDONLY | O_DIRECTORY));
  if (!root) return;
  for (const std::string& name : names)
    if (is_temporary_name(name)) common::files::remove_if_abandoned(root.get(), name.c_str());
}

}  // namespace machine::dos::detail
