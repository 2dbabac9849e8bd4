// A save that fails, seen as the user sees it: the message in a box over
// the editor's screen until a key, the edits still on the screen after it,
// the line on the console, and the exit status of the last save tried.
#include <filesystem>

#include "scripted/editor_support.h"

namespace {

using namespace editor_test;
namespace fs = std::filesystem;

struct SaveRun {
  RunResult run;
  Shot message, after;
};

// Raises England's speed, saves and looks; then dismisses the message and looks again.
SaveRun failed_save(bool read_only) {
  TempDir dir;
  dir.add_archive();
  const Bytes cfg = builtin_cfg();
  std::ofstream(dir / "Team.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(cfg.data()), static_cast<std::streamsize>(cfg.size()));
  if (read_only) fs::permissions(dir / "Team.cfg", fs::perms::owner_read);
  SaveRun r;
  // The shots of both runs show the same passes of the editor: m the one
  // that takes F2, a the one after it.  A failed save waits for a key, which
  // the other run gives to the pass after.
  r.run = run_teamedit(dir.path(), {"--video=headless", read_only ? "--keys={Enter}{Right}{F2}{Shot:m.png} {Shot:a.png}{Esc}"
                                                                    : "--keys={Enter}{Right}{Shot:m.png}{F2}{Shot:a.png} {Esc}"});
  r.message = load_shot(dir / "m.png").value_or(Shot{});
  r.after = load_shot(dir / "a.png").value_or(Shot{});
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), read_only ? cfg : [] {
    Bytes b = builtin_cfg();
    set_skills(b, 0, "532233");
    return b;
  }());
  return r;
}

TEST(FailedSave, TheMessageStandsOverTheScreenAndTheEditsStay) {
  const SaveRun failed = failed_save(true);
  const SaveRun saved = failed_save(false);
  EXPECT_EQ(failed.run.status, 1);
  EXPECT_EQ(failed.run.output, "Could not create Team.cfg\r\n");
  EXPECT_EQ(saved.run.status, 0);
  EXPECT_EQ(saved.run.output, "");
  ASSERT_EQ(failed.message.px.size(), 64000u);
  ASSERT_EQ(saved.message.px.size(), 64000u);
  // The box covers the middle of the screen; everything around it is the editor's screen.
  int inside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool in_box = x >= 40 && x <= 280 && y >= 88 && y <= 112;
      if (!in_box) EXPECT_EQ(failed.message.at(x, y), saved.message.at(x, y)) << x << "," << y;
      else inside += failed.message.at(x, y) != saved.message.at(x, y);
    }
  }
  EXPECT_GT(inside, 2000);
  // Its text is the message, in the editor's label font, somewhere in the box.
  const std::vector<TextPixel> text = text_pixels(0, 0, "Could not create Team.cfg");
  bool found = false;
  for (int y0 = 88; y0 < 112 && !found; ++y0) {
    for (int x0 = 40; x0 < 200 && !found; ++x0) {
      found = true;
      for (const TextPixel& p : text)
        if (p.colour != 0 && failed.message.at(x0 + p.x, y0 + p.y) != p.colour) found = false;
    }
  }
  EXPECT_TRUE(found);
  // After the key the screen is the editor's again, the raised rating on it.
  EXPECT_EQ(failed.after.px, saved.after.px);
}

}  // namespace
