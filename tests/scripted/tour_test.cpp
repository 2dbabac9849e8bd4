// The tour, run as a user runs it: its welcome box, the menu by letter and
// by mouse, each page's screen where it shows the toolkit at work, and the
// editor run from it as a child program.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "scripted/editor_support.h"

namespace editor_test {
namespace {

struct TourRun {
  RunResult run;
  std::map<std::string, Shot> shots;
  std::optional<Bytes> cfg;
};

using Folder = std::function<void(const std::filesystem::path&)>;

// The tour run in a folder of its own with the archive, after `prepare`;
// `check` looks at the folder afterwards.  No swap file stays.
TourRun tour(const std::string& keys, const std::vector<std::string>& options = {}, const Folder& prepare = {},
             const Folder& check = {}) {
  TempDir dir;
  dir.add_archive();
  if (prepare) prepare(dir.path());
  std::vector<std::string> argv = {"--video=headless", "--keys=" + keys};
  argv.insert(argv.end(), options.begin(), options.end());
  TourRun t;
  t.run = run_binary(TOUR_BINARY, dir.path(), argv);
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().extension() != ".png") continue;
    if (auto shot = load_shot(e.path())) t.shots[e.path().stem().string()] = std::move(*shot);
  }
  if (std::filesystem::exists(dir / "Team.cfg")) t.cfg = read_bytes(dir / "Team.cfg");
  EXPECT_EQ(t.run.status, 0) << keys << "\n" << t.run.output;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const bool file_of_its_own = e.is_regular_file() && !e.is_symlink() && e.hard_link_count() == 1;
    EXPECT_FALSE(file_of_its_own && e.path().filename().string().starts_with("~T")) << e.path();
  }
  if (check) check(dir.path());
  return t;
}

void add_builtin_cfg(const std::filesystem::path& dir) {
  const Bytes cfg = builtin_cfg();
  std::ofstream(dir / "Team.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(cfg.data()), static_cast<std::streamsize>(cfg.size()));
}

// Where the pointer is drawn: left out when two screens are compared.
bool under_pointer(int x, int y, int px, int py) { return x >= px && x < px + 11 && y >= py && y < py + 16; }

int count_in(const Shot& s, int x1, int y1, int x2, int y2, int lo, int hi) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += s.at(x, y) >= lo && s.at(x, y) <= hi;
  return n;
}

TEST(Tour, WelcomeBoxThenTheMenuThenEachPage) {
  const TourRun t = tour("{Shot:welcome.png} {Shot:menu.png}g{Shot:g1.png}x{Shot:g2.png}{Esc}n{Shot:message.png} {Esc}");
  ASSERT_EQ(t.shots.size(), 5u);
  // The welcome: four lines in a grey box of 4 * 11 + 40 rows, centred: rows 58 to 142.
  const Shot& w = t.shots.at("welcome");
  const int inside = (284 - 36 + 1) * (141 - 59 + 1);
  EXPECT_GT(count_in(w, 36, 59, 284, 141, 32, 46), inside * 3 / 4);  // the picture turned grey
  EXPECT_LT(count_in(w, 36, 20, 284, 50, 32, 46), 300);              // above the box it is not
  // The trapezoids, on the display over the frame: the pattern's two colours
  // from the top corners on, and nothing left of the first.
  const Shot& g1 = t.shots.at("g1");
  const Shot& g2 = t.shots.at("g2");
  for (const auto& [x, y] : {std::pair{40, 30}, {119, 30}, {180, 30}, {279, 30}, {60, 100}}) {
    EXPECT_TRUE(g1.at(x, y) == 107 || g1.at(x, y) == 115) << x << "," << y;
  }
  EXPECT_NE(g1.at(39, 30), 107);
  EXPECT_NE(g1.at(39, 30), 115);
  // Two palette entries trade places from one frame to the next.
  auto rgb = [](const Shot& s, int c) { return std::vector<std::uint8_t>(&s.palette[c * 3], &s.palette[c * 3 + 3]); };
  EXPECT_EQ(rgb(g1, 107), rgb(g2, 115));
  EXPECT_EQ(rgb(g1, 115), rgb(g2, 107));
  EXPECT_NE(rgb(g1, 107), rgb(g1, 115));
  // A flag stretched to twice its width (every pixel twice) and shrunk to
  // half (every other pixel of it).
  for (int y = 130; y < 154; ++y) {
    for (int i = 0; i < 21; ++i) {
      EXPECT_EQ(g1.at(20 + 4 * i, y), g1.at(21 + 4 * i, y)) << i << "," << y;
      EXPECT_EQ(g1.at(130 + i, y), g1.at(20 + 4 * i, y)) << i << "," << y;
    }
  }
  // MESSAGEBOX1: its two boxes, and the text's first letter in the ROM font
  // at (60, 60) in colour 16.
  const Shot& m = t.shots.at("message");
  EXPECT_EQ(m.at(50, 30), 2);
  EXPECT_EQ(m.at(55, 35), 10);
  EXPECT_EQ(m.at(264, 165), 10);
  EXPECT_EQ(m.at(269, 170), 2);
  int ink = 0;
  for (int y = 60; y < 68; ++y)
    for (int x = 60; x < 68; ++x) ink += m.at(x, y) == 16;
  EXPECT_GT(ink, 10);  // an "M"
}

TEST(Tour, TheFilesPageListsTheFolder) {
  const TourRun t = tour(" d{Shot:files.png}{Esc}{Esc}", {}, [](const std::filesystem::path& dir) {
    std::ofstream(dir / "A.TXT") << std::string(1234, 'x');
  });
  const Shot& f = t.shots.at("files");
  // One of the lines holds the name in the label font.
  bool found = false;
  for (int line = 0; line < 12 && !found; ++line) {
    found = true;
    for (const TextPixel& p : text_pixels(20, 36 + 11 * line, "A.TXT"))
      if (p.colour != 0 && f.at(p.x, p.y) != p.colour) found = false;
  }
  EXPECT_TRUE(found);
}

// A glyph drawn by hand, as it must stand on the screen from its top row
// `top` on: '#' ink in the colour of its row (ink[row]), 'o' the outline or
// shadow colour `edge`, '.' anything but those colours, '?' anything.
struct HandGlyph {
  std::vector<std::string> rows;
  int top;
  std::vector<int> ink;
  int edge;
};

// Whether the glyph's cell has its top-left corner at (x, y) of s.
bool shows(const Shot& s, const HandGlyph& g, int x, int y) {
  for (std::size_t j = 0; j < g.rows.size(); ++j) {
    const int row = g.top + static_cast<int>(j);
    for (std::size_t i = 0; i < g.rows[j].size(); ++i) {
      const int c = s.at(x + static_cast<int>(i), y + row);
      const char want = g.rows[j][i];
      const bool ink = std::find(g.ink.begin(), g.ink.end(), c) != g.ink.end() || c == g.edge;
      if ((want == '#' && c != g.ink[row]) || (want == 'o' && c != g.edge) || (want == '.' && ink)) return false;
    }
  }
  return true;
}

// Where on the rows y1..y2 (cell tops) the glyph stands: its cells' x.
std::vector<int> find_glyph(const Shot& s, const HandGlyph& g, int y1, int y2) {
  std::vector<int> xs;
  for (int y = y1; y <= y2; ++y)
    for (int x = 0; x + 10 < 320; ++x)
      if (shows(s, g, x, y)) xs.push_back(x);
  return xs;
}

// The texts use the signs the fonts now have: the path's and the times'
// colons in the label font, the welcome's exclamation mark in the message font.
TEST(Tour, TheTextsShowTheirColonsAndExclamationMarks) {
  // FONT1's colon: a dot on rows 2 and 6 (ink 241 and 243), each with its shadow (245) one right, one down.
  const HandGlyph colon{{"#.", ".o", "..", "..", "#.", ".o"}, 2, {241, 241, 241, 242, 242, 243, 243, 244, 244}, 245};
  // FONT2's exclamation mark in the message box (offset 151): two columns of
  // ink on rows 2 to 6 and 8 to 9 (154 to 157), in an outline of 158.
  const HandGlyph bang{{"oooo", "o##o", "o##o", "o##o", "o##o", "o##o", "oooo", "o##o", "o##o", "oooo"},
                       1,
                       {154, 154, 154, 154, 155, 155, 156, 156, 157, 157, 157},
                       158};
  const TourRun t = tour("{Shot:welcome.png} d{Shot:files.png}{Esc}{Esc}", {}, [](const std::filesystem::path& dir) {
    std::ofstream(dir / "A.TXT") << "x";
  });
  const Shot& f = t.shots.at("files");
  // "Verzeichnis C:\" on the first line, and "dd.mm.yyyy hh:mm" on the
  // first entry's, from x = 170 on.
  const std::vector<int> path = find_glyph(f, colon, 6, 6);
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0], 20 + width1("Verzeichnis C"));
  const std::vector<int> time = find_glyph(f, colon, 36, 36);
  ASSERT_EQ(time.size(), 1u);
  EXPECT_GT(time[0], 170 + width1("01.01.1980 0"));
  // "durch den Werkzeugkasten!": the second line of the box, from x = 50 on.
  const std::vector<int> mark = find_glyph(t.shots.at("welcome"), bang, 58 + 15 + 11 + 2, 58 + 15 + 11 + 2);
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(mark[0], 50 + width2("durch den Werkzeugkasten"));
}

TEST(Tour, AClickOnAButtonChoosesItAsItsLetterDoes) {
  const TourRun by_key = tour(" d{Shot:files.png}{Esc}{Esc}");
  // The release is acted on when the program next looks: the move after it waits for that.
  const TourRun by_click = tour(" {Click:160,86}{Move:160,86}{Shot:files.png}{Esc}{Esc}");
  const Shot& a = by_key.shots.at("files");
  const Shot& b = by_click.shots.at("files");
  int differ = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (!under_pointer(x, y, 0, 183) && !under_pointer(x, y, 160, 86)) differ += a.at(x, y) != b.at(x, y);
  EXPECT_EQ(differ, 0);
  // Between the press and the release the button is drawn pressed, and
  // nothing else changes.
  const TourRun press = tour(" {Move:160,86}{Shot:up.png}{LeftDown}{Move:160,86}{Shot:down.png}{LeftUp}{Esc}{Esc}");
  const Shot& up = press.shots.at("up");
  const Shot& down = press.shots.at("down");
  int inside = 0, outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (under_pointer(x, y, 160, 86) || up.at(x, y) == down.at(x, y)) continue;
      (x >= 70 && x <= 250 && y >= 78 && y <= 98 ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // Without a mouse driver the letters still work.
  const TourRun no_mouse = tour(" d{Shot:files.png}{Esc}{Esc}", {"--mouse=none"});
  EXPECT_EQ(no_mouse.run.status, 0);
}

TEST(Tour, TheEditorRunsFromTheMenuAndTheTourComesBack) {
  const TourRun t = tour(" {Shot:before.png}m{Enter}{Right}{F2}{Esc}{Shot:after.png}{Esc}", {}, add_builtin_cfg);
  ASSERT_TRUE(t.cfg);
  EXPECT_EQ(cfg_skills(*t.cfg, 0), "532233");  // England's speed raised in the editor and saved
  EXPECT_EQ(t.shots.at("after").px, t.shots.at("before").px);
  EXPECT_EQ(t.shots.at("after").palette, t.shots.at("before").palette);
}

// Keys that run out while the editor runs as the tour's child: the editor
// leaves by its own way out (an edit not saved stays unsaved), and then the
// tour does, with its screen back and its swap file gone.
TEST(Tour, KeysThatRunOutInTheEditorEndItAndThenTheTour) {
  for (const char* keys : {" m", " m{Enter}{Right}"}) {
    SCOPED_TRACE(keys);
    const TourRun t = tour(keys, {}, add_builtin_cfg);
    ASSERT_TRUE(t.cfg);
    EXPECT_EQ(*t.cfg, builtin_cfg());
  }
}

// The swap file is a new file: an entry planted where a swap file might be
// looked for (a link to Team.cfg or to the archive, a second name of a file
// outside the folder, under the old name of the swap file or the first name
// a new file gets) is neither written nor followed nor removed.
TEST(Tour, TheSwapFileWritesNothingThatStandsInTheFolder) {
  namespace fs = std::filesystem;
  TempDir outside;
  std::ofstream(outside / "notes.txt") << "outside";
  const struct {
    const char* what;
    const char* name;
    std::function<void(const fs::path&)> plant;
  } cases[] = {
      {"a link to Team.cfg", "TOUR.SWP", [](const fs::path& p) { fs::create_symlink("Team.cfg", p); }},
      {"a link to the archive", "TOUR.SWP", [](const fs::path& p) { fs::create_symlink("action.mnu", p); }},
      {"a hard link outside", "TOUR.SWP",
       [&](const fs::path& p) { fs::create_hard_link(outside / "notes.txt", p); }},
      {"a link to Team.cfg", "~T000000", [](const fs::path& p) { fs::create_symlink("Team.cfg", p); }},
      {"a hard link outside", "~T000000",
       [&](const fs::path& p) { fs::create_hard_link(outside / "notes.txt", p); }},
  };
  const Bytes archive = read_bytes(TEAMEDIT_ARCHIVE);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " as " + c.name);
    tour(" m{Esc}{Esc}", {},
         [&](const fs::path& dir) {
           add_builtin_cfg(dir);
           c.plant(dir / c.name);
         },
         [&](const fs::path& dir) {
           EXPECT_EQ(read_bytes(dir / "Team.cfg"), builtin_cfg());
           EXPECT_EQ(read_bytes(dir / "action.mnu"), archive);
           EXPECT_TRUE(fs::exists(fs::symlink_status(dir / c.name)));
           std::size_t entries = 0;
           for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
           EXPECT_EQ(entries, 3u);  // the archive, Team.cfg and what was planted
         });
    std::ifstream notes(outside / "notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "outside");
  }
}

// With too little memory for the editor beside the tour, the tour says that
// it could not start it, in a box over the kick-off picture, and goes on.
TEST(Tour, AnEditorThatCannotBeStartedIsSaidSo) {
  const TourRun t = tour(" m{Shot:box.png}{Esc}{Esc}", {"--memory=253"}, add_builtin_cfg);
  const Shot& box = t.shots.at("box");
  // The box: grey over most of rows 72 to 126 between columns 40 and 280.
  EXPECT_GT(count_in(box, 40, 72, 280, 126, 32, 46), 241 * 55 / 2);
  EXPECT_LT(count_in(box, 40, 20, 280, 50, 32, 46), 300);
  ASSERT_TRUE(t.cfg);
  EXPECT_EQ(*t.cfg, builtin_cfg());
}

}  // namespace
}  // namespace editor_test
