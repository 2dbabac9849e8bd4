// The host's hint after a fatal error about a file of the start folder: one
// line on standard error, after the console's line has ended; standard
// output holds the program's own text exactly as before.
#include <gtest/gtest.h>

#include <functional>

#include "support/run_teamedit.h"

namespace {

namespace fs = std::filesystem;

struct HintCase {
  const char* what;
  std::function<void(const TempDir&)> setup;
  std::vector<std::string> args;
  int status;
  const char* output;  // standard output, exactly
  // Standard error, exactly; "@" stands for the start folder.
  const char* errors;
};

std::string with_folder(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
  return text;
}

const char* const kNoArchive =
    "teamedit: action.mnu was not found in @; the build makes it as build/action.mnu, and scripts/run copies "
    "it into play/\n";
const char* const kNoTeamCfg =
    "teamedit: Team.cfg was not found in @; make one with `teamedit xy` and F2 (it saves the built-in teams) "
    "or with `teamcfg init`\n";

TEST(EndHint, SaysWhatToDoAboutTheFileThatCouldNotBeOpened) {
  const auto archive = [](const TempDir& d) { d.add_archive(); };
  const HintCase cases[] = {
      {"no archive", [](const TempDir&) {}, {"--video=headless"}, 1, "Fatal error:action.mnu\n", kNoArchive},
      {"no archive, built-in teams", [](const TempDir&) {}, {"--video=headless", "--keys={Esc}", "xy"}, 1,
       "Fatal error:action.mnu\n", kNoArchive},
      {"the archive is a folder", [](const TempDir& d) { fs::create_directory(d / "action.mnu"); },
       {"--video=headless"}, 1, "Fatal error:action.mnu\n",
       "teamedit: action.mnu in @ is not a regular file; put the archive the build makes (build/action.mnu) in "
       "its place\n"},
      {"no Team.cfg", archive, {"--video=headless"}, 1, "Fatal error:Could not open Team.cfg\n", kNoTeamCfg},
      {"Team.cfg is a folder",
       [](const TempDir& d) {
         d.add_archive();
         fs::create_directory(d / "Team.cfg");
       },
       {"--video=headless", "x"}, 1, "Fatal error:Could not open Team.cfg\n",
       "teamedit: Team.cfg in @ is not a regular file; move it away and make one with `teamedit xy` and F2 (it "
       "saves the built-in teams) or with `teamcfg init`\n"},
      // DOS takes a name that differs in case only.
      {"TEAM.CFG is a folder",
       [](const TempDir& d) {
         d.add_archive();
         fs::create_directory(d / "TEAM.CFG");
       },
       {"--video=headless"}, 1, "Fatal error:Could not open Team.cfg\n",
       "teamedit: Team.cfg in @ is not a regular file; move it away and make one with `teamedit xy` and F2 (it "
       "saves the built-in teams) or with `teamcfg init`\n"},
      // A file that is there and still cannot be opened: DOS refuses a link out of the start folder.
      {"Team.cfg leads out of the folder",
       [](const TempDir& d) {
         d.add_archive();
         fs::create_symlink(TEAMEDIT_ARCHIVE, d / "Team.cfg");
       },
       {"--video=headless"}, 1, "Fatal error:Could not open Team.cfg\n",
       "teamedit: Team.cfg in @ could not be read; check its permissions\n"},
      // Other ends need no hint.
      {"a normal end", archive, {"--video=headless", "--keys={Esc}", "xy"}, 0, "", ""},
      {"a Team.cfg that cannot be replaced",
       [](const TempDir& d) {
         d.add_archive();
         const fs::path cfg = d / "Team.cfg";
         std::ofstream(cfg) << std::string(736, '3');
         fs::permissions(cfg, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       {"--video=headless", "--keys={F2}"}, 1, "Could not create Team.cfg\r\n", ""},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.setup(dir);
    const RunResult r = run_teamedit(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.errors, with_folder(c.errors, fs::canonical(dir.path()).string()));
  }
}

// Both streams on one terminal: the program's line has ended before the hint begins.
TEST(EndHint, FollowsTheEndedConsoleLine) {
  TempDir dir;
  const RunResult r = run_teamedit(dir.path(), {"--video=headless"}, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Fatal error:action.mnu\n" + with_folder(kNoArchive, fs::canonical(dir.path()).string()));
}

}  // namespace
