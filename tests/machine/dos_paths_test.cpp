// DOS names over the start folder: relative and absolute paths meeting the
// current directory, names that try to leave the folder, a directory swapped
// for a link while files are created, hidden files, and a named pipe as a
// name.  Each runs both ways names are resolved: with openat2 and component
// by component.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "machine/dos_internal.h"
#include "support/pc_fixture.h"

namespace {

namespace dos = machine::dos;
namespace mem = machine::memory;
namespace fs = std::filesystem;

class DosPaths : public PcTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    dos::detail::force_component_walk(GetParam());
    outside_ = dir_.parent_path() / (dir_.filename().string() + "-outside");
    fs::create_directory(outside_);
    std::ofstream(outside_ / "SECRET") << "s";
  }
  void TearDown() override {
    dos::detail::force_component_walk(false);
    std::error_code ec;
    fs::remove_all(outside_, ec);
    PcTest::TearDown();
  }
  bool walking() const { return GetParam(); }

  std::string contents(const std::string& name) {
    std::uint16_t h = 0;
    if (!dos::open(str(name), 0, h)) return "(none)";
    const mem::farptr buf = mem::make_far(0x9000, 0);
    std::uint16_t done = 0;
    dos::read(h, buf, 100, done);
    dos::close(h);
    std::string out(done, '\0');
    mem::copy_out(buf, out.data(), done);
    return out;
  }
  std::set<std::string> names_in(const fs::path& d) const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(d)) out.insert(e.path().filename().string());
    return out;
  }

  fs::path outside_;
};

INSTANTIATE_TEST_SUITE_P(Resolution, DosPaths, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ComponentWalk" : "Openat2"; });

TEST_P(DosPaths, RelativeAndAbsoluteNamesMeetInTheFolder) {
  fs::create_directories(file("Sub") / "inner");
  std::ofstream(file("Sub") / "inner" / "F.TXT") << "x";
  ASSERT_TRUE(dos::change_directory(str("SUB")));
  for (const std::string name : {"INNER\\F.TXT", "\\SUB\\INNER\\F.TXT", "C:\\sub\\inner\\f.txt", "c:inner/F.TXT",
                                 "..\\SUB\\INNER\\F.TXT", "inner\\..\\INNER\\.\\F.TXT", "/Sub/inner/F.TXT",
                                 "NOSUCH\\..\\INNER\\F.TXT"}) {
    EXPECT_EQ(contents(name), "x") << name;
  }
  // Every file service starts from the current directory.
  std::uint16_t h = 0, attr = 0;
  ASSERT_TRUE(dos::create(str("New.Dat"), 0, h));
  dos::close(h);
  EXPECT_TRUE(fs::exists(file("Sub") / "New.Dat"));
  ASSERT_TRUE(dos::rename(str("NEW.DAT"), str("INNER\\MOVED.DAT")));
  EXPECT_TRUE(fs::exists(file("Sub") / "inner" / "MOVED.DAT"));
  EXPECT_TRUE(dos::set_attributes(str("inner\\moved.dat"), dos::kReadOnly));
  EXPECT_TRUE(dos::get_attributes(str("INNER\\MOVED.DAT"), attr));
  EXPECT_EQ(attr, dos::kReadOnly);
  EXPECT_TRUE(dos::set_attributes(str("INNER\\MOVED.DAT"), 0));
  EXPECT_TRUE(dos::remove(str("INNER\\MOVED.DAT")));
  EXPECT_FALSE(fs::exists(file("Sub") / "inner" / "MOVED.DAT"));
  // The cold start puts the current directory back at the root.
  dos::reset(config());
  EXPECT_EQ(contents("INNER\\F.TXT"), "(none)");
  EXPECT_EQ(contents("SUB\\INNER\\F.TXT"), "x");
}

TEST_P(DosPaths, NoNameLeavesTheFolder) {
  fs::create_directory(file("sub"));
  std::ofstream(file("sub") / "keep") << "k";
  fs::create_directory_symlink(outside_, file("link"));
  fs::create_symlink(outside_ / "SECRET", file("filelink"));
  fs::create_symlink(outside_ / "NEWFILE", file("dangling"));
  const std::set<std::string> before = names_in(dir_);
  const std::string names[] = {"..\\" + outside_.filename().string() + "\\SECRET",
                               "sub\\..\\..\\SECRET",
                               "..",
                               "D:SECRET",
                               "D:\\SECRET",
                               "link\\SECRET",
                               "link\\NEW",
                               "filelink",
                               "dangling",
                               (outside_ / "SECRET").string(),
                               "sub\\\\x",
                               "sub\\",
                               "",
                               "CON",
                               "nul",
                               "NUL.TXT",
                               "sub\\AUX",
                               "PRN\\X",
                               "LPT1"};
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    std::uint16_t h = 0, attr = 0;
    EXPECT_FALSE(dos::open(str(n), 0, h));
    EXPECT_FALSE(dos::open(str(n), 2, h));
    EXPECT_FALSE(dos::create(str(n), 0, h));
    EXPECT_FALSE(dos::remove(str(n)));
    EXPECT_FALSE(dos::get_attributes(str(n), attr));
    EXPECT_FALSE(dos::set_attributes(str(n), dos::kReadOnly));
    EXPECT_FALSE(dos::rename(str(n), str("sub\\moved")));
    EXPECT_FALSE(dos::rename(str("sub\\keep"), str(n)));
  }
  EXPECT_EQ(names_in(outside_), std::set<std::string>{"SECRET"});
  EXPECT_EQ(contents("sub\\keep"), "k");
  EXPECT_EQ(names_in(dir_), before);
  EXPECT_EQ(names_in(file("sub")), std::set<std::string>{"keep"});
  EXPECT_TRUE(fs::status(outside_ / "SECRET").permissions() != fs::perms::none &&
              (fs::status(outside_ / "SECRET").permissions() & fs::perms::owner_write) != fs::perms::none);
}

// A link that stays inside the folder leads where it points with openat2;
// walked component by component, no link is followed at all.
TEST_P(DosPaths, LinksInsideTheFolderAreFollowedOnlyWithOpenat2) {
  fs::create_directory(file("real"));
  std::ofstream(file("real") / "F") << "in";
  fs::create_directory_symlink("real", file("alias"));
  fs::create_symlink("real/F", file("G"));
  const std::string want = walking() ? "(none)" : "in";
  EXPECT_EQ(contents("ALIAS\\F"), want);
  EXPECT_EQ(contents("G"), want);
  EXPECT_EQ(static_cast<bool>(dos::change_directory(str("alias"))), !walking());
}

// A thread swaps a subdirectory for a link to the outside and back, as
// fast as it can, while files and directories are made in it.  Whatever
// each call ends in, nothing may land outside.
TEST_P(DosPaths, ADirectorySwappedForALinkNeverCarriesACreateOutside) {
  fs::create_directory(file("sub"));
  fs::create_directory_symlink(outside_, file("swap"));
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    const std::string a = file("sub").string(), b = file("swap").string();
    while (!done.load()) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  });
  for (int i = 0; i < 300; ++i) {
    std::uint16_t h = 0;
    if (dos::create(str("SUB\\F" + std::to_string(i)), 0, h)) dos::close(h);
    dos::make_directory(str("SUB\\D" + std::to_string(i)));
    next_string_ = 0;
  }
  done = true;
  swapper.join();
  EXPECT_EQ(names_in(outside_), std::set<std::string>{"SECRET"});
}

TEST_P(DosPaths, ANamedPipeIsNoFile) {
  ASSERT_EQ(::mkfifo(file("PIPE").c_str(), 0666), 0);
  std::uint16_t h = 0, attr = 0;
  for (std::uint8_t mode : {0, 1, 2}) EXPECT_EQ(dos::open(str("PIPE"), mode, h).error, dos::kAccessDenied) << +mode;
  EXPECT_EQ(dos::create(str("pipe"), 0, h).error, dos::kAccessDenied);
  EXPECT_EQ(dos::get_attributes(str("PIPE"), attr).error, dos::kAccessDenied);
  EXPECT_EQ(dos::remove(str("PIPE")).error, dos::kAccessDenied);
  EXPECT_TRUE(fs::is_fifo(file("PIPE")));
}

TEST_P(DosPaths, AHiddenFileIsFoundByItsNameWithoutTheDot) {
  std::ofstream(file(".Secret")) << "h";
  fs::create_directory(file(".cfg"));
  std::uint16_t attr = 0, h = 0;
  EXPECT_EQ(contents("SECRET"), "h");
  ASSERT_TRUE(dos::get_attributes(str("secret"), attr));
  EXPECT_EQ(attr, dos::kHidden);
  ASSERT_TRUE(dos::get_attributes(str("CFG"), attr));
  EXPECT_EQ(attr, dos::kHidden | dos::kDirectory);
  EXPECT_EQ(dos::create(str("SECRET"), 0, h).error, dos::kAccessDenied);  // as DOS refuses it
  EXPECT_EQ(contents("SECRET"), "h");
  // A plain file of the same name comes first.
  std::ofstream(file("secret")) << "p";
  EXPECT_EQ(contents("SECRET"), "p");
}

}  // namespace
