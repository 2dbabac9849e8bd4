// The console tail the hint is read from, and the hint's choice of message.
#include <gtest/gtest.h>

#include <sstream>

#include "host/end_hint.h"

namespace {

TEST(ConsoleTail, PassesEverythingOnAndKeepsTheCurrentLine) {
  std::ostringstream out;
  host::ConsoleTail tail(out);
  tail << "Memory problems !\nFatal error:" << std::flush;
  tail << 'a' << "ction.mnu";
  EXPECT_EQ(out.str(), "Memory problems !\nFatal error:action.mnu");
  EXPECT_EQ(tail.line(), "Fatal error:action.mnu");
  tail << std::string(600, 'x') << "\n";
  EXPECT_EQ(tail.line(), "");
  tail << std::string(600, 'y');
  EXPECT_EQ(tail.line(), std::string(512, 'y'));  // the head of a long line is let go
}

TEST(EndHint, OnlyForTheMessagesOfAFileThatCouldNotBeOpened) {
  const std::filesystem::path nowhere = "/nonexistent-teamedit-folder";
  const struct {
    const char* line;
    bool hint;
  } cases[] = {
      {"Fatal error:action.mnu", true},
      {"Fatal error:action.mnuMemory problems !", true},  // EXIT's own complaint behind it
      {"Fatal error:Could not open Team.cfg", true},
      {"Fatal error:action.mnu: entry 41 is empty", false},
      {"Fatal error:Could not create Team.cfg", false},
      {"action.mnu", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(host::end_hint(c.line, nowhere).has_value(), c.hint);
  }
}

}  // namespace
