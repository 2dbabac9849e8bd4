// The backend the machine presents to.
#include "machine/backend.h"

namespace machine {

namespace {
std::unique_ptr<Backend> g_backend;
}

void set_backend(std::unique_ptr<Backend> b) { g_backend = std::move(b); }
Backend& backend() { return *g_backend; }
bool has_backend() { return g_backend != nullptr; }
Screen current_screen() { return {}; }

}  // namespace machine
