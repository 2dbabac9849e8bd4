// The program reaching into what DOS keeps to itself.
#include <cstdint>

namespace machine::dos::detail {
void set_current_psp(std::uint16_t psp);
}

void probe() { machine::dos::detail::set_current_psp(0); }
