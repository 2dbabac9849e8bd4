// The folder the editor works on: --folder, the installed archive in a
// folder that has none, the desktop entry's own folder made on first use,
// no display and no keys, and the word on a Team.cfg of another size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/run_teamedit.h"

namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& p) {
  const std::vector<std::uint8_t> b = read_bytes(p);
  return {b.begin(), b.end()};
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The editor as installed under a prefix: bin/teamedit and share/teamedit/action.mnu.
struct Installed {
  TempDir prefix;
  fs::path binary = prefix / "bin" / "teamedit";
  fs::path tour = prefix / "bin" / "teamedit-tour";
  fs::path archive = prefix / "share" / "teamedit" / "action.mnu";
  Installed() {
    fs::create_directories(binary.parent_path());
    fs::create_directories(archive.parent_path());
    for (const auto& [from, to] : {std::pair{TEAMEDIT_BINARY, binary}, std::pair{TOUR_BINARY, tour}}) {
      std::error_code ec;
      fs::create_hard_link(from, to, ec);
      if (ec) fs::copy_file(from, to);
    }
    fs::copy_file(TEAMEDIT_ARCHIVE, archive);
  }
  RunResult run(const fs::path& dir, const std::vector<std::string>& args) const {
    return run_binary(binary.c_str(), dir, args);
  }
  // With the environment changed first: `env` takes NAME=VALUE and -u NAME.
  RunResult run_with(const std::vector<std::string>& env, const fs::path& dir, std::vector<std::string> args) const {
    std::vector<std::string> all = env;
    all.push_back(binary.string());
    all.insert(all.end(), args.begin(), args.end());
    return run_binary("/usr/bin/env", dir, all);
  }
};

// What the editor saves with its built-in teams: `teamedit xy` and F2.
std::string built_in_team_cfg() {
  TempDir dir;
  dir.add_archive();
  EXPECT_EQ(run_teamedit(dir.path(), {"--video=headless", "--keys={F2}{Esc}", "xy"}).status, 0);
  return text_of(dir / "Team.cfg");
}

TEST(StartFolder, FolderIsDriveCAndRelativePathsStayTheUsers) {
  TempDir cwd, game;
  game.add_archive();
  const RunResult r = run_teamedit(cwd.path(), {"--video=headless", "--folder=" + game.path().string(),
                                                "--keys={F2}{Esc}", "--screenshot=shot.png", "xy"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(text_of(game / "Team.cfg"), built_in_team_cfg());
  EXPECT_EQ(entries(cwd.path()), std::vector<std::string>{"shot.png"});
  EXPECT_EQ(entries(game.path()), (std::vector<std::string>{"Team.cfg", "action.mnu"}));

  // A folder that is not there, or not a folder, is a usage error; nothing runs.
  for (const std::string& bad : {(cwd / "nowhere").string(), (cwd / "shot.png").string()}) {
    const RunResult e = run_teamedit(cwd.path(), {"--video=headless", "--keys={F2}", "--folder=" + bad, "xy"});
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.errors.find("--folder=" + bad), std::string::npos) << e.errors;
    EXPECT_EQ(e.output, "");
  }
  EXPECT_EQ(run_teamedit(cwd.path(), {"--folder=.", "--desktop"}).status, 2);
}

TEST(StartFolder, TheInstalledArchiveServesAFolderWithoutOneAndIsNeverWritten) {
  const Installed installed;
  const std::string archive = text_of(installed.archive);
  TempDir game;
  // Enter, Right, F2: the first team's first rating up, saved.
  const RunResult r = installed.run(game.path(), {"--video=headless", "--keys={Enter}{Right}{F2}{Esc}", "xy"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "");
  std::string expected = built_in_team_cfg();
  expected[40] = static_cast<char>(expected[40] + 1);  // England's speed, 4 -> 5
  expected[41] = static_cast<char>(expected[41] - 1);  // and strength, 4 -> 3, gives the point
  EXPECT_EQ(text_of(game / "Team.cfg"), expected);
  EXPECT_EQ(entries(game.path()), std::vector<std::string>{"Team.cfg"});
  EXPECT_EQ(text_of(installed.archive), archive);

  // The folder's own archive comes first: a damaged one is the program's fatal error.
  std::ofstream(game / "ACTION.MNU") << "not an archive";
  EXPECT_EQ(installed.run(game.path(), {"--video=headless", "--keys={Esc}", "xy"}).status, 1);
  // The build tree has no installed archive: there the folder's is the only one.
  TempDir empty;
  EXPECT_EQ(run_teamedit(empty.path(), {"--video=headless", "--keys={Esc}", "xy"}).output, "Fatal error:action.mnu\n");
}

TEST(StartFolder, TheToursFileListShowsTheInstalledArchiveAsAnyFile) {
  const Installed installed;
  TempDir without, with;
  with.add_archive();
  // The same dates for the same files, so that the two lists can be alike.
  const fs::file_time_type when = fs::last_write_time(installed.archive);
  for (const TempDir* d : {&without, &with}) {
    std::ofstream(*d / "Team.cfg") << std::string(736, '3');
    fs::last_write_time(*d / "Team.cfg", when);
  }
  fs::last_write_time(with / "action.mnu", when);
  for (const TempDir* d : {&without, &with}) {
    const RunResult r =
        run_binary(installed.tour.c_str(), d->path(), {"--video=headless", "--keys= d{Shot:files.png}{Esc}{Esc}"});
    EXPECT_EQ(r.status, 0) << r.errors;
  }
  const std::vector<std::uint8_t> listed = read_bytes(without / "files.png");
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(listed, read_bytes(with / "files.png"));
}

TEST(StartFolder, TheDesktopFolderIsMadeOnFirstUseWithTheBuiltInTeams) {
  const Installed installed;
  TempDir home;
  const struct {
    const char* what;
    std::vector<std::string> env;
    fs::path folder;
  } cases[] = {
      {"XDG_DATA_HOME", {"XDG_DATA_HOME=" + (home / "data").string(), "HOME=" + (home / "h1").string()},
       home / "data" / "teamedit"},
      {"no XDG_DATA_HOME", {"-u", "XDG_DATA_HOME", "HOME=" + (home / "h2").string()},
       home / "h2" / ".local" / "share" / "teamedit"},
      {"a relative XDG_DATA_HOME counts for nothing", {"XDG_DATA_HOME=data", "HOME=" + (home / "h3").string()},
       home / "h3" / ".local" / "share" / "teamedit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir cwd;
    RunResult r = installed.run_with(c.env, cwd.path(), {"--desktop", "--video=headless", "--keys={Esc}"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(text_of(c.folder / "Team.cfg"), built_in_team_cfg());
    EXPECT_EQ(entries(c.folder), std::vector<std::string>{"Team.cfg"});
    EXPECT_EQ(fs::status(c.folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(entries(cwd.path()).empty());
    // Later runs edit what the first one made.
    r = installed.run_with(c.env, cwd.path(), {"--desktop", "--video=headless", "--keys={Enter}{Right}{F2}{Esc}"});
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string edited = text_of(c.folder / "Team.cfg");
    EXPECT_NE(edited, built_in_team_cfg());
    r = installed.run_with(c.env, cwd.path(), {"--desktop", "--video=headless", "--keys={Esc}"});
    EXPECT_EQ(text_of(c.folder / "Team.cfg"), edited);
  }
}

TEST(StartFolder, NoDisplayAndNoKeysIsAUsageError) {
  TempDir dir;
  dir.add_archive();
  const std::vector<std::string> no_display = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", TEAMEDIT_BINARY};
  auto run = [&](std::vector<std::string> args) {
    std::vector<std::string> all = no_display;
    all.insert(all.end(), args.begin(), args.end());
    return run_binary("/usr/bin/env", dir.path(), all);
  };
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"xy"}, {"--screenshot=a.png"}}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_NE(r.errors.find("teamedit: no display was found"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("--video=headless"), std::string::npos) << r.errors;
  }
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"action.mnu"});
  // Keys to type, or headless asked for, and it runs.
  EXPECT_EQ(run({"--keys={F2}{Esc}", "xy"}).status, 0);
  EXPECT_EQ(run({"--video=headless", "xy"}).status, 0);
}

TEST(StartFolder, ATeamCfgOfAnotherSizeIsNamedBeforeTheRun) {
  const struct {
    std::size_t size;
    std::vector<std::string> args;
    const char* note;  // after "teamedit: FOLDER/Team.cfg is SIZE bytes long, not 736: "; nullptr for none
  } cases[] = {
      {700, {}, "the editor takes the built-in teams' bytes from byte 700 on, and a save writes 736 bytes\n"},
      {0, {}, "the editor takes the built-in teams' bytes from byte 0 on, and a save writes 736 bytes\n"},
      {737, {}, "the editor reads its first 736 bytes only, and a save writes 736 bytes\n"},
      {736, {}, nullptr},
      {700, {"xy"}, nullptr},  // the built-in teams: Team.cfg is not read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TempDir dir;
    dir.add_archive();
    std::ofstream(dir / "team.CFG") << std::string(c.size, '3');
    std::vector<std::string> args = {"--video=headless", "--keys={Esc}"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run_teamedit(dir.path(), args);
    EXPECT_EQ(r.status, 0);
    if (c.note) {
      EXPECT_EQ(r.errors, "teamedit: " + (dir / "team.CFG").string() + " is " + std::to_string(c.size) +
                              " bytes long, not 736: " + c.note);
    } else {
      EXPECT_EQ(r.errors, "");
    }
    EXPECT_EQ(read_bytes(dir / "team.CFG").size(), c.size);  // read, never changed
  }
}

}  // namespace
