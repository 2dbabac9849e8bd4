// What a save may replace, how its new file takes the old one's place, and
// how a temporary file is made and, when a run left it behind, taken away:
// the rules the editor's DOS and teamcfg both go by.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace common::files {

// DOS's read-only attribute: a file without its owner's write permission.
// It is read-only for everyone, the superuser too.
bool read_only(const struct stat& st);
// Whether this process may write the file by its owner, group and mode as
// the kernel decides it (the superuser may write any file).
bool may_write(const struct stat& st);
// What a save may replace: a regular file that is not read-only and that
// this process may write.
bool may_replace(const struct stat& st);
// Why a save may not replace it, for a message ("is read-only", ...);
// nullptr when it may.
const char* why_not_replaced(const struct stat& st);

// Gives the new file open at `fd` the owner and group of the one it
// replaces where this process may give them (not every process may give a
// file away), then its permissions.  -1 with errno when the permissions
// cannot be set.
int take_place_of(int fd, const struct stat& old);

// A temporary file is created with its final permissions but never more
// than the owner's reading and writing, so that nobody else can read or
// write it before it is the file it stands for.
inline constexpr mode_t kTemporaryMode = 0600;
inline mode_t temporary_mode(mode_t final_mode) { return final_mode & kTemporaryMode; }
// The permissions a file newly made by this process gets: 0666 less the umask.
mode_t new_file_mode();

// A writer holds the temporary file it made (an exclusive lock on its open
// file) until the file has its final name; a temporary file that nobody
// holds was left by a run that was killed.  -1 with errno on failure, as
// when another process is just taking the file away: make another then.
int hold(int fd);
// Removes `name` in the folder `dirfd` when it is a regular file of this
// process's user, with no other name, that no writer holds; never a link.
// True when it was removed.  The
// caller decides by the name's pattern which names are its temporaries.
bool remove_if_abandoned(int dirfd, const char* name);

}  // namespace common::files
