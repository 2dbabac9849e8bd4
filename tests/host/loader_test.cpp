// The loader: the exit code, the program that does not fit, and the way out
// when no key can come any more.
#include <gtest/gtest.h>

#include <sstream>

#include "host/headless/backend_headless.h"
#include "host/host.h"
#include "machine/bios.h"
#include "machine/dos.h"
#include "machine/machine.h"

namespace {

namespace dos = machine::dos;
namespace bios = machine::bios;

struct Seen {
  int images = 0, shutdowns = 0;
  std::uint16_t key_in_shutdown = 0;
} seen;
enum class Then { kEnd, kWaitForKey } then = Then::kEnd;

void fake_image(std::uint16_t) { ++seen.images; }
void fake_shutdown() {
  ++seen.shutdowns;
  seen.key_in_shutdown = bios::read_key();  // no key can come: answered at once
  dos::terminate(3);
}
void fake_start() {
  if (then == Then::kWaitForKey) bios::read_key();
  dos::terminate(7);
}

class HostLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = {};
    then = Then::kEnd;
    machine::set_backend(host::make_headless_backend());
  }
  void TearDown() override { machine::set_backend(nullptr); }
  int run(const std::string& tail, std::uint32_t data_bytes = 0x1000, unsigned kb = 640) {
    const machine::Program p{.name = "FAKE.EXE", .stack_bytes = 1024, .stack_fill = 0x09, .data_bytes = data_bytes,
                             .load_image = fake_image, .start = fake_start, .shutdown = fake_shutdown};
    return host::run_program(p, {.root = ".", .memory_kb = kb, .tail = tail, .echo = &out_});
  }
  std::ostringstream out_;
};

TEST_F(HostLoader, RunsTheProgramToItsExitCode) {
  EXPECT_EQ(run(" xy"), 7);
  EXPECT_EQ(seen.images, 1);
  EXPECT_EQ(seen.shutdowns, 0);
  EXPECT_EQ(run(" " + std::string(126, 'a')), 2);  // longer than a PSP holds
  EXPECT_EQ(seen.images, 1);
}

TEST_F(HostLoader, AProgramThatDoesNotFitIsNotStarted) {
  EXPECT_EQ(run("", 0x1000, 64), 1);  // 64 KB: nothing above the DOS area
  EXPECT_EQ(run("", 700 * 1024), 1);
  EXPECT_EQ(out_.str(), "Program too big to fit in memory\nProgram too big to fit in memory\n");
  EXPECT_EQ(seen.images, 0);
  EXPECT_EQ(run("", 0x1000, 80), 7);  // 16 KB above it are plenty
}

TEST_F(HostLoader, WhenNoKeyCanComeTheProgramLeavesByItsOwnWayOutOnce) {
  then = Then::kWaitForKey;
  EXPECT_EQ(run(""), 3);
  EXPECT_EQ(seen.shutdowns, 1);
  EXPECT_EQ(seen.key_in_shutdown, 0x011B);  // Esc
  EXPECT_TRUE(bios::input_closed());
  // The next run starts with a keyboard that may still get keys.
  then = Then::kEnd;
  EXPECT_EQ(run(""), 7);
  EXPECT_FALSE(bios::input_closed());
}

}  // namespace
