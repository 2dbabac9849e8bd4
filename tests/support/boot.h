// The cold start every fixture of the program shares with the loader: the
// machine cold-started, the editor loaded as DOS loads it, its block shrunk
// as START leaves it, DS at its data segment.
#pragma once

#include <stdexcept>
#include <string_view>

#include "machine/machine.h"
#include "program/common.h"
#include "main/builtin_programs.h"

// Returns the editor's PSP segment.  The backend, if any, is installed first.
inline std::uint16_t boot_editor(const machine::Config& config, std::string_view tail = "") {
  machine::cold_start(config);
  std::uint16_t psp = 0;
  if (!machine::dos::load(programs::teamedit(), tail, psp)) throw std::runtime_error("the editor does not fit");
  std::uint16_t largest = 0;
  machine::dos::resize(psp, static_cast<std::uint16_t>(prog::ENDSWAP() - psp + 1), largest);
  return psp;
}
