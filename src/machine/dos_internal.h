// What the parts of the DOS stand-in share among themselves (not for the program).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_rules.h"
#include "machine/dos.h"
#include "machine/machine.h"

namespace machine::dos::detail {

// The cold start of each part.
void reset_memory(const Config& config);
void reset_files(const Config& config);
void reset_console(const Config& config);
void reset_paths(const Config& config);
void reset_dirs();

// DOS points the disk transfer area at PSP:0080h of a program it starts, and
// of the parent again when the child has ended.
void point_dta_at(std::uint16_t psp);

// The program that owns the blocks allocated from now on (what 62h returns).
void set_current_psp(std::uint16_t psp);
// Frees every block the program at psp owns, as DOS does when it ends.
void release_owned_by(std::uint16_t psp);

// True, with the error to report, when an injected failure of DOS function
// `function` is due on this call.
bool injected(std::uint8_t function, std::uint16_t& error);

// Bytes for the console device (function 09h, handles 0 to 2): to the
// screen at the cursor and, as UTF-8, to the echo.
void console_out(std::string_view bytes);

// ---------------------------------------------------------------- host paths (dos_paths.cpp)
//
// Every name a service takes is resolved against a descriptor of the start
// folder that the cold start opens, never by a path string from the host's
// root: a directory swapped for a link to the outside between a check and
// an open cannot carry the open out of the folder.

// An open host file descriptor, closed when dropped.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Opens `relative` (host names joined by "/"; "" is the start folder itself)
// beneath the start folder: no component and no symbolic link leads out of
// it.  -1 with errno set when it cannot be done.
int open_beneath(const std::string& relative, int flags, mode_t mode = 0);

// The host's read-only file `index` of Config::overlays: its DOS name, and
// the file itself opened with `flags` (-1 with errno when it cannot be).
const std::string& overlay_name(int index);
int open_overlay(int index, int flags);
// The overlay the root's entry `host_name` would be, when the root holds no
// entry of that name; -1 for none.
int overlay_for(const std::vector<std::string>& entries, const std::string& host_name);
int overlay_count();

// For tests: resolve component by component with O_NOFOLLOW, as on a
// kernel without openat2 (no symbolic link is followed then).
void force_component_walk(bool on);

// A DOS name as it lies in the start folder: the host names of its
// directories from the start folder down, and the host name of its last
// component, the entry DOS would take for it, or the name as written when
// there is none.
struct HostPath {
  std::vector<std::string> dirs;
  std::string name;
  std::string written;  // the last component as the program wrote it (code page 437)
  bool exists = false;
  bool device = false;  // the last component names a DOS device (CON, NUL, ...)
  int overlay = -1;     // the host's read-only file of this name, when no entry is (see OverlayFile)
  bool overlaid() const { return overlay >= 0; }
  std::string dir() const;
  std::string full() const;
  // A host name with a leading dot is a hidden file to DOS.
  bool hidden() const { return !name.empty() && name.front() == '.'; }
};

// The zero-terminated DOS path at `name`, relative to the current
// directory unless it begins with "\" (after an optional "C:").  For the
// file services: the last component is a file name.
Status resolve_file(farptr name, HostPath& out);
// A directory: every component must be an existing directory.  An empty
// path after the drive is the current directory.
Status resolve_directory(std::string_view text, std::vector<std::string>& dirs);
// Reads the zero-terminated DOS path at `name` (at most 255 characters).
Status read_path(farptr name, std::string& text);

// The current directory of drive C:, as host names from the start folder down.
const std::vector<std::string>& current_directory();
void set_current_directory(std::vector<std::string> dirs);
// The DOS form of a directory: its DOS names in upper case, joined by "\",
// without the drive and the leading backslash ("" for the root).
std::string dos_directory(const std::vector<std::string>& dirs);
// Host names joined by "/" ("" for the start folder).
std::string join(const std::vector<std::string>& dirs);
// The longest directory DOS can name: 64 bytes with the zero.
inline constexpr std::size_t kMaxDirectory = 63;

// The entries of a directory beneath the start folder (without "." and
// ".."), in no particular order; false with errno when it cannot be read.
bool list_directory(const std::string& relative, std::vector<std::string>& names);
// The entry of `entries` DOS takes for the host spelling `wanted`: the exact
// spelling, else the first in name order that differs in case only, else a
// hidden one (a dot, then such a name).
std::optional<std::string> pick_entry(const std::vector<std::string>& entries, const std::string& wanted);
// The name DOS shows for a host entry: the leading dot of a hidden one taken
// off, in code page 437, letters in upper case; nullopt when the code page
// cannot spell it.
std::optional<std::string> dos_name_of(const std::string& host);
// A DOS name component (code page 437) as the host spells it (UTF-8).
std::string host_name(std::string_view component);
// An 8.3 name: one to eight characters, optionally a dot and one to three
// more, each one DOS allows in a file name.
bool valid_short_name(std::string_view name);
// CON, NUL, PRN, AUX, COM1..COM4, LPT1..LPT3 and CLOCK$, with any extension.
bool device_name(std::string_view component);

Error from_errno(int e, Error not_found = kFileNotFound);

// ---------------------------------------------------------------- temporaries (dos_temporaries.cpp)

// The names 5Ah makes: "~T" and six hex digits (of n's low 24 bits).
std::string temporary_name(std::uint32_t n);
bool is_temporary_name(std::string_view name);
// A temporary's mode until it takes a target's place (56h): its owner's alone.
// The rule teamcfg's temporaries go by too.
inline constexpr mode_t kTemporaryMode = common::files::kTemporaryMode;
// A temporary this run has made, open as fd: kept locked while it lives,
// so that no other run takes it for a leftover.
void keep_temporary(int fd);
bool live_temporary(const struct stat& st);
// It has been renamed or removed.
void forget_temporary(const struct stat& st);
// The mode a file created now gets: 0666 less the umask.
mode_t creation_mode();
// The cold start: this run's temporaries forgotten, and those that runs cut
// off left in the start folder removed (only regular files of ours with no
// other name that no run holds; never a link, never another name).
void reset_temporaries();

// ---------------------------------------------------------------- drives (dos_dirs.cpp)
// The space DOS reports for a disk of total_bytes with free_bytes free:
// 512-byte sectors, the smallest cluster of 1 to 64 sectors that numbers the
// disk in 65535 clusters, and no more than 65535 of them.
DiskSpace disk_space(std::uint64_t total_bytes, std::uint64_t free_bytes);

}  // namespace machine::dos::detail
