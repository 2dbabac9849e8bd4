// DOS file services (3Ch..43h, 56h, 68h) over host files in the start folder.
//
// Handles 0 to 4 are the standard devices (CON in, CON out, CON error, AUX,
// PRN) and are never given to a file; files get 5 to 19 of the program's
// table of 20.  Paths are DOS paths relative to the start folder, with "\" or
// "/" between components.  Each component is looked up case-insensitively,
// as DOS would find it whatever case the host gave it; a file that is
// created gets the name as written.  No path leaves the start folder: an
// absolute path, a drive letter, a ".." component, or a symbolic link that
// points outside is refused.
//
// The read-only attribute is the host file's write permission.  It is
// enforced here, not left to the host: a test run as root would otherwise
// write through it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "machine/dos.h"
#include "machine/cpu_internal.h"
#include "machine/dos_internal.h"
#include "common/cp437.h"

namespace machine::dos {

namespace fs = std::filesystem;

namespace {

constexpr int kHandles = 20;
constexpr int kFirstFileHandle = 5;
constexpr std::size_t kMaxPath = 255;
constexpr std::uint16_t kVolumeLabel = 0x08;
constexpr std::uint16_t kDirectory = 0x10;

// An open host file descriptor, closed when dropped.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

struct OpenFile {
  Fd fd;
  std::uint8_t access;  // 0 read, 1 write, 2 both
};

struct Injection {
  std::uint8_t function;
  int countdown;
  std::uint16_t error;
};

fs::path g_root;
std::array<std::optional<OpenFile>, kHandles> g_handles;
std::vector<Injection> g_injections;

Error from_errno(int e, Error not_found = kFileNotFound) {
  switch (e) {
    case ENOENT:
      return not_found;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      return kAccessDenied;
  }
}

// ---------------------------------------------------------------- paths

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return fold(x) == fold(y); });
}

// A DOS name component (code page 437) as the host spells it (UTF-8).
std::string host_name(const std::string& component) {
  std::string out;
  for (char c : component) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) out += c;
    else out += cp437::to_utf8(std::string_view(&c, 1));
  }
  return out;
}

bool valid_component(const std::string& c) {
  for (char ch : c) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b < 0x20) return false;
    if (std::string_view("\"*?<>|").find(ch) != std::string_view::npos) return false;
  }
  return true;
}

// The entry of `dir` that DOS would take for `name`: the exact spelling
// when there is one, else the first (in name order) that differs in case only.
std::optional<fs::path> find_entry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  std::optional<std::string> best;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry == name) return dir / entry;
    if (same_name(entry, name) && (!best || entry < *best)) best = entry;
  }
  if (best) return dir / *best;
  return std::nullopt;
}

bool inside_root(const fs::path& p) {
  std::error_code ec;
  const fs::path root = fs::canonical(g_root, ec);
  if (ec) return false;
  const fs::path real = fs::weakly_canonical(p, ec);
  if (ec) return false;
  auto r = root.begin();
  auto q = real.begin();
  for (; r != root.end(); ++r, ++q) {
    if (q == real.end() || *q != *r) return false;
  }
  return true;
}

struct Resolved {
  fs::path path;
  bool exists = false;
};

// Turns the DOS path at `name` into a host path inside the start folder.
Status resolve(farptr name, Resolved& out) {
  std::string text;
  for (std::uint16_t i = 0;; ++i) {
    const std::uint8_t b = memory::read8(memory::far_add(name, i));
    if (b == 0) break;
    if (text.size() == kMaxPath) return {kPathNotFound};
    text += static_cast<char>(b);
  }
  if (text.empty()) return {kFileNotFound};
  if (text.find(':') != std::string::npos) return {kPathNotFound};  // a drive
  if (text.front() == '\\' || text.front() == '/') return {kPathNotFound};  // absolute

  std::vector<std::string> parts;
  std::string cur;
  for (char c : text) {
    if (c == '\\' || c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  std::vector<std::string> components;
  for (const auto& p : parts) {
    if (p.empty() || p == "..") return {kPathNotFound};
    if (p == ".") continue;
    components.push_back(p);
  }
  if (components.empty()) return {kFileNotFound};

  fs::path dir = g_root;
  std::error_code ec;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    if (!valid_component(components[i])) return {kPathNotFound};
    auto e = find_entry(dir, host_name(components[i]));
    if (!e || !fs::is_directory(*e, ec)) return {kPathNotFound};
    dir = *e;
  }
  const std::string& last = components.back();
  if (!valid_component(last)) return {kFileNotFound};
  if (auto e = find_entry(dir, host_name(last))) {
    out = {*e, true};
  } else {
    out = {dir / host_name(last), false};
  }
  if (!inside_root(out.exists ? out.path : dir)) return {kAccessDenied};
  return {};
}

// Resolves a name that must exist.
Status resolve_existing(farptr name, Resolved& out) {
  if (Status s = resolve(name, out); !s) return s;
  if (!out.exists) return {kFileNotFound};
  return {};
}

bool a_directory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool read_only(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0;
}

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

Status open_host(const fs::path& path, int flags, std::uint8_t access, std::uint16_t& handle) {
  const int h = free_handle();
  if (h < 0) return {kTooManyOpenFiles};
  Fd fd(::open(path.c_str(), flags | O_CLOEXEC, 0666));
  if (!fd) return {from_errno(errno)};
  g_handles[h] = OpenFile{std::move(fd), access};
  handle = static_cast<std::uint16_t>(h);
  return {};
}

}  // namespace

// ---------------------------------------------------------------- services

Status create(farptr name, std::uint16_t attributes, std::uint16_t& handle) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x3C, e)) return {e};
  if (attributes & (kVolumeLabel | kDirectory)) return {kAccessDenied};
  Resolved r;
  if (Status s = resolve(name, r); !s) return s;
  if (r.exists && (a_directory(r.path) || read_only(r.path))) return {kAccessDenied};
  if (Status s = open_host(r.path, O_RDWR | O_CREAT | O_TRUNC, 2, handle); !s) return s;
  if (attributes & kReadOnly) {
    struct stat st {};
    if (::fstat(file_of(handle)->fd.get(), &st) == 0)
      ::fchmod(file_of(handle)->fd.get(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) & 07777);
  }
  return {};
}

Status open(farptr name, std::uint8_t mode, std::uint16_t& handle) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x3D, e)) return {e};
  const std::uint8_t access = mode & 7;
  if (access > 2) return {kInvalidAccessCode};
  Resolved r;
  if (Status s = resolve_existing(name, r); !s) return s;
  if (a_directory(r.path)) return {kAccessDenied};
  if (access != 0 && read_only(r.path)) return {kAccessDenied};
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  return open_host(r.path, kFlags[access], access, handle);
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
  Resolved r;
  if (Status s = resolve_existing(name, r); !s) return s;
  if (a_directory(r.path) || read_only(r.path)) return {kAccessDenied};
  if (::unlink(r.path.c_str()) != 0) return {from_errno(errno)};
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
  const off_t pos = ::lseek(f->fd.get(), offset, kWhence[origin]);
  if (pos < 0) return {kInvalidFunction};
  position = static_cast<std::uint32_t>(pos);
  return {};
}

Status get_attributes(farptr name, std::uint16_t& attributes) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x43, e)) return {e};
  Resolved r;
  if (Status s = resolve_existing(name, r); !s) return s;
  if (a_directory(r.path)) attributes = kDirectory;
  else attributes = read_only(r.path) ? kReadOnly : 0;
  return {};
}

Status set_attributes(farptr name, std::uint16_t attributes) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x43, e)) return {e};
  if (attributes & (kVolumeLabel | kDirectory)) return {kAccessDenied};
  Resolved r;
  if (Status s = resolve_existing(name, r); !s) return s;
  if (a_directory(r.path)) return {kAccessDenied};
  struct stat st {};
  if (::stat(r.path.c_str(), &st) != 0) return {from_errno(errno)};
  mode_t mode = st.st_mode & 07777;
  if (attributes & kReadOnly) mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  if (::chmod(r.path.c_str(), mode) != 0) return {from_errno(errno)};
  return {};
}

Status rename(farptr from, farptr to) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x56, e)) return {e};
  Resolved src;
  if (Status s = resolve_existing(from, src); !s) return s;
  Resolved dst;
  if (Status s = resolve(to, dst); !s) return s;
  std::error_code ec;
  if (dst.exists) {
    if (fs::equivalent(src.path, dst.path, ec)) return {};
    if (a_directory(dst.path) || read_only(dst.path)) return {kAccessDenied};
  }
  // One host rename: the target is replaced in a single step.
  if (::rename(src.path.c_str(), dst.path.c_str()) != 0) return {from_errno(errno, kPathNotFound)};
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

void reset_files(const Config& config) {
  g_root = config.root;
  for (auto& h : g_handles) h.reset();
}

}  // namespace detail

}  // namespace machine::dos
