// The editor by mouse, seen from outside: scripted clicks against the same
// edits made by keys.  Both runs must leave the same Team.cfg and, where the
// state allows it, the same screen apart from the pointer: the click run's
// last frame must equal the key run's in one of the sixteen phases of the
// colour cycle (sixteen further passes of a key that does nothing there).
#include <gtest/gtest.h>

#include <regex>

#include "scripted/editor_support.h"

namespace editor_test {
namespace {

std::string at(const char* item, int x, int y) {
  return std::string("{") + item + ":" + std::to_string(x) + "," + std::to_string(y) + "}";
}
std::string click(int x, int y) { return at("Click", x, y); }
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

// Where the screen's fields lie (the editor screen's layout, by hand).
std::string flag(int team) { return click(52 * kCell[team][1] + 8 + 21, 30 * kCell[team][0] + 37 + 12); }
// Rating k's line: its label, or the place of its b-th block (1 to 6): x 187 + 5(b - 1) to + 3, y 97 + 8k to + 6.
std::string block(int k, int b) { return click(187 + 5 * (b - 1) + 2, 97 + 8 * k + 3); }
std::string label(int k) { return click(125, 97 + 8 * k + 4); }
const std::string kName = click(150, 178);
const std::string kSave = click(80, 20);
const std::string kQuit = click(230, 20);
const std::string kOutside = click(5, 150);
std::string drag(int x1, int y1, int x2, int y2) { return at("Move", x1, y1) + "{LeftDown}" + at("Move", x2, y2) + "{LeftUp}"; }

// The arrows from England to a team's flag in team selection.
std::string keys_to(int team) { return repeat("{Right}", kCell[team][1]) + repeat("{Down}", kCell[team][0]); }
// Right or Left that many times as it takes rating k of team 0 from its built-in value to b.
std::string steps_to(int k, int b) {
  const int v = kBuiltIn[0].skills[k] - '0';
  return b > v ? repeat("{Right}", b - v) : repeat("{Left}", v - b);
}

struct Pair {
  std::string what;
  std::string clicks;
  std::string keys;
  bool screens = true;  // false where no key is a no-op for the phase shots
};

std::vector<Pair> pairs() {
  std::vector<Pair> p;
  for (int t = 0; t < 16; t++)
    p.push_back({"flag " + std::to_string(t), flag(t) + "{Right}{F2}", keys_to(t) + "{Enter}{Right}{F2}"});
  for (int k = 0; k < 6; k++) {
    for (int b = 1; b <= 6; b++)
      p.push_back({"rating " + std::to_string(k) + " block " + std::to_string(b), flag(0) + block(k, b) + kSave,
                   "{Enter}" + repeat("{Down}", k) + steps_to(k, b) + "{F2}"});
    p.push_back({"label " + std::to_string(k), flag(0) + label(k) + "{Right}{F2}",
                 "{Enter}" + repeat("{Down}", k) + "{Right}{F2}"});
  }
  // From team selection a rating's line opens skill editing on it.
  p.push_back({"block from team selection", block(3, 6) + "{F2}", "{Enter}{Down}{Down}{Down}" + steps_to(3, 6) + "{F2}"});
  // Spanien "433422": strength 3 to 6 takes a point from each of the next three.
  p.push_back({"block of another team", flag(5) + block(1, 6) + kSave, keys_to(5) + "{Enter}{Down}{Right}{Right}{Right}{F2}"});
  p.push_back({"flag in skill editing", flag(0) + flag(7) + "{Right}{F2}", "{Enter}{Enter}" + keys_to(7) + "{Enter}{Right}{F2}"});
  p.push_back({"right button", flag(3) + "{RightDown}{RightUp}{Right}{Enter}{Right}{F2}",
               keys_to(3) + "{Enter}{Enter}{Right}{Enter}{Right}{F2}"});
  p.push_back({"outside", flag(3) + kOutside + "{Right}{Enter}{Right}{F2}", keys_to(3) + "{Enter}{Enter}{Right}{Enter}{Right}{F2}"});
  p.push_back({"save button", flag(2) + "{Left}" + kSave, keys_to(2) + "{Enter}{Left}{F2}"});
  p.push_back({"quit button", flag(2) + "{Left}" + kQuit, keys_to(2) + "{Enter}{Left}{Esc}", false});
  // Pressed on one button and released on the other: neither saves (then
  // Esc leaves no file) nor quits (then F2 saves).
  for (const char* then : {"{F2}", "{Esc}"}) {
    p.push_back({std::string("pressed on save, released on quit, then ") + then,
                 "{Enter}{Right}" + drag(80, 20, 230, 20) + then, std::string("{Enter}{Right}") + then, false});
    p.push_back({std::string("pressed on quit, released on save, then ") + then,
                 "{Enter}{Right}" + drag(230, 20, 80, 20) + then, std::string("{Enter}{Right}") + then, false});
  }
  p.push_back({"dragged from flag to flag", drag(29, 49, 81, 49) + "{Enter}{Right}{F2}", "{Enter}{Right}{F2}"});
  p.push_back({"dragged along a bar", flag(0) + drag(188, 98, 213, 98) + "{F2}", "{Enter}{F2}"});
  // The name field opens the name editor, which takes the typing.
  p.push_back({"name field", flag(0) + kName + "Ab{Enter}{F2}", "{Enter}{Up}Ab{Enter}{F2}"});
  p.push_back({"name field from team selection", "{Right}" + kName + "Ab{Enter}{F2}", "{Right}{Enter}{Up}Ab{Enter}{F2}"});
  // In the name editor a click in the name puts the cursor there, at the gap nearest to the pointer.
  const int gap = 36 + width1("Eng");
  p.push_back({"cursor by click", flag(0) + kName + click(gap, 178) + "X{Enter}{F2}",
               "{Enter}{Up}{Right}{Right}{Right}X{Enter}{F2}"});
  p.push_back({"cursor by click past the end", flag(0) + kName + click(270, 178) + "X{Enter}{F2}",
               "{Enter}{Up}" + repeat("{Right}", 7) + "X{Enter}{F2}"});
  p.push_back({"cursor by click, then another", flag(0) + kName + click(gap, 178) + click(36, 178) + "X{Enter}{F2}",
               "{Enter}{Up}{Right}{Left}X{Enter}{F2}"});
  // Any other click keeps the name and acts as it would.
  p.push_back({"flag from the name editor", flag(0) + kName + "Ab" + flag(9) + "{Right}{F2}",
               "{Enter}{Up}Ab{Enter}" + keys_to(9) + "{Enter}{Right}{F2}"});
  p.push_back({"block from the name editor", flag(0) + kName + "Ab" + block(2, 5) + "{F2}",
               "{Enter}{Up}Ab{Down}{Down}{Down}" + steps_to(2, 5) + "{F2}"});
  p.push_back({"right button in the name editor", flag(0) + kName + "Ab{RightDown}{RightUp}{Right}{F2}",
               "{Enter}{Up}Ab{Enter}{Right}{F2}"});
  p.push_back({"save from the name editor", flag(0) + kName + "Ab" + kSave, "{Enter}{Up}Ab{Esc}{F2}{Esc}", false});
  return p;
}

// The tip of the pointer: the last place the script moved the mouse to.
std::pair<int, int> pointer_of(const std::string& script) {
  static const std::regex place(R"(\{(?:Click|Move):(\d+),(\d+)\})");
  std::pair<int, int> last{0, 183};
  for (auto it = std::sregex_iterator(script.begin(), script.end(), place); it != std::sregex_iterator(); ++it)
    last = {std::stoi((*it)[1]), std::stoi((*it)[2])};
  return last;
}

// The two shots are the same but for the pointer's 11 x 16 pixels at `tip`.
bool same_but_pointer(const Shot& a, const Shot& b, std::pair<int, int> tip) {
  if (a.palette != b.palette || a.px.size() != b.px.size()) return false;
  for (int y = 0; y < a.height; y++) {
    for (int x = 0; x < a.width; x++) {
      const bool under = x >= tip.first && x < tip.first + 11 && y >= tip.second && y < tip.second + 16;
      if (!under && a.at(x, y) != b.at(x, y)) return false;
    }
  }
  return true;
}

TEST(EditorMouse, ClicksMakeTheEditsTheirKeysMake) {
  for (const Pair& c : pairs()) {
    SCOPED_TRACE(c.what + ": " + c.clicks + " against " + c.keys);
    const Outcome byclick = edit({c.clicks + "{Shot:click.png}", {"xy"}});
    std::string phases = "{Shot:k0.png}";
    for (int i = 1; i < 16 && c.screens; i++) phases += "x{Shot:k" + std::to_string(i) + ".png}";
    const Outcome bykey = edit({c.keys + phases, {"xy"}});
    EXPECT_EQ(byclick.cfg, bykey.cfg);
    if (!c.screens || byclick.shots.count("click.png") != 1) continue;
    bool found = false;
    for (int i = 0; i < 16 && !found; i++)
      found = same_but_pointer(byclick.shots.at("click.png"), bykey.shots.at("k" + std::to_string(i) + ".png"),
                               pointer_of(c.clicks));
    EXPECT_TRUE(found) << "the click's screen is none of the keys' sixteen";
  }
}

// The colours of a button's left and right side (the button family draws
// 160 left and 152 right when up, the other way round when pressed).
std::pair<int, int> sides(const Shot& s, int x1, int x2) { return {s.at(x1, 20), s.at(x2, 20)}; }

TEST(EditorMouse, AButtonIsDrawnPressedFromPressToReleaseAndActsOnRelease) {
  const Outcome o = edit({"{Shot:up.png}{Move:80,20}{LeftDown}{Shot:down.png}{Move:100,100}{Shot:away.png}{Move:80,20}"
                          "{LeftUp}{Shot:released.png}",
                          {"xy"}});
  ASSERT_EQ(o.shots.size(), 4u);
  const std::pair<int, int> up{160, 152}, pressed{152, 160};
  EXPECT_EQ(sides(o.shots.at("up.png"), 30, 130), up);
  EXPECT_EQ(sides(o.shots.at("down.png"), 30, 130), pressed);
  EXPECT_EQ(sides(o.shots.at("down.png"), 180, 280), up);
  EXPECT_EQ(sides(o.shots.at("away.png"), 30, 130), pressed);
  EXPECT_EQ(sides(o.shots.at("released.png"), 30, 130), up);
  // Released over the button it was pressed on: saved.
  ASSERT_TRUE(o.cfg);
  EXPECT_EQ(*o.cfg, builtin_cfg());
}

// Whether the shot shows the pointer's arrow at its tip: on its sixth row
// the outline and then the inside, in the darkest and the brightest colour
// of the palette.
bool pointer_at(const Shot& s, int x, int y) {
  const auto sum = [&s](int i) { return s.palette[3 * i] + s.palette[3 * i + 1] + s.palette[3 * i + 2]; };
  int darkest = 3 * 255, brightest = 0;
  for (int i = 0; i < 256; i++) {
    darkest = std::min(darkest, sum(i));
    brightest = std::max(brightest, sum(i));
  }
  return sum(s.at(x, y + 5)) == darkest && sum(s.at(x + 1, y + 5)) == brightest;
}

TEST(EditorMouse, ThePointerShowsOnceTheMouseIsUsedAndNeverBefore) {
  // A flag's white middle under where the pointer will be, so that its
  // outline shows against it.
  const Outcome o = edit({"{Right}{Shot:keys.png}{Move:30,45}{Shot:moved.png}{Esc}", {"xy"}});
  ASSERT_EQ(o.shots.size(), 2u);
  EXPECT_FALSE(pointer_at(o.shots.at("keys.png"), 30, 45));
  EXPECT_TRUE(pointer_at(o.shots.at("moved.png"), 30, 45));
  const Outcome pressed = edit({"{LeftDown}{Shot:pressed.png}{Esc}", {"xy"}});
  EXPECT_TRUE(pointer_at(pressed.shots.at("pressed.png"), 0, 183));
}

TEST(EditorMouse, AFailedSavesMessageStandsUntilAButtonIsPressed) {
  TempDir dir;
  dir.add_archive();
  const Bytes cfg = builtin_cfg();
  std::ofstream(dir / "Team.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(cfg.data()), static_cast<std::streamsize>(cfg.size()));
  std::filesystem::permissions(dir / "Team.cfg", std::filesystem::perms::owner_read);
  const RunResult r = run_teamedit(
      dir.path(), {"--video=headless", "--keys={F2}{Shot:m.png}{Move:100,60}{Shot:moved.png}{LeftDown}{LeftUp}{Shot:gone.png}{Esc}"});
  EXPECT_EQ(r.status, 1);
  const auto message = load_shot(dir / "m.png"), moved = load_shot(dir / "moved.png"), gone = load_shot(dir / "gone.png");
  ASSERT_TRUE(message && moved && gone);
  EXPECT_TRUE(same_but_pointer(*message, *moved, {100, 60}));
  EXPECT_FALSE(same_but_pointer(*message, *gone, {100, 60}));
}

TEST(EditorMouse, KeyOnlyRunsAreTheSameWithAndWithoutTheDriver) {
  const std::string keys =
      "{Shot:0.png}{Right}{Enter}{Right}{Shot:1.png}{Down}{Left}{Up}{Up}{Shot:2.png}Xy\xc3\xa4{Left}{Del}{Shot:3.png}"
      "{Down}{Down}{Right}{F2}{Shot:4.png}{Enter}{Down}{Shot:5.png}";
  const Outcome with = edit({keys, {"xy"}});
  TempDir dir;
  dir.add_archive();
  const RunResult none = run_teamedit(dir.path(), {"--video=headless", "--mouse=none", "--keys=" + keys, "--", "xy"});
  ASSERT_EQ(none.status, 0);
  ASSERT_TRUE(with.cfg);
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), *with.cfg);
  ASSERT_EQ(with.shots.size(), 6u);
  for (const auto& [name, shot] : with.shots) {
    const auto other = load_shot(dir / name);
    ASSERT_TRUE(other) << name;
    EXPECT_EQ(other->px, shot.px) << name;
    EXPECT_EQ(other->palette, shot.palette) << name;
  }
}

TEST(EditorMouse, WithoutADriverClicksDoNothing) {
  // Each mouse item is taken in a pass of its own, as a key that does nothing.
  const std::string script = flag(4) + kName + "{Enter}{Right}" + kSave + "{F2}{Shot:end.png}";
  const std::string keys = "xxxxxx{Enter}{Right}xxx{F2}{Shot:end.png}";
  TempDir a, b;
  a.add_archive();
  b.add_archive();
  ASSERT_EQ(run_teamedit(a.path(), {"--video=headless", "--mouse=none", "--keys=" + script, "--", "xy"}).status, 0);
  ASSERT_EQ(run_teamedit(b.path(), {"--video=headless", "--keys=" + keys, "--", "xy"}).status, 0);
  EXPECT_EQ(read_bytes(a / "Team.cfg"), read_bytes(b / "Team.cfg"));
  const auto sa = load_shot(a / "end.png"), sb = load_shot(b / "end.png");
  ASSERT_TRUE(sa && sb);
  EXPECT_EQ(sa->px, sb->px);
}

}  // namespace
}  // namespace editor_test
