// DOS file services (3Ch..43h, 56h, 68h) over host files in the start folder.
//
// Handles 0 to 4 are the standard devices (CON in, CON out, CON error, AUX,
// PRN) and are never given to a file; files get 5 to 19 of the program's
// table of 20.  Names are resolved by dos_paths.cpp, inside the start folder;
// a file that is created gets the name as written.  Only a regular host file
// is a file: a directory, a named pipe or a device node is looked at without
// being opened (O_PATH) and refused, and the open itself does not wait
// (O_NONBLOCK) and is checked again, for what may have been swapped in.
//
// The read-only attribute is the host file's write permission, the hidden
// attribute a leading dot of the host name.  Read-only is enforced here, not
// left to the host: a test run as root would otherwise write through it.
// A file the host lays into the root (Config::overlays) is read-only
// whatever its host permissions: it is only ever opened for reading.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/file_rules.h"
#include "machine/dos.h"
#include "machine/cpu_internal.h"
#include "machine/dos_internal.h"

namespace machine::dos {

namespace {

using detail::Fd;
using detail::from_errno;
using detail::HostPath;

constexpr int kHandles = 20;
constexpr int kFirstFileHandle = 5;

struct OpenFile {
  Fd fd;
  std::uint8_t access;  // 0 read, 1 write, 2 both
};

struct Injection {
  std::uint8_t function;
  int countdown;
  std::uint16_t error;
};

std::array<std::optional<OpenFile>, kHandles> g_handles;
std::uint32_t g_next_temporary = 0;  // the next name 5Ah tries
std::vector<Injection> g_injections;

// An existing entry as it stands, without opening the file itself.
Status look(const HostPath& p, Fd& fd, struct stat& st) {
  fd = Fd(p.overlaid() ? detail::open_overlay(p.overlay, O_PATH) : detail::open_beneath(p.full(), O_PATH));
  if (!fd) return {from_errno(errno)};
  if (::fstat(fd.get(), &st) != 0) return {from_errno(errno)};
  return {};
}

Status look(const HostPath& p, struct stat& st) {
  Fd fd;
  return look(p, fd, st);
}

bool regular(const struct stat& st) { return S_ISREG(st.st_mode); }
using common::files::read_only;
// Read-only to DOS: without its write bit, or not writable by this process
// (a file of another user's), so that nothing replaces what the user may not write.
bool not_writable(const struct stat& st) { return read_only(st) || !common::files::may_write(st); }

// ---------------------------------------------------------------- handles

int free_handle() {
  for (int h = kFirstFileHandle; h < kHandles; ++h) {
    if (!g_handles[h]) return h;
  }
  return -1;
}

OpenFile* file_of(std::uint16_t handle) {
  if (handle >= kHandles || !g_handles[handle]) return nullptr;
  return &*g_handles[handle];
}

bool standard_device(std::uint16_t handle) { return handle < kFirstFileHandle; }

// Opens a regular file for a handle; `flags` as for open(2).
Status open_regular(const HostPath& p, int flags, std::uint8_t access, std::uint16_t& handle) {
  const int h = free_handle();
  if (h < 0) return {kTooManyOpenFiles};
  Fd fd(p.overlaid() ? detail::open_overlay(p.overlay, O_RDONLY | O_NONBLOCK)
                     : detail::open_beneath(p.full(), flags | O_NONBLOCK | O_NOCTTY, 0666));
  if (!fd) return {from_errno(errno)};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !regular(st)) return {kAccessDenied};
  if (access != 0 && !(flags & O_CREAT) && read_only(st)) return {kAccessDenied};
  if (flags & O_CREAT) {
    if (::ftruncate(fd.get(), 0) != 0) return {kAccessDenied};
  }
  const int fl = ::fcntl(fd.get(), F_GETFL);
  if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0) return {kAccessDenied};
  g_handles[h] = OpenFile{std::move(fd), access};
  handle = static_cast<std::uint16_t>(h);
  return {};
}

// Resolves a name that names a file: a device name (CON, NUL, ...) is
// never one here.
Status resolve_plain(farptr name, HostPath& out) {
  if (Status s = detail::resolve_file(name, out); !s) return s;
  if (out.device) return {kAccessDenied};
  return {};
}

}  // namespace

// ---------------------------------------------------------------- services

Status create(farptr name, std::uint16_t attributes, std::uint16_t& handle) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x3C, e)) return {e};
  if (attributes & (kVolumeLabel | kDirectory)) return {kAccessDenied};
  HostPath r;
  if (Status s = resolve_plain(name, r); !s) return s;
  if (r.overlaid()) return {kAccessDenied};
  if (r.exists) {
    // DOS creates over neither a hidden nor a read-only file.
    struct stat st {};
    if (Status s = look(r, st); !s) return s;
    if (!common::files::may_replace(st) || r.hidden()) return {kAccessDenied};
  }
  if (Status s = open_regular(r, O_RDWR | O_CREAT, 2, handle); !s) return s;
  if (attributes & kReadOnly) {
    struct stat st {};
    if (::fstat(file_of(handle)->fd.get(), &st) == 0)
      ::fchmod(file_of(handle)->fd.get(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) & 07777);
  }
  return {};
}

Status create_temporary(farptr path, std::uint16_t attributes, std::uint16_t& handle) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x5A, e)) return {e};
  if (attributes & (kVolumeLabel | kDirectory)) return {kAccessDenied};
  // The folder: empty (the current one), or ending in a backslash or the drive's colon.
  std::string text;
  if (memory::read8(path) != 0) {
    if (Status s = detail::read_path(path, text); !s) return s;
  }
  if (!text.empty() && text.back() != '\\' && text.back() != ':') return {kPathNotFound};
  std::string folder = text;
  if (!folder.empty() && folder.back() == '\\' && folder != "\\" && !folder.ends_with(":\\")) folder.pop_back();
  std::vector<std::string> dirs;
  if (Status s = detail::resolve_directory(folder, dirs); !s) return s;
  const int h = free_handle();
  if (h < 0) return {kTooManyOpenFiles};
  // A name nobody has yet, made by this call alone: an entry of that name
  // that appears meanwhile (a file, a link, a directory) is never opened.
  for (unsigned attempt = 0; attempt < 0x10000; ++attempt) {
    const std::string name = detail::temporary_name(g_next_temporary++);
    const std::string relative = dirs.empty() ? name : detail::join(dirs) + "/" + name;
    Fd fd(detail::open_beneath(relative, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, detail::kTemporaryMode));
    if (!fd) {
      if (errno == EEXIST) continue;
      return {from_errno(errno, kPathNotFound)};
    }
    // Whatever the umask: the owner's alone, read-only as asked.
    ::fchmod(fd.get(), (attributes & kReadOnly) ? (detail::kTemporaryMode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                                                : detail::kTemporaryMode);
    detail::keep_temporary(fd.get());
    g_handles[h] = OpenFile{std::move(fd), 2};
    handle = static_cast<std::uint16_t>(h);
    memory::copy_in(memory::far_add(path, static_cast<std::int32_t>(text.size())), name.c_str(), name.size() + 1);
    return {};
  }
  return {kAccessDenied};
}

Status open(farptr name, std::uint8_t mode, std::uint16_t& handle) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x3D, e)) return {e};
  const std::uint8_t access = mode & 7;
  if (access > 2) return {kInvalidAccessCode};
  HostPath r;
  if (Status s = resolve_plain(name, r); !s) return s;
  if (!r.exists && !r.overlaid()) return {kFileNotFound};
  struct stat st {};
  if (Status s = look(r, st); !s) return s;
  if (!regular(st)) return {kAccessDenied};
  if (access != 0 && (r.overlaid() || not_writable(st))) return {kAccessDenied};
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  return open_regular(r, kFlags[access], access, handle);
}

Status close(std::uint16_t handle) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x3E, e)) return {e};
  if (standard_device(handle)) return {};
  if (!file_of(handle)) return {kInvalidHandle};
  g_handles[handle].reset();
  return {};
}

Status read(std::uint16_t handle, farptr buffer, std::uint16_t count, std::uint16_t& done) {
  cpu::detail::safe_point();
  done = 0;
  if (std::uint16_t e = 0; detail::injected(0x3F, e)) return {e};
  if (standard_device(handle)) return {};  // no console input through handles
  OpenFile* f = file_of(handle);
  if (!f) return {kInvalidHandle};
  if (f->access == 1) return {kAccessDenied};
  std::vector<std::uint8_t> data(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(f->fd.get(), data.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (got == 0) return {kAccessDenied};
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != 0) memory::copy_in(buffer, data.data(), got);
  done = static_cast<std::uint16_t>(got);
  return {};
}

Status write(std::uint16_t handle, farptr buffer, std::uint16_t count, std::uint16_t& done) {
  cpu::detail::safe_point();
  done = 0;
  std::uint16_t injected_error = 0;
  const bool fail = detail::injected(0x40, injected_error);
  if (fail && injected_error != 0) return {injected_error};
  std::vector<std::uint8_t> data(count);
  if (count != 0) memory::copy_out(buffer, data.data(), count);
  if (standard_device(handle)) {
    if (handle <= 2) detail::console_out(std::string_view(reinterpret_cast<const char*>(data.data()), count));
    done = count;
    return {};
  }
  OpenFile* f = file_of(handle);
  if (!f) return {kInvalidHandle};
  if (f->access == 0) return {kAccessDenied};
  if (count == 0) {
    // DOS: a write of nothing sets the file's end at the current position.
    const off_t pos = ::lseek(f->fd.get(), 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->fd.get(), pos) != 0) return {kAccessDenied};
    return {};
  }
  const std::size_t want = fail ? count / 2 : count;  // a full disk takes only part
  std::size_t put = 0;
  while (put < want) {
    const ssize_t n = ::write(f->fd.get(), data.data() + put, want - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (put == 0 && n < 0 && errno != ENOSPC) return {kAccessDenied};
      break;  // the disk is full
    }
    put += static_cast<std::size_t>(n);
  }
  done = static_cast<std::uint16_t>(put);
  return {};
}

Status remove(farptr name) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x41, e)) return {e};
  HostPath r;
  if (Status s = resolve_plain(name, r); !s) return s;
  if (r.overlaid()) return {kAccessDenied};
  if (!r.exists) return {kFileNotFound};
  struct stat st {};
  if (Status s = look(r, st); !s) return s;
  if (!regular(st) || read_only(st)) return {kAccessDenied};
  const Fd dir(detail::open_beneath(r.dir(), O_PATH | O_DIRECTORY));
  if (!dir) return {from_errno(errno, kPathNotFound)};
  if (::unlinkat(dir.get(), r.name.c_str(), 0) != 0) return {from_errno(errno)};
  detail::forget_temporary(st);
  return {};
}

Status seek(std::uint16_t handle, std::int32_t offset, std::uint8_t origin, std::uint32_t& position) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x42, e)) return {e};
  if (origin > 2) return {kInvalidFunction};
  if (standard_device(handle)) {
    position = 0;
    return {};
  }
  OpenFile* f = file_of(handle);
  if (!f) return {kInvalidHandle};
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // From the start, CX:DX is a position of 0 to FFFFFFFFh: a "negative" one
  // lies far past the end, where reads give nothing, not an error.
  const off_t by = origin == 0 ? off_t{static_cast<std::uint32_t>(offset)} : off_t{offset};
  const off_t pos = ::lseek(f->fd.get(), by, kWhence[origin]);
  if (pos < 0) return {kInvalidFunction};
  position = static_cast<std::uint32_t>(pos);
  return {};
}

Status get_attributes(farptr name, std::uint16_t& attributes) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x43, e)) return {e};
  HostPath r;
  if (Status s = resolve_plain(name, r); !s) return s;
  if (!r.exists && !r.overlaid()) return {kFileNotFound};
  struct stat st {};
  if (Status s = look(r, st); !s) return s;
  if (r.overlaid()) {
    if (!regular(st)) return {kAccessDenied};
    attributes = kReadOnly;
    return {};
  }
  const std::uint16_t hidden = r.hidden() ? kHidden : 0;
  if (S_ISDIR(st.st_mode)) attributes = kDirectory | hidden;
  else if (regular(st)) attributes = (not_writable(st) ? kReadOnly : 0) | hidden;
  else return {kAccessDenied};
  return {};
}

Status set_attributes(farptr name, std::uint16_t attributes) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x43, e)) return {e};
  if (attributes & (kVolumeLabel | kDirectory)) return {kAccessDenied};
  HostPath r;
  if (Status s = resolve_plain(name, r); !s) return s;
  if (r.overlaid()) return {kAccessDenied};
  if (!r.exists) return {kFileNotFound};
  Fd fd;
  struct stat st {};
  if (Status s = look(r, fd, st); !s) return s;
  if (!regular(st)) return {kAccessDenied};
  mode_t mode = st.st_mode & 07777;
  if (attributes & kReadOnly) mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  // The file that was looked at, through its descriptor: no name is
  // resolved a second time.
  const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
  if (::chmod(self.c_str(), mode) != 0) return {from_errno(errno, kAccessDenied)};
  return {};
}

Status rename(farptr from, farptr to) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x56, e)) return {e};
  HostPath src;
  if (Status s = resolve_plain(from, src); !s) return s;
  if (src.overlaid()) return {kAccessDenied};
  if (!src.exists) return {kFileNotFound};
  struct stat src_st {};
  if (Status s = look(src, src_st); !s) return s;
  if (!regular(src_st) && !S_ISDIR(src_st.st_mode)) return {kAccessDenied};
  HostPath dst;
  if (Status s = resolve_plain(to, dst); !s) return s;
  if (dst.overlaid()) return {kAccessDenied};
  if (dst.exists) {
    struct stat dst_st {};
    if (Status s = look(dst, dst_st); !s) return s;
    if (dst_st.st_dev == src_st.st_dev && dst_st.st_ino == src_st.st_ino) return {};
    // The rule teamcfg goes by too.
    if (!common::files::may_replace(dst_st)) return {kAccessDenied};
    // The file that takes the target's place takes its permissions, and
    // its owner and group where this process may give them, before it has
    // the name.
    if (regular(src_st)) {
      const Fd file(detail::open_beneath(src.full(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
      if (!file || common::files::take_place_of(file.get(), dst_st) != 0) return {kAccessDenied};
    }
  } else if (detail::live_temporary(src_st)) {
    // A temporary that becomes a new file gets the mode a created file gets.
    mode_t mode = detail::creation_mode();
    if (read_only(src_st)) mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
    const Fd file(detail::open_beneath(src.full(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!file || ::fchmod(file.get(), mode) != 0) return {kAccessDenied};
  }
  const Fd src_dir(detail::open_beneath(src.dir(), O_PATH | O_DIRECTORY));
  const Fd dst_dir(detail::open_beneath(dst.dir(), O_RDONLY | O_DIRECTORY));
  if (!src_dir || !dst_dir) return {from_errno(errno, kPathNotFound)};
  // One host rename: the target is replaced in a single step; then the
  // folder is flushed, so that the new name is on the disk as the data are.
  if (::renameat(src_dir.get(), src.name.c_str(), dst_dir.get(), dst.name.c_str()) != 0)
    return {from_errno(errno, kPathNotFound)};
  detail::forget_temporary(src_st);
  ::fsync(dst_dir.get());
  return {};
}

Status commit(std::uint16_t handle) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x68, e)) return {e};
  if (standard_device(handle)) return {};
  OpenFile* f = file_of(handle);
  if (!f) return {kInvalidHandle};
  if (::fsync(f->fd.get()) != 0) return {kAccessDenied};
  return {};
}

// ---------------------------------------------------------------- fault injection

void inject_failure(std::uint8_t function, int nth, std::uint16_t error) {
  if (nth >= 1) g_injections.push_back({function, nth, error});
}

void clear_injected_failures() { g_injections.clear(); }

namespace detail {

bool injected(std::uint8_t function, std::uint16_t& error) {
  bool due = false;
  for (auto it = g_injections.begin(); it != g_injections.end();) {
    if (it->function == function && --it->countdown == 0) {
      if (!due) {
        due = true;
        error = it->error;
      }
      it = g_injections.erase(it);
    } else {
      ++it;
    }
  }
  return due;
}

void reset_files(const Config&) {
  for (auto& h : g_handles) h.reset();
  g_next_temporary = 0;
}

}  // namespace detail

}  // namespace machine::dos
