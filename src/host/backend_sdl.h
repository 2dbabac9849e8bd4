// The SDL2 window backend.
#pragma once

#include <memory>
#include <string>

#include "machine/backend.h"

namespace host {

// Opens the window; nullptr with `error` set (one line) when no display can be opened.
std::unique_ptr<machine::Backend> open_sdl_backend(std::string& error);

}  // namespace host
