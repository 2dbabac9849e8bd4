// The loader: the cold start, the program loaded behind its PSP, its run to
// DOS function 4Ch (the machine's, which has the way out when no key can
// ever come), and SIGTERM and SIGINT taken as the end of all keys.
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

#include "host/host.h"
#include "machine/dos.h"
#include "machine/machine.h"

namespace host {

namespace {
std::string g_command = "teamedit";

extern "C" void stop_on_signal(int) { machine::bios::stop_input(); }

// While a run lasts, SIGTERM and SIGINT end it as a closed window does: no
// key can come, and the program leaves by its own way out once what it is
// doing (a save, say) is done, so that no file is left half-written.  A
// second signal ends the process at once.  A handler that is already there
// stays (SDL's turns the signals into a closed window).
class SignalsStopInput {
 public:
  SignalsStopInput() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction now {};
      if (::sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
      struct sigaction stop {};
      stop.sa_handler = stop_on_signal;
      stop.sa_flags = SA_RESETHAND;
      sigemptyset(&stop.sa_mask);
      set_[i] = ::sigaction(kSignals[i], &stop, &old_[i]) == 0;
    }
  }
  ~SignalsStopInput() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      if (set_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  SignalsStopInput(const SignalsStopInput&) = delete;
  SignalsStopInput& operator=(const SignalsStopInput&) = delete;

 private:
  static constexpr std::array<int, 2> kSignals{SIGTERM, SIGINT};
  std::array<struct sigaction, 2> old_{};
  std::array<bool, 2> set_{};
};

}  // namespace

const std::string& command_name() { return g_command; }
void set_command_name(std::string name) { g_command = std::move(name); }

int run_program(const machine::Program& program, const RunConfig& config) {
  if (config.tail.size() > machine::dos::kMaxTail) {
    // stdio, not std::cerr: the page's module links no standard streams (backend_web.cpp).
    std::fprintf(stderr, "%s: the command tail is longer than %zu characters\n", command_name().c_str(),
                 machine::dos::kMaxTail);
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
  const SignalsStopInput signals;
  return machine::dos::run_to_end(program);
}

}  // namespace host
