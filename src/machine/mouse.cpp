// The mouse driver, interrupt 33h.
#include "machine/cpu_internal.h"

namespace machine::cpu::detail {

void mouse_events() {}

}  // namespace machine::cpu::detail
