// A save that fails, seen as the user sees it: the message in a box over
// the editor's screen until a key, the edits still on the screen after it,
// the line on the console, and the exit status of the last save tried.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "scripted/editor_support.h"

namespace {

using namespace editor_test;
namespace fs = std::filesystem;

struct SaveRun {
  RunResult run;
  Shot before, message, after;
};

// The box's corners, and the colours a tinted button's frame and its FONT1 text use.
constexpr int kBoxX1 = 40, kBoxY1 = 88, kBoxX2 = 280, kBoxY2 = 112;
constexpr int kLightFrame = 160, kDarkFrame = 152, kTint = 24, kFirstInk = 241, kShadow = 245;

// Raises England's speed, looks, saves and looks; then dismisses the message and looks again.
SaveRun failed_save(bool read_only) {
  TempDir dir;
  dir.add_archive();
  const Bytes cfg = builtin_cfg();
  std::ofstream(dir / "Team.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(cfg.data()), static_cast<std::streamsize>(cfg.size()));
  if (read_only) fs::permissions(dir / "Team.cfg", fs::perms::owner_read);
  SaveRun r;
  // The shots of both runs show the same passes of the editor: b and m the
  // one that takes F2, a the one after it.  A failed save waits for a key,
  // which the other run gives to the pass after.
  r.run = run_teamedit(dir.path(), {"--video=headless", read_only ? "--keys={Enter}{Right}{Shot:b.png}{F2}{Shot:m.png} {Shot:a.png}{Esc}"
                                                                    : "--keys={Enter}{Right}{Shot:b.png}{Shot:m.png}{F2}{Shot:a.png} {Esc}"});
  r.before = load_shot(dir / "b.png").value_or(Shot{});
  r.message = load_shot(dir / "m.png").value_or(Shot{});
  r.after = load_shot(dir / "a.png").value_or(Shot{});
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), read_only ? cfg : [] {
    Bytes b = builtin_cfg();
    set_skills(b, 0, "532233");
    return b;
  }());
  return r;
}

TEST(FailedSave, TheMessageStandsInABoxOfItsOwnAndTheScreenComesBack) {
  const SaveRun failed = failed_save(true);
  const SaveRun saved = failed_save(false);
  EXPECT_EQ(failed.run.status, 1);
  EXPECT_EQ(failed.run.output, "Could not create Team.cfg\r\n");
  EXPECT_EQ(saved.run.status, 0);
  EXPECT_EQ(saved.run.output, "");
  ASSERT_EQ(failed.before.px.size(), 64000u);
  ASSERT_EQ(failed.message.px.size(), 64000u);
  // Before the save both runs show the same screen; around the box it stays.
  EXPECT_EQ(failed.before.px, saved.before.px);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (x < kBoxX1 || x > kBoxX2 || y < kBoxY1 || y > kBoxY2) {
        ASSERT_EQ(failed.message.at(x, y), failed.before.at(x, y)) << x << "," << y;
      }
    }
  }
  // The box: a button's frame, light on the left and top, dark on the right
  // and bottom (and in the corners they share), around the bare background tinted as buttons tint it.  The
  // screen's left edge shows that background, with nothing on it.
  const Shot& m = failed.message;
  for (int x = kBoxX1; x <= kBoxX2; ++x) {
    EXPECT_EQ(m.at(x, kBoxY1), x == kBoxX2 ? kDarkFrame : kLightFrame) << x;
    EXPECT_EQ(m.at(x, kBoxY2), kDarkFrame) << x;
  }
  for (int y = kBoxY1 + 1; y < kBoxY2; ++y) {
    EXPECT_EQ(m.at(kBoxX1, y), kLightFrame) << y;
    EXPECT_EQ(m.at(kBoxX2, y), kDarkFrame) << y;
  }
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = kBoxY1 + 1; y < kBoxY2; ++y) {
    for (int x = kBoxX1 + 1; x < kBoxX2; ++x) {
      const int c = m.at(x, y);
      if (c == failed.before.at(0, y) + kTint) continue;
      ASSERT_TRUE(c >= kFirstInk && c <= kShadow) << "colour " << c << " at " << x << "," << y;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // The text is the message in the editor's label font, centred in the box.
  const std::vector<TextPixel> text = text_pixels(left, top, "Could not create Team.cfg");
  for (const TextPixel& p : text) {
    if (p.colour == 0) continue;
    EXPECT_EQ(m.at(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
  EXPECT_LE(std::abs((left - kBoxX1 - 1) - (kBoxX2 - 1 - right)), 1) << left << ".." << right;
  EXPECT_LE(std::abs((top - kBoxY1 - 1) - (kBoxY2 - 1 - bottom)), 1) << top << ".." << bottom;
  // After the key the screen is the editor's again, the raised rating on it.
  EXPECT_EQ(failed.after.px, saved.after.px);
}

}  // namespace
