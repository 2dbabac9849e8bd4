// DOS paths over the host's files: every name a DOS service takes, resolved
// inside the start folder.
//
// A DOS path is taken apart as DOS takes it: an optional "C:", a leading
// backslash for a path from the root (else it starts at the current
// directory), components between "\" or "/"; "." and ".." are settled by
// name, and ".." at the root fails.  Each remaining component is looked up
// in its host directory case-insensitively, as DOS would find it whatever
// case the host gave it; a hidden entry (a host name with a leading dot) is
// found by its name without the dot.
//
// The host is never asked to follow a path from its own root.  The cold
// start opens the start folder once, and every host path is opened relative
// to that descriptor with openat2(RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS):
// no "..", no absolute or escaping symbolic link, and no directory swapped
// for a link while a service runs can take an open out of the folder; a link
// that stays inside is followed.  Where the kernel lacks openat2, each
// component is opened on its own with O_NOFOLLOW, and no link is followed.
#include <dirent.h>
#include <fcntl.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define TEAMEDIT_HAVE_OPENAT2 1
#endif
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "common/cp437.h"
#include "machine/dos.h"
#include "machine/dos_internal.h"

namespace machine::dos {

namespace {

constexpr std::size_t kMaxPath = 255;
// openat2 asks for another try when a rename elsewhere raced its walk.
constexpr int kRaceRetries = 64;

detail::Fd g_root;
bool g_openat2 = false;
bool g_forced_walk = false;
std::vector<std::string> g_cwd;
std::vector<OverlayFile> g_overlays;

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool separator(char c) { return c == '\\' || c == '/'; }

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = fold(c);
  return out;
}

#ifdef TEAMEDIT_HAVE_OPENAT2
int raw_openat2(int dir, const char* path, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags) | O_CLOEXEC;
  how.mode = (flags & O_CREAT) ? mode : 0;  // the kernel refuses a mode without O_CREAT
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd = -1;
  for (int i = 0; i < kRaceRetries; ++i) {
    fd = ::syscall(SYS_openat2, dir, path, &how, sizeof how);
    if (fd >= 0 || (errno != EAGAIN && errno != EINTR)) break;
  }
  return static_cast<int>(fd);
}
#else
// A system without openat2 (the browser's): every open walks component by component.
int raw_openat2(int, const char*, int, mode_t) {
  errno = ENOSYS;
  return -1;
}
#endif

// Without openat2: one component at a time, none of them a link.
int walk_open(const std::string& relative, int flags, mode_t mode) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : relative) {
    if (c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  // Only host names found in a listing or written by the program come here,
  // never a step up or aside; the start folder itself is ".".
  if (relative != ".") {
    for (const auto& p : parts) {
      if (p.empty() || p == "." || p == "..") {
        errno = EACCES;
        return -1;
      }
    }
  }
  int dir = g_root.get();
  detail::Fd held;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = ::openat(dir, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return -1;
    held = detail::Fd(next);
    dir = next;
  }
  const int fd = ::openat(dir, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  const int saved = errno;
  held = detail::Fd();
  errno = saved;
  return fd;
}

// A component of a DOS path the program wrote: no control characters, no
// wildcards, no drive, and no leading dot ("." and ".." are settled before).
bool valid_component(std::string_view c) {
  if (c.empty() || c.front() == '.') return false;
  for (char ch : c) {
    if (static_cast<std::uint8_t>(ch) < 0x20) return false;
    if (std::string_view("\"*?<>|:").find(ch) != std::string_view::npos) return false;
  }
  return true;
}

// A DOS path with "." and ".." settled: the host names wanted from the start
// folder down (the current directory's as they are, then those written).
struct Parsed {
  std::vector<std::string> names;
  std::string written;  // the last component, when the path ends in a name
  bool named = false;   // something follows the drive and the leading backslash
  bool device = false;
};

// `file`: the last component names a file, so that a bad one is reported as
// DOS reports a bad file name (kFileNotFound), not a bad directory.
Status parse(std::string_view text, bool file, Parsed& out) {
  if (text.size() >= 2 && text[1] == ':') {
    if (fold(text[0]) != 'C') return {kPathNotFound};  // the only drive
    text.remove_prefix(2);
  }
  const bool absolute = !text.empty() && separator(text.front());
  if (absolute) text.remove_prefix(1);
  out.names = absolute ? std::vector<std::string>{} : g_cwd;
  if (text.empty()) return {};
  out.named = true;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separator(text[i])) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const bool last = i + 1 == parts.size();
    const Error bad = (last && file) ? kFileNotFound : kPathNotFound;
    if (part.empty()) return {kPathNotFound};
    if (part == ".") continue;
    if (part == "..") {
      if (out.names.empty()) return {kPathNotFound};  // above the root
      out.names.pop_back();
      continue;
    }
    if (!valid_component(part)) return {bad};
    if (detail::device_name(part)) {
      if (!last) return {kPathNotFound};
      out.device = true;
    }
    out.names.push_back(detail::host_name(part));
    if (last) out.written = part;
  }
  return {};
}

// Finds every name but the last as a directory's entry, and the last as far
// as it exists.
Status lookup(const std::vector<std::string>& names, detail::HostPath& out) {
  out.dirs.clear();
  std::vector<std::string> entries;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if (!detail::list_directory(detail::join(out.dirs), entries)) return {detail::from_errno(errno, kPathNotFound)};
    const auto e = detail::pick_entry(entries, names[i]);
    if (!e) return {kPathNotFound};
    out.dirs.push_back(*e);
  }
  if (!detail::list_directory(detail::join(out.dirs), entries)) return {detail::from_errno(errno, kPathNotFound)};
  if (const auto e = detail::pick_entry(entries, names.back())) {
    out.name = *e;
    out.exists = true;
  } else {
    out.name = names.back();
    out.exists = false;
    if (out.dirs.empty()) out.overlay = detail::overlay_for(entries, out.name);
  }
  return {};
}

}  // namespace

namespace detail {

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

int open_beneath(const std::string& relative, int flags, mode_t mode) {
  if (!g_root) {
    errno = ENOENT;
    return -1;
  }
  const std::string path = relative.empty() ? "." : relative;
  if (g_openat2 && !g_forced_walk) return raw_openat2(g_root.get(), path.c_str(), flags, mode);
  return walk_open(path, flags, mode);
}

void force_component_walk(bool on) { g_forced_walk = on; }

const std::string& overlay_name(int index) { return g_overlays.at(static_cast<std::size_t>(index)).name; }

// Opened anew each time, so that each DOS handle has a position of its own.
int open_overlay(int index, int flags) {
  return ::open(g_overlays.at(static_cast<std::size_t>(index)).host.c_str(), flags | O_NOCTTY | O_CLOEXEC);
}

int overlay_for(const std::vector<std::string>& entries, const std::string& host_name) {
  for (std::size_t i = 0; i < g_overlays.size(); ++i) {
    if (!same_name(g_overlays[i].name, host_name)) continue;
    if (pick_entry(entries, g_overlays[i].name)) return -1;  // the folder's own comes first
    return static_cast<int>(i);
  }
  return -1;
}

int overlay_count() { return static_cast<int>(g_overlays.size()); }

std::string HostPath::dir() const { return join(dirs); }
std::string HostPath::full() const { return dirs.empty() ? name : join(dirs) + "/" + name; }

Status read_path(farptr name, std::string& text) {
  text.clear();
  for (std::uint16_t i = 0;; ++i) {
    const std::uint8_t b = memory::read8(memory::far_add(name, i));
    if (b == 0) break;
    if (text.size() == kMaxPath) return {kPathNotFound};
    text += static_cast<char>(b);
  }
  if (text.empty()) return {kFileNotFound};
  return {};
}

Status resolve_file(farptr name, HostPath& out) {
  std::string text;
  if (Status s = read_path(name, text); !s) return s;
  Parsed p;
  if (Status s = parse(text, true, p); !s) return s;
  if (!p.named || p.names.empty()) return {kFileNotFound};
  if (Status s = lookup(p.names, out); !s) return s;
  out.written = p.written;
  out.device = p.device;
  return {};
}

Status resolve_directory(std::string_view text, std::vector<std::string>& dirs) {
  Parsed p;
  if (Status s = parse(text, false, p); !s) return s;
  if (p.device) return {kPathNotFound};
  if (p.names.empty()) {
    dirs.clear();
    return {};
  }
  HostPath h;
  if (Status s = lookup(p.names, h); !s) return s;
  if (!h.exists) return {kPathNotFound};
  std::vector<std::string> found = h.dirs;
  found.push_back(h.name);
  const Fd fd(open_beneath(join(found), O_PATH | O_DIRECTORY));
  if (!fd) return {from_errno(errno, kPathNotFound)};
  dirs = std::move(found);
  return {};
}

const std::vector<std::string>& current_directory() { return g_cwd; }
void set_current_directory(std::vector<std::string> dirs) { g_cwd = std::move(dirs); }

std::string dos_directory(const std::vector<std::string>& dirs) {
  std::string out;
  for (const auto& d : dirs) {
    if (!out.empty()) out += '\\';
    out += dos_name_of(d).value_or(upper(d));
  }
  return out;
}

std::string join(const std::vector<std::string>& dirs) {
  std::string out;
  for (const auto& d : dirs) {
    if (!out.empty()) out += '/';
    out += d;
  }
  return out;
}

bool list_directory(const std::string& relative, std::vector<std::string>& names) {
  names.clear();
  const int fd = open_beneath(relative, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return false;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(d);
  return true;
}

std::optional<std::string> pick_entry(const std::vector<std::string>& entries, const std::string& wanted) {
  const std::string* by_case = nullptr;
  const std::string* hidden = nullptr;
  for (const auto& e : entries) {
    if (e == wanted) return e;
    if (same_name(e, wanted)) {
      if (!by_case || e < *by_case) by_case = &e;
    } else if (e.size() == wanted.size() + 1 && e.front() == '.' && same_name(std::string_view(e).substr(1), wanted)) {
      if (!hidden || e < *hidden) hidden = &e;
    }
  }
  if (by_case) return *by_case;
  if (hidden) return *hidden;
  return std::nullopt;
}

std::optional<std::string> dos_name_of(const std::string& host) {
  std::string_view h = host;
  if (h.size() > 1 && h.front() == '.') h.remove_prefix(1);
  auto name = cp437::from_utf8(h);
  if (!name) return std::nullopt;
  return upper(*name);
}

std::string host_name(std::string_view component) { return cp437::to_utf8(component); }

bool valid_short_name(std::string_view name) {
  const auto allowed = [](char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
  };
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  return std::all_of(base.begin(), base.end(), allowed) && std::all_of(ext.begin(), ext.end(), allowed);
}

bool device_name(std::string_view component) {
  static constexpr std::array<std::string_view, 12> kDevices = {
      "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  const std::string base = upper(component.substr(0, component.find('.')));
  return std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end();
}

Error from_errno(int e, Error not_found) {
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

void reset_paths(const Config& config) {
  g_cwd.clear();
  g_overlays = config.overlays;
  g_root = Fd(config.root.empty() ? -1 : ::open(config.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  g_openat2 = false;
  if (g_root) {
    const Fd probe(raw_openat2(g_root.get(), ".", O_PATH | O_DIRECTORY, 0));
    g_openat2 = static_cast<bool>(probe);
  }
}

}  // namespace detail

}  // namespace machine::dos
