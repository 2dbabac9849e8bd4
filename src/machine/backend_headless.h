// The headless backend: no window, virtual time that moves only when the
// program waits, and keys from a script.  The test platform.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/backend.h"
#include "machine/keys.h"

namespace machine {

class HeadlessBackend;

// `keys`: typed one at a time whenever the program finds the buffer empty;
// once they are used up, input is closed.  `final_screenshot`: written by finish().
std::unique_ptr<Backend> make_headless_backend(std::vector<KeyItem> keys = {},
                                               std::optional<std::string> final_screenshot = {});

}  // namespace machine
