// The team table and Team.cfg: the built-in data, the file's byte layout,
// loading short and long files, and a save that never damages the old file.
#include <sys/stat.h>

#include <cstring>
#include <numeric>
#include <set>

#include "support/machine_fixture.h"

namespace {

using namespace prog;
using prog::uint;  // not the host's
namespace dos = machine::dos;
namespace fs = std::filesystem;

std::string cstr(FARP p) { return reinterpret_cast<const char*>(HOSTPTR(p)); }

class TeamCfg : public MachineTest {
 protected:
  TeamCfg() { echo_ = &console_; }
  // What SAVESKILLS should write for the table as it stands.
  static std::vector<std::uint8_t> expected_file() {
    std::vector<std::uint8_t> b;
    for (const TEAM& t : TEAMS) {
      b.insert(b.end(), t.name, t.name + 40);
      b.insert(b.end(), t.skills, t.skills + 6);
    }
    return b;
  }
  static std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13);
    return b;
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(TeamCfg, TheBuiltInTable) {
  const struct {
    const char* name;
    const char* skills;
    sint x, y;
    schar second, shirt;
  } teams[16] = {
      {"England", "442233", 8, 38, 2, 0},        {"Portugal", "333333", 60, 38, 13, 0},
      {"Schweiz", "543132", 112, 38, 0, 1},      {"D\x84nemark", "244332", 164, 38, 4, 1},
      {"Deutschland", "433152", 217, 38, 10, 5}, {"Spanien", "433422", 271, 38, 7, 5},
      {"Schottland", "422442", 8, 67, 12, 5},    {"Russland", "431235", 60, 67, 1, 3},
      {"Kroatien", "134334", 112, 67, 15, 3},    {"Bulgarien", "245331", 164, 67, 9, 2},
      {"Frankreich", "314532", 217, 67, 5, 6},   {"Holland", "233244", 271, 67, 6, 6},
      {"Tschechien", "434232", 8, 97, 14, 4},    {"T\x81rkei", "453213", 60, 97, 8, 6},
      {"Rum\x84nien", "324441", 217, 97, 3, 0},  {"Italien", "242424", 271, 97, 11, 0},
  };
  std::set<int> seconds;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const TEAM& t = TEAMS[i];
    char name[40] = {};
    std::strcpy(name, teams[i].name);
    EXPECT_EQ(std::memcmp(t.name, name, 40), 0);  // zeros to the end of the field
    EXPECT_EQ(std::string(t.skills, 6), teams[i].skills);
    EXPECT_EQ(std::accumulate(t.skills, t.skills + 6, 0) - 6 * '0', 18);
    EXPECT_EQ(t.x, teams[i].x);
    EXPECT_EQ(t.y, teams[i].y);
    EXPECT_EQ(t.second, teams[i].second);
    EXPECT_EQ(t.shirt, teams[i].shirt);
    EXPECT_EQ(t.flag, 0u);
    seconds.insert(t.second);
  }
  EXPECT_EQ(seconds.size(), 16u);
  const schar grid[3][6] = {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}, {12, 13, -1, -1, 14, 15}};
  EXPECT_EQ(std::memcmp(TEAMS1, grid, sizeof grid), 0);
  const char* labels[6] = {"Geschwindigkeit", "St\x84rke", "Dribblest\x84rke", "Zweikampfst\x84rke",
                           "Schu\xE1st\x84rke", "Kopfballst\x84rke"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cstr(GESCHWIND[i]), labels[i]);
  EXPECT_EQ(cstr(SAVETEXT), "_Speichern");
  EXPECT_EQ(cstr(QUITTEXT), "_Beenden");
}

TEST_F(TeamCfg, SaveWritesSixteenRecordsOfNameAndRatings) {
  SAVESKILLS(LIT("Team.cfg"));
  const auto b = read_file("Team.cfg");
  ASSERT_EQ(b.size(), 736u);
  std::vector<std::uint8_t> first(40, 0);
  std::memcpy(first.data(), "England", 7);
  first.insert(first.end(), {'4', '4', '2', '2', '3', '3'});
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 46), first);
  EXPECT_EQ(b, expected_file());
  SAVESKILLS(LIT("Team.cfg"));
  EXPECT_EQ(read_file("Team.cfg"), b);
  EXPECT_EQ(files(), std::set<std::string>{"Team.cfg"});
  EXPECT_EQ(console(), "");
}

TEST_F(TeamCfg, SaveAndLoadRestoreAllFortyBytesOfEveryName) {
  for (int i = 0; i < 16; ++i) {
    TEAM& t = TEAMS[i];
    for (int k = 0; k < 40; ++k) t.name[k] = static_cast<char>(k * 5 + i);  // bytes after the zero too
    t.name[3] = 0;
    std::memcpy(t.skills, "615123", 6);
  }
  const auto saved = expected_file();
  SAVESKILLS(LIT("Team.cfg"));
  LOADIMAGE(DSREG);
  TEAMS[4].flag = 0x12340000;
  LOADSKILLS(LIT("team.CFG"));
  EXPECT_EQ(expected_file(), saved);
  EXPECT_EQ(TEAMS[4].flag, 0x12340000u);
  EXPECT_EQ(TEAMS[4].x, 217);
  EXPECT_EQ(TEAMS[4].second, 10);
}

TEST_F(TeamCfg, LoadTakesWhatTheFileHasAndNoMore) {
  const struct {
    const char* what;
    std::size_t size;
  } cases[] = {{"empty", 0}, {"cut inside a name", 46 * 3 + 20}, {"cut inside ratings", 46 * 5 + 43},
               {"exact", 736}, {"longer", 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LOADIMAGE(DSREG);
    const auto builtin = expected_file();
    const auto bytes = pattern(c.size, 0x41);
    write_file("Team.cfg", bytes);
    LOADSKILLS(LIT("Team.cfg"));
    auto want = builtin;
    std::copy_n(bytes.begin(), std::min<std::size_t>(c.size, 736), want.begin());
    EXPECT_EQ(expected_file(), want);
  }
  EXPECT_EQ(OPENFILE(LIT("Team.cfg"), 0), 5);  // each load closed its file
}

TEST_F(TeamCfg, LoadWithoutTheFileIsFatal) {
  EXPECT_EQ(exit_code([] { LOADSKILLS(LIT("Team.cfg")); }), 1);
  EXPECT_EQ(console(), "Fatal error:Could not open Team.cfg");
}

TEST_F(TeamCfg, SaveReplacesTheFileUnderItsOwnName) {
  write_file("TEAM.CFG", pattern(736, 1));
  SAVESKILLS(LIT("Team.cfg"));
  EXPECT_EQ(files(), std::set<std::string>{"TEAM.CFG"});
  EXPECT_EQ(read_file("TEAM.CFG"), expected_file());
}

// What lies in the folder under the names a save might take (a new file
// left behind by an earlier save cut off, a read-only file, a directory, a
// link to a file outside, a dangling link, a hard link to a file outside) is
// neither written, followed nor in the way: Team.cfg gets the table, the
// entries stay as they were, nothing outside changes, no temporary stays.
TEST_F(TeamCfg, EntriesInTheWayOfTheNewFileAreLeftAlone) {
  const fs::path outside = dir_.string() + "-outside";
  struct Entry {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Entry entries[] = {
      {"stale new file", [&](const fs::path& p) { write_file(p.filename().string(), pattern(2000, 9)); }},
      {"read-only file", [&](const fs::path& p) {
         write_file(p.filename().string(), pattern(10, 1));
         fs::permissions(p, fs::perms::owner_read);
       }},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"link to a file outside", [&](const fs::path& p) { fs::create_symlink(outside / "victim", p); }},
      {"dangling link outside", [&](const fs::path& p) { fs::create_symlink(outside / "nothing", p); }},
      {"hard link to a file outside", [&](const fs::path& p) { fs::create_hard_link(outside / "victim", p); }},
  };
  for (const Entry& e : entries) {
    for (const char* name : {"TEAMCFG.$$$", "~T000000", "~T000001"}) {
      SCOPED_TRACE(std::string(e.what) + " as " + name);
      TearDown();
      SetUp();
      fs::remove_all(outside);
      fs::create_directory(outside);
      std::ofstream(outside / "victim", std::ios::binary) << "outside";
      write_file("Team.cfg", pattern(736, 3));
      e.plant(file(name));
      TEAMS[5].skills[0] = '6';
      EXPECT_EQ(SAVESKILLS(LIT("Team.cfg")), 1);
      EXPECT_EQ(read_file("Team.cfg"), expected_file());
      EXPECT_EQ(files(), (std::set<std::string>{"Team.cfg", name}));
      std::ifstream victim(outside / "victim", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "outside");
      EXPECT_FALSE(fs::exists(outside / "nothing"));
      EXPECT_EQ(console(), "");
    }
  }
  fs::remove_all(outside);
}

// The new file takes the old one's place with its permissions.
TEST_F(TeamCfg, TheSavedFileKeepsTheOldOnesPermissions) {
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                               fs::perms::owner_all | fs::perms::others_read}) {
    write_file("Team.cfg", pattern(736, 3));
    fs::permissions(file("Team.cfg"), mode);
    EXPECT_EQ(SAVESKILLS(LIT("Team.cfg")), 1);
    EXPECT_EQ(fs::status(file("Team.cfg")).permissions(), mode);
    EXPECT_EQ(read_file("Team.cfg"), expected_file());
  }
}

// While the save writes it, the new file is the owner's alone, whatever the
// umask and however open the old file is: caught here by a save whose
// rename and clean-up both fail, so that the new file stays as it stood.
TEST_F(TeamCfg, TheNewFileIsTheOwnersAloneUntilItTakesTheOldOnesPlace) {
  for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE(mask);
    const mode_t old = ::umask(mask);
    write_file("Team.cfg", pattern(736, 3));
    fs::permissions(file("Team.cfg"), fs::perms::all);
    machine::dos::inject_failure(0x56, 1, machine::dos::kAccessDenied);
    machine::dos::inject_failure(0x41, 1, machine::dos::kAccessDenied);
    EXPECT_EQ(SAVESKILLS(LIT("Team.cfg")), 0);
    ::umask(old);
    int temporaries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename() == "Team.cfg") continue;
      ++temporaries;
      EXPECT_EQ(fs::symlink_status(e.path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
      fs::remove(e.path());
    }
    EXPECT_EQ(temporaries, 1);
    EXPECT_EQ(read_file("Team.cfg"), pattern(736, 3));
  }
}

// Whatever goes wrong, the old file stays exactly as it was, the new one is
// gone, the table is as it was edited, and SAVESKILLS says so; it prints
// nothing and ends nothing (the editor shows the message).
TEST_F(TeamCfg, AFailedSaveLeavesTheOldFileIntact) {
  struct Fault {
    const char* what;
    std::uint8_t function;  // 0: Team.cfg is read-only instead
    int nth;
    std::uint16_t error;
  };
  const Fault faults[] = {
      {"read-only Team.cfg", 0, 0, 0},
      {"create", 0x5A, 1, dos::kAccessDenied},
      {"first write", 0x40, 1, dos::kAccessDenied},
      {"a ratings write", 0x40, 2, dos::kAccessDenied},
      {"last write", 0x40, 32, dos::kAccessDenied},
      {"disk full in the middle", 0x40, 17, 0},
      {"disk full at the last write", 0x40, 32, 0},
      {"flush", 0x68, 1, dos::kAccessDenied},
      {"close", 0x3E, 1, dos::kAccessDenied},
      {"rename", 0x56, 1, dos::kAccessDenied},
  };
  for (bool old_exists : {true, false}) {
    for (const Fault& f : faults) {
      if (!old_exists && f.function == 0) continue;
      SCOPED_TRACE(std::string(f.what) + (old_exists ? "" : ", no old file"));
      TearDown();
      SetUp();
      console_.str("");
      const auto old = pattern(736, 7);
      if (old_exists) write_file("Team.cfg", old);
      if (f.function == 0) {
        fs::permissions(file("Team.cfg"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
      } else {
        dos::inject_failure(f.function, f.nth, f.error);
      }
      TEAMS[0].skills[0] = '5';
      EXPECT_EQ(SAVESKILLS(LIT("Team.cfg")), 0);
      EXPECT_EQ(console(), "");
      EXPECT_EQ(TEAMS[0].skills[0], '5');
      if (old_exists) {
        EXPECT_EQ(read_file("Team.cfg"), old);
        EXPECT_EQ(files(), std::set<std::string>{"Team.cfg"});
      } else {
        EXPECT_TRUE(files().empty());
      }
    }
  }
}

TEST_F(TeamCfg, TheNewFileIsWrittenBesideTheOldOne) {
  fs::create_directory(file("SUB"));
  // With the rename and the clean-up both failing, the new file stays where it was written.
  dos::inject_failure(0x56, 1, dos::kAccessDenied);
  dos::inject_failure(0x41, 1, dos::kAccessDenied);
  EXPECT_EQ(SAVESKILLS(LIT("sub\\Team.cfg")), 0);
  EXPECT_EQ(files(), std::set<std::string>{"SUB"});
  ASSERT_EQ(std::distance(fs::directory_iterator(file("SUB")), fs::directory_iterator()), 1);
  EXPECT_EQ(read_file("SUB/" + fs::directory_iterator(file("SUB"))->path().filename().string()), expected_file());
}

}  // namespace
