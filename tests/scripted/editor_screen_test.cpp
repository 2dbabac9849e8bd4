// The editor screen, seen from outside: screenshots of scripted runs, checked
// pixel by pixel where the screen's elements stand.
#include <gtest/gtest.h>

#include <set>

#include "support/dac_colour.h"
#include "scripted/editor_support.h"

namespace editor_test {
namespace {

const char* const kLabels[6] = {"Geschwindigkeit", "St\x84rke", "Dribblest\x84rke", "Zweikampfst\x84rke",
                                "Schu\xe1st\x84rke", "Kopfballst\x84rke"};

// Expected colours of some pixels, set in the order the screen is drawn
// (a later set wins; -1: not looked at); the check reports the first few
// that differ.
class Expect {
 public:
  // Nothing is clipped: a pixel left of the screen lies at the end of the
  // row above, as the frame buffer's rows follow each other.
  void set(int x, int y, int colour) {
    const int at = y * 320 + x;
    if (at >= 0 && at < 64000) want_[{at % 320, at / 320}] = colour;
  }
  // What lies under later drawing: kept where something drawn earlier was set.
  void under(int x, int y, int colour) {
    const int at = y * 320 + x;
    if (at >= 0 && at < 64000) want_.try_emplace({at % 320, at / 320}, colour);
  }
  void skip(const std::set<std::pair<int, int>>& covered) {
    for (const auto& p : covered) want_.erase(p);
  }
  void check(const Shot& s, const std::string& what) const {
    ASSERT_EQ(s.width, 320);
    ASSERT_EQ(s.height, 200);
    int wrong = 0, looked = 0;
    for (const auto& [xy, colour] : want_) {
      if (colour < 0) continue;
      looked++;
      const int got = s.at(xy.first, xy.second);
      if (got != colour && ++wrong <= 5)
        ADD_FAILURE() << what << ": (" << xy.first << ", " << xy.second << ") is " << got << ", not " << colour;
    }
    EXPECT_GT(looked, 0) << what;
    EXPECT_EQ(wrong, 0) << what << ": pixels that differ";
  }

 private:
  std::map<std::pair<int, int>, int> want_;
};

// The background colour of row y, as the screen's left margin shows it
// (checked against the fades in FirstFrame).
int bg(const Shot& s, int y) { return s.at(2, y); }

// Pixels that the skill labels draw on, over the flags and the bars.
const std::set<std::pair<int, int>>& label_pixels() {
  static const std::set<std::pair<int, int>> covered = [] {
    std::set<std::pair<int, int>> c;
    for (int k = 0; k < 6; k++)
      for (const auto& p : text_pixels(110, 8 * k + 97, kLabels[k]))
        if (p.colour != 0) c.insert({p.x, p.y});
    return c;
  }();
  return covered;
}

// The skill panel: for skill k its bar of blocks[k] blocks, then its label,
// which the next bar's top row covers in part.  Where a bar of up to nine
// blocks would go on: what lies under it, the background or team 14's flag.
// Team 14's frame, when it is there, is left to the tests of the frame.
void expect_bars(const Shot& s, const std::array<int, 6>& blocks, const std::string& what) {
  std::set<std::pair<int, int>> frame14;
  for (const auto& [xy, colour] : cycle_outline(214, 95, 259, 122, 0)) frame14.insert(xy);
  Expect e;
  for (int k = 0; k < 6; k++) {
    for (int b = 0; b < 9; b++)
      for (int j = 0; j < 7; j++) {
        const int y = 8 * k + 97 + j;
        for (int i = 0; i < 5; i++) {
          const int x = 5 * b + 187 + i;
          int under = bg(s, y);
          if (x >= 216 && x < 216 + 42 && y >= 97 && y < 97 + 24) under = art().flags[14][(y - 97) * 42 + x - 216];
          if (frame14.count({x, y})) under = -1;
          if (i < 4 && b < blocks[k]) e.set(x, y, kBlockRows[j]);
          else e.under(x, y, under);
        }
      }
    for (const auto& p : text_pixels(110, 8 * k + 97, kLabels[k]))
      if (p.colour != 0) e.set(p.x, p.y, p.colour);
  }
  e.check(s, what);
}

// The selection frame around team t at phase m, and no frame around any other flag.
void expect_frame(const Shot& s, int team, int m, const std::string& what) {
  Expect e;
  for (int t = 0; t < 16; t++) {
    const int r = kCell[t][0], c = kCell[t][1];
    for (const auto& [xy, colour] : cycle_outline(52 * c + 6, 30 * r + 35, 52 * c + 51, 30 * r + 62, m))
      e.set(xy.first, xy.second, t == team ? colour : bg(s, xy.second));
  }
  e.skip(label_pixels());
  e.check(s, what);
}

// A tinted button: frame 160 on the left and top, 152 on the right and
// bottom; its body the background 24 palette entries on; over both `caption`
// drawn centred from its glyphs (the letter after "_" 5 entries down).
void expect_button(const Shot& s, int x1, int y1, int x2, int y2, const std::string& caption, bool marked,
                   const std::string& what) {
  Expect e;
  for (int y = y1 + 1; y < y2; y++)
    for (int x = x1 + 1; x < x2; x++) e.set(x, y, (bg(s, y) + 24) & 255);
  for (int yy = y1; yy < y2; yy++) e.set(x1, yy, 160);
  for (int xx = x1; xx < x2; xx++) e.set(xx, y1, 160);
  for (int yy = y1; yy <= y2; yy++) e.set(x2, yy, 152);
  for (int xx = x1; xx <= x2; xx++) e.set(xx, y2, 152);
  const int w = width1(caption);
  int x = x1 + (x2 - x1 - w) / 2;
  const int y = y1 + (y2 - y1 - art().font1_height) / 2;
  for (size_t i = 0; i < caption.size(); i++) {
    if (marked && caption[i] == '_') continue;
    const bool hot = marked && i > 0 && caption[i - 1] == '_';
    const std::string one(1, caption[i]);
    for (const auto& p : text_pixels(x, y, one))
      if (p.colour != 0) e.set(p.x, p.y, (p.colour + (hot ? 251 : 0)) & 255);
    x += width1(one);
  }
  e.check(s, what);
}

std::string name_of(const Bytes& field) {
  std::string s;
  for (size_t i = 0; i < 40 && i < field.size() && field[i]; i++) s += static_cast<char>(field[i]);
  return s;
}

TEST(EditorScreen, FirstFrame) {
  const Outcome o = edit({"{Shot:a.png}{Esc}", {"xy"}});
  ASSERT_EQ(o.shots.count("a.png"), 1u);
  const Shot& s = o.shots.at("a.png");
  ASSERT_EQ(s.width, 320);
  ASSERT_EQ(s.height, 200);

  // The editor's palette is the one shown.
  for (int i = 0; i < 768; i++)
    ASSERT_EQ(s.palette[i], dac_as_8bit(art().palette[i])) << "palette byte " << i;

  // Background: the upper half from 136 down to 151, the lower half back to 136.
  for (int x : {2, 315}) {
    for (int y = 0; y < 100; y++) EXPECT_EQ(s.at(x, y), 136 + 16 * y / 100) << "row " << y;
    EXPECT_EQ(s.at(x, 100), 151);
    EXPECT_EQ(s.at(x, 101), 150);
    for (int y = 102; y <= 107; y++) EXPECT_EQ(s.at(x, y), 149) << "row " << y;
    for (int y = 108; y <= 114; y++) EXPECT_EQ(s.at(x, y), 148) << "row " << y;
    for (int y = 115; y < 200; y++) {
      EXPECT_LE(s.at(x, y), s.at(x, y - 1)) << "row " << y;
      EXPECT_GE(s.at(x, y), s.at(x, y - 1) - 1) << "row " << y;
    }
    for (int y = 193; y < 200; y++) EXPECT_EQ(s.at(x, y), 136) << "row " << y;
  }
  for (int y : {3, 32, 63, 93, 195})
    for (int x = 0; x < 320; x++) ASSERT_EQ(s.at(x, y), bg(s, y)) << "row " << y << " is background throughout";

  // Every flag in its cell; the two holes hold none.
  Expect flags;
  for (int t = 0; t < 16; t++) {
    const int r = kCell[t][0], c = kCell[t][1];
    for (int j = 0; j < 24; j++)
      for (int i = 0; i < 42; i++) flags.set(52 * c + 8 + i, 30 * r + 37 + j, art().flags[t][j * 42 + i]);
  }
  flags.skip(label_pixels());
  flags.check(s, "flags");

  expect_frame(s, 0, 0, "frame of the first pass");
  expect_bars(s, {4, 4, 2, 2, 3, 3}, "England's bars and the labels");
  expect_button(s, 30, 10, 130, 29, "_Speichern", true, "save button");
  expect_button(s, 180, 10, 280, 29, "_Beenden", true, "quit button");
  expect_button(s, 30, 170, 280, 189, "England", false, "name button");
}

// The colour cycle moves on by 3 each pass: the frame of pass n has the phase 3(n - 1) mod 16.
TEST(EditorScreen, FrameTravelsOncePerPass) {
  std::string keys = "{Shot:p1.png}";
  for (int n = 2; n <= 18; n++) keys += "x{Shot:p" + std::to_string(n) + ".png}";
  const Outcome o = edit({keys, {"xy"}});
  for (int n = 1; n <= 18; n++) {
    const std::string name = "p" + std::to_string(n) + ".png";
    ASSERT_EQ(o.shots.count(name), 1u) << name;
    expect_frame(o.shots.at(name), 0, 3 * (n - 1) % 16, name);
    // In team selection no bar blinks.
    expect_bars(o.shots.at(name), {4, 4, 2, 2, 3, 3}, name + " bars");
  }
}

TEST(EditorScreen, FrameAroundTheSelectedFlag) {
  struct Case {
    const char* moves;
    int team;
  };
  const Case cases[] = {{"{Right}", 1}, {"{Down}{Right}{Right}", 8}, {"{Down}{Down}{Right}{Right}", 14},
                        {"{Left}{Up}", 15}, {"{Right}{Right}{Right}{Up}", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moves);
    const Outcome o = edit({std::string(c.moves) + "{Shot:a.png}", {"xy"}});
    ASSERT_EQ(o.shots.count("a.png"), 1u);
    int keys = 0;
    for (const char* p = c.moves; *p; p++) keys += *p == '{';
    expect_frame(o.shots.at("a.png"), c.team, 3 * keys % 16, "frame");
    const char* sk = kBuiltIn[c.team].skills;
    std::array<int, 6> v;
    for (int k = 0; k < 6; k++) v[k] = sk[k] - '0';
    expect_bars(o.shots.at("a.png"), v, "bars of the selected team");
    expect_button(o.shots.at("a.png"), 30, 170, 280, 189, kBuiltIn[c.team].name, false, "name button");
  }
}

// In skill editing the selected bar is hidden on the passes whose phase,
// after the frame is drawn, is a multiple of 3: six passes in sixteen.
TEST(EditorScreen, TheSelectedBarBlinks) {
  struct Case {
    const char* keys;  // from the start into skill editing
    int skill;
  };
  const Case cases[] = {{"{Enter}", 0}, {"{Enter}{Down}", 1}, {"{Enter}{Down}{Down}{Down}{Down}{Down}", 5}};
  const std::array<int, 6> england = {4, 4, 2, 2, 3, 3};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    int pass = 1;
    for (const char* p = c.keys; *p; p++) pass += *p == '{';
    const int first = pass;
    std::string keys = c.keys;
    for (int n = first; n < first + 20; n++) keys += "{Shot:b" + std::to_string(n) + ".png}x";
    const Outcome o = edit({keys, {"xy"}});
    int hidden = 0;
    for (int n = first; n < first + 20; n++) {
      const std::string name = "b" + std::to_string(n) + ".png";
      ASSERT_EQ(o.shots.count(name), 1u) << name;
      const bool hide = (3 * n % 16) % 3 == 0;
      hidden += hide;
      std::array<int, 6> v = england;
      if (hide) v[c.skill] = 0;
      expect_bars(o.shots.at(name), v, name + (hide ? " (bar hidden)" : " (bar shown)"));
    }
    EXPECT_GE(hidden, 6);
  }
}

// A wait lets passes go by without keys: one pass a retrace, so {Wait:N}
// shows the pass N on, and {Wait:Nms} the first pass at least N ms (a
// retrace every 1 / 70.086 s, 14.27 ms) on.  The bar is hidden on passes
// 0 to 5 of every 16 and shown on 6 to 15.
TEST(EditorScreen, AWaitTakesTheBlinkingBarInThePhaseItWants) {
  const Outcome o = edit({"{Enter}{Shot:p2.png}{Wait:4}{Shot:p6.png}{Wait:140ms}{Shot:p16.png}", {"xy"}});
  const std::array<int, 6> shown = {4, 4, 2, 2, 3, 3};
  std::array<int, 6> hidden = shown;
  hidden[0] = 0;
  const struct {
    const char* shot;
    const std::array<int, 6>& bars;
  } cases[] = {{"p2.png", hidden}, {"p6.png", shown}, {"p16.png", hidden}};
  for (const auto& c : cases) {
    ASSERT_EQ(o.shots.count(c.shot), 1u) << c.shot;
    expect_bars(o.shots.at(c.shot), c.bars, c.shot);
  }
}

TEST(EditorScreen, NoBarBlinksOnTheNameField) {
  // Left by Esc, the name editor leaves the name field selected in skill
  // editing; Left there opens it once more.  Passes 4 and 5 would hide a bar.
  const Outcome o = edit({"{Enter}{Up}{Esc}{Shot:n4.png}{Left}{Esc}{Shot:n5.png}", {"xy"}});
  for (const char* name : {"n4.png", "n5.png"}) {
    ASSERT_EQ(o.shots.count(name), 1u) << name;
    expect_bars(o.shots.at(name), {4, 4, 2, 2, 3, 3}, name);
  }
}

TEST(EditorScreen, BarsShowTheRatingsAsTheyStand) {
  struct Case {
    const char* skills;  // England's, in Team.cfg
    const char* keys;
    std::array<int, 6> blocks;
  };
  const Case cases[] = {
      {"442233", "{Enter}{Right}{Enter}{Shot:a.png}", {5, 3, 2, 2, 3, 3}},  // a raise shows in the next pass
      {"442233", "{Enter}{Down}{Left}{Enter}{Shot:a.png}", {4, 3, 3, 2, 3, 3}},
      {"161616", "{Shot:a.png}", {1, 6, 1, 6, 1, 6}},
      // Ratings no digit from 1 to 6: the blocks of the nearest of 0 to 6.
      {"09/\x80\x7f" "6", "{Shot:a.png}", {0, 6, 0, 0, 6, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Bytes cfg = builtin_cfg();
    set_skills(cfg, 0, c.skills);
    const Outcome o = edit({c.keys, {}, cfg});
    ASSERT_EQ(o.shots.count("a.png"), 1u);
    expect_bars(o.shots.at("a.png"), c.blocks, "bars");
  }
}

TEST(EditorScreen, ASixthBlockCoversTheFrameOfTeam14) {
  // Team 14's frame starts at x = 214; a rating of 6 ends its bar at x = 215,
  // drawn after the frame.
  Bytes cfg = builtin_cfg();
  set_skills(cfg, 14, "624411");
  const Outcome o = edit({"{Down}{Down}{Right}{Right}{Shot:a.png}", {}, cfg});
  ASSERT_EQ(o.shots.count("a.png"), 1u);
  const Shot& s = o.shots.at("a.png");
  Expect e;
  for (const auto& [xy, colour] : cycle_outline(214, 95, 259, 122, 12)) e.set(xy.first, xy.second, colour);
  for (int j = 0; j < 7; j++)
    for (int x = 212; x <= 215; x++) e.set(x, 97 + j, kBlockRows[j]);
  e.skip(label_pixels());
  e.check(s, "frame under the sixth block");
  expect_bars(s, {6, 2, 4, 4, 1, 1}, "bars");
}

TEST(EditorScreen, NameButtonShowsAtMostTheFieldsFortyBytes) {
  struct Case {
    Bytes field;
    const char* what;
  };
  Bytes forty(40);
  for (int i = 0; i < 40; i++) forty[i] = "il.'"[i % 4];
  const Case cases[] = {
      {Bytes{}, "an empty name"},
      {forty, "forty characters and no zero"},
      {Bytes{'E', 'n', 'g', 0, 'X', 'Y', 'Z'}, "bytes behind the zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes cfg = builtin_cfg();
    set_name_field(cfg, 0, c.field);
    const Outcome o = edit({"{Shot:a.png}", {}, cfg});
    ASSERT_EQ(o.shots.count("a.png"), 1u);
    expect_button(o.shots.at("a.png"), 30, 170, 280, 189, name_of(c.field), false, c.what);
  }
}

}  // namespace
}  // namespace editor_test
