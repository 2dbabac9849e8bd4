// Far calls into program code, the interrupt vector table and the safe
// points at which the machine's own events reach the program.
//
// The vector table is the real one: 256 far pointers at 0000:0000.  The cold
// start points every vector at the machine's own handler, an IRET in the
// BIOS ROM, which a far call never finds a procedure at.  Events that
// interrupt a program on a PC (the timer tick through 1Ch, the mouse
// driver's handler) are delivered here at the next safe point: the start of
// any DOS, BIOS, port or mouse call the program makes, never in the middle
// of a program procedure, and never inside a handler already running.
#include "machine/cpu.h"

#include <unordered_map>

#include "machine/bios_detail.h"
#include "machine/cpu_internal.h"
#include "machine/memory.h"

namespace machine {

namespace {

constexpr memory::farptr kBiosIret = memory::make_far(0xF000, 0xFF53);
constexpr std::uint8_t kIretOpcode = 0xCF;
constexpr std::uint8_t kUserTimer = 0x1C;
// A safe point after a long wait delivers at most this many ticks: a minute of them.
constexpr std::uint32_t kMostTicksAtOnce = 1092;

std::unordered_map<std::uint32_t, cpu::Procedure> g_procedures;  // by linear address
bool g_in_handler = false;
std::uint16_t g_cs = 0;
std::uint32_t g_last_tick = 0;

memory::farptr vector_address(std::uint8_t n) { return memory::make_far(0, static_cast<std::uint16_t>(n * 4)); }

}  // namespace

namespace cpu {

void place(farptr address, Procedure procedure) { g_procedures[memory::linear(address)] = procedure; }

bool call(farptr address, const Registers& registers) {
  const auto it = g_procedures.find(memory::linear(address));
  if (it == g_procedures.end() || !it->second) return false;
  struct Return {
    std::uint16_t cs;
    ~Return() { g_cs = cs; }
  } back{g_cs};
  g_cs = memory::seg_of(address);
  Registers r = registers;
  r.cs = g_cs;
  it->second(r);
  return true;
}

std::uint16_t code_segment() { return g_cs; }

namespace detail {

void reset() {
  g_procedures.clear();
  g_in_handler = false;
  g_cs = 0;
  memory::write8(kBiosIret, kIretOpcode);
  for (int n = 0; n < 256; ++n) memory::write32(vector_address(static_cast<std::uint8_t>(n)), kBiosIret);
  g_last_tick = bios::detail::ticks();
}

void forget(std::uint32_t first_linear, std::uint32_t end_linear) {
  std::erase_if(g_procedures, [&](const auto& p) { return p.first >= first_linear && p.first < end_linear; });
}

farptr vector(std::uint8_t n) { return memory::read32(vector_address(n)); }
void set_vector(std::uint8_t n, farptr handler) { memory::write32(vector_address(n), handler); }

bool handler_running() { return g_in_handler; }

void safe_point() {
  if (g_in_handler) return;
  g_in_handler = true;
  struct Leave {
    ~Leave() { g_in_handler = false; }
  } leave;
  const std::uint32_t now = bios::detail::ticks();
  std::uint32_t due = now - g_last_tick;  // the count wraps at midnight: unsigned difference
  if (due > kMostTicksAtOnce) due = kMostTicksAtOnce;
  g_last_tick = now;
  for (std::uint32_t i = 0; i < due; ++i) call(vector(kUserTimer));
  mouse_events();
}

}  // namespace detail

}  // namespace cpu

}  // namespace machine
