// The SDL2 window backend.
#pragma once

#include <memory>
#include <string>

#include "machine/backend.h"

namespace host {

// Opens the window, titled `title`, with SDL2 loaded from `library` (by
// default the system's, see backend_sdl_library.h); nullptr with `error` set
// (one line) when SDL2 cannot be loaded or no display can be opened.
std::unique_ptr<machine::Backend> open_sdl_backend(std::string& error, const std::string& title,
                                                   const char* library = nullptr);

}  // namespace host
