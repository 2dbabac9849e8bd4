#include "read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace teamcfg {

namespace {

const char* not_readable(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return nullptr;
}

}  // namespace

std::optional<Bytes> read_regular(const std::string& path, std::size_t limit, std::uintmax_t& size,
                                  std::string& error) {
  auto fail = [&](const char* why) {
    error = path + ": cannot read: " + why;
    return std::nullopt;
  };
  // Looked at before it is opened, and again once open, for what may have
  // been put in its place meanwhile; the open itself does not wait.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
  if (const char* why = not_readable(st)) return fail(why);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct File {
    int fd;
    ~File() { ::close(fd); }
  } guard{fd};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (const char* why = not_readable(st)) return fail(why);
  Bytes b(limit);
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, b.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  b.resize(got);
  size = std::max<std::uintmax_t>(got, static_cast<std::uintmax_t>(st.st_size));
  return b;
}

}  // namespace teamcfg
