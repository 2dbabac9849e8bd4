// A file the host lays into the root of drive C: (Config::overlays): found
// by its name in any case while the folder holds no entry of that name,
// read as any file, listed as any file, and never written, replaced,
// deleted, renamed or given other attributes.
#include <sys/stat.h>

#include <string>

#include "support/pc_fixture.h"

namespace {

namespace dos = machine::dos;
namespace mem = machine::memory;
namespace fs = std::filesystem;

constexpr mem::farptr kRecord = mem::make_far(0x9000, 0x0000);
constexpr mem::farptr kBuffer = mem::make_far(0x9100, 0x0000);

class DosOverlay : public PcTest {
 public:
  using PcTest::str;

 protected:
  void SetUp() override {
    PcTest::SetUp();  // makes dir_
    installed_ = dir_.string() + "-installed";
    // Writable by the host: the overlay is read-only all the same.
    std::ofstream(installed_, std::ios::binary) << "installed archive";
    write_file("OTHER.TXT", {'o'});
    fs::create_directory(file("SUB"));
    cold_start();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove(installed_, ec);
    PcTest::TearDown();
  }
  void cold_start() override {
    machine::Config c = config();
    c.overlays = {{"ACTION.MNU", installed_}};
    machine::cold_start(c);
  }
  std::string read_all(std::uint16_t h) {
    std::uint16_t done = 0;
    EXPECT_TRUE(dos::read(h, kBuffer, 200, done));
    std::string s(done, '\0');
    mem::copy_out(kBuffer, s.data(), done);
    return s;
  }
  std::string installed_text() const {
    std::ifstream in(installed_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> listed(const std::string& pattern) {
    dos::set_dta(kRecord);
    std::vector<std::string> names;
    for (dos::Status s = dos::find_first(str(pattern), dos::kDirectory); s; s = dos::find_next()) {
      std::string n;
      for (mem::farptr p = mem::far_add(kRecord, 0x1E); mem::read8(p) != 0; p = mem::far_add(p, 1))
        n += static_cast<char>(mem::read8(p));
      names.push_back(n);
    }
    return names;
  }
  std::vector<std::string> host_entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string installed_;
};

TEST_F(DosOverlay, IsReadByItsNameInAnyCaseWithAPositionPerHandle) {
  for (const char* name : {"action.mnu", "C:\\ACTION.MNU", "\\Action.Mnu", "SUB\\..\\action.mnu"}) {
    SCOPED_TRACE(name);
    std::uint16_t h = 0;
    ASSERT_TRUE(dos::open(str(name), 0, h));
    std::uint16_t other = 0;
    ASSERT_TRUE(dos::open(str(name), 0, other));
    std::uint32_t pos = 0;
    ASSERT_TRUE(dos::seek(other, 10, 0, pos));
    EXPECT_EQ(read_all(h), "installed archive");
    EXPECT_EQ(read_all(other), "archive");
    ASSERT_TRUE(dos::seek(h, 0, 2, pos));
    EXPECT_EQ(pos, 17u);
    EXPECT_TRUE(dos::close(h));
    EXPECT_TRUE(dos::close(other));
  }
  std::uint16_t attributes = 0xFFFF;
  ASSERT_TRUE(dos::get_attributes(str("ACTION.MNU"), attributes));
  EXPECT_EQ(attributes, dos::kReadOnly);
  // Only in the root.
  std::uint16_t h = 0;
  EXPECT_EQ(dos::open(str("SUB\\ACTION.MNU"), 0, h).error, dos::kFileNotFound);
}

TEST_F(DosOverlay, EveryChangeIsRefusedAsForAReadOnlyFile) {
  const struct {
    const char* what;
    std::function<dos::Status(DosOverlay&)> call;
  } cases[] = {
      {"open to write", [](DosOverlay& t) { std::uint16_t h = 0; return dos::open(t.str("action.mnu"), 1, h); }},
      {"open to read and write", [](DosOverlay& t) { std::uint16_t h = 0; return dos::open(t.str("ACTION.MNU"), 2, h); }},
      {"create over it", [](DosOverlay& t) { std::uint16_t h = 0; return dos::create(t.str("action.mnu"), 0, h); }},
      {"delete", [](DosOverlay& t) { return dos::remove(t.str("action.mnu")); }},
      {"rename it", [](DosOverlay& t) { return dos::rename(t.str("action.mnu"), t.str("MINE.MNU")); }},
      {"rename onto it", [](DosOverlay& t) { return dos::rename(t.str("OTHER.TXT"), t.str("action.mnu")); }},
      {"clear its read-only bit", [](DosOverlay& t) { return dos::set_attributes(t.str("action.mnu"), 0); }},
      {"a folder of its name", [](DosOverlay& t) { return dos::make_directory(t.str("ACTION.MNU")); }},
  };
  const std::vector<std::string> before = host_entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(*this).error, dos::kAccessDenied);
    EXPECT_EQ(installed_text(), "installed archive");
    EXPECT_EQ(host_entries(), before);
  }
}

TEST_F(DosOverlay, IsListedAsAnyFileOfTheRoot) {
  EXPECT_EQ(listed("*.*"), (std::vector<std::string>{"ACTION.MNU", "OTHER.TXT", "SUB"}));
  EXPECT_EQ(listed("*.MNU"), (std::vector<std::string>{"ACTION.MNU"}));
  EXPECT_EQ(listed("SUB\\*.*"), (std::vector<std::string>{".", ".."}));
  dos::set_dta(kRecord);
  ASSERT_TRUE(dos::find_first(str("ACTION.MNU"), 0));
  EXPECT_EQ(mem::read8(mem::far_add(kRecord, 0x15)), dos::kReadOnly);
  EXPECT_EQ(mem::read32(mem::far_add(kRecord, 0x1A)), 17u);
}

TEST_F(DosOverlay, TheFoldersOwnComesFirst) {
  write_file("Action.Mnu", {'o', 'w', 'n'});
  std::uint16_t h = 0;
  ASSERT_TRUE(dos::open(str("ACTION.MNU"), 2, h));
  EXPECT_EQ(read_all(h), "own");
  EXPECT_TRUE(dos::close(h));
  EXPECT_EQ(listed("*.MNU"), (std::vector<std::string>{"ACTION.MNU"}));
  dos::set_dta(kRecord);
  ASSERT_TRUE(dos::find_first(str("ACTION.MNU"), 0));
  EXPECT_EQ(mem::read32(mem::far_add(kRecord, 0x1A)), 3u);
  // Once the folder's own is gone, the host's is there again.
  ASSERT_TRUE(dos::remove(str("action.mnu")));
  ASSERT_TRUE(dos::open(str("ACTION.MNU"), 0, h));
  EXPECT_EQ(read_all(h), "installed archive");
}

}  // namespace
