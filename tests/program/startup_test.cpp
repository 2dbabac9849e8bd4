// Start-up, main sequence and shutdown: whole runs through the loader, and
// the way out (EXIT, FATALERROR) with its guard on the memory control block.
#include <sstream>

#include "host/headless/backend_headless.h"
#include "host/host.h"
#include "main/builtin_programs.h"
#include "support/archive_builder.h"
#include "support/machine_fixture.h"

namespace {

using namespace prog;
using prog::uint;  // not the host's
namespace mem = machine::memory;
namespace dos = machine::dos;

const machine::Program& kProgram = programs::teamedit();

class Startup : public MachineTest {
 protected:
  Startup() { echo_ = &console_; }
  int run(const std::string& tail) {
    out_.str("");
    machine::set_backend(host::make_headless_backend());
    return host::run_program(kProgram, {.root = dir_, .memory_kb = 640, .tail = tail, .echo = &out_});
  }
  // A resource archive with everything the editor reads.
  void add_archive() { write_file("action.mnu", archive_builder::valid_archive().bytes()); }
  static std::vector<std::uint8_t> mcb() {
    std::vector<std::uint8_t> b(16);
    mem::copy_out(mem::make_far(psp() - 1, 0), b.data(), 16);
    return b;
  }
  // The program's PSP: where the last run had it, or the fixture put it.
  static uint psp() { return dos::current_psp(); }
  std::ostringstream out_;
};

TEST_F(Startup, WithoutTeamCfgAShortTailIsFatal) {
  add_archive();
  EXPECT_EQ(run(" x"), 1);
  EXPECT_EQ(out_.str(), "Fatal error:Could not open Team.cfg");
  EXPECT_EQ(machine::bios::video_mode(), machine::bios::kTextMode);
  EXPECT_EQ(run(" xy"), 0);
}

TEST_F(Startup, StartShrinksTheBlockTakesTheSnapshotAndEndsTheTail) {
  add_archive();
  dos::set_break_check(true);
  EXPECT_EQ(run(" xy"), 0);
  EXPECT_FALSE(dos::break_check());
  // The block keeps the image and one paragraph more; the snapshot is the
  // control block as it then stood, and it is still that at the end.
  EXPECT_EQ(mem::read16(mem::make_far(psp() - 1, 3)), ENDSWAP() - psp() + 1);
  EXPECT_EQ(mcb(), std::vector<std::uint8_t>(_MCB_, _MCB_ + 16));
  EXPECT_EQ(MCB, FP(_MCB_));
  const uchar* pspmem = SEGPTR(psp());
  EXPECT_EQ(pspmem[0x80], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pspmem + 0x81)), " xy");
  EXPECT_EQ(pspmem[0x85], 0);
}

TEST_F(Startup, ARefusedResizeIsFatalAndLeavesTheControlBlockAlone) {
  dos::inject_failure(0x4A, 1, dos::kInvalidBlock);
  EXPECT_EQ(run(""), 1);
  EXPECT_EQ(out_.str(), "Fatal error:Bad memory allocation");
  const auto b = mcb();
  EXPECT_EQ(b[0], 'Z');  // not overwritten by the snapshot that was never taken
  EXPECT_EQ(b[1] | b[2] << 8, psp());
}

// The guard compares 15 of the 16 bytes (MEMCMP leaves out the last) and
// always writes the snapshot back.
TEST_F(Startup, ExitReportsAChangedControlBlockAndRestoresIt) {
  const FARP block = FARPTR(psp() - 1, 0);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    console_.str("");
    MEMCPY(MCB, block, 16);
    const auto before = mcb();
    mem::write8(FPADD(block, i), static_cast<uchar>(mem::read8(FPADD(block, i)) ^ 0x5A));
    ASSERT_TRUE(machine::bios::push_key(0x39, ' '));
    EXPECT_EQ(exit_code([] { EXIT(); }), 0);
    EXPECT_EQ(console(), i < 15 ? "Memory problems !" : "");
    // The message waits for a key; a byte nobody reads (the last) is no problem.
    EXPECT_EQ(machine::bios::keys_buffered(), i < 15 ? 0 : 1);
    EXPECT_EQ(mcb(), before);
    while (machine::bios::keys_buffered() > 0) machine::bios::read_key();
  }
}

TEST_F(Startup, ExitWithoutASnapshotNeitherComparesNorWritesBack) {
  const auto before = mcb();
  EXPECT_EQ(exit_code([] { EXIT(); }), 0);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(mcb(), before);
}

TEST_F(Startup, ExitClosesTheArchiveAndReturnsToTextMode) {
  write_file("action.mnu", std::vector<std::uint8_t>(352));
  BIGFILE = OPENFILE(LIT("action.mnu"), 0);
  ASSERT_NE(BIGFILE, 0);
  machine::bios::set_video_mode(machine::bios::kVgaMode);
  EXPECT_EQ(exit_code([] { EXIT(); }), 0);
  EXPECT_EQ(CLOSEFILE(BIGFILE), 0);  // already closed
  EXPECT_EQ(machine::bios::video_mode(), machine::bios::kTextMode);
}

TEST_F(Startup, FatalErrorWritesItsMessageWaitsAndEndsWithOne) {
  ASSERT_TRUE(machine::bios::push_key(0x39, ' '));
  EXPECT_EQ(exit_code([] { FATALERROR(LIT("Cannot load flags")); }), 1);
  EXPECT_EQ(machine::bios::keys_buffered(), 0);  // it waited for the key
  EXPECT_EQ(console(), "Fatal error:Cannot load flags");
  EXPECT_EQ(EXITCODE, 1);
}

}  // namespace
