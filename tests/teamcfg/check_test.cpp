// check: everything a Team.cfg can have wrong, each finding with its team
// and field, read as the editor reads the file.
#include "teamcfg_support.h"

namespace teamcfg_test {
namespace {

using namespace teamcfg;

Bytes builtin() { return to_bytes(built_in_table()); }
// The built-in file with bytes from `at` on replaced.
Bytes patched(std::size_t at, const std::string& with) {
  Bytes b = builtin();
  std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}
constexpr std::size_t rec(int team) { return static_cast<std::size_t>(team - 1) * 46; }

struct Case {
  const char* what;
  Bytes file;
  std::vector<std::string> lines;  // as check prints them after "FILE: "
};

TEST(Check, FindsEverythingTheFileHasWrong) {
  Bytes longer = builtin();
  longer.resize(800, 'x');
  Bytes cut = builtin();
  cut.resize(700);
  const Case cases[] = {
      {"sound", builtin(), {}},
      {"short", cut, {"size: 700 bytes, not 736; the editor keeps its built-in bytes from byte 700 on, and a save writes 736"}},
      // What lies after 736 bytes is never read; a short file is the built-in teams from its end on.
      {"long", longer, {"size: 800 bytes, not 736; the editor reads only the first 736, and a save writes 736"}},
      {"empty", {}, {"size: 0 bytes, not 736; the editor keeps its built-in bytes from byte 0 on, and a save writes 736"}},
      {"no zero", patched(rec(2), std::string(40, 'P')),
       {"team 2 (PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP), name: no terminating zero in its 40 bytes"}},
      {"unshown", patched(rec(3), "Sch#eiz\x82\x0D#"),
       {"team 3 (Sch#eiz\u00e9?#), name: the editor's name font cannot show \"#\" (23h), \"\u00e9\" (82h), (0Dh)"}},
      {"rating high", patched(rec(4) + 40, "744332"),
       {"team 4 (D\u00e4nemark), speed: rating \"7\" (37h) is not 1 to 6",
        "team 4 (D\u00e4nemark), total: the ratings as they stand add up to 23, the built-in "
        "team's to 18 (the editor never changes a team's total)"}},
      // Bytes that are not digits are named, and add up to no total.
      {"rating not a digit", patched(rec(5) + 40, std::string("4x315\0", 6)),
       {"team 5 (Deutschland), strength: rating \"x\" (78h) is not 1 to 6",
        "team 5 (Deutschland), heading: rating (00h) is not 1 to 6"}},
      {"rating 0, total kept", patched(rec(6) + 40, "033426"),
       {"team 6 (Spanien), speed: rating \"0\" (30h) is not 1 to 6"}},
      {"total", patched(rec(16) + 40, "242425"),
       {"team 16 (Italien), total: the ratings add up to 19, the built-in team's to 18 (the editor never changes a "
        "team's total)"}},
      // Only the name counts, not what lies after its zero.
      {"tail", patched(rec(1) + 8, "!\x0D\xFF"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_bytes(dir / "t.cfg", c.file);
    const ToolResult r = tool({"check", (dir / "t.cfg").string()});
    std::string want;
    for (const std::string& l : c.lines) want += (dir / "t.cfg").string() + ": " + l + "\n";
    if (c.lines.empty()) want = (dir / "t.cfg").string() + ": ok\n";
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.status, c.lines.empty() ? 0 : 1);
  }
}

TEST(Check, EachFileInTurnAndTeamCfgByDefault) {
  TempDir dir;
  write_bytes(dir / "Team.cfg", builtin());
  write_bytes(dir / "bad.cfg", patched(rec(16) + 40, "242425"));
  ToolResult r = tool_binary(dir.path(), {"check"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Team.cfg: ok\n");
  r = tool_binary(dir.path(), {"check", "bad.cfg", "Team.cfg", "missing.cfg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(0, 33), "bad.cfg: team 16 (Italien), total");
  EXPECT_NE(r.out.find("\nTeam.cfg: ok\n"), std::string::npos);
  EXPECT_EQ(r.err, "teamcfg: missing.cfg: cannot read: No such file or directory\n");
}

}  // namespace
}  // namespace teamcfg_test
