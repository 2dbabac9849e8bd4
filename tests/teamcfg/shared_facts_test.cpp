// The facts the tool shares with the editor: the characters a name may hold
// are those the editor's name font draws, and init writes what the editor
// saves with its built-in teams.
#include "common/cp437.h"
#include "common/teams.h"
#include "support/machine_fixture.h"
#include "teamcfg_support.h"

namespace teamcfg_test {
namespace {

using NameFont = MachineTest;

// The editor draws and edits names in FONT1 and stores a character it has
// no glyph for (glyph 10, the blank) as a blank.
TEST_F(NameFont, TheSharedSetIsWhatTheEditorsFontShows) {
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const auto b = static_cast<std::uint8_t>(c);
    EXPECT_EQ(common::name_font_has_glyph(b), TABMICCHAR[b] != 10);
    EXPECT_EQ(common::name_char_allowed(b), TABMICCHAR[b] != 10 || c == ' ');
  }
}

// set's help lists the signs the name font has, each between blanks.
TEST(NameFontHelp, SetListsEverySignTheFontHas) {
  const ToolResult r = tool({"set", "--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string help = r.out;
  for (char& c : help)
    if (c == '\n') c = ' ';
  for (const char* s = common::kNameFontSigns; *s != 0; ++s) {
    const std::string sign = cp437::to_utf8(std::string(1, *s));
    EXPECT_TRUE(help.find(" " + sign + " ") != std::string::npos || help.find(" " + sign + ")") != std::string::npos)
        << sign;
  }
}

TEST(Init, WritesWhatTheEditorSavesWithItsBuiltInTeams) {
  TempDir dir;
  const ToolResult r = tool_binary(dir.path(), {"init"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), editor_files().at("built-in"));

  ASSERT_EQ(tool({"init", "-o", (dir / "other.cfg").string()}).status, 0);
  EXPECT_EQ(read_bytes(dir / "other.cfg"), editor_files().at("built-in"));
}

TEST(Init, ReplacesAFileOnlyWithForce) {
  TempDir dir;
  const Bytes old = {'o', 'l', 'd'};
  write_bytes(dir / "Team.cfg", old);
  const ToolResult r = tool_binary(dir.path(), {"init"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Team.cfg exists (--force replaces it)"), std::string::npos) << r.err;
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), old);

  EXPECT_EQ(tool_binary(dir.path(), {"init", "--force"}).status, 0);
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), editor_files().at("built-in"));
}

}  // namespace
}  // namespace teamcfg_test
