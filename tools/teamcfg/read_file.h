// Reading a file the user names: only a regular file is read, and the look
// never waits (a FIFO or a device is refused at once, not opened for a read
// that may never end).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "table.h"

namespace teamcfg {

// The first `limit` bytes of the regular file at `path` (all of a shorter
// one) and, in `size`, its whole size; nullopt and `error` ("PATH: cannot
// read: ...") otherwise.
std::optional<Bytes> read_regular(const std::string& path, std::size_t limit, std::uintmax_t& size,
                                  std::string& error);

}  // namespace teamcfg
