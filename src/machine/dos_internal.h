// What the parts of the DOS stand-in share among themselves (not for the program).
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/dos.h"
#include "machine/machine.h"

namespace machine::dos::detail {

// The cold start of each part.
void reset_memory(const Config& config);
void reset_files(const Config& config);
void reset_console(const Config& config);

// The program that owns the blocks allocated from now on (what 62h returns).
void set_current_psp(std::uint16_t psp);
// Frees every block the program at psp owns, as DOS does when it ends.
void release_owned_by(std::uint16_t psp);

// True, with the error to report, when an injected failure of DOS function
// `function` is due on this call.
bool injected(std::uint8_t function, std::uint16_t& error);

// Bytes for the console device (function 09h, handles 0 to 2): to the
// screen at the cursor and, as UTF-8, to the echo.
void console_out(std::string_view bytes);

}  // namespace machine::dos::detail
