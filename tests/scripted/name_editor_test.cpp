// The name line editor, seen from outside: England's name edited in scripted
// runs, the name saved to Team.cfg and the field on the screen.
#include <gtest/gtest.h>

#include "scripted/editor_support.h"

namespace editor_test {
namespace {

// Enter and Up open the name editor on England; Enter leaves it, F2 saves.
Outcome edit_name(const std::string& keys) { return edit({"{Enter}{Up}" + keys + "{Enter}{F2}{Esc}", {"xy"}}); }

struct NameEdit {
  const char* keys;
  const char* name;  // code page 437
};
const NameEdit kNameEdits[] = {
    {"", "England"},
    {"X", "X"},                          // a character first replaces the text
    {"Xy z", "Xy z"},
    {"{Right}X", "EXngland"},            // a key that moves first keeps it
    {"{Left}X", "XEngland"},
    {"{Del}", "ngland"},
    {"{Right}{Right}{Del}", "Enland"},
    {"{Right}{Right}{Del}{Del}", "Enand"},  // Delete leaves the cursor in place
    {"{Backspace}", "England"},          // nothing before the cursor
    {"{Right}{Backspace}", "ngland"},
    {"{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Del}", "England"},  // nothing under it
    {"{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}X", "EnglandX"},
    {"{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Backspace}{Backspace}", "Engla"},
    {"{Right}{Right}{Right}{Left}{Backspace}Y", "EYgland"},
    {"X{Backspace}{Backspace}Y", "Y"},
    {"{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Backspace}", ""},  // emptied completely
    {"#", " "},                          // no glyph: a blank
    {"Ab@c", "Ab c"},
    {"\xc3\xa9", " "},                   // é
    // Extended keys the name editor has no use for do nothing, not even end
    // the replacing of the whole name by the first character typed.
    {"{F2}", "England"},
    {"{F1}{Home}{End}{Ins}{F11}", "England"},
    {"{F12}", "England"},  // scan code 86h, whose low byte would be "z"
    {"{F12}X", "X"},
    {"{Tab}", " "},        // a character, without a glyph
    {"{Right}{F2}{Home}X", "EXngland"},
    {"SsBb", "SsBb"},                    // the editor screen's hot keys are typed
    // Every character FONT1 has a glyph for is kept as itself.
    {"0123456789'-.\\", "0123456789'-.\\"},
    {":,!?()/+=%<>", ":,!?()/+=%<>"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
    {"\xc3\xbc\xc3\xa4\xc3\x84\xc3\xb6\xc3\x96\xc3\x9c\xc3\xb3\xc2\xba\xce\xb1\xc3\x9f",  // üäÄöÖÜóºαß
     "\x81\x84\x8e\x94\x99\x9a\xa2\xa7\xe0\xe1"},
};

TEST(NameEditor, KeysEditTheNameInPlace) {
  for (const auto& c : kNameEdits) {
    SCOPED_TRACE(c.keys);
    const Outcome o = edit_name(c.keys);
    ASSERT_TRUE(o.cfg);
    EXPECT_EQ(cfg_name(*o.cfg, 0), c.name);
    Bytes rest = builtin_cfg();
    EXPECT_TRUE(std::equal(rest.begin() + 40, rest.end(), o.cfg->begin() + 40)) << "only the name changes";
  }
}

TEST(NameEditor, EscKeepsTheChanges) {
  // Esc leaves the name field selected; F2 opens the name editor again, and
  // its Esc lets the save go ahead.
  const Outcome o = edit({"{Enter}{Up}X{Esc}{F2}{Esc}", {"xy"}});
  ASSERT_TRUE(o.cfg);
  EXPECT_EQ(cfg_name(*o.cfg, 0), "X");
}

TEST(NameEditor, AnEmptyNameIsSavedEmpty) {
  const Outcome o = edit_name("{Del}{Del}{Del}{Del}{Del}{Del}{Del}");
  ASSERT_TRUE(o.cfg);
  EXPECT_EQ((*o.cfg)[0], 0);
  // Opening it again and leaving it keeps it empty.
  const Outcome again = edit({"{Enter}{Up}{Esc}{F2}{Esc}", {}, *o.cfg});
  ASSERT_TRUE(again.cfg);
  EXPECT_EQ(*again.cfg, *o.cfg);
}

// The three limits, each met exactly: a character is taken while the text
// before it holds fewer than 37 characters, measures less than 150 pixels in
// FONT1 and at most 250 in FONT2.
std::string times(int n, const std::string& s) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}
struct Limit {
  const char* what;
  std::string typed, kept;
};
const Limit kLimits[] = {
    {"36 characters take one more, 37 none", times(40, "'"), times(37, "'")},
    {"149 pixels in FONT1 take one more", times(24, "X") + "EXX", times(24, "X") + "EX"},
    {"150 pixels in FONT1 take none", times(26, "X"), times(25, "X")},
    {"250 pixels in FONT2 take one more", times(30, "l") + "i'll", times(30, "l") + "i'l"},
    {"251 pixels in FONT2 take none", times(30, "l") + "'1l", times(30, "l") + "'1"},
};

TEST(NameEditor, LengthAndWidthLimits) {
  // The glyph widths the cases stand on, FONT1 and FONT2: the archive's
  // fonts must keep them for the cases to meet their limits.
  const struct {
    unsigned char c;
    int font1, font2;
  } widths[] = {{'\'', 2, 4}, {'X', 6, 8}, {'E', 5, 8}, {'l', 2, 8}, {'i', 2, 6}, {'1', 3, 7}};
  for (const auto& w : widths) {
    EXPECT_EQ(art().font1[w.c].w, w.font1) << w.c;
    EXPECT_EQ(art().font2[w.c].w, w.font2) << w.c;
  }
  for (const Limit& c : kLimits) {
    SCOPED_TRACE(c.what);
    const Outcome o = edit_name(c.typed);
    ASSERT_TRUE(o.cfg);
    EXPECT_EQ(cfg_name(*o.cfg, 0), c.kept);
  }
}

TEST(NameEditor, StillEditsAfterHundredsOfEdits) {
  // Each edit takes the save area under the name from DOS and must give it
  // back: were it kept, memory would run out after some 140 edits and the
  // name editor would then end at once, as on Esc, without taking a key.
  std::string keys;
  for (int i = 0; i < 300; i++) keys += "{Enter}{Up}X{Enter}";
  const Outcome o = edit({keys + "{Enter}{Up}Last{Enter}{F2}{Esc}", {"xy"}});
  ASSERT_TRUE(o.cfg);
  EXPECT_EQ(cfg_name(*o.cfg, 0), "Last");
}

TEST(NameEditor, LeavingByUpAndDownSelectsTheNeighbouringRating) {
  // Up from the name field lands on heading (skill 5), Down on speed (skill 0).
  struct Case {
    const char* keys;
    const char* skills;
  };
  const Case cases[] = {
      {"{Enter}{Up}X{Up}{Right}{F2}{Esc}", "342234"},
      {"{Enter}{Up}X{Down}{Right}{F2}{Esc}", "532233"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Outcome o = edit({c.keys, {"xy"}});
    ASSERT_TRUE(o.cfg);
    EXPECT_EQ(cfg_name(*o.cfg, 0), "X");
    EXPECT_EQ(cfg_skills(*o.cfg, 0), c.skills);
  }
}

// ------------------------------------------------------------------ the field on the screen
// The empty field over the name button while the name editor runs, its text
// at (36, 174) and the cursor on the cell's bottom row.
constexpr int kFieldX = 36, kFieldY = 174;

void expect_bevel(const Shot& s) {
  // From the outside in: 32, 33, 34 on the top and left, 34, 33, 32 on the bottom and right.
  for (int x = 40; x < 270; x += 7) {
    EXPECT_EQ(s.at(x, 170), 32);
    EXPECT_EQ(s.at(x, 171), 33);
    EXPECT_EQ(s.at(x, 172), 34);
    EXPECT_EQ(s.at(x, 189), 34);
    EXPECT_EQ(s.at(x, 188), 33);
    EXPECT_EQ(s.at(x, 187), 32);
  }
  for (int y = 175; y < 186; y++) {
    EXPECT_EQ(s.at(30, y), 32);
    EXPECT_EQ(s.at(31, y), 33);
    EXPECT_EQ(s.at(32, y), 34);
    EXPECT_EQ(s.at(280, y), 34);
    EXPECT_EQ(s.at(279, y), 33);
    EXPECT_EQ(s.at(278, y), 32);
  }
}

// Inside the field: the text's glyphs, the cursor from x0 to x1 on the
// bottom row of the cells, and the field's colour 0 everywhere else.
void expect_field(const Shot& s, const std::string& text, int x0, int x1) {
  const int h = art().font1_height;
  std::map<std::pair<int, int>, int> want;
  for (int y = 173; y < 187; y++)
    for (int x = 33; x < 278; x++) want[{x, y}] = 0;
  for (const auto& p : text_pixels(kFieldX, kFieldY, text))
    if (p.colour != 0 && p.x < 278) want[{p.x, p.y}] = p.colour;
  for (int x = x0; x <= x1; x++) want[{x, kFieldY + h - 1}] = 250;
  int wrong = 0;
  for (const auto& [xy, colour] : want)
    if (s.at(xy.first, xy.second) != colour && ++wrong <= 5)
      ADD_FAILURE() << "(" << xy.first << ", " << xy.second << ") is " << s.at(xy.first, xy.second)
                    << ", not " << colour;
  EXPECT_EQ(wrong, 0) << "pixels of the field other than expected";
}

TEST(NameEditorScreen, FieldTextAndCursor) {
  const Outcome o = edit({"{Enter}{Up}{Shot:open.png}{Right}{Right}{Shot:moved.png}X{Shot:typed.png}"
                          "{Del}{Del}{Del}{Del}{Del}{Del}{Backspace}{Backspace}{Backspace}{Shot:empty.png}{Esc}",
                          {"xy"}});
  ASSERT_EQ(o.shots.size(), 4u);
  const int w = art().font1_width, h = art().font1_height;
  // Opened: the whole name, and a cursor one cell wide plus one under its first character.
  expect_bevel(o.shots.at("open.png"));
  expect_field(o.shots.at("open.png"), "England", kFieldX, kFieldX + w);
  // Moved on two characters: the cursor is half a cell plus one long.
  const int e2 = width1("En");
  expect_field(o.shots.at("moved.png"), "England", kFieldX + e2, kFieldX + e2 + h / 2);
  const int e3 = width1("EnX");
  expect_field(o.shots.at("typed.png"), "EnXgland", kFieldX + e3, kFieldX + e3 + h / 2);
  expect_field(o.shots.at("empty.png"), "", kFieldX, kFieldX + h / 2);
  expect_bevel(o.shots.at("empty.png"));
}

TEST(NameEditorScreen, TheRestOfTheScreenStandsStill) {
  // While the name is edited no pass is drawn: the frame of the pass that
  // opened the name editor stays, under the field.
  const Outcome o = edit({"{Enter}{Up}{Shot:a.png}X{Shot:b.png}Y{Shot:c.png}{Esc}", {"xy"}});
  ASSERT_EQ(o.shots.size(), 3u);
  const Shot& a = o.shots.at("a.png");
  for (const char* name : {"b.png", "c.png"}) {
    const Shot& s = o.shots.at(name);
    int differ = 0;
    for (int y = 0; y < 170; y++)
      for (int x = 0; x < 320; x++) differ += s.at(x, y) != a.at(x, y);
    EXPECT_EQ(differ, 0) << name;
  }
}

// With too little memory for the field's save area the name editor cannot
// open: it says so, over the screen and on the console, the first time only,
// and the key that takes the message away does nothing else (here "b",
// which would quit).  The rest of the editor goes on.
TEST(NameEditor, WithoutMemoryForItsSaveAreaItSaysSoOnce) {
  const Outcome o = edit({"{Enter}{Up}{Shot:said.png}b{Up}{Right}{Down}{Shot:again.png}{F2}{Esc}", {"xy"}, {},
                          {"--memory=253"}});
  const std::string message = "Not enough memory to edit the name";
  EXPECT_EQ(o.run.output, message + "\r\n");
  ASSERT_TRUE(o.cfg);
  EXPECT_EQ(cfg_skills(*o.cfg, 0), "342234");  // 442233 with heading raised, speed giving the point
  EXPECT_EQ(cfg_name(*o.cfg, 0), "England");
  EXPECT_NE(o.shots.at("said.png").px, o.shots.at("again.png").px);
}

}  // namespace
}  // namespace editor_test
