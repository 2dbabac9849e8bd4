// The start folder: where it is, what the host adds to it, and what it
// says about it before the program starts.
#include "host/start_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "common/teams.h"
#include "host/env.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchive = "action.mnu";
constexpr const char* kArchiveDosName = "ACTION.MNU";
constexpr const char* kTeamCfg = "Team.cfg";
constexpr mode_t kUserFolderMode = 0700;

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

std::string why(int e) { return std::strerror(e); }

// Writes `bytes` to `name` in `dir`, which must not exist: a fresh file
// beside it, created exclusively and flushed, takes the name in one step
// that never replaces anything; then the folder is flushed.
bool write_new_file(int dir, const std::string& name, const std::string& bytes, std::string& error) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char temporary[32];
    std::snprintf(temporary, sizeof temporary, ".%s.%08x", name.c_str(), random());
    const int fd = ::openat(dir, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = why(errno);
      return false;
    }
    std::size_t put = 0;
    while (put < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      put += static_cast<std::size_t>(n);
    }
    const int saved = errno;
    const bool written = put == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::renameat2(dir, temporary, dir, name.c_str(), RENAME_NOREPLACE) != 0) {
      error = why(written ? errno : saved);
      ::unlinkat(dir, temporary, 0);
      return false;
    }
    ::fsync(dir);
    return true;
  }
  error = "no fresh name for a temporary file";
  return false;
}

}  // namespace

fs::path installed_data_folder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (self.parent_path() / ".." / "share" / "teamedit").lexically_normal();
}

std::optional<machine::OverlayFile> installed_archive() {
  const fs::path folder = installed_data_folder();
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path archive = folder / kArchive;
  if (!fs::is_regular_file(archive, ec)) return std::nullopt;
  return machine::OverlayFile{kArchiveDosName, archive};
}

std::optional<fs::path> user_folder(std::string& error) {
  // A relative XDG_DATA_HOME is not a base directory: it counts as unset.
  if (const char* data = env_value("XDG_DATA_HOME"); data && data[0] == '/') return fs::path(data) / "teamedit";
  const char* home = env_value("HOME");
  if (!home) {
    const passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
  }
  if (!home) {
    error = "neither XDG_DATA_HOME nor HOME is set";
    return std::nullopt;
  }
  return fs::path(home) / ".local" / "share" / "teamedit";
}

bool prepare_user_folder(const fs::path& folder, std::string& error) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), kUserFolderMode) != 0 && errno != EEXIST) {
      error = "cannot make " + made.string() + ": " + why(errno);
      return false;
    }
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    error = "cannot open " + folder.string() + ": " + why(errno);
    return false;
  }
  bool ok = true;
  if (!entry_for(folder, kTeamCfg)) {
    std::string reason;
    if (!write_new_file(dir, kTeamCfg, built_in_team_cfg(), reason) && reason != why(EEXIST)) {
      error = "cannot write " + (folder / kTeamCfg).string() + ": " + reason;
      ok = false;
    }
  }
  ::close(dir);
  return ok;
}

std::string built_in_team_cfg() {
  std::string file;
  for (const common::TeamDefault& t : common::kBuiltInTeams) {
    std::string name(t.name);
    name.resize(common::kNameSize, '\0');
    file += name;
    file.append(t.skills, common::kSkillCount);
  }
  return file;
}

std::optional<std::string> entry_for(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  std::optional<std::string> by_case, hidden;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry == name) return entry;
    if (same_letters(entry, name)) {
      if (!by_case || entry < *by_case) by_case = entry;
    } else if (entry.size() == name.size() + 1 && entry.front() == '.' &&
               same_letters(std::string_view(entry).substr(1), name)) {
      if (!hidden || entry < *hidden) hidden = entry;
    }
  }
  return by_case ? by_case : hidden;
}

std::optional<std::string> team_cfg_size_note(const fs::path& folder) {
  const std::optional<std::string> entry = entry_for(folder, kTeamCfg);
  if (!entry) return std::nullopt;
  // The entry itself, not where a link would lead (perhaps out of the folder).
  const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::nullopt;
  struct stat st {};
  const bool looked = ::fstatat(dir, entry->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  ::close(dir);
  if (!looked || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size == static_cast<std::uintmax_t>(common::kFileSize)) return std::nullopt;
  const fs::path file = folder / *entry;
  const std::string n = std::to_string(size);
  const std::string how = size < static_cast<std::uintmax_t>(common::kFileSize)
                              ? "the editor takes the built-in teams' bytes from byte " + n + " on"
                              : "the editor reads its first 736 bytes only";
  return file.string() + " is " + n + " bytes long, not 736: " + how + ", and a save writes 736 bytes";
}

}  // namespace host
