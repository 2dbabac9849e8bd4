// Drives, directories and directory searches (0Eh, 19h, 1Ah, 36h, 39h, 3Bh,
// 47h, 4Eh, 4Fh).
//
// The one drive is C:, the start folder; its current directory is the DOS
// state every relative name starts from (dos_paths.cpp).  DOS counts five
// logical drives, A: to E:, as its default LASTDRIVE has it, whether or not
// they exist.
//
// A search keeps its whole state in the 21 bytes the find record reserves
// for it, as DOS does:
//   00h  byte      the drive, 3 for C:
//   01h  11 bytes  the pattern as eight and three characters, a "*" spread into "?"s
//   0Ch  byte      the attribute mask
//   0Dh  word      the place in the directory's listing to go on from
//   0Fh  word      the directory: its number in DOS's table of the directories
//                  searched since the cold start (1 for the first)
//   11h  4 bytes   zero
// so two records make two searches that do not disturb each other, and a
// copy of a record goes on from where the record stood.  The listing is the
// directory's 8.3 names in name order ("." and ".." first in a subdirectory),
// read anew at each step, so a place in it stays meaningful between calls.
// The root lists the host's read-only files (Config::overlays) that the
// folder does not hold itself among its own entries, in name order.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "machine/cpu_internal.h"
#include "machine/dos.h"
#include "machine/dos_internal.h"
#include "machine/memory.h"

namespace machine::dos {

namespace {

using detail::Fd;

constexpr std::uint8_t kDriveC = 2;          // counted from 0 = A:
constexpr std::uint8_t kLogicalDrives = 5;   // LASTDRIVE=E
constexpr std::uint16_t kBytesPerSector = 512;
constexpr std::uint16_t kMostSectorsPerCluster = 64;
constexpr std::uint16_t kMostClusters = 65535;
// Until a program is started, the DTA lies in DOS's own memory, below the first block.
constexpr farptr kDosDta = memory::make_far(0x0FE0, 0x0080);

// The search's state in the find record's first 21 bytes (see above).
#pragma pack(push, 1)
struct SearchBytes {
  std::uint8_t drive;
  char pattern[11];
  std::uint8_t mask;
  std::uint16_t next;
  std::uint16_t directory;
  std::uint8_t zero[4];
};
#pragma pack(pop)
static_assert(sizeof(SearchBytes) == sizeof(FindRecord::search) && offsetof(SearchBytes, pattern) == 0x01 &&
              offsetof(SearchBytes, mask) == 0x0C && offsetof(SearchBytes, next) == 0x0D &&
              offsetof(SearchBytes, directory) == 0x0F && offsetof(SearchBytes, zero) == 0x11);

farptr at(farptr record, std::size_t offset) { return memory::far_add(record, static_cast<std::int32_t>(offset)); }
constexpr std::size_t kNameBytes = sizeof(FindRecord::name);
constexpr std::uint8_t kSearchDrive = kDriveC + 1;
constexpr std::uint16_t kDosDate1980 = (1 << 5) | 1;  // 1 January 1980

using Fcb = std::array<char, 11>;  // a name as eight and three characters

struct SearchState {
  Fcb pattern{};
  std::uint8_t mask = 0;
  std::uint16_t next = 0;
  std::uint16_t directory = 0;
};

struct Listed {
  std::string dos;   // as DOS shows it
  std::string host;  // the host entry ("." and ".." for themselves)
  Fcb fcb{};
  int overlay = -1;  // the host's read-only file this is, if it is one
};

struct Found {
  std::uint8_t attributes = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t size = 0;
};

farptr g_dta = kDosDta;
std::vector<std::vector<std::string>> g_searched;  // the directories searched, by number - 1

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool valid_drive(std::uint8_t from_one) { return from_one == 0 || from_one == kDriveC + 1; }

// Fills `length` characters from `start` with `text` as DOS parses a name
// into a file control block: a "*" makes the rest of the field "?"s.
void fill_field(Fcb& f, std::size_t start, std::size_t length, std::string_view text) {
  for (std::size_t i = 0; i < length && i < text.size(); ++i) {
    if (text[i] == '*') {
      std::fill(f.begin() + static_cast<std::ptrdiff_t>(start + i),
                f.begin() + static_cast<std::ptrdiff_t>(start + length), '?');
      return;
    }
    f[start + i] = fold(text[i]);
  }
}

Fcb fcb_of(std::string_view name) {
  Fcb f;
  f.fill(' ');
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), f.begin());
    return f;
  }
  const std::size_t dot = name.find('.');
  fill_field(f, 0, 8, name.substr(0, dot));
  if (dot != std::string_view::npos) {
    const std::string_view ext = name.substr(dot + 1);
    fill_field(f, 8, 3, ext.substr(0, ext.find('.')));
  }
  return f;
}

bool matches(const Fcb& pattern, const Fcb& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::vector<Listed> listing(const std::vector<std::string>& dirs) {
  std::vector<std::string> names;
  if (!detail::list_directory(detail::join(dirs), names)) return {};
  std::map<std::string, std::vector<std::string>> by_name;
  for (const auto& n : names) {
    const auto dos = detail::dos_name_of(n);
    if (!dos || !detail::valid_short_name(*dos) || detail::device_name(*dos)) continue;
    by_name[*dos].push_back(n);
  }
  std::map<std::string, int> overlays;
  if (dirs.empty()) {
    for (int i = 0; i < detail::overlay_count(); ++i) {
      const std::string& name = detail::overlay_name(i);
      if (detail::overlay_for(names, name) == i && !by_name.contains(name)) overlays[name] = i;
    }
  }
  std::vector<Listed> out;
  if (!dirs.empty()) {
    out.push_back({".", ".", fcb_of("."), -1});
    out.push_back({"..", "..", fcb_of(".."), -1});
  }
  // Of host names DOS cannot tell apart, the one a name lookup would take.
  for (const auto& [dos, hosts] : by_name) {
    while (!overlays.empty() && overlays.begin()->first < dos) {
      out.push_back({overlays.begin()->first, "", fcb_of(overlays.begin()->first), overlays.begin()->second});
      overlays.erase(overlays.begin());
    }
    out.push_back({dos, *detail::pick_entry(hosts, detail::host_name(dos)), fcb_of(dos), -1});
  }
  for (const auto& [dos, index] : overlays) out.push_back({dos, "", fcb_of(dos), index});
  return out;
}

void pack_time(std::time_t t, Found& f) {
  std::tm tm{};
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80) {
    f.time = 0;
    f.date = kDosDate1980;
    return;
  }
  if (tm.tm_year > 80 + 127) {  // the last day DOS can date
    f.time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    f.date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
    return;
  }
  f.time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (std::min(tm.tm_sec, 59) / 2));
  f.date = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// What the find record reports of an entry; false for one that is no file
// or directory, or lies beyond the start folder.
bool examine(const std::vector<std::string>& dirs, const Listed& e, Found& f) {
  if (e.overlay >= 0) {
    const Fd fd(detail::open_overlay(e.overlay, O_PATH));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    f.attributes = kReadOnly;
    f.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), 0xFFFFFFFFu));
    pack_time(st.st_mtime, f);
    return true;
  }
  std::string relative;
  if (e.host == ".") {
    relative = detail::join(dirs);
  } else if (e.host == "..") {
    relative = detail::join(std::vector<std::string>(dirs.begin(), dirs.end() - 1));
  } else {
    relative = dirs.empty() ? e.host : detail::join(dirs) + "/" + e.host;
  }
  const Fd fd(detail::open_beneath(relative, O_PATH));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    f.attributes = kDirectory;
    f.size = 0;
  } else if (S_ISREG(st.st_mode)) {
    f.attributes = (st.st_mode & S_IWUSR) ? 0 : kReadOnly;
    f.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), 0xFFFFFFFFu));
  } else {
    return false;
  }
  if (e.host.front() == '.' && e.host != "." && e.host != "..") f.attributes |= kHidden;
  pack_time(st.st_mtime, f);
  return true;
}

void store(farptr dta, const SearchState& s) {
  memory::write8(at(dta, offsetof(SearchBytes, drive)), kSearchDrive);
  for (std::size_t i = 0; i < s.pattern.size(); ++i)
    memory::write8(at(dta, offsetof(SearchBytes, pattern) + i), static_cast<std::uint8_t>(s.pattern[i]));
  memory::write8(at(dta, offsetof(SearchBytes, mask)), s.mask);
  memory::write16(at(dta, offsetof(SearchBytes, next)), s.next);
  memory::write16(at(dta, offsetof(SearchBytes, directory)), s.directory);
  memory::write32(at(dta, offsetof(SearchBytes, zero)), 0);
}

// False for a record no search has filled.
bool load(farptr dta, SearchState& s) {
  if (memory::read8(at(dta, offsetof(SearchBytes, drive))) != kSearchDrive) return false;
  for (std::size_t i = 0; i < s.pattern.size(); ++i)
    s.pattern[i] = static_cast<char>(memory::read8(at(dta, offsetof(SearchBytes, pattern) + i)));
  s.mask = memory::read8(at(dta, offsetof(SearchBytes, mask)));
  s.next = memory::read16(at(dta, offsetof(SearchBytes, next)));
  s.directory = memory::read16(at(dta, offsetof(SearchBytes, directory)));
  return s.directory != 0 && s.directory <= g_searched.size();
}

void report(farptr dta, const Found& f, const std::string& name) {
  memory::write8(at(dta, offsetof(FindRecord, attr)), f.attributes);
  memory::write16(at(dta, offsetof(FindRecord, time)), f.time);
  memory::write16(at(dta, offsetof(FindRecord, date)), f.date);
  memory::write32(at(dta, offsetof(FindRecord, size)), f.size);
  std::array<std::uint8_t, kNameBytes> bytes{};
  std::copy_n(name.begin(), std::min(name.size(), kNameBytes - 1), bytes.begin());
  memory::copy_in(at(dta, offsetof(FindRecord, name)), bytes.data(), bytes.size());
}

Status search(SearchState& s) {
  const farptr dta = g_dta;
  const std::vector<std::string> dirs = g_searched[s.directory - 1];
  const std::vector<Listed> list = listing(dirs);
  const std::size_t end = std::min<std::size_t>(list.size(), 0xFFFF);
  for (std::size_t i = s.next; i < end; ++i) {
    if (!matches(s.pattern, list[i].fcb)) continue;
    Found f;
    if (!examine(dirs, list[i], f)) continue;
    if (f.attributes & (kHidden | kSystem | kDirectory) & ~s.mask) continue;
    s.next = static_cast<std::uint16_t>(i + 1);
    store(dta, s);
    report(dta, f, list[i].dos);
    return {};
  }
  s.next = static_cast<std::uint16_t>(std::max<std::size_t>(end, s.next));
  store(dta, s);
  return {kNoMoreFiles};
}

std::uint16_t directory_number(const std::vector<std::string>& dirs) {
  const auto it = std::find(g_searched.begin(), g_searched.end(), dirs);
  if (it != g_searched.end()) return static_cast<std::uint16_t>(it - g_searched.begin() + 1);
  if (g_searched.size() == 0xFFFF) return 0;
  g_searched.push_back(dirs);
  return static_cast<std::uint16_t>(g_searched.size());
}

}  // namespace

// ---------------------------------------------------------------- services

std::uint8_t select_disk(std::uint8_t) {
  cpu::detail::safe_point();
  return kLogicalDrives;  // C: is the only drive there is: it stays the current one
}

std::uint8_t current_disk() {
  cpu::detail::safe_point();
  return kDriveC;
}

void set_dta(farptr dta) {
  cpu::detail::safe_point();
  g_dta = dta;
}

Status disk_free(std::uint8_t drive, DiskSpace& space) {
  cpu::detail::safe_point();
  if (!valid_drive(drive)) return {kInvalidDrive};
  const Fd root(detail::open_beneath("", O_PATH | O_DIRECTORY));
  struct statvfs v {};
  if (!root || ::fstatvfs(root.get(), &v) != 0) return {kInvalidDrive};
  space = detail::disk_space(std::uint64_t{v.f_blocks} * v.f_frsize, std::uint64_t{v.f_bavail} * v.f_frsize);
  return {};
}

Status make_directory(farptr path) {
  cpu::detail::safe_point();
  detail::HostPath p;
  if (Status s = detail::resolve_file(path, p); !s) {
    if (s.error == kFileNotFound) return {kPathNotFound};  // no directory can take the name
    return s;
  }
  if (p.device || p.exists || p.overlaid() || !detail::valid_short_name(p.written)) return {kAccessDenied};
  std::vector<std::string> made = p.dirs;
  made.push_back(p.name);
  if (detail::dos_directory(made).size() > detail::kMaxDirectory) return {kPathNotFound};
  const Fd parent(detail::open_beneath(p.dir(), O_PATH | O_DIRECTORY));
  if (!parent) return {detail::from_errno(errno, kPathNotFound)};
  if (::mkdirat(parent.get(), p.name.c_str(), 0777) != 0) return {detail::from_errno(errno, kPathNotFound)};
  return {};
}

Status change_directory(farptr path) {
  cpu::detail::safe_point();
  std::string text;
  if (Status s = detail::read_path(path, text); !s) return {kPathNotFound};
  std::vector<std::string> dirs;
  if (Status s = detail::resolve_directory(text, dirs); !s) return s;
  if (detail::dos_directory(dirs).size() > detail::kMaxDirectory) return {kPathNotFound};
  detail::set_current_directory(std::move(dirs));
  return {};
}

Status current_directory(std::uint8_t drive, farptr buffer) {
  cpu::detail::safe_point();
  if (!valid_drive(drive)) return {kInvalidDrive};
  std::string d = detail::dos_directory(detail::current_directory());
  d.resize(std::min(d.size(), detail::kMaxDirectory));
  memory::copy_in(buffer, d.c_str(), d.size() + 1);
  return {};
}

Status find_first(farptr pattern, std::uint16_t attributes) {
  cpu::detail::safe_point();
  std::string text;
  if (Status s = detail::read_path(pattern, text); !s) return s;
  // The directory to search, and the pattern of names in it.
  const std::size_t drive = (text.size() >= 2 && text[1] == ':') ? 2 : 0;
  const std::size_t sep = text.find_last_of("\\/");
  std::string directory = text.substr(0, drive);
  std::string name = text.substr(drive);
  if (sep != std::string::npos && sep >= drive) {
    directory = text.substr(0, sep == drive ? sep + 1 : sep);  // a lone backslash is the root
    name = text.substr(sep + 1);
  }
  std::vector<std::string> dirs;
  if (Status s = detail::resolve_directory(directory, dirs); !s) return s;
  // No volume label on this drive: a search for labels alone finds nothing.
  if ((attributes & 0xFF) == kVolumeLabel) return {kNoMoreFiles};
  SearchState s;
  s.pattern = fcb_of(name);
  s.mask = static_cast<std::uint8_t>(attributes);
  s.directory = directory_number(dirs);
  if (s.directory == 0) return {kNoMoreFiles};
  return search(s);
}

Status find_next() {
  cpu::detail::safe_point();
  SearchState s;
  if (!load(g_dta, s)) return {kNoMoreFiles};
  return search(s);
}

namespace detail {

DiskSpace disk_space(std::uint64_t total_bytes, std::uint64_t free_bytes) {
  std::uint16_t per_cluster = 1;
  while (per_cluster < kMostSectorsPerCluster &&
         total_bytes / (std::uint64_t{per_cluster} * kBytesPerSector) > kMostClusters)
    per_cluster = static_cast<std::uint16_t>(per_cluster * 2);
  const std::uint64_t cluster = std::uint64_t{per_cluster} * kBytesPerSector;
  const std::uint64_t total = std::min<std::uint64_t>(total_bytes / cluster, kMostClusters);
  const std::uint64_t free = std::min<std::uint64_t>(free_bytes / cluster, total);
  return {.sectors_per_cluster = per_cluster,
          .free_clusters = static_cast<std::uint16_t>(free),
          .bytes_per_sector = kBytesPerSector,
          .total_clusters = static_cast<std::uint16_t>(total)};
}

void point_dta_at(std::uint16_t psp) { g_dta = memory::make_far(psp, 0x80); }

void reset_dirs() {
  g_dta = kDosDta;
  g_searched.clear();
}

}  // namespace detail

}  // namespace machine::dos
