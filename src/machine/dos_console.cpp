// DOS console (07h, 09h, 0Bh), program end (4Ch), Ctrl-Break (33h), and the cold start.
#include "machine/dos.h"

namespace machine::dos {

void write_string(farptr) {}
std::uint8_t read_char() { return 0; }
std::uint8_t input_status() { return 0; }
void terminate(std::uint8_t code) { throw Terminated{code}; }
void set_break_check(bool) {}
bool break_check() { return false; }
void reset(const Config&) {}

}  // namespace machine::dos
