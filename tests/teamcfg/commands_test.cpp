// The commands as a user meets them: show, diff and set, the usage errors,
// and the exit statuses of the built program.
#include "teamcfg_support.h"

namespace teamcfg_test {
namespace {

using namespace teamcfg;

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> l;
  std::size_t from = 0;
  for (std::size_t nl; (nl = s.find('\n', from)) != std::string::npos; from = nl + 1) l.push_back(s.substr(from, nl - from));
  return l;
}

TEST(Usage, ABadCommandLineIsStatus2AndSaysWhy) {
  TempDir dir;
  write_bytes(dir / "Team.cfg", to_bytes(built_in_table()));
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "usage: teamcfg COMMAND"},
      {{"shw"}, "unknown command \"shw\""},
      {{"show", "--jsn"}, "unknown option --jsn"},
      {{"show", "a", "b"}, "show takes one FILE"},
      {{"check", "--json"}, "unknown option --json"},
      {{"export", "--format=xml"}, "--format is csv or json, not xml"},
      {{"export", "--format=json", "--german"}, "--german names the CSV columns"},
      {{"export", "--format"}, "--format needs a value"},
      {{"import", "in.csv"}, "import needs -o OUT"},
      {{"import", "-o"}, "--output needs a value"},
      {{"import", "a.csv", "b.csv", "-o", "x"}, "import takes one input"},
      {{"diff", "Team.cfg"}, "diff compares two files"},
      {{"init", "x.cfg"}, "init takes no FILE"},
      {{"init", "--force=yes"}, "--force takes no value"},
      {{"init", "-o", "a", "-o", "b"}, "--output given twice"},
      {{"set", "1", "speed"}, "set takes [FILE] TEAM FIELD VALUE"},
      {{"set", "1", "pace", "4"},
       "FIELD \"pace\" is none of name, speed, strength, dribbling, tackling, shooting, heading or the German Name, "
       "Geschwindigkeit, St\u00e4rke, Dribblest\u00e4rke, Zweikampfst\u00e4rke, Schu\u00dfst\u00e4rke, "
       "Kopfballst\u00e4rke"},
      {{"set", "1", "\x1B[2J", "4"}, "FIELD \"\\x1B[2J\" is none of"},
      {{"set", "1", "speed", "7"}, "a rating is 1 to 6, not \"7\""},
      {{"set", "17", "speed", "4"}, "TEAM is 1 to 16"},
      {{"set", "Wales", "speed", "4"}, "no team is called \"Wales\""},
      {{"set", "1", "name", "Wales#"}, "the editor's name font cannot show \"#\" (23h)"},
      {{"set", "1", "name", "Polska \u0141"}, "\"\u0141\" (U+0141) is not in code page 437"},
      {{"set", "1", "name", std::string(38, 'A')}, "the name has 38 characters; the editor's name field takes 37"},
  };
  const Bytes before = read_bytes(dir / "Team.cfg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const ToolResult r = tool_binary(dir.path(), c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(Usage, HelpForEachCommand) {
  for (const char* command : {"show", "check", "export", "import", "diff", "init", "set"}) {
    const ToolResult r = tool({command, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(std::string("usage: teamcfg ") + command, 0), 0u) << r.out;
  }
  for (const char* help : {"--help", "-h"}) {
    const ToolResult r = tool({help});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  set [FILE] TEAM FIELD VALUE"), std::string::npos);
    EXPECT_NE(r.out.find("  --version "), std::string::npos);
  }
}

// teamcfg --version says what teamedit --version says, in its own name.
TEST(Usage, VersionAsTheEditorGivesIt) {
  TempDir dir;
  const RunResult editor = run_teamedit(dir.path(), {"--version"});
  ASSERT_EQ(editor.output.rfind("teamedit ", 0), 0u) << editor.output;
  const ToolResult r = tool_binary(dir.path(), {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ("teamedit " + r.out.substr(std::string("teamcfg ").size()), editor.output);
}

// One rule for a file that is not 736 bytes: check reports it, every other
// command refuses it with status 1 and prints nothing.
TEST(Sizes, AFileThatIsNot736BytesIsRefusedByEveryCommandButCheck) {
  for (const std::size_t size : {0, 100, 735, 737, 2000}) {
    SCOPED_TRACE(size);
    TempDir dir;
    Bytes b = to_bytes(built_in_table());
    b.resize(size, '1');
    write_bytes(dir / "t.cfg", b);
    write_bytes(dir / "Team.cfg", to_bytes(built_in_table()));
    const std::string says = "teamcfg: t.cfg: " + std::to_string(size) + " bytes, not 736 (teamcfg check t.cfg says more)\n";
    const std::vector<std::vector<std::string>> commands = {
        {"show", "t.cfg"}, {"show", "--json", "t.cfg"}, {"export", "t.cfg"}, {"export", "--format=json", "t.cfg"},
        {"diff", "t.cfg", "Team.cfg"}, {"diff", "Team.cfg", "t.cfg"}, {"set", "t.cfg", "1", "speed", "4"},
    };
    for (const auto& c : commands) {
      SCOPED_TRACE(c[0] + " " + c[1]);
      const ToolResult r = tool_binary(dir.path(), c);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, says);
    }
    EXPECT_EQ(read_bytes(dir / "t.cfg"), b);
    const ToolResult r = tool_binary(dir.path(), {"check", "t.cfg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("t.cfg: size: " + std::to_string(size) + " bytes, not 736; the editor ", 0), 0u) << r.out;
  }
}

TEST(Show, TheTeamsUnderTheEditorsLabelsIn80Columns) {
  TempDir dir;
  Table t = read_as_editor(editor_files().at("umlauts"));
  ASSERT_TRUE(set_name(t[15], std::string(38, 'M') + "\x9A"));  // the longest a name can be
  write_bytes(dir / "Team.cfg", to_bytes(t));
  const ToolResult r = tool_binary(dir.path(), {"show"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 7u + 16u);
  for (const std::string& l : lines) EXPECT_LE(utf8_length(l), 80u) << l;
  const std::string pad(4 + 39 + 2, ' ');
  EXPECT_EQ(lines[0], pad + "Geschwindigkeit");
  EXPECT_EQ(lines[5], pad + "|  |  |  |  |  Kopfballst\u00e4rke");
  EXPECT_EQ(lines[6], "Nr  Name" + std::string(35, ' ') + "  |  |  |  |  |  |  Summe");
  EXPECT_EQ(lines[7], " 1  \u00d6sterreich" + std::string(29, ' ') + "  4  4  2  2  3  3     18");
  EXPECT_EQ(lines[22], "16  " + std::string(38, 'M') + "\u00dc  2  4  2  4  2  4     18");

  // --json is export's JSON
  EXPECT_EQ(tool_binary(dir.path(), {"show", "--json"}).out, tool_binary(dir.path(), {"export", "--format=json"}).out);
}

TEST(Show, AFileWithProblemsAsTheEditorSeesItAndStatus1) {
  TempDir dir;
  Bytes b = to_bytes(built_in_table());
  b[40] = '9';           // England's speed
  b[46 + 3] = '\x0D';    // Portugal's name
  write_bytes(dir / "Team.cfg", b);
  const ToolResult r = tool_binary(dir.path(), {"show"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "teamcfg: Team.cfg has problems (teamcfg check Team.cfg lists them)\n");
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[7], " 1  England      9  4  2  2  3  3     23");
  EXPECT_EQ(lines[8], " 2  Por?ugal     3  3  3  3  3  3     18");
  EXPECT_EQ(lines[22], "16  Italien      2  4  2  4  2  4     18");
  b[41] = 0;
  write_bytes(dir / "Team.cfg", b);
  // A rating that is not a digit has no value, and its team no total.
  EXPECT_EQ(lines_of(tool_binary(dir.path(), {"show"}).out)[7], " 1  England      9  ?  2  2  3  3      ?");
}

TEST(Diff, TheFieldsThatDifferTeamByTeam) {
  TempDir dir;
  const Bytes a = editor_files().at("built-in");
  write_bytes(dir / "a.cfg", a);
  write_bytes(dir / "b.cfg", editor_files().at("tails"));
  ToolResult r = tool({"diff", (dir / "a.cfg").string(), (dir / "a.cfg").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  r = tool({"diff", (dir / "a.cfg").string(), (dir / "b.cfg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "team 1 (England): name \"England\" \u2192 \"Wales\", name_tail \"\" \u2192 \"64\"\n"
            "team 15 (Rum\u00e4nien): name \"Rum\u00e4nien\" \u2192 \"Ru\", name_tail \"\" \u2192 \"846e69656e\"\n"
            "team 16 (Italien): name \"Italien\" \u2192 \"ItXlien\"\n");

  // Ratings, and bytes after the zero alone.
  Bytes c = a;
  c[46 * 4 + 40] = '5';  // Deutschland: speed 4 -> 5, heading 2 -> 1
  c[46 * 4 + 45] = '1';
  c[46 * 9 + 20] = 'x';
  write_bytes(dir / "c.cfg", c);
  r = tool({"diff", (dir / "a.cfg").string(), (dir / "c.cfg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "team 5 (Deutschland): speed 4 \u2192 5, heading 2 \u2192 1\n"
            "team 10 (Bulgarien): name_tail \"\" \u2192 \"0000000000000000000078\"\n");
  write_bytes(dir / "short.cfg", Bytes(100, 'x'));
  r = tool({"diff", (dir / "a.cfg").string(), (dir / "short.cfg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("short.cfg: 100 bytes, not 736"), std::string::npos);
}

// A rating set from the command line is what the editor's arrow keys make of it.
TEST(Set, RatingsBalanceAsTheEditorBalancesThem) {
  const struct {
    int team;  // 1 to 12: the first two rows of flags
    int skill;
    int value;
    const char* keys;  // in skill editing, from the first rating
  } cases[] = {
      {1, 0, 6, "{Right}{Right}"},                      // England 442233: both points from strength
      {1, 5, 6, "{Down}{Down}{Down}{Down}{Down}{Right}{Right}{Right}"},  // heading takes from speed, around the end
      {9, 2, 1, "{Down}{Down}{Left}{Left}{Left}"},      // Kroatien 134334: tackling takes three, up to 6
      {11, 1, 1, "{Down}"},                             // Frankreich's strength is 1 already
      {2, 3, 1, "{Down}{Down}{Down}{Left}{Left}"},      // Portugal 333333
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string select;
    for (int i = 0; i < (c.team - 1) % 6; ++i) select += "{Right}";
    if (c.team > 6) select += "{Down}";
    const Bytes by_editor = editor_file(select + "{Enter}" + c.keys + "{F2}{Esc}");
    TempDir dir;
    write_bytes(dir / "Team.cfg", editor_files().at("built-in"));
    const ToolResult r = tool_binary(dir.path(), {"set", std::to_string(c.team), std::string(kSkillKeys[c.skill]),
                                                  std::to_string(c.value)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_bytes(dir / "Team.cfg"), by_editor);
  }
}

TEST(Set, SaysWhatChangedAndWritesOnlyASoundFile) {
  TempDir dir;
  const std::string file = (dir / "t.cfg").string();
  write_bytes(dir / "t.cfg", editor_files().at("tails"));
  ToolResult r = tool({"set", file, "1", "Geschwindigkeit", "6"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, file + ": team 1 (Wales): speed 4 \u2192 6, strength 4 \u2192 2\n");
  // By name, in any case of its letters; a new name clears what lay behind the old one's zero.
  r = tool({"set", file, "ru", "name", "Rum\u00e4nien II"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, file + ": team 15 (Ru): name \"Ru\" \u2192 \"Rum\u00e4nien II\", name_tail \"846e69656e\" \u2192 \"\"\n");
  Table want = read_as_editor(editor_files().at("tails"));
  want[0].skills = {'6', '2', '2', '2', '3', '3'};
  ASSERT_TRUE(set_name(want[14], "Rum\x84nien II"));
  EXPECT_EQ(read_bytes(dir / "t.cfg"), to_bytes(want));

  r = tool({"set", file, "1", "speed", "6"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, file + ": team 1 (Wales): nothing to change\n");

  Bytes bad = to_bytes(want);
  bad[46 * 3 + 40] = '7';
  write_bytes(dir / "t.cfg", bad);
  r = tool({"set", file, "1", "speed", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "teamcfg: " + file + " has problems, and set changes only a sound file (teamcfg check " + file +
                       " lists them)\n");
  EXPECT_EQ(read_bytes(dir / "t.cfg"), bad);
}

TEST(ExitStatus, OfTheBuiltProgram) {
  TempDir dir;
  EXPECT_EQ(tool_binary(dir.path(), {"show"}).status, 1);  // no Team.cfg
  EXPECT_EQ(tool_binary(dir.path(), {"init"}).status, 0);
  EXPECT_EQ(tool_binary(dir.path(), {"check"}).status, 0);
  EXPECT_EQ(tool_binary(dir.path(), {"export"}).status, 0);
  write_bytes(dir / "bad.cfg", Bytes(736, '1'));
  EXPECT_EQ(tool_binary(dir.path(), {"check", "bad.cfg"}).status, 1);
  const ToolResult e = tool_binary(dir.path(), {"export", "bad.cfg"});
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.out.find("\r\n1,1111111111111111111111111111111111111111,1,1,1,1,1,1\r\n"), std::string::npos);
  EXPECT_NE(e.err.find("bad.cfg has problems that import will refuse"), std::string::npos);
  EXPECT_EQ(tool_binary(dir.path(), {"diff", "Team.cfg", "bad.cfg"}).status, 1);
  EXPECT_EQ(tool_binary(dir.path(), {"bogus"}).status, 2);
}

}  // namespace
}  // namespace teamcfg_test
