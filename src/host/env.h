// The environment the host reads: a variable counts as set only when it holds something.
#pragma once

#include <cstdlib>

namespace host {

inline const char* env_value(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}
inline bool env_set(const char* name) { return env_value(name) != nullptr; }
// Whether a desktop's display is there to open a window on.
inline bool display_available() { return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY"); }

}  // namespace host
