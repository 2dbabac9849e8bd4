// Running a built-in program as a child (4Bh/00h) and how it ended (4Dh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/bios.h"
#include "machine/cpu.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "support/cold_machine.h"

namespace {

namespace cpu = machine::cpu;
namespace dos = machine::dos;
namespace mem = machine::memory;

constexpr mem::farptr kName = mem::make_far(0x9000, 0x0000);
constexpr mem::farptr kBlock = mem::make_far(0x9000, 0x0100);
constexpr mem::farptr kTail = mem::make_far(0x9000, 0x0200);

struct Seen {
  int starts = 0, shutdowns = 0;
  std::uint16_t psp = 0, parent = 0;
  std::string tail;
  bool wait_for_key = false;
} seen;

void child_image(std::uint16_t ds) { mem::write8(mem::make_far(ds, 0), 0x5A); }
void noop(const cpu::Registers&) {}
void child_start() {
  ++seen.starts;
  seen.psp = dos::current_psp();
  seen.parent = mem::read16(mem::make_far(seen.psp, 0x16));
  const std::uint8_t n = mem::read8(mem::make_far(seen.psp, 0x80));
  for (std::uint8_t i = 0; i < n; ++i) seen.tail += static_cast<char>(mem::read8(mem::make_far(seen.psp, 0x81 + i)));
  // Memory of its own and code of its own, both gone when it ends.
  std::uint16_t seg = 0, largest = 0;
  dos::resize(seen.psp, 0x100, largest);
  dos::allocate(0x200, seg, largest);
  cpu::place(mem::make_far(seen.psp, 0x0FF0), noop);
  if (seen.wait_for_key) machine::bios::read_key();
  dos::terminate(5);
}
void child_shutdown() {
  ++seen.shutdowns;
  dos::terminate(9);
}

const machine::Program kChild{.name = "CHILD.EXE", .stack_bytes = 256, .stack_fill = 0, .data_bytes = 256,
                              .load_image = child_image, .start = child_start, .shutdown = child_shutdown};

class DosExec : public ColdMachine {
 protected:
  void SetUp() override {
    ColdMachine::SetUp();
    seen = {};
    dos::install_programs({&kChild});
    // The parent: a block of its own, as a loaded program has.
    std::uint16_t largest = 0;
    ASSERT_TRUE(dos::allocate(0x800, parent_, largest));
    mem::fill(kBlock, 0, 14);
    mem::write32(mem::far_add(kBlock, 2), kTail);
  }
  void TearDown() override {
    dos::install_programs({});
    ColdMachine::TearDown();
  }
  static dos::Status exec(const std::string& name, const std::string& tail) {
    mem::copy_in(kName, name.c_str(), name.size() + 1);
    mem::write8(kTail, static_cast<std::uint8_t>(tail.size()));
    mem::copy_in(mem::far_add(kTail, 1), tail.data(), tail.size());
    return dos::exec(kName, kBlock);
  }
  static std::uint16_t largest_free() {
    std::uint16_t seg = 0, largest = 0;
    dos::allocate(0xFFFF, seg, largest);
    return largest;
  }
  std::uint16_t parent_ = 0;
};

TEST_F(DosExec, RunsTheChildBehindItsOwnPspAndGivesEverythingBack) {
  const std::uint16_t psp_before = dos::current_psp();
  const std::uint16_t free_before = largest_free();
  // The tail as EXEC builds it: the text and its zero, counted together.
  ASSERT_TRUE(exec("C:\\GAMES\\child.exe", std::string(" -x\0", 4)));
  EXPECT_EQ(seen.starts, 1);
  EXPECT_GT(seen.psp, parent_);
  EXPECT_EQ(seen.parent, psp_before);
  EXPECT_EQ(seen.tail, std::string(" -x\0", 4));
  EXPECT_EQ(dos::child_exit_code(), 0x0005);
  EXPECT_EQ(dos::current_psp(), psp_before);
  EXPECT_EQ(largest_free(), free_before);
  EXPECT_FALSE(cpu::call(mem::make_far(seen.psp, 0x0FF0)));
}

TEST_F(DosExec, AnUnknownProgramFailsAndNothingRuns) {
  const std::uint16_t free_before = largest_free();
  for (const char* name : {"TEAMEDIT.EXE", "CHILD.EX", "CHILD.EXE\\", "", "CHILDXEXE"}) {
    EXPECT_EQ(exec(name, "").error, dos::kFileNotFound) << name;
  }
  EXPECT_EQ(seen.starts, 0);
  EXPECT_EQ(largest_free(), free_before);
}

TEST_F(DosExec, AChildThatNoKeyCanReachLeavesByItsWayOutAndItsParentIsTold) {
  seen.wait_for_key = true;
  ASSERT_TRUE(exec("CHILD.EXE", ""));
  EXPECT_EQ(seen.shutdowns, 1);
  EXPECT_EQ(dos::child_exit_code(), 0x0009);
  // The parent is told at its next look at the keyboard, once; its waits
  // pass from then on.
  EXPECT_THROW(machine::bios::key_waiting(), machine::bios::NoMoreInput);
  EXPECT_FALSE(machine::bios::key_waiting());
  EXPECT_EQ(machine::bios::read_key(), 0x011B);
}

}  // namespace
