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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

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

// The process's umask.  In the browser the C library's umask is a stub
// that the file system does not use: the file system applies its own 022.
mode_t current_umask() {
#ifdef __EMSCRIPTEN__
  return 022;
#else
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
#endif
}

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A leftover of an earlier run: a regular file of ours with no other name,
// that no living run holds; removed only while it is still that file.
void remove_if_stale(int root, const std::string& name) {
  struct stat entry {};
  if (::fstatat(root, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode)) return;
  const Fd fd(::openat(root, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return;  // a link, or gone
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) return;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;  // a run still writes it
  struct stat now {};
  if (::fstatat(root, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != st.st_dev ||
      now.st_ino != st.st_ino)
    return;
  ::unlinkat(root, name.c_str(), 0);
}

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
  ::flock(lock.get(), LOCK_EX | LOCK_NB);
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
  g_creation_mode = 0666 & ~current_umask();
  std::vector<std::string> names;
  if (!list_directory("", names)) return;
  const Fd root(open_beneath("", O_RDONLY | O_DIRECTORY));
  if (!root) return;
  for (const std::string& name : names)
    if (is_temporary_name(name)) remove_if_stale(root.get(), name);
}

}  // namespace machine::dos::detail
