// The command line as scripts see it: exit statuses and what reaches
// standard output, for the cases a user meets first.  None of them may
// touch the Team.cfg in the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/run_teamedit.h"

namespace {

TEST(CommandLine, ExitStatusAndOutput) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* output;  // exact, or nullptr for "anything"
  } cases[] = {
      // No archive: the fatal error in text mode; the line is ended for the shell's prompt.
      {{"--video=headless"}, 1, "Fatal error:action.mnu\n"},
      {{"--video=headless", "--keys={F2}{Esc}", "x"}, 1, "Fatal error:action.mnu\n"},
      {{"--no-such-option"}, 2, ""},
      {{"--video=teletype"}, 2, ""},
      {{"--keys={Nope}"}, 2, ""},
      {{"--keys={Click:160,200}"}, 2, ""},  // off the 320 x 200 picture
      {{"--mouse=serial"}, 2, ""},
      {{"--help"}, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    TempDir dir;
    std::ofstream(dir / "Team.cfg") << "not ours";
    const RunResult r = run_teamedit(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    if (c.output) {
      EXPECT_EQ(r.output, c.output);
    }
    const std::vector<std::uint8_t> bytes = read_bytes(dir / "Team.cfg");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "not ours");
  }
}

// A screenshot that cannot be kept (no such folder, not a regular file,
// no frame to take yet) is said, and the run, which happened, ends with
// status 1; one that is written leaves the status as it was.
TEST(CommandLine, AScreenshotThatCannotBeWrittenIsStatus1) {
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--keys={Esc}", "--screenshot=shot.png"}, 0},
      {{"--keys={Shot:shot.png}{Esc}"}, 0},
      {{"--keys={Esc}", "--screenshot=no/such/folder.png"}, 1},
      {{"--keys={Shot:no/such/folder.png}{Esc}"}, 1},
      {{"--keys={Esc}", "--screenshot=fifo"}, 1},
      {{"--keys={Shot:fifo}{Esc}"}, 1},
      {{"--keys={Shot:shot.png}{Shot:no/such/folder.png}{Esc}", "--screenshot=last.png"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    TempDir dir;
    dir.add_archive();
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::vector<std::string> args = {"--video=headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("xy");
    const RunResult r = run_teamedit(dir.path(), args);
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_EQ(r.errors.find("cannot write the screenshot") != std::string::npos, c.status == 1) << r.errors;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
  }
}

}  // namespace
