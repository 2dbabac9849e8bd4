// The editor's keys, seen from outside: scripted runs of the whole program
// and the Team.cfg they leave behind.
#include <gtest/gtest.h>

#include <functional>

#include "scripted/editor_support.h"

namespace editor_test {
namespace {

// The built-in table with some teams' ratings replaced.
Bytes builtin_with(std::initializer_list<std::pair<int, const char*>> skills) {
  Bytes b = builtin_cfg();
  for (const auto& [team, s] : skills) set_skills(b, team, s);
  return b;
}

// Which flag the selection lands on: the moves, then Enter and Right raise
// the selected team's speed, and the file shows whose.
struct Selection {
  const char* moves;
  int team;
};
const Selection kSelections[] = {
    {"", 0},
    {"{Right}", 1},
    {"{Left}", 5},                              // row 0 wraps to column 5
    {"{Right}{Right}{Right}{Right}{Right}{Right}", 0},
    {"{Down}", 6},
    {"{Down}{Down}", 12},
    {"{Down}{Down}{Down}", 0},                  // column 0 wraps over three rows
    {"{Up}", 12},
    {"{Up}{Up}", 6},
    {"{Down}{Down}{Right}", 13},
    {"{Down}{Down}{Right}{Right}", 14},         // the holes are jumped over
    {"{Down}{Down}{Right}{Right}{Left}", 13},
    {"{Down}{Down}{Left}", 15},
    {"{Down}{Down}{Left}{Left}", 14},
    {"{Down}{Down}{Left}{Left}{Left}", 13},
    {"{Down}{Down}{Left}{Left}{Right}", 15},
    {"{Down}{Down}{Left}{Right}", 12},
    {"{Right}{Right}{Down}", 8},
    {"{Right}{Right}{Down}{Down}", 2},          // above a hole only two rows
    {"{Right}{Right}{Up}", 8},
    {"{Right}{Right}{Right}{Up}{Up}", 3},
    {"{Right}{Right}{Right}{Down}{Down}{Down}", 9},
    {"{Down}{Down}{Right}{Right}{Up}", 10},
    {"{Down}{Down}{Right}{Right}{Right}{Down}", 5},
    {"{Down}{Right}{Right}{Right}{Right}{Right}{Right}", 6},
    {"x{Tab}{F1}{Home}{End}{Ins}{Del}{Backspace}q", 0},  // keys of no meaning here
    {"{Right}{Down}{Enter}{Enter}{Left}", 6},    // back from skill editing, the grid is where it was
};

TEST(EditorSelection, ArrowsMoveOverTheGridAndItsHoles) {
  for (const auto& c : kSelections) {
    SCOPED_TRACE(c.moves);
    const Outcome o = edit({std::string(c.moves) + "{Enter}{Right}{F2}{Esc}", {"xy"}});
    ASSERT_TRUE(o.cfg);
    // Only the selected team's ratings may change, and its speed rises by one.
    Bytes want = builtin_cfg();
    set_skills(want, c.team, cfg_skills(*o.cfg, c.team));
    EXPECT_EQ(*o.cfg, want);
    EXPECT_EQ(cfg_skills(*o.cfg, c.team)[0], kBuiltIn[c.team].skills[0] + 1) << "team " << c.team;
  }
}

// Skill editing: which rating Right and Left act on, on England "442233"
// unless another team is selected first.
struct SkillStep {
  const char* keys;  // after the Enter that starts skill editing
  const char* skills;
};
const SkillStep kSkillSteps[] = {
    {"{Right}", "532233"},
    {"{Left}", "352233"},
    {"{Down}{Right}", "451233"},
    {"{Down}{Down}{Right}", "443133"},
    {"{Down}{Down}{Down}{Right}", "442323"},
    {"{Down}{Down}{Down}{Down}{Right}", "442242"},
    {"{Down}{Down}{Down}{Down}{Down}{Right}", "342234"},
    {"{Down}{Down}{Down}{Down}{Down}{Left}", "542232"},
    {"{Down}{Down}{Left}", "441333"},
    {"{Down}{Up}{Right}", "532233"},
    {"{Right}{Right}", "622233"},
    {"{Right}{Right}{Left}", "532233"},
    {"x{Tab}{F1}{Home}q{Right}", "532233"},  // keys of no meaning here
    // Up from the first rating and Down from the last open the name editor at
    // once; leaving it by Up or Down lands on the neighbouring rating.
    {"{Up}{Up}{Right}", "342234"},
    {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Right}", "532233"},
    {"{Up}{Down}{Left}", "352233"},
    // Left by Esc, the name field stays selected: Down and Up leave it.
    {"{Up}{Esc}{Down}{Right}", "532233"},
    {"{Up}{Esc}{Up}{Right}", "342234"},
    // Right and Left on the name field open the name editor and change no rating,
    // also when the name editor is left towards a rating.
    {"{Up}{Esc}{Right}{Esc}{Left}{Esc}", "442233"},
    {"{Up}{Esc}{Right}{Up}", "442233"},
    {"{Up}{Esc}{Left}{Down}", "442233"},
};

TEST(EditorSkills, RightAndLeftRaiseAndLowerTheSelectedRating) {
  for (const auto& c : kSkillSteps) {
    SCOPED_TRACE(c.keys);
    const Outcome o = edit({std::string("{Enter}") + c.keys + "{F2}{Esc}", {"xy"}});
    ASSERT_TRUE(o.cfg);
    EXPECT_EQ(*o.cfg, builtin_with({{0, c.skills}}));
  }
}

// Saving, quitting and the modes they leave behind.  Every run starts from
// the built-in teams and no Team.cfg.
struct Ending {
  const char* keys;
  std::optional<Bytes> file;  // what Team.cfg holds afterwards; none when nothing was saved
};
const std::vector<Ending>& endings() {
  static const std::vector<Ending> e = {
      {"{F2}{Esc}", builtin_cfg()},
      {"s{Esc}", builtin_cfg()},
      {"S{Esc}", builtin_cfg()},
      {"{Enter}{F2}{Esc}", builtin_cfg()},
      {"{Enter}s{Esc}", builtin_cfg()},
      {"{Enter}S{Esc}", builtin_cfg()},
      {"{Esc}{F2}", std::nullopt},
      {"b{F2}", std::nullopt},
      {"B{F2}", std::nullopt},
      {"{Enter}{Esc}{F2}", std::nullopt},
      {"{Enter}b{F2}", std::nullopt},
      {"{Enter}B{F2}", std::nullopt},
      {"{Enter}{Right}{Esc}{F2}", std::nullopt},  // quitting does not save
      {"{Enter}{Right}{F2}{Esc}", builtin_with({{0, "532233"}})},
      // Saving leaves the mode as it was.
      {"{F2}{Enter}{Right}{F2}{Esc}", builtin_with({{0, "532233"}})},
      {"{Enter}{F2}{Right}{F2}{Esc}", builtin_with({{0, "532233"}})},
      {"{Enter}s{Right}S{Esc}", builtin_with({{0, "532233"}})},
      // Each save writes the table as it stands then.
      {"{F2}{Enter}{Right}{Esc}", builtin_cfg()},
      // Enter leaves skill editing for the grid, with the same team selected.
      {"{Enter}{Enter}{Right}{Enter}{Right}{F2}{Esc}", builtin_with({{1, "423333"}})},
      // Leaving the name editor by Enter goes back to the grid on the same team.
      {"{Enter}{Up}{Enter}{Enter}{Right}{F2}{Esc}", builtin_with({{0, "532233"}})},
      // Enter on the name field goes to the grid and opens the name editor once more.
      {"{Enter}{Up}{Esc}{Enter}{Esc}{Right}{Enter}{Right}{F2}{Esc}", builtin_with({{1, "423333"}})},
      // F2 on the name field opens the name editor and saves when it returns;
      // Esc opens it and quits when it returns.
      {"{Enter}{Up}{Esc}{F2}{Esc}{Esc}", builtin_cfg()},
      {"{Enter}{Up}{Esc}{Esc}{Esc}{F2}", std::nullopt},
      {"{Enter}{Up}{Esc}b{Esc}{F2}", std::nullopt},
      // A raise that cannot be made changes nothing: "6" and "1" are the ends.
      {"{Right}{Right}{Enter}{Right}{Right}{F2}{Esc}", builtin_with({{2, "633132"}})},
      {"{Down}{Right}{Right}{Enter}{Left}{F2}{Esc}", builtin_cfg()},
      // The keys run out: the editor ends as on a quit, without saving.
      {"{Enter}{Right}", std::nullopt},
  };
  return e;
}

TEST(EditorEvents, SaveAndQuitFromBothModes) {
  for (const auto& c : endings()) {
    SCOPED_TRACE(c.keys);
    const Outcome o = edit({c.keys, {"xy"}});
    EXPECT_EQ(o.cfg, c.file);
  }
}

// A Team.cfg that differs from the built-in table in every team.
Bytes custom_cfg() {
  Bytes b(kCfgSize, 0);
  for (int t = 0; t < 16; t++) {
    const std::string name = "Team " + std::to_string(t);
    set_name_field(b, t, Bytes(name.begin(), name.end()));
    b[t * kRecord + 39] = static_cast<std::uint8_t>(0xA0 + t);  // bytes behind the zero are kept too
    set_skills(b, t, t % 2 ? "333333" : "116622");
  }
  return b;
}

TEST(EditorEvents, TheTailDecidesWhetherTeamCfgIsRead) {
  struct Case {
    std::vector<std::string> args;
    const char* keys;
    bool loaded;
  };
  const Case cases[] = {
      {{}, "{F2}{Esc}", true},
      {{"x"}, "{F2}{Esc}", true},
      {{"xy"}, "{F2}{Esc}", false},
      {{"a", "b"}, "{F2}{Esc}", false},
      {{"abc"}, "{F2}{Esc}", false},
      {{"  "}, "{F2}{Esc}", false},  // a tail of three blanks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome o = edit({c.keys, c.args, custom_cfg()});
    ASSERT_TRUE(o.cfg);
    EXPECT_EQ(*o.cfg, c.loaded ? custom_cfg() : builtin_cfg());
  }
}

TEST(EditorEvents, QuittingLeavesAnExistingTeamCfgUntouched) {
  for (const char* keys : {"{Esc}", "b", "{Enter}{Right}{Down}{Left}B", "{Enter}{Up}XY{Enter}{Esc}"}) {
    SCOPED_TRACE(keys);
    Bytes odd = custom_cfg();
    odd.push_back(0x55);  // a file that is not even the right size
    const Outcome o = edit({keys, {}, odd});
    EXPECT_EQ(o.cfg, odd);
  }
}

// A Team.cfg written elsewhere: names without a zero among their 40 bytes,
// ratings that are no digit from 1 to 6.  The teams the user leaves alone are
// saved byte for byte as they were loaded; nothing hangs.
Bytes foreign_cfg() {
  Bytes b(kCfgSize, 0);
  const char* skills[] = {"000000", "999999", "/\x80\x7f" "123", "654321", "7\xff" "0" "1" "6" "2"};
  for (int t = 0; t < 16; t++) {
    Bytes name(40);
    for (int i = 0; i < 40; i++) name[i] = static_cast<std::uint8_t>('A' + (t + i) % 26);
    set_name_field(b, t, name);
    std::memcpy(&b[t * kRecord + 40], skills[t % 5], 6);
  }
  set_skills(b, 1, "333333");  // one team fit for balancing
  return b;
}

TEST(EditorForeignFile, UneditedTeamsAreSavedAsLoaded) {
  const Outcome o = edit({"{Right}{Enter}{Right}{Left}{Left}{Enter}"
                          "{Right}{Down}{Left}{Down}{Left}{Right}{F2}{Esc}",
                          {}, foreign_cfg()});
  ASSERT_TRUE(o.cfg);
  Bytes want = foreign_cfg();
  set_skills(want, 1, "243333");
  EXPECT_EQ(*o.cfg, want);
}

TEST(EditorForeignFile, RatingsOutOfRangeDoNotHang) {
  // Raise and lower every rating of teams 0, 2 and 4, whose ratings lie outside 1..6.
  std::string keys;
  for (const char* move : {"", "{Right}{Right}", "{Right}{Right}"}) {
    keys += std::string(move) + "{Enter}";
    for (int k = 0; k < 6; k++) keys += std::string("{Right}{Left}{Left}{Right}{Right}") + (k < 5 ? "{Down}" : "");
    keys += "{Enter}";
  }
  keys += "{F2}{Esc}";
  const Outcome o = edit({keys, {}, foreign_cfg()});
  ASSERT_TRUE(o.cfg);
  ASSERT_EQ(o.cfg->size(), static_cast<size_t>(kCfgSize));
  const Bytes loaded = foreign_cfg();
  for (int t = 0; t < 16; t++) {
    const int kept = (t == 0 || t == 2 || t == 4) ? 40 : kRecord;
    EXPECT_TRUE(std::equal(loaded.begin() + t * kRecord, loaded.begin() + t * kRecord + kept,
                           o.cfg->begin() + t * kRecord))
        << "team " << t;
  }
}

TEST(EditorForeignFile, ANameWithoutZeroIsEditedWithinItsField) {
  struct Case {
    const char* keys;  // in the name editor of team 0
    std::function<void(Bytes&)> change;
  };
  const Case cases[] = {
      // Opened and left without a key that edits: the 40 bytes stay.
      {"{Esc}", [](Bytes&) {}},
      {"{Right}{Right}{Left}{Enter}", [](Bytes&) {}},
      // Too long for another character: typing is refused (after the first-key rule).
      {"{Right}Z{Enter}", [](Bytes&) {}},
      // Delete closes the gap; the zero that ends the text stays inside the field.
      {"{Right}{Del}{Enter}",
       [](Bytes& b) {
         std::memmove(&b[1], &b[2], 38);
         b[39] = 0;
       }},
      // The first character typed replaces the whole text.
      {"Z{Enter}",
       [](Bytes& b) {
         b[0] = 'Z';
         b[1] = 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Bytes cfg = foreign_cfg();
    const Outcome o = edit({std::string("{Enter}{Up}") + c.keys + "{F2}{Esc}", {}, cfg});
    ASSERT_TRUE(o.cfg);
    Bytes field(cfg.begin(), cfg.begin() + 40);
    c.change(field);
    EXPECT_EQ(Bytes(o.cfg->begin(), o.cfg->begin() + 40), field) << "team 0's name field";
    EXPECT_TRUE(std::equal(cfg.begin() + 40, cfg.end(), o.cfg->begin() + 40)) << "the rest as loaded";
  }
}

}  // namespace
}  // namespace editor_test
