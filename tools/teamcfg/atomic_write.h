// Writing a file so that it is either the old one or the whole new one,
// whatever fails and whenever the machine stops.
//
// Only an absent name or a regular file the editor would replace is written
// (common/file_rules.h): a folder, a link, a FIFO or a device, a read-only
// file or one this user may not write is refused.  The data go to a fresh
// temporary file beside the target, created exclusively and never through a
// symbolic link, readable and writable by nobody but its owner, and held
// (locked) while it is written; it is flushed to the disk, gets the final
// permissions (an existing target's, with its owner and group where this
// process may give them), and then takes the target's name in one rename,
// after which the folder is flushed too.  On any failure before the rename
// the temporary file is removed and the target is as it was; one that a
// killed write left behind (".NAME.xxxxxxxx.tmp", of this user's, held by
// nobody) is removed by the next write to that name.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "table.h"

namespace teamcfg {

// The system calls a write goes through, so that a test can make any one of them fail.
struct FileOps {
  std::function<int(int dirfd, const char* name, int flags, mode_t mode)> openat;
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  // Gives `from` the name `to` in the folder; with replace false, fails with
  // EEXIST rather than replace a file that has that name.
  std::function<int(int dirfd, const char* from, const char* to, bool replace)> rename;
};
const FileOps& system_file_ops();

// "" when the target holds `data`; otherwise what went wrong.  Without
// `replace` an existing target is left alone and reported.
std::string write_atomically(const std::filesystem::path& target, const Bytes& data, bool replace,
                             const FileOps& ops = system_file_ops());

}  // namespace teamcfg
