// The loader: the exit code, the program that does not fit, and the way out
// when no key can come any more (for a program, for a child and its parent,
// and on SIGTERM and SIGINT).
#include <gtest/gtest.h>

#include <signal.h>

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

// A program that polls the keyboard, as a menu does, and ends with 9 if it
// is never told that no key can come.
[[noreturn]] void poll_for_a_while() {
  for (int i = 0; i < 10000; ++i) bios::key_waiting();
  dos::terminate(9);
}

// A parent that shrinks its block, runs CHILD.EXE, then polls.
const machine::Program kChild{.name = "CHILD.EXE", .stack_bytes = 1024, .stack_fill = 0x09, .data_bytes = 0x100,
                              .load_image = fake_image, .start = fake_start, .shutdown = fake_shutdown};
void parent_start() {
  namespace mem = machine::memory;
  const std::uint16_t psp = dos::current_psp();
  std::uint16_t largest = 0;
  dos::resize(psp, 0x200, largest);
  const mem::farptr name = mem::make_far(psp, 0x100), block = mem::make_far(psp, 0x110);
  const mem::farptr tail = mem::make_far(psp, 0x120);
  mem::copy_in(name, "CHILD.EXE", 10);
  mem::fill(block, 0, 14);
  mem::write32(mem::far_add(block, 2), tail);
  mem::write8(tail, 0);
  if (!dos::exec(name, block)) dos::terminate(8);
  poll_for_a_while();
}

int signal_to_raise = 0;
// Takes one key, then the signal comes while more keys wait.
void signalled_start() {
  bios::read_key();
  ::raise(signal_to_raise);
  poll_for_a_while();
}

class HostLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = {};
    then = Then::kEnd;
    machine::set_backend(host::make_headless_backend());
  }
  void TearDown() override { machine::set_backend(nullptr); }
  int run(const std::string& tail, std::uint32_t data_bytes = 0x1000, unsigned kb = 640,
          void (*start)() = fake_start) {
    const machine::Program p{.name = "FAKE.EXE", .stack_bytes = 1024, .stack_fill = 0x09, .data_bytes = data_bytes,
                             .load_image = fake_image, .start = start, .shutdown = fake_shutdown};
    return host::run_program(p, {.root = ".", .memory_kb = kb, .tail = tail, .echo = &out_});
  }
  std::ostringstream out_;
};

TEST_F(HostLoader, RunsTheProgramToItsExitCode) {
  EXPECT_EQ(run(" xy"), 7);
  EXPECT_EQ(seen.images, 1);
  EXPECT_EQ(seen.shutdowns, 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(" " + std::string(126, 'a')), 2);  // longer than a PSP holds
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "teamedit: the command tail is longer than 126 characters\n");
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

// The child that runs out of keys leaves by its own way out, and so does
// its parent, at its next look at the keyboard: neither waits for ever.
TEST_F(HostLoader, WhenNoKeyCanComeAChildAndThenItsParentLeave) {
  dos::install_programs({&kChild});
  then = Then::kWaitForKey;
  EXPECT_EQ(run("", 0x1000, 640, parent_start), 3);
  dos::install_programs({});
  EXPECT_EQ(seen.images, 2);
  EXPECT_EQ(seen.shutdowns, 2);
  EXPECT_EQ(dos::child_exit_code(), 3);
}

// SIGTERM and SIGINT end a run as the end of the keys does, though keys
// still wait, and leave the signals as they were.
TEST_F(HostLoader, TermAndIntEndARunByTheProgramsOwnWayOut) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    seen = {};
    std::string error;
    machine::set_backend(host::make_headless_backend(*host::parse_keys("abcdefgh", error)));
    signal_to_raise = sig;
    EXPECT_EQ(run("", 0x1000, 640, signalled_start), 3);
    EXPECT_EQ(seen.shutdowns, 1);
    EXPECT_EQ(seen.key_in_shutdown, 0x011B);  // the keys still typed are not given
    struct sigaction now {};
    ASSERT_EQ(::sigaction(sig, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

}  // namespace
