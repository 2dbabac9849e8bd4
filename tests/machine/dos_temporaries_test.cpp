// The files 5Ah makes: their owner's alone until 56h gives them their
// target's mode, whatever the umask; and the leftovers of a run cut off,
// which the next cold start removes while it leaves everything else alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "support/pc_fixture.h"

namespace {

namespace dos = machine::dos;
namespace mem = machine::memory;
namespace fs = std::filesystem;

class DosTemporaries : public PcTest {
 protected:
  // A new temporary in the start folder: its name.
  std::string make_temporary() {
    const mem::farptr path = mem::make_far(0x7000, 0);
    mem::write8(path, 0);
    std::uint16_t h = 0;
    EXPECT_TRUE(dos::create_temporary(path, 0, h));
    EXPECT_TRUE(dos::close(h));
    char name[16] = {};
    mem::copy_out(path, name, 9);
    return name;
  }
  mode_t mode_of(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::lstat(file(name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  }
  std::set<std::string> entries(const fs::path& in) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(in)) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(DosTemporaries, ATemporaryIsItsOwnersAloneUntilItTakesATargetsPlace) {
  for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    const mode_t old = ::umask(mask);
    cold_start();
    const std::string a = make_temporary();
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(a.substr(0, 2), "~T");
    EXPECT_EQ(mode_of(a), 0600u);
    // Over an existing file: that file's mode, given before the rename.
    write_file("OLD.CFG", {1, 2, 3});
    ::chmod(file("OLD.CFG").c_str(), 0640);
    EXPECT_TRUE(dos::rename(str(a), str("OLD.CFG")));
    EXPECT_EQ(mode_of("OLD.CFG"), 0640u);
    // To a new name: the mode a created file gets.
    const std::string b = make_temporary();
    EXPECT_EQ(mode_of(b), 0600u);
    EXPECT_TRUE(dos::rename(str(b), str("NEW.CFG")));
    EXPECT_EQ(mode_of("NEW.CFG"), 0666u & ~mask);
    ::umask(old);
    fs::remove(file("OLD.CFG"));
    fs::remove(file("NEW.CFG"));
  }
}

TEST_F(DosTemporaries, TheColdStartRemovesLeftoversOfACutOffRunAndNothingElse) {
  const fs::path outside = dir_.string() + "-outside";
  fs::create_directory(outside);
  std::ofstream(outside / "notes.txt") << "outside";
  write_file("Team.cfg", std::vector<std::uint8_t>(736, 7));
  const std::vector<std::uint8_t> left(100, 9);
  for (const char* stale : {"~T00002A", "~T000000", "~TFFFFFF"}) write_file(stale, left);
  const std::set<std::string> kept = {
      "~t00002b", "~T00002", "~T00002AB", "~T00002G", "00000000", "~T00002A.TMP",  // other names
      "~T000010",  // a link to Team.cfg
      "~T000011",  // a second name of a file outside
      "~T000012",  // a directory
      "~T000013",  // a named pipe
      "~T000014",  // a leftover that a living run still holds
      "SUB", "Team.cfg",
  };
  for (const char* other : {"~t00002b", "~T00002", "~T00002AB", "~T00002G", "00000000", "~T00002A.TMP"})
    write_file(other, left);
  fs::create_symlink("Team.cfg", file("~T000010"));
  fs::create_hard_link(outside / "notes.txt", file("~T000011"));
  fs::create_directory(file("~T000012"));
  ASSERT_EQ(::mkfifo(file("~T000013").c_str(), 0600), 0);
  write_file("~T000014", left);
  const int held = ::open(file("~T000014").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  fs::create_directory(file("SUB"));
  write_file("SUB/~T000015", left);  // only the start folder is swept

  cold_start();
  EXPECT_EQ(entries(dir_), kept);
  EXPECT_EQ(entries(file("SUB")), std::set<std::string>{"~T000015"});
  EXPECT_EQ(read_file("Team.cfg"), std::vector<std::uint8_t>(736, 7));
  std::ifstream notes(outside / "notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "outside");
  ::close(held);
  fs::remove_all(outside);
}

}  // namespace
