// Drives, directories and directory searches: the one drive C:, its free
// space as DOS reports it, the current directory, making directories, and
// searches with wildcards and attribute masks whose state lives in the find
// record.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "machine/dos_internal.h"
#include "support/pc_fixture.h"

namespace {

namespace dos = machine::dos;
namespace mem = machine::memory;
namespace fs = std::filesystem;

constexpr mem::farptr kRecordA = mem::make_far(0x9000, 0x0000);
constexpr mem::farptr kRecordB = mem::make_far(0x9000, 0x0100);
constexpr mem::farptr kRecordC = mem::make_far(0x9000, 0x0200);
constexpr std::uint16_t kEveryKind = dos::kHidden | dos::kSystem | dos::kDirectory;

std::string string_at(mem::farptr p) {
  std::string s;
  for (std::uint8_t c; (c = mem::read8(p)) != 0; p = mem::far_add(p, 1)) s += static_cast<char>(c);
  return s;
}
std::string name_in(mem::farptr record) { return string_at(mem::far_add(record, 30)); }

std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class DosDirs : public PcTest {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(outside(), ec);
    PcTest::TearDown();
  }
  fs::path outside() const { return dir_.parent_path() / (dir_.filename().string() + "-outside"); }

  // A small folder with a bit of everything a search must tell apart.
  void populate() {
    write_file("README.TXT", {'r', 'e', 'a', 'd'});
    write_file("a.txt", {});
    write_file("DATA.BIN", std::vector<std::uint8_t>(1234, 7));
    write_file("NOEXT", {});
    write_file("RO.TXT", {});
    fs::permissions(file("RO.TXT"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    write_file("\xC3\x84RGER.TXT", {});  // "ÄRGER.TXT": code page 437 has the letter
    write_file("\xE6\x97\xA5.TXT", {});  // one it lacks: no DOS name
    for (const char* n : {"LONGNAME.TEXT", "has space.txt", "A.B.C", "TOOLONGNAME", "con", "Nul.Txt"}) write_file(n, {});
    write_file(".hidden.txt", {'h'});
    fs::create_directory(file("SUBDIR"));
    std::ofstream(file("SUBDIR") / "INNER.DAT") << "in";
    fs::create_directory(file(".git"));
    ASSERT_EQ(::mkfifo(file("PIPE").c_str(), 0666), 0);
    fs::create_directory(outside());
    std::ofstream(outside() / "SECRET.TXT") << "s";
    fs::create_symlink(outside() / "SECRET.TXT", file("OUT.TXT"));
  }

  // Every name a search finds, in the order found, through record A.
  std::vector<std::string> found(const std::string& pattern, std::uint16_t mask) {
    dos::set_dta(kRecordA);
    std::vector<std::string> names;
    for (dos::Status s = dos::find_first(str(pattern), mask); s; s = dos::find_next()) names.push_back(name_in(kRecordA));
    return names;
  }
  std::vector<std::string> rest_of_search(mem::farptr record) {
    std::vector<std::string> names;
    dos::set_dta(record);
    while (dos::find_next()) names.push_back(name_in(record));
    return names;
  }
  std::string cwd() {
    const mem::farptr buf = mem::make_far(0x9000, 0x400);
    mem::fill(buf, 0xEE, 64);
    EXPECT_TRUE(dos::current_directory(0, buf));
    return string_at(buf);
  }
};

using Names = std::vector<std::string>;

TEST_F(DosDirs, WildcardsAndAttributeMasks) {
  populate();
  const std::string aerger = "\x8ERGER.TXT";
  const struct {
    const char* pattern;
    std::uint16_t mask;
    Names names;
  } cases[] = {
      {"*.*", 0, {"A.TXT", "DATA.BIN", "NOEXT", "README.TXT", "RO.TXT", aerger}},
      {"*.*", dos::kDirectory, {"A.TXT", "DATA.BIN", "NOEXT", "README.TXT", "RO.TXT", "SUBDIR", aerger}},
      {"*.*", dos::kHidden, {"A.TXT", "DATA.BIN", "HIDDEN.TXT", "NOEXT", "README.TXT", "RO.TXT", aerger}},
      {"*.*", kEveryKind, {"A.TXT", "DATA.BIN", "GIT", "HIDDEN.TXT", "NOEXT", "README.TXT", "RO.TXT", "SUBDIR", aerger}},
      {"*.*", dos::kReadOnly, {"A.TXT", "DATA.BIN", "NOEXT", "README.TXT", "RO.TXT", aerger}},
      {"*.txt", 0, {"A.TXT", "README.TXT", "RO.TXT", aerger}},
      {"*", dos::kDirectory, {"NOEXT", "SUBDIR"}},  // as DOS has it: "*" is the names without an extension
      {"?.TXT", 0, {"A.TXT"}},
      {"R?.T?T", 0, {"RO.TXT"}},
      {"R*ME.TXT", 0, {"README.TXT", "RO.TXT"}},  // what follows a "*" counts for nothing
      {"README.TXTX", 0, {"README.TXT"}},         // eight and three characters count
      {"data.bin", 0, {"DATA.BIN"}},
      {"NOPE.*", kEveryKind, {}},
      {"*.*", dos::kVolumeLabel, {}},
      {"SUBDIR\\*.*", dos::kDirectory, {".", "..", "INNER.DAT"}},
      {"\\subdir\\*.*", 0, {"INNER.DAT"}},
      {"C:SUBDIR\\..\\D*.*", 0, {"DATA.BIN"}},
      {"C:\\*.BIN", 0, {"DATA.BIN"}},
      {"SUBDIR\\.", dos::kDirectory, {"."}},
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.pattern, c.mask), c.names) << c.pattern << " mask " << c.mask;
  // Past the end a search stays ended.
  EXPECT_EQ(dos::find_next().error, dos::kNoMoreFiles);
  dos::set_dta(kRecordA);
  EXPECT_EQ(dos::find_first(str("NODIR\\*.*"), 0).error, dos::kPathNotFound);
  EXPECT_EQ(dos::find_first(str("*.XYZ"), 0).error, dos::kNoMoreFiles);
}

TEST_F(DosDirs, TheRecordReportsAttributesTimeDateAndSize) {
  populate();
  const auto set_mtime = [&](const std::string& name, std::time_t t) {
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file(name).c_str(), times, 0), 0);
  };
  set_mtime("DATA.BIN", local_time(2003, 4, 5, 6, 7, 9));
  set_mtime("NOEXT", local_time(1975, 6, 1, 12, 0, 0));
  set_mtime("a.txt", local_time(2150, 1, 1, 0, 0, 0));
  struct Entry {
    std::uint8_t attributes;
    std::uint16_t time, date;
    std::uint32_t size;
  };
  std::map<std::string, Entry> seen;
  dos::set_dta(kRecordA);
  for (dos::Status s = dos::find_first(str("*.*"), kEveryKind); s; s = dos::find_next()) {
    seen[name_in(kRecordA)] = {mem::read8(mem::far_add(kRecordA, 21)), mem::read16(mem::far_add(kRecordA, 22)),
                               mem::read16(mem::far_add(kRecordA, 24)), mem::read32(mem::far_add(kRecordA, 26))};
  }
  EXPECT_EQ(seen["DATA.BIN"].size, 1234u);
  EXPECT_EQ(seen["DATA.BIN"].attributes, 0);
  EXPECT_EQ(seen["DATA.BIN"].time, (6 << 11) | (7 << 5) | 4);
  EXPECT_EQ(seen["DATA.BIN"].date, (23 << 9) | (4 << 5) | 5);
  EXPECT_EQ(seen["NOEXT"].time, 0);  // before 1980: its first moment
  EXPECT_EQ(seen["NOEXT"].date, (1 << 5) | 1);
  EXPECT_EQ(seen["A.TXT"].date, (127 << 9) | (12 << 5) | 31);  // beyond 2107: its last day
  EXPECT_EQ(seen["README.TXT"].size, 4u);
  EXPECT_EQ(seen["RO.TXT"].attributes, dos::kReadOnly);
  EXPECT_EQ(seen["HIDDEN.TXT"].attributes, dos::kHidden);
  EXPECT_EQ(seen["HIDDEN.TXT"].size, 1u);
  EXPECT_EQ(seen["SUBDIR"].attributes, dos::kDirectory);
  EXPECT_EQ(seen["SUBDIR"].size, 0u);
  EXPECT_EQ(seen["GIT"].attributes, dos::kHidden | dos::kDirectory);
  // The name is zero-filled to its 13 bytes.
  dos::find_first(str("NOEXT"), 0);
  for (int i = 5; i < 13; ++i) EXPECT_EQ(mem::read8(mem::far_add(kRecordA, 30 + i)), 0) << i;
}

TEST_F(DosDirs, TwoSearchesWithTwoRecordsInterleave) {
  populate();
  const Names texts = found("*.TXT", 0);
  Names first, second;
  dos::set_dta(kRecordA);
  ASSERT_TRUE(dos::find_first(str("*.TXT"), 0));
  first.push_back(name_in(kRecordA));
  dos::set_dta(kRecordB);
  ASSERT_TRUE(dos::find_first(str("SUBDIR\\*.*"), dos::kDirectory));
  second.push_back(name_in(kRecordB));
  for (bool more_a = true, more_b = true; more_a || more_b;) {
    dos::set_dta(kRecordA);
    if (more_a && (more_a = static_cast<bool>(dos::find_next()))) first.push_back(name_in(kRecordA));
    dos::set_dta(kRecordB);
    if (more_b && (more_b = static_cast<bool>(dos::find_next()))) second.push_back(name_in(kRecordB));
  }
  EXPECT_EQ(first, texts);
  EXPECT_EQ(second, (Names{".", "..", "INNER.DAT"}));
}

TEST_F(DosDirs, ASearchGoesOnFromACopyOfItsRecordAlone) {
  populate();
  const Names all = found("*.*", kEveryKind);
  ASSERT_GE(all.size(), 4u);
  dos::set_dta(kRecordA);
  ASSERT_TRUE(dos::find_first(str("*.*"), kEveryKind));
  ASSERT_TRUE(dos::find_next());
  std::uint8_t bytes[43];
  mem::copy_out(kRecordA, bytes, sizeof bytes);
  mem::copy_in(kRecordC, bytes, sizeof bytes);
  // Neither another search nor a new current directory moves it.
  dos::set_dta(kRecordB);
  ASSERT_TRUE(dos::find_first(str("SUBDIR\\*.*"), dos::kDirectory));
  ASSERT_TRUE(dos::change_directory(str("SUBDIR")));
  const Names rest(all.begin() + 2, all.end());
  EXPECT_EQ(rest_of_search(kRecordC), rest);
  EXPECT_EQ(rest_of_search(kRecordA), rest);
  // A record no search has filled finds nothing.
  mem::fill(kRecordB, 0, 43);
  dos::set_dta(kRecordB);
  EXPECT_EQ(dos::find_next().error, dos::kNoMoreFiles);
}

TEST_F(DosDirs, TheDtaIsAtThePspOfTheProgramStartedLast) {
  write_file("ONLY.TXT", {});
  static std::uint16_t child_psp = 0;
  static std::string child_found;
  static const machine::Program child = {
      .name = "CHILD.EXE", .stack_bytes = 16, .stack_fill = 0, .data_bytes = 16,
      .load_image = [](std::uint16_t) {},
      .start =
          [] {
            child_psp = dos::current_psp();
            dos::find_first(mem::make_far(0x8000, 0), 0);  // the parent's "*.*"
            child_found = name_in(mem::make_far(child_psp, 0x80));
            dos::terminate(0);
          },
      .shutdown = [] {}};
  machine::Program parent = child;
  parent.name = "PARENT.EXE";
  std::uint16_t psp = 0, largest = 0;
  ASSERT_TRUE(dos::load(parent, "", psp));
  ASSERT_TRUE(dos::resize(psp, 0x100, largest));  // room for the child
  const mem::farptr pattern = str("*.*");
  ASSERT_EQ(pattern, mem::make_far(0x8000, 0));
  ASSERT_TRUE(dos::find_first(pattern, 0));
  EXPECT_EQ(name_in(mem::make_far(psp, 0x80)), "ONLY.TXT");

  dos::install_programs({&child});
  const mem::farptr block = mem::make_far(0x8100, 0);
  mem::fill(block, 0, 14);
  mem::write32(mem::far_add(block, 2), mem::make_far(0x8200, 0));
  mem::write8(mem::make_far(0x8200, 0), 0);  // an empty tail
  const dos::Status ran = dos::exec(str("CHILD.EXE"), block);
  dos::install_programs({});
  ASSERT_TRUE(ran);
  EXPECT_NE(child_psp, psp);
  EXPECT_EQ(child_found, "ONLY.TXT");
  mem::fill(mem::make_far(psp, 0x80), 0, 43);
  ASSERT_TRUE(dos::find_first(pattern, 0));
  EXPECT_EQ(name_in(mem::make_far(psp, 0x80)), "ONLY.TXT");
}

TEST_F(DosDirs, OneDriveC) {
  EXPECT_EQ(dos::current_disk(), 2);
  for (std::uint8_t d : {0, 1, 2, 3, 25, 200}) {
    EXPECT_EQ(dos::select_disk(d), 5) << +d;  // LASTDRIVE=E
    EXPECT_EQ(dos::current_disk(), 2) << +d;
  }
  dos::DiskSpace space;
  const mem::farptr buf = mem::make_far(0x9000, 0);
  for (std::uint8_t d : {1, 2, 4, 5, 27, 255}) {
    EXPECT_EQ(dos::disk_free(d, space).error, dos::kInvalidDrive) << +d;
    EXPECT_EQ(dos::current_directory(d, buf).error, dos::kInvalidDrive) << +d;
  }
  struct statvfs v {};
  ASSERT_EQ(::statvfs(dir_.c_str(), &v), 0);
  const dos::DiskSpace geometry =
      dos::detail::disk_space(std::uint64_t{v.f_blocks} * v.f_frsize, std::uint64_t{v.f_bavail} * v.f_frsize);
  for (std::uint8_t d : {0, 3}) {
    ASSERT_TRUE(dos::disk_free(d, space)) << +d;
    EXPECT_EQ(space.sectors_per_cluster, geometry.sectors_per_cluster);
    EXPECT_EQ(space.bytes_per_sector, 512);
    EXPECT_EQ(space.total_clusters, geometry.total_clusters);
    EXPECT_LE(space.free_clusters, space.total_clusters);
    EXPECT_GT(space.free_clusters, 0);
  }
}

TEST_F(DosDirs, FreeSpaceIsCappedAsDosReportsALargeDisk) {
  constexpr std::uint64_t kTB = 1000ull * 1000 * 1000 * 1000;
  const struct {
    std::uint64_t total, free;
    std::uint16_t per_cluster, free_clusters, total_clusters;
  } cases[] = {
      {0, 0, 1, 0, 0},
      {1 << 20, 600 << 10, 1, 1200, 2048},
      {65535 * 512, 65535 * 512, 1, 65535, 65535},
      {65536 * 512, 1000, 2, 0, 32768},
      {100'000'000, 50'000'000, 4, 24414, 48828},
      {10 * kTB, 1'000'000'000, 64, 30517, 65535},
      {10 * kTB, 10 * kTB, 64, 65535, 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    const dos::DiskSpace s = dos::detail::disk_space(c.total, c.free);
    EXPECT_EQ(s.sectors_per_cluster, c.per_cluster);
    EXPECT_EQ(s.free_clusters, c.free_clusters);
    EXPECT_EQ(s.bytes_per_sector, 512);
    EXPECT_EQ(s.total_clusters, c.total_clusters);
    EXPECT_LE(std::uint64_t{s.sectors_per_cluster} * s.free_clusters * s.bytes_per_sector, 2'147'450'880u);
  }
}

TEST_F(DosDirs, TheCurrentDirectory) {
  fs::create_directory(file("lower"));
  fs::create_directory(file(".cfg"));
  write_file("README.TXT", {});
  EXPECT_EQ(cwd(), "");
  ASSERT_TRUE(dos::make_directory(str("ONE")));
  ASSERT_TRUE(dos::make_directory(str("one\\Two")));
  EXPECT_TRUE(fs::is_directory(file("ONE") / "Two"));
  ASSERT_TRUE(dos::change_directory(str("ONE\\TWO")));
  EXPECT_EQ(cwd(), "ONE\\TWO");
  const mem::farptr buf = mem::make_far(0x9000, 0x400);
  ASSERT_TRUE(dos::current_directory(3, buf));
  EXPECT_EQ(string_at(buf), "ONE\\TWO");
  ASSERT_TRUE(dos::change_directory(str("..")));
  EXPECT_EQ(cwd(), "ONE");
  ASSERT_TRUE(dos::change_directory(str("C:\\LOWER")));
  EXPECT_EQ(cwd(), "LOWER");
  ASSERT_TRUE(dos::change_directory(str("\\cfg")));  // hidden, named without its dot
  EXPECT_EQ(cwd(), "CFG");
  ASSERT_TRUE(dos::change_directory(str("C:")));
  EXPECT_EQ(cwd(), "CFG");
  ASSERT_TRUE(dos::change_directory(str("/")));
  EXPECT_EQ(cwd(), "");
  for (const char* bad : {"..", "", "NOSUCH", "D:\\", "README.TXT", "NUL", "ONE\\\\TWO", "ONE\\"}) {
    EXPECT_EQ(dos::change_directory(str(bad)).error, dos::kPathNotFound) << bad;
    EXPECT_EQ(cwd(), "") << bad;
  }
}

TEST_F(DosDirs, DirectoriesDeeperThanDosCanNameAreRefused) {
  std::string path;
  for (int level = 1; level <= 7; ++level) {
    path += (level > 1 ? "\\" : "") + std::string(8, static_cast<char>('A' + level));
    ASSERT_TRUE(dos::make_directory(str(path))) << level;
  }
  ASSERT_EQ(path.size(), 62u);
  ASSERT_TRUE(dos::change_directory(str(path)));
  EXPECT_EQ(cwd(), path);
  EXPECT_EQ(dos::make_directory(str("X")).error, dos::kPathNotFound);
  // One the host made deeper still cannot be entered either.
  fs::path host = dir_;
  for (char c = 'B'; c <= 'H'; ++c) host /= std::string(8, c);
  fs::create_directories(host / "DEEPER");
  EXPECT_EQ(dos::change_directory(str("\\" + path + "\\DEEPER")).error, dos::kPathNotFound);
  EXPECT_EQ(cwd(), path);
}

TEST_F(DosDirs, MakeDirectoryTakesAnEightDotThreeName) {
  fs::create_directory(file("EXISTS"));
  write_file("FILE", {});
  const struct {
    const char* name;
    std::uint16_t error;
  } cases[] = {
      {"NEW", dos::kOk},         {"new2.ext", dos::kOk},          {"EXISTS\\IN", dos::kOk},
      {"TOOLONGNAME", dos::kAccessDenied}, {"A.TOOL", dos::kAccessDenied}, {"A B", dos::kAccessDenied},
      {"A+B", dos::kAccessDenied}, {"X.", dos::kAccessDenied},    {"exists", dos::kAccessDenied},
      {"FILE", dos::kAccessDenied}, {"CON", dos::kAccessDenied},   {"nul.dir", dos::kAccessDenied},
      {"NODIR\\X", dos::kPathNotFound}, {"A*B", dos::kPathNotFound}, {"..\\X", dos::kPathNotFound},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::make_directory(str(c.name)).error, c.error) << c.name;
  EXPECT_TRUE(fs::is_directory(file("NEW")));
  EXPECT_TRUE(fs::is_directory(file("new2.ext")));
  EXPECT_TRUE(fs::is_directory(file("EXISTS") / "IN"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

}  // namespace
