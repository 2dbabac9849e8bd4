#include "common/file_rules.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace common::files {

bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

bool may_write(const struct stat& st) {
  const uid_t uid = ::geteuid();
  if (uid == 0) return true;
  if (st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
  bool member = st.st_gid == ::getegid();
  gid_t groups[64];
  const int n = ::getgroups(64, groups);
  for (int i = 0; i < n && !member; ++i) member = groups[i] == st.st_gid;
  return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

bool may_replace(const struct stat& st) { return why_not_replaced(st) == nullptr; }

const char* why_not_replaced(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (read_only(st)) return "is read-only (its owner has no write permission)";
  if (!may_write(st)) return "may not be written by this user";
  return nullptr;
}

int take_place_of(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
  return ::fchmod(fd, old.st_mode & 07777);
}

mode_t new_file_mode() {
#ifdef __EMSCRIPTEN__
  // In the browser the C library's umask is a stub that the file system
  // does not use: the file system applies its own 022.
  return 0644;
#else
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
#endif
}

int hold(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }

bool remove_if_abandoned(int dirfd, const char* name) {
  // Not even opened unless it is a regular file (a device may act on an open).
  struct stat entry {};
  if (::fstatat(dirfd, name, &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode)) return false;
  const int fd = ::openat(dirfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;  // a link, or gone
  struct stat opened {}, named {};
  bool removed = false;
  // A regular file of ours with no other name that nobody holds, and still
  // the file that has the name.
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
      opened.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(dirfd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev &&
      opened.st_ino == named.st_ino) {
    removed = ::unlinkat(dirfd, name, 0) == 0;
  }
  ::close(fd);
  return removed;
}

}  // namespace common::files
