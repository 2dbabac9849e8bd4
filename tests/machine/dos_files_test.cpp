// DOS file services over host files: handles, open modes, DOS names found
// case-insensitively, the read-only attribute, and injected failures.  How
// names stay inside the start folder: dos_paths_test.cpp.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/pc_fixture.h"

namespace {

namespace dos = machine::dos;
namespace mem = machine::memory;
namespace fs = std::filesystem;

class DosFiles : public PcTest {
 protected:
  DosFiles() { echo_ = &console_; }
  std::uint16_t open(const std::string& name, std::uint8_t mode) {
    std::uint16_t h = 0;
    EXPECT_TRUE(dos::open(str(name), mode, h)) << name;
    return h;
  }
  std::uint16_t create(const std::string& name) {
    std::uint16_t h = 0;
    EXPECT_TRUE(dos::create(str(name), 0, h)) << name;
    return h;
  }
  std::uint16_t put(std::uint16_t h, const std::string& bytes) {
    std::uint16_t done = 0;
    EXPECT_TRUE(dos::write(h, str(bytes), static_cast<std::uint16_t>(bytes.size()), done));
    return done;
  }
  std::string get(std::uint16_t h, std::uint16_t n) {
    const mem::farptr buf = mem::make_far(0x9000, 0);
    std::uint16_t done = 0;
    EXPECT_TRUE(dos::read(h, buf, n, done));
    std::string out(done, '\0');
    mem::copy_out(buf, out.data(), done);
    return out;
  }
  std::string text(const std::string& name) {
    const auto b = read_file(name);
    return {b.begin(), b.end()};
  }
  void make_read_only(const std::string& name) {
    fs::permissions(file(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
};

TEST_F(DosFiles, CreateWriteSeekReadClose) {
  const auto h = create("DATA.BIN");
  EXPECT_GE(h, 5);  // 0..4 are the standard devices
  EXPECT_EQ(put(h, "hello world"), 11);
  std::uint32_t pos = 0;
  ASSERT_TRUE(dos::seek(h, 6, 0, pos));
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(get(h, 100), "world");  // fewer bytes than asked: the rest of the file
  EXPECT_EQ(get(h, 100), "");       // at the end: none
  ASSERT_TRUE(dos::seek(h, -5, 2, pos));
  EXPECT_EQ(pos, 6u);
  ASSERT_TRUE(dos::seek(h, 0, 1, pos));
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(dos::seek(h, 0, 3, pos).error, dos::kInvalidFunction);
  // From the start the offset is unsigned: FFFFFFFFh is past the end, and
  // a read there gives nothing (a program that compares the position it
  // asked for with the one it got must not read from where it stood).
  ASSERT_TRUE(dos::seek(h, -1, 0, pos));
  EXPECT_EQ(pos, 0xFFFFFFFFu);
  EXPECT_EQ(get(h, 100), "");
  ASSERT_TRUE(dos::seek(h, 0, 0, pos));
  EXPECT_EQ(dos::seek(h, -1, 1, pos).error, dos::kInvalidFunction);  // before the start
  EXPECT_TRUE(dos::close(h));
  EXPECT_EQ(dos::close(h).error, dos::kInvalidHandle);
  EXPECT_EQ(text("DATA.BIN"), "hello world");
}

TEST_F(DosFiles, CreateEmptiesAnExistingFileAndAZeroWriteCutsAtThePosition) {
  write_file("OLD.TXT", {'a', 'b', 'c', 'd', 'e'});
  auto h = create("OLD.TXT");
  EXPECT_EQ(get(h, 10), "");
  put(h, "12345");
  std::uint32_t pos = 0;
  dos::seek(h, 2, 0, pos);
  EXPECT_EQ(put(h, ""), 0);
  dos::close(h);
  EXPECT_EQ(text("OLD.TXT"), "12");
}

TEST_F(DosFiles, OpenModesGovernReadingAndWriting) {
  write_file("F", {'x', 'y'});
  std::uint16_t done = 0;
  const auto r = open("F", 0);
  EXPECT_EQ(dos::write(r, str("z"), 1, done).error, dos::kAccessDenied);
  EXPECT_EQ(get(r, 2), "xy");
  const auto w = open("F", 1);
  EXPECT_EQ(dos::read(w, mem::make_far(0x9000, 0), 1, done).error, dos::kAccessDenied);
  EXPECT_EQ(put(w, "a"), 1);
  const auto rw = open("F", 2);
  EXPECT_EQ(get(rw, 2), "ay");
  std::uint16_t h = 0;
  EXPECT_EQ(dos::open(str("F"), 3, h).error, dos::kInvalidAccessCode);
  EXPECT_EQ(dos::open(str("MISSING"), 0, h).error, dos::kFileNotFound);
}

TEST_F(DosFiles, TheHandleTableHoldsTwentyWithFiveForTheDevices) {
  write_file("F", {});
  for (int i = 0; i < 15; ++i) open("F", 0);
  std::uint16_t h = 0;
  EXPECT_EQ(dos::open(str("F"), 0, h).error, dos::kTooManyOpenFiles);
  EXPECT_EQ(dos::create(str("G"), 0, h).error, dos::kTooManyOpenFiles);
  dos::close(7);
  EXPECT_EQ(open("F", 0), 7);
}

TEST_F(DosFiles, StandardOutputGoesToTheConsole) {
  std::uint16_t done = 0;
  ASSERT_TRUE(dos::write(1, str("to screen"), 9, done));
  EXPECT_EQ(done, 9);
  EXPECT_EQ(console(), "to screen");
  EXPECT_TRUE(dos::close(1));  // the devices stay; no file ever gets their handles
  write_file("F", {});
  EXPECT_EQ(open("F", 0), 5);
}

TEST_F(DosFiles, NamesAreFoundWhateverTheirCase) {
  write_file("TEAM.CFG", {'1'});
  fs::create_directory(file("Sub"));
  std::ofstream(file("Sub") / "Inner.Dat") << "in";
  EXPECT_EQ(get(open("Team.cfg", 0), 5), "1");
  EXPECT_EQ(get(open("sub\\INNER.DAT", 0), 5), "in");
  EXPECT_EQ(get(open("SUB/inner.dat", 0), 5), "in");
  EXPECT_EQ(get(open(".\\team.cfg", 0), 5), "1");
  // Creating over it keeps the one file and its name; a new file is named as written.
  dos::close(create("team.Cfg"));
  dos::close(create("New.Txt"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"New.Txt", "Sub", "TEAM.CFG"}));
  EXPECT_EQ(fs::file_size(file("TEAM.CFG")), 0u);
}

TEST_F(DosFiles, AReadOnlyFileIsProtectedEvenFromRoot) {
  write_file("RO.TXT", {'k', 'e', 'e', 'p'});
  make_read_only("RO.TXT");
  write_file("OTHER", {'n'});
  std::uint16_t h = 0, attr = 0;
  EXPECT_EQ(dos::create(str("RO.TXT"), 0, h).error, dos::kAccessDenied);
  EXPECT_EQ(dos::open(str("ro.txt"), 1, h).error, dos::kAccessDenied);
  EXPECT_EQ(dos::open(str("RO.TXT"), 2, h).error, dos::kAccessDenied);
  EXPECT_EQ(dos::remove(str("RO.TXT")).error, dos::kAccessDenied);
  EXPECT_EQ(dos::rename(str("OTHER"), str("RO.TXT")).error, dos::kAccessDenied);
  EXPECT_EQ(get(open("RO.TXT", 0), 10), "keep");
  ASSERT_TRUE(dos::get_attributes(str("RO.TXT"), attr));
  EXPECT_EQ(attr, dos::kReadOnly);
  EXPECT_EQ(text("RO.TXT"), "keep");
  // The attribute is the host's write permission, both ways.
  ASSERT_TRUE(dos::set_attributes(str("RO.TXT"), 0));
  EXPECT_TRUE(fs::status(file("RO.TXT")).permissions() != fs::perms::none &&
              (fs::status(file("RO.TXT")).permissions() & fs::perms::owner_write) != fs::perms::none);
  ASSERT_TRUE(dos::get_attributes(str("RO.TXT"), attr));
  EXPECT_EQ(attr, 0);
  ASSERT_TRUE(dos::set_attributes(str("OTHER"), dos::kReadOnly));
  EXPECT_EQ((fs::status(file("OTHER")).permissions() & fs::perms::owner_write), fs::perms::none);
  EXPECT_EQ(dos::set_attributes(str("OTHER"), 0x10).error, dos::kAccessDenied);
  // Created read-only: the new file refuses writers, the creating handle still writes.
  ASSERT_TRUE(dos::create(str("NEWRO"), dos::kReadOnly, h));
  EXPECT_EQ(put(h, "ok"), 2);
  dos::close(h);
  EXPECT_EQ(text("NEWRO"), "ok");
  EXPECT_EQ(dos::open(str("NEWRO"), 1, h).error, dos::kAccessDenied);
}

TEST_F(DosFiles, RenameReplacesTheTargetInOneStep) {
  write_file("NEW.$$$", {'n', 'e', 'w'});
  write_file("TEAM.CFG", {'o', 'l', 'd'});
  ASSERT_TRUE(dos::rename(str("NEW.$$$"), str("Team.cfg")));
  EXPECT_FALSE(fs::exists(file("NEW.$$$")));
  EXPECT_EQ(text("TEAM.CFG"), "new");
  EXPECT_EQ(dos::rename(str("NEW.$$$"), str("X")).error, dos::kFileNotFound);
  ASSERT_TRUE(dos::rename(str("team.cfg"), str("Fresh.Name")));
  EXPECT_EQ(text("Fresh.Name"), "new");
}

TEST_F(DosFiles, DeleteAndCommit) {
  const auto h = create("GONE");
  put(h, "x");
  EXPECT_TRUE(dos::commit(h));
  EXPECT_EQ(dos::commit(19).error, dos::kInvalidHandle);
  dos::close(h);
  EXPECT_TRUE(dos::remove(str("gone")));
  EXPECT_FALSE(fs::exists(file("GONE")));
  EXPECT_EQ(dos::remove(str("GONE")).error, dos::kFileNotFound);
}

TEST_F(DosFiles, InjectedFailuresHitTheNthCallOnly) {
  const auto h = create("F");
  dos::inject_failure(0x40, 2, dos::kAccessDenied);
  dos::inject_failure(0x68, 1, dos::kAccessDenied);
  std::uint16_t done = 0;
  EXPECT_TRUE(dos::write(h, str("ab"), 2, done));
  EXPECT_EQ(dos::write(h, str("cd"), 2, done).error, dos::kAccessDenied);
  EXPECT_EQ(dos::commit(h).error, dos::kAccessDenied);
  EXPECT_TRUE(dos::commit(h));
  // A full disk: the write succeeds but takes only part of the bytes.
  dos::inject_failure(0x40, 1, 0);
  ASSERT_TRUE(dos::write(h, str("efgh"), 4, done));
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(dos::write(h, str("ij"), 2, done));
  dos::close(h);
  EXPECT_EQ(text("F"), "abefij");
  // Injections outlast a cold start, so that a whole run can be made to fail.
  dos::inject_failure(0x3D, 1, dos::kAccessDenied);
  dos::reset({.root = dir_, .echo = nullptr});
  std::uint16_t h2 = 0;
  EXPECT_EQ(dos::open(str("F"), 0, h2).error, dos::kAccessDenied);
  dos::inject_failure(0x3D, 1, dos::kAccessDenied);
  dos::clear_injected_failures();
  EXPECT_TRUE(dos::open(str("F"), 0, h2));
}

// A file the process may not write is read-only to DOS, whatever its mode
// says: it is reported so, not opened for writing, and not replaced.  As
// root every file is writable, so the check runs as another user then.
TEST_F(DosFiles, AFileThisProcessMayNotWriteIsReadOnly) {
  write_file("THEIRS", {1, 2, 3});
  const auto check = [this]() -> int {
    std::uint16_t attr = 0, h = 0;
    if (!dos::get_attributes(str("THEIRS"), attr) || !(attr & dos::kReadOnly)) return 1;
    if (dos::open(str("THEIRS"), 1, h).error != dos::kAccessDenied) return 2;
    if (dos::create(str("THEIRS"), 0, h).error != dos::kAccessDenied) return 3;
    if (!dos::create(str("MINE"), 0, h) || !dos::close(h)) return 4;
    if (dos::rename(str("MINE"), str("THEIRS")).error != dos::kAccessDenied) return 5;
    return 0;
  };
  if (::geteuid() == 0) {
    ::chmod(dir_.c_str(), 0777);
    ::chmod(file("THEIRS").c_str(), 0644);  // root's, writable by root alone
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int code = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? check() : 9;
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  } else {
    ::chmod(file("THEIRS").c_str(), 0444);
    EXPECT_EQ(check(), 0);
  }
  EXPECT_EQ(read_file("THEIRS"), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
