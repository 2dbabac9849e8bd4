// The headless backend: no window, virtual time that moves only when the
// program waits, and keys from a script.  The test platform.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/backend.h"
#include "host/key_script.h"
#include "host/keys.h"

namespace host {

// `keys`: typed one at a time whenever the program finds the buffer empty;
// once they are used up, input is closed.  `final_screenshot`: written by
// finish().  `shot_failed`, when given, is set when a screenshot (the final
// one or a {Shot:}) could not be written.
std::unique_ptr<machine::Backend> make_scripted_backend(KeyScript keys,
                                               std::optional<std::string> final_screenshot = {},
                                               bool* shot_failed = nullptr);
std::unique_ptr<machine::Backend> make_headless_backend(std::vector<KeyItem> keys = {},
                                               std::optional<std::string> final_screenshot = {});

// The same key script and final screenshot in front of a window: the typed
// keys come first, then the window's own; the window keeps the clock.
std::unique_ptr<machine::Backend> add_key_script(std::unique_ptr<machine::Backend> window, KeyScript keys,
                                        std::optional<std::string> final_screenshot, bool* shot_failed = nullptr);

}  // namespace host
