// A cold-started machine for tests of the program's procedures: the PC of
// PcTest (whose probe backend answers a wait for a key with "none can
// come"), and the editor loaded as DOS loads it, its
// block (PSP, stack, data segment) as START leaves it and the rest of
// conventional memory free, DS at its data segment.
#pragma once

#include <functional>

#include "machine/machine.h"
#include "program/common.h"
#include "support/boot.h"
#include "support/pc_fixture.h"

class MachineTest : public PcTest {
 protected:
  void cold_start() override { psp_ = boot_editor(config()); }

  // Runs f, which is to end the program (DOS function 4Ch), as the loader
  // runs a program: when no key can come, the program's way out runs.
  // Returns the exit code, or -1 when f returned instead.
  static int exit_code(const std::function<void()>& f) {
    return PcTest::exit_code([&f] {
      try {
        f();
      } catch (const machine::bios::NoMoreInput&) {
        prog::EXIT();
      }
    });
  }

  std::uint16_t psp_ = 0;  // the editor's PSP segment
};
