// A cold machine with a resource archive of the test's making in its start
// folder, opened as MAIN opens it, and the tools to watch the program end
// and to measure DOS memory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/archive_builder.h"
#include "support/machine_fixture.h"

class ArchiveTest : public MachineTest {
 protected:
  // Writes action.mnu, opens it into BIGFILE and reads the directory.
  void open_archive(const archive_builder::Archive& a) {
    write_file("action.mnu", a.bytes());
    BIGFILE = prog::OPENFILE(prog::LIT("action.mnu"), 0);
    ASSERT_NE(BIGFILE, 0);
    prog::FGET(BIGFILE, prog::FP(FILETAB), 352);
  }

  // Runs f, which must end the program, and returns what it wrote to the
  // console; "(returned)" when it came back.  Keys are put ready for the
  // key waits on the way out.
  template <class F>
  static std::string console_of_end(F&& f) {
    machine::bios::push_key(0x1C, 13);
    machine::bios::push_key(0x1C, 13);
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      f();
    } catch (const machine::dos::Terminated&) {
      ended = true;
    }
    std::string out = testing::internal::GetCapturedStdout();
    return ended ? out : "(returned)";
  }

  // The largest free DOS block, in paragraphs.
  static std::uint16_t largest_free() {
    std::uint16_t seg = 0, largest = 0;
    if (machine::dos::allocate(0xFFFF, seg, largest)) machine::dos::free(seg);
    return largest;
  }

  // Takes memory away until the largest free block is `paragraphs` long.
  static void leave_free(std::uint16_t paragraphs) {
    const std::uint16_t all = largest_free();
    ASSERT_GT(all, paragraphs + 1);
    std::uint16_t seg = 0, largest = 0;
    ASSERT_TRUE(machine::dos::allocate(static_cast<std::uint16_t>(all - paragraphs - 1), seg, largest));
    ASSERT_EQ(largest_free(), paragraphs);
  }

  // The size in paragraphs of the DOS block at seg (from its control block).
  static std::uint16_t block_paragraphs(std::uint16_t seg) {
    return machine::memory::read16(machine::memory::make_far(static_cast<std::uint16_t>(seg - 1), 3));
  }
};

// The console shows "Fatal error:" directly followed by the message.
#define EXPECT_ENDS_WITH_FATAL(console, msg)                                              \
  do {                                                                                    \
    const std::string console_ = (console);                                               \
    EXPECT_NE(console_.find(std::string("Fatal error:") + (msg)), std::string::npos)      \
        << "console: " << console_;                                                       \
  } while (0)
