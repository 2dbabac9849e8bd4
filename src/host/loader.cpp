// The loader: the cold start, the program loaded behind its PSP, its run to
// DOS function 4Ch, and the way out when no key can ever come.
#include <algorithm>
#include <iostream>

#include "host/host.h"
#include "machine/dos.h"
#include "machine/machine.h"

namespace host {

namespace {
std::string g_command = "teamedit";
}  // namespace

const std::string& command_name() { return g_command; }
void set_command_name(std::string name) { g_command = std::move(name); }

int run_program(const machine::Program& program, const RunConfig& config) {
  if (config.tail.size() > machine::dos::kMaxTail) {
    std::cerr << command_name() << ": the command tail is longer than " << machine::dos::kMaxTail << " characters\n";
    return 2;
  }
  const unsigned top = std::min(config.memory_kb, 0xFFFFu / 64) * 64;
  machine::cold_start({.root = config.root,
                       .memory_top = static_cast<std::uint16_t>(top),
                       .echo = config.echo,
                       .mouse = config.mouse,
                       .overlays = config.overlays});

  std::uint16_t psp = 0;
  if (!machine::dos::load(program, config.tail, psp)) {
    if (config.echo) *config.echo << "Program too big to fit in memory\n" << std::flush;
    return 1;
  }
  try {
    try {
      program.start();
    } catch (const machine::bios::NoMoreInput&) {
      // Nobody can answer the program any more: it leaves as the user would
      // have it leave, through its own way out, which waits for no key.
      program.shutdown();
    }
  } catch (const machine::dos::Terminated& t) {
    return t.code;
  }
  return 0;  // not reached: the program ends through DOS function 4Ch
}

}  // namespace host
