// The loader: PSP, command tail, load image, START, and the way out.
#include "machine/host.h"

namespace machine::host {

int run_program(const Program&, const RunConfig&) { return 0; }
void input_closed() {}
bool input_is_closed() { return false; }

}  // namespace machine::host
