// The machine as a whole: the backend it presents to, the screen as it
// stands (the mouse's pointer with it), and the cold start of all its parts.
#include "machine/machine.h"

#include <cassert>

#include "machine/bios.h"
#include "machine/cpu_internal.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/mouse_detail.h"
#include "machine/vga.h"

namespace machine {

namespace {
std::unique_ptr<Backend> g_backend;
}

void set_backend(std::unique_ptr<Backend> b) { g_backend = std::move(b); }
Backend& backend() {
  assert(g_backend && "the host installs a backend before the machine runs");
  return *g_backend;
}
bool has_backend() { return g_backend != nullptr; }

Screen current_screen() {
  return {
      .mode = bios::video_mode(),
      .pixels = memory::segment(vga::kDisplaySegment),
      .text = memory::segment(vga::kTextSegment),
      .font = memory::host(bios::kRomFont),
      .dac = vga::dac().data(),
      .cursor_x = bios::cursor_column(),
      .cursor_y = bios::cursor_row(),
      .pointer = mouse::detail::pointer(),
  };
}

void cold_start(const Config& config) {
  memory::clear();
  // First, so that nothing of the mouse from before reaches the safe points
  // and the screens of the cold start itself.
  mouse::detail::reset(config.mouse);
  dos::reset(config);
  bios::reset();
  vga::reset();
  cpu::detail::reset();
}

}  // namespace machine
