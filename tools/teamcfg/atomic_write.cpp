#include "atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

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

std::string temp_name(const std::string& target_name, std::mt19937_64& rng) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s = "." + target_name + ".";
  for (int i = 0; i < 8; ++i) s += kChars[rng() % (sizeof kChars - 1)];
  return s + ".tmp";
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

  // The new file gets the old one's permissions; a new name gets the usual ones.
  mode_t mode = 0666;
  bool keep_mode = false;
  struct stat st {};
  if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!replace) return target.string() + " exists (--force replaces it)";
    if (S_ISDIR(st.st_mode)) return target.string() + " is a folder";
    if (S_ISREG(st.st_mode)) {
      mode = st.st_mode & 07777;
      keep_mode = true;
    }
  }

  std::random_device seed;
  std::mt19937_64 rng((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temp_name(name, rng);
    fd = ops.openat(dirfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    return target.string() + ": cannot create a temporary file beside it: " + system_error(errno) +
           " (the file is unchanged)";
  }

  auto fail = [&](const std::string& what, int e) {
    if (fd >= 0) ops.close(fd);
    ::unlinkat(dirfd, temp.c_str(), 0);
    return target.string() + ": " + what + ": " + system_error(e) + " (the file is unchanged)";
  };

  if (keep_mode && ::fchmod(fd, mode) != 0) return fail("cannot set the permissions", errno);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ops.write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write", n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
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
