// The run-time library's directories, drives and searches: FINDFIRST and
// FINDNEXT over the caller's FILEREC, DISKFREE, the current drive, GETPATH,
// CHDIR, MKDIR and FEXIST.
#include <string>

#include "machine/dos.h"
#include "support/machine_fixture.h"

namespace {

using namespace prog;
using prog::uint;  // not the host's
namespace mem = machine::memory;
namespace fs = std::filesystem;

class RtlDirs : public MachineTest {
 protected:
  static std::string read(FARP p) {
    std::string s;
    for (uchar c; (c = mem::read8(p)) != 0; p = FPADD(p, 1)) s += static_cast<char>(c);
    return s;
  }
  std::string path() {
    const FARP buf = FARPTR(0x9000, 0x800);
    mem::fill(buf, 0xEE, 67);
    EXPECT_EQ(GETPATH(buf), 1);
    return read(buf);
  }
  // A copy: the record is packed, so its fields are not to be bound to references.
  static FILEREC rec(FARP p) { return *reinterpret_cast<const FILEREC*>(HOSTPTR(p)); }
};

TEST_F(RtlDirs, FindFirstAndFindNextAnswerWithTheNameInTheCallersRecord) {
  write_file("B.TXT", {1, 2, 3});
  write_file("A.TXT", {1});
  write_file("C.DAT", {});
  const FARP r1 = FARPTR(0x9000, 0x0000);
  const FARP r2 = FARPTR(0x9000, 0x0100);
  const CHARFP first = FINDFIRST(str("*.TXT"), 0, r1);
  ASSERT_EQ(first, FPADD(r1, 30));
  EXPECT_EQ(read(first), "A.TXT");
  EXPECT_EQ(slong{rec(r1).size}, 1);
  EXPECT_EQ(uchar{rec(r1).attr}, 0);
  EXPECT_EQ(read(FINDFIRST(str("C.*"), 0, r2)), "C.DAT");
  // FINDNEXT makes its record the transfer area again.
  const CHARFP next = FINDNEXT(r1);
  ASSERT_EQ(next, FPADD(r1, 30));
  EXPECT_EQ(read(next), "B.TXT");
  EXPECT_EQ(slong{rec(r1).size}, 3);
  EXPECT_EQ(FINDNEXT(r1), 0u);
  EXPECT_EQ(FINDNEXT(r2), 0u);
  EXPECT_EQ(FINDFIRST(str("*.XYZ"), 0, r1), 0u);
  // Both leave the record as the transfer area: DOS goes on with it alone.
  ASSERT_NE(FINDFIRST(str("*.*"), 0, r2), 0u);
  ASSERT_TRUE(machine::dos::find_next());
  EXPECT_EQ(read(FPADD(r2, 30)), "B.TXT");
}

TEST_F(RtlDirs, DiskFreeKnowsOnlyTheUpperCaseLetterOfTheDrive) {
  // The whole product of DOS's three fields; other processes may change the
  // free space meanwhile, so it is DOS's answer of just before or just after.
  const auto bytes = [] {
    machine::dos::DiskSpace s;
    EXPECT_TRUE(machine::dos::disk_free(3, s));
    return std::int64_t{s.sectors_per_cluster} * s.free_clusters * s.bytes_per_sector;
  };
  const std::int64_t before = bytes();
  const slong c = DISKFREE('C');
  const std::int64_t after = bytes();
  EXPECT_TRUE(c == before || c == after) << c << " " << before << " " << after;
  EXPECT_GT(c, 65535);  // the temporary folder's disk has room
  EXPECT_LE(c, 2'147'450'880);
  for (char d : {'c', '@', '\0', static_cast<char>(0xC3), 'A', 'D', 'Z'}) EXPECT_EQ(DISKFREE(d), -1) << +d;
}

TEST_F(RtlDirs, OneDriveAndItsPath) {
  EXPECT_EQ(GETCURDSK(), 'C');
  EXPECT_EQ(SETCURDSK('D'), 5);
  EXPECT_EQ(GETCURDSK(), 'C');
  EXPECT_EQ(SETCURDSK('C'), 5);
  // The root: three characters and the zero.
  const FARP buf = FARPTR(0x9000, 0x800);
  mem::fill(buf, 0xEE, 67);
  ASSERT_EQ(GETPATH(buf), 1);
  EXPECT_EQ(read(buf), "C:\\");
  EXPECT_EQ(mem::read8(FPADD(buf, 4)), 0xEE);
  ASSERT_EQ(MKDIR(str("Team")), 1);
  ASSERT_EQ(MKDIR(str("team\\saves")), 1);
  ASSERT_EQ(CHDIR(str("TEAM\\SAVES")), 1);
  EXPECT_EQ(path(), "C:\\TEAM\\SAVES");
  EXPECT_TRUE(fs::is_directory(file("Team") / "saves"));
  ASSERT_EQ(CHDIR(str("..\\..")), 1);
  EXPECT_EQ(path(), "C:\\");
  EXPECT_EQ(CHDIR(str("..")), 0);
  EXPECT_EQ(MKDIR(str("TEAM")), 0);
}

TEST_F(RtlDirs, FExistLeavesTheDirectoryItReached) {
  fs::create_directory(file("SUB"));
  write_file("ROOT.TXT", {});
  std::ofstream(file("SUB") / "IN.TXT") << "i";
  EXPECT_EQ(FEXIST(str("IN.TXT"), str("NODIR")), 0);
  EXPECT_EQ(path(), "C:\\");
  EXPECT_EQ(FEXIST(str("ROOT.TXT"), str("SUB")), 0);  // not in SUB, and SUB is now current
  EXPECT_EQ(path(), "C:\\SUB");
  EXPECT_EQ(FEXIST(str("in.txt"), str("\\SUB")), 1);
  EXPECT_EQ(path(), "C:\\SUB");
  EXPECT_EQ(FEXIST(str("ROOT.TXT"), str("..")), 1);
  EXPECT_EQ(path(), "C:\\");
  // Its handle is closed again: the next file gets the first one.
  EXPECT_EQ(OPENFILE(str("ROOT.TXT"), 0), 5);
}

TEST_F(RtlDirs, ChDirAndMkDirStayInsideTheFolder) {
  const fs::path outside = dir_.parent_path() / (dir_.filename().string() + "-outside");
  fs::create_directory(outside);
  fs::create_directory_symlink(outside, file("LINK"));
  fs::create_directory(file("SUB"));
  const std::string hostile[] = {"..",
                                 "..\\..",
                                 "SUB\\..\\..",
                                 "..\\" + outside.filename().string(),
                                 outside.string(),
                                 "LINK",
                                 "LINK\\NEW",
                                 "CON",
                                 "NUL",
                                 "SUB\\PRN",
                                 "AUX\\X",
                                 "D:\\"};
  for (const auto& n : hostile) {
    SCOPED_TRACE(n);
    EXPECT_EQ(CHDIR(str(n)), 0);
    EXPECT_EQ(path(), "C:\\");
    EXPECT_EQ(MKDIR(str(n)), 0);
    EXPECT_EQ(MKDIR(str(n + "\\NEW")), 0);
  }
  std::error_code ec;
  EXPECT_TRUE(fs::is_empty(outside, ec));
  EXPECT_TRUE(fs::is_empty(file("SUB"), ec));
  fs::remove_all(outside, ec);
}

}  // namespace
