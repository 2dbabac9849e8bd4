// Child programs from the program's side: EXEC runs the editor in a work
// directory and comes back with the parent's data and memory as they were;
// SWAPDOWN and SWAPUP keep a stretch of memory in a file; SETINT and GETINT.
#include <cstring>
#include <filesystem>
#include <vector>

#include "machine/bios.h"
#include "machine/machine.h"
#include "main/builtin_programs.h"
#include "support/machine_fixture.h"

namespace {

using namespace prog;
using prog::uint;
namespace mem = machine::memory;

class Exec : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    machine::dos::install_programs(programs::all());
  }
  void TearDown() override {
    machine::dos::install_programs({});
    MachineTest::TearDown();
  }
  static std::vector<std::uint8_t> dgroup() {
    std::vector<std::uint8_t> b(sizeof(DGROUP));
    std::memcpy(b.data(), &DG, b.size());
    return b;
  }
  static long largest_free() { return DOSMAXAVAIL(); }
};

TEST_F(Exec, TheEditorRunsAsAChildSavesAndComesBack) {
  std::filesystem::create_directory(file("GAME"));
  std::filesystem::copy_file(TEAMEDIT_ARCHIVE, file("GAME/action.mnu"));
  // Enter, Right, F2, Esc: England's speed raised and saved.  The command
  // "xy" makes a tail of three (its zero counts), so the built-in teams.
  for (auto [scan, ch] : {std::pair<int, int>{0x1C, 13}, {0x4D, 0}, {0x3C, 0}, {0x01, 27}})
    ASSERT_TRUE(machine::bios::push_key((std::uint8_t)scan, (std::uint8_t)ch));
  const CHARFP name = LIT("TEAMEDIT.EXE"), cmd = LIT("xy"), work = LIT("GAME"), back = LIT("\\");
  const auto data = dgroup();
  const long free_before = largest_free();
  const uint ds = DSREG, cs = CSREG;
  EXPECT_EQ(EXEC(name, cmd, work, back), 1);
  EXPECT_EQ(DSREG, ds);
  EXPECT_EQ(CSREG, cs);
  EXPECT_EQ(machine::bios::keys_buffered(), 0);
  const auto cfg = read_file("GAME/Team.cfg");
  ASSERT_EQ(cfg.size(), 736u);
  EXPECT_EQ(std::string(cfg.begin() + 40, cfg.begin() + 46), "532233");
  EXPECT_EQ(machine::dos::child_exit_code(), 0);
  EXPECT_EQ(largest_free(), free_before);
  // The parent's data: as before but for EXEC's own copies.
  auto now = dgroup();
  const std::size_t copies = offsetof(DGROUP, rtl) + offsetof(RTL_DATA, EXECTAIL);
  const std::size_t end = offsetof(DGROUP, rtl) + sizeof(RTL_DATA);
  std::copy(data.begin() + copies, data.begin() + end, now.begin() + copies);
  EXPECT_EQ(now, data);
  const FARP path = FARPTR(0x8000, 0);
  ASSERT_EQ(GETPATH(path), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(HOSTPTR(path)), "C:\\");
}

TEST_F(Exec, WhatIsRunAndWhatIsNot) {
  std::filesystem::create_directory(file("W"));
  const std::string command60(60, 'a');  // 59 characters fit
  // EXECERROR: DOS's own answer to 4Bh (02h file not found, 08h not
  // enough memory), 0 when EXEC stopped before asking.
  const struct {
    const char *name, *cmd, *work, *back;
    sint result;
    uint error;
  } cases[] = {
      {"TEAMEDIT.EXE", "", "NOWHERE", ".", 0, 0},     // no work directory: nothing runs
      {"NOSUCH.EXE", "", "W", "\\", 1, 0x02},         // not found, yet both changes went through
      {"NOSUCH.EXE", "", "W", "NOWHERE", 0, 0x02},    // the way back failed
      {"LONGERNAME12.EXE", "", "W", "\\", 0, 0},      // 13 and more characters
      {"NOSUCH.EXE", "", "W\\X\\Y\\Z", "\\", 0, 0},   // 8 and more characters
      {"NOSUCH.EXE", command60.c_str() + 1, "W", "\\", 1, 0x02},
      {"NOSUCH.EXE", command60.c_str(), "W", "\\", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.work + " back to " + c.back);
    DG.rtl.EXECERROR = 0xFFFF;
    EXPECT_EQ(EXEC(LIT(c.name), LIT(c.cmd), LIT(c.work), LIT(c.back)), c.result);
    EXPECT_EQ(DG.rtl.EXECERROR, c.error);
    CHDIR(LIT("\\"));
  }
  // The editor, with too little memory left for it: the directory changes
  // went through, but it did not run.
  const FARP most = DOSALLOC(largest_free() - 1024);
  ASSERT_NE(most, 0u);
  EXPECT_EQ(EXEC(LIT("TEAMEDIT.EXE"), LIT(""), LIT("W"), LIT("\\")), 1);
  EXPECT_EQ(DG.rtl.EXECERROR, 0x08u);
  DOSFREE(most);
  EXPECT_FALSE(std::filesystem::exists(file("Team.cfg")));
}

TEST_F(Exec, SwapdownAndSwapupKeepAStretchByteForByte) {
  const FARP begin = FARPTR(0x8000, 0x0123);
  for (uint i = 0; i < 40000; ++i) mem::write8(FPADD(begin, (slong)i), (uchar)(i * 7 + i / 251));
  std::vector<std::uint8_t> before(40000);
  mem::copy_out(begin, before.data(), before.size());
  EXPECT_NE(SWAPDOWN(begin, FPADD(begin, 40000), LIT("S.SWP")), 0);
  EXPECT_EQ(read_file("S.SWP"), before);
  MEMSET(begin, 30000, 0);
  EXPECT_EQ(SWAPUP(begin, LIT("S.SWP")), 1);
  std::vector<std::uint8_t> after(40000);
  mem::copy_out(begin, after.data(), after.size());
  EXPECT_EQ(after, before);
  // An empty stretch gives an empty file; a file that cannot be made, 0.
  EXPECT_NE(SWAPDOWN(begin, begin, LIT("E.SWP")), 0);
  EXPECT_TRUE(read_file("E.SWP").empty());
  EXPECT_EQ(SWAPDOWN(begin, FPADD(begin, 10), LIT("NOWHERE\\X.SWP")), 0);
}

TEST_F(Exec, SetintThenGetint) {
  for (auto [n, v] : {std::pair<int, FARP>{0x1C, 0x12345678}, {0x60, FARPTR(CSREG, 16)}, {0xFF, 0}}) {
    SETINT((char)n, v);
    EXPECT_EQ(GETINT((char)n), v);
  }
}

}  // namespace
