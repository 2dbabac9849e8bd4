#include "atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

#include "common/file_rules.h"

namespace teamcfg {

namespace {

std::string system_error(int e) { return std::strerror(e); }

int rename_in_folder(int dirfd, const char* from, const char* to, bool replace) {
  if (replace) return ::renameat(dirfd, from, dirfd, to);
  if (::renameat2(dirfd, from, dirfd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without RENAME_NOREPLACE: a hard link fails just as well
  // when the name is taken, and the temporary name is then dropped.
  if (::linkat(dirfd, from, dirfd, to, 0) != 0) return -1;
  ::unlinkat(dirfd, from, 0);
  return 0;
}

constexpr std::string_view kTempChars = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTempRandom = 8;
constexpr std::string_view kTempEnd = ".tmp";

// ".Team.cfg.k3x0q9za.tmp"
std::string temp_name(const std::string& target_name, std::mt19937_64& rng) {
  std::string s = "." + target_name + ".";
  for (std::size_t i = 0; i < kTempRandom; ++i) s += kTempChars[rng() % kTempChars.size()];
  return s + std::string(kTempEnd);
}

bool is_temp_name(std::string_view entry, const std::string& target_name) {
  const std::size_t head = target_name.size() + 2;
  if (entry.size() != head + kTempRandom + kTempEnd.size()) return false;
  if (entry.substr(0, head) != "." + target_name + ".") return false;
  if (entry.substr(head + kTempRandom) != kTempEnd) return false;
  return entry.substr(head, kTempRandom).find_first_not_of(kTempChars) == std::string_view::npos;
}

// The temporary files of earlier writes to this name that were killed
// before they were done: only names of our own pattern, only files of this
// user's that no writer holds.
void remove_abandoned(int dirfd, const std::string& target_name) {
  const int fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* e = ::readdir(dir)) {
    if (is_temp_name(e->d_name, target_name)) common::files::remove_if_abandoned(dirfd, e->d_name);
  }
  ::closedir(dir);
}

}  // namespace

const FileOps& system_file_ops() {
  static const FileOps ops{
      [](int dirfd, const char* name, int flags, mode_t mode) { return ::openat(dirfd, name, flags, mode); },
      [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
      [](int fd) { return ::fsync(fd); },
      [](int fd) { return ::close(fd); },
      rename_in_folder,
  };
  return ops;
}

std::string write_atomically(const std::filesystem::path& target, const Bytes& data, bool replace,
                             const FileOps& ops) {
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return target.string() + ": not a file name";
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) return folder.string() + ": " + system_error(errno);
  struct Folder {
    int fd;
    ~Folder() { ::close(fd); }
  } folder_guard{dirfd};

  // Only a regular file is replaced, and only one the editor would replace:
  // the new file gets its permissions, owner and group.  A new name gets
  // the usual permissions.
  mode_t mode = common::files::new_file_mode();
  struct stat old {};
  bool existing = false;
  if (::fstatat(dirfd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(old.st_mode)) {
      return target.string() + " is a symbolic link; teamcfg writes no link and nothing through one" +
             " (name the file itself); nothing written";
    }
    if (const char* why = common::files::why_not_replaced(old)) return target.string() + " " + why + "; nothing written";
    if (!replace) return target.string() + " exists (--force replaces it)";
    existing = true;
    mode = old.st_mode & 07777;
  }
  remove_abandoned(dirfd, name);

  // Until it takes the name, the new file is open to nobody but its writer,
  // and held, so that no later write takes it for a leftover.
  std::random_device seed;
  std::mt19937_64 rng((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  std::string temp;
  int fd = -1;
  int held = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temp_name(name, rng);
    fd = ops.openat(dirfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    common::files::temporary_mode(mode));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // A descriptor of its own keeps the hold past the close that reports write errors.
    held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held >= 0 && common::files::hold(held) != 0 && errno == EWOULDBLOCK) {
      // Another write is just taking it away as a leftover.
      ::close(held);
      held = -1;
      ops.close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    return target.string() + ": cannot create a temporary file beside it: " + system_error(errno) +
           " (the file is unchanged)";
  }
  struct Hold {
    int& fd;
    ~Hold() {
      if (fd >= 0) ::close(fd);
    }
  } hold_guard{held};

  auto fail = [&](const std::string& what, int e) {
    if (fd >= 0) ops.close(fd);
    ::unlinkat(dirfd, temp.c_str(), 0);
    return target.string() + ": " + what + ": " + system_error(e) + " (the file is unchanged)";
  };

  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ops.write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write", n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  // The final permissions (and the old owner) before the name.
  const int set = existing ? common::files::take_place_of(fd, old) : ::fchmod(fd, mode);
  if (set != 0) return fail("cannot set the permissions", errno);
  if (ops.fsync(fd) != 0) return fail("cannot flush to disk", errno);
  const int closed = ops.close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot write", errno);
  if (ops.rename(dirfd, temp.c_str(), name.c_str(), replace) != 0) {
    const int e = errno;
    if (e == EEXIST) {
      ::unlinkat(dirfd, temp.c_str(), 0);
      return target.string() + " exists (--force replaces it)";
    }
    return fail("cannot put the new file in place", e);
  }
  if (ops.fsync(dirfd) != 0) {
    return target.string() + ": written, but the folder could not be flushed to disk: " + system_error(errno);
  }
  return "";
}

}  // namespace teamcfg
