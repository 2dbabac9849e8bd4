// The loader: the program's block and PSP, the load image, the exit code,
// and the shutdown run when no key can come any more.
#include <sstream>

#include "machine/backend_headless.h"
#include "machine/dos.h"
#include "machine/host.h"
#include "support/machine_fixture.h"

namespace {

namespace host = machine::host;
namespace dos = machine::dos;
namespace mem = machine::memory;

// What the fake program saw of itself when it started.
struct Seen {
  std::vector<std::uint8_t> psp;
  std::vector<std::uint8_t> stack;
  std::uint8_t mcb_type = 0;
  std::uint16_t mcb_owner = 0, mcb_size = 0, current_psp = 0;
  int images = 0, shutdowns = 0;
  bool closed_in_shutdown = false;
} seen;
enum class Then { kEnd, kCloseInput } then = Then::kEnd;

constexpr std::uint16_t kPsp = 0x1000;

void fake_image() {
  ++seen.images;
  mem::write8(mem::make_far(kPsp + 0x50, 0), 0x77);
}
[[noreturn]] void fake_shutdown() {
  ++seen.shutdowns;
  seen.closed_in_shutdown = host::input_is_closed();
  host::input_closed();  // a second time: just returns
  dos::terminate(3);
}
[[noreturn]] void fake_start() {
  seen.psp.resize(256);
  mem::copy_out(mem::make_far(kPsp, 0), seen.psp.data(), 256);
  seen.stack.resize(1024);
  mem::copy_out(mem::make_far(kPsp + 0x10, 0), seen.stack.data(), 1024);
  seen.mcb_type = mem::read8(mem::make_far(kPsp - 1, 0));
  seen.mcb_owner = mem::read16(mem::make_far(kPsp - 1, 1));
  seen.mcb_size = mem::read16(mem::make_far(kPsp - 1, 3));
  seen.current_psp = dos::current_psp();
  if (then == Then::kCloseInput) host::input_closed();
  dos::terminate(7);
}

class HostLoader : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    seen = {};
    then = Then::kEnd;
  }
  int run(const std::string& tail, std::uint32_t data_bytes = 0x1000, unsigned kb = 640) {
    const host::Program p{.psp_segment = kPsp, .stack_bytes = 1024, .stack_fill = 0x09, .data_bytes = data_bytes,
                          .load_image = fake_image, .start = fake_start, .shutdown = fake_shutdown};
    return host::run_program(p, {.root = dir_, .memory_kb = kb, .tail = tail, .echo = &out_});
  }
  std::ostringstream out_;
};

TEST_F(HostLoader, BuildsThePspAndTheImageAndReturnsTheExitCode) {
  EXPECT_EQ(run(" xy"), 7);
  ASSERT_EQ(seen.psp.size(), 256u);
  EXPECT_EQ(seen.psp[0], 0xCD);  // INT 20h
  EXPECT_EQ(seen.psp[1], 0x20);
  EXPECT_EQ(seen.psp[2] | seen.psp[3] << 8, 0xA000);  // top of memory
  EXPECT_EQ(seen.psp[0x80], 3);
  EXPECT_EQ(std::string(seen.psp.begin() + 0x81, seen.psp.begin() + 0x85), " xy\r");
  EXPECT_EQ(seen.stack, std::vector<std::uint8_t>(1024, 0x09));
  EXPECT_EQ(seen.images, 1);
  EXPECT_EQ(mem::read8(mem::make_far(kPsp + 0x50, 0)), 0x77);
  // All of memory is the program's, as DOS gives it to an EXE.
  EXPECT_EQ(seen.mcb_type, 'Z');
  EXPECT_EQ(seen.mcb_owner, kPsp);
  EXPECT_EQ(seen.mcb_size, 0xA000 - kPsp);
  EXPECT_EQ(seen.current_psp, kPsp);
  EXPECT_EQ(seen.shutdowns, 0);
}

TEST_F(HostLoader, TheTailIsInCodePage437AndAtMost126Characters) {
  EXPECT_EQ(run(" \xC3\xA4"), 7);  // " ä" in UTF-8
  EXPECT_EQ(seen.psp[0x80], 2);
  EXPECT_EQ(seen.psp[0x82], 0x84);
  EXPECT_EQ(run(" " + std::string(125, 'a')), 7);
  EXPECT_EQ(seen.psp[0x80], 126);
  EXPECT_EQ(seen.psp[0xFF], '\r');
  seen = {};
  EXPECT_EQ(run(" " + std::string(126, 'a')), 2);
  EXPECT_TRUE(seen.psp.empty());
}

TEST_F(HostLoader, AProgramThatDoesNotFitIsNotStarted) {
  EXPECT_EQ(run("", 0x1000, 64), 1);  // 64 KB: nothing above the DOS area
  EXPECT_EQ(run("", 700 * 1024), 1);
  EXPECT_EQ(out_.str(), "Program too big to fit in memory\nProgram too big to fit in memory\n");
  EXPECT_TRUE(seen.psp.empty());
  EXPECT_EQ(run("", 0x1000, 80), 7);  // 16 KB above it are plenty
  EXPECT_EQ(seen.mcb_size, 80 * 64 - kPsp);
}

TEST_F(HostLoader, ClosedInputRunsTheShutdownOnce) {
  then = Then::kCloseInput;
  EXPECT_EQ(run(""), 3);
  EXPECT_EQ(seen.shutdowns, 1);
  EXPECT_TRUE(seen.closed_in_shutdown);
  // Outside a run there is no program to shut down.
  EXPECT_FALSE(host::input_is_closed());
  host::input_closed();
  EXPECT_EQ(seen.shutdowns, 1);
}

}  // namespace
