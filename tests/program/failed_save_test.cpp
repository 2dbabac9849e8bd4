// A save that fails keeps the user's work: the editor shows the message,
// waits for a key and goes on editing; the program ends with 1 only when
// the last save it tried failed.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/bios.h"
#include "machine/machine.h"
#include "support/machine_fixture.h"

namespace {

using namespace prog;
using prog::uint;

struct Key {
  std::uint8_t scan, character;
};
constexpr Key kEnter{0x1C, 13}, kRight{0x4D, 0}, kF2{0x3C, 0}, kSpace{0x39, ' '}, kEsc{0x01, 27};

class FailedSave : public MachineTest {
 protected:
  FailedSave() { echo_ = &console_; }
  // Runs the editor's main sequence on the built-in teams with the keys typed ahead.
  void run(const std::vector<Key>& keys) {
    std::filesystem::copy_file(TEAMEDIT_ARCHIVE, file("action.mnu"));
    for (const Key& k : keys) ASSERT_TRUE(machine::bios::push_key(k.scan, k.character));
    MAIN(3, LIT(" xy"));
    EXPECT_EQ(machine::bios::keys_buffered(), 0);
  }
  std::string saved_skills(int team) {
    const auto b = read_file("Team.cfg");
    return b.size() == 736 ? std::string(b.begin() + 46 * team + 40, b.begin() + 46 * team + 46) : "(none)";
  }
};

TEST_F(FailedSave, TheEditsSurviveAndTheNextSaveWritesThem) {
  machine::dos::inject_failure(0x5A, 1, machine::dos::kAccessDenied);
  // England "442233": each Right raises speed and takes the point from strength.
  run({kEnter, kRight, kF2, kSpace, kRight, kF2, kEsc});
  EXPECT_EQ(console(), "Could not create Team.cfg\r\n");
  EXPECT_EQ(saved_skills(0), "622233");  // both raises, the one before the failed save too
  EXPECT_EQ(EXITCODE, 0);
}

TEST_F(FailedSave, QuittingAfterAFailedSaveEndsWithOne) {
  write_file("Team.cfg", std::vector<std::uint8_t>(736, 'x'));
  std::filesystem::permissions(file("Team.cfg"), std::filesystem::perms::owner_read);
  run({kEnter, kRight, kF2, kSpace, kEsc});
  EXPECT_EQ(console(), "Could not create Team.cfg\r\n");
  EXPECT_EQ(read_file("Team.cfg"), std::vector<std::uint8_t>(736, 'x'));
  EXPECT_EQ(EXITCODE, 1);
}

// The box is drawn over the frame the editor showed, and after the key that
// frame is shown again, to the pixel, before the editor draws its next one:
// inside the box as it was before the box, around it as it was beside the
// box (the frame before has the console's line, which the BIOS wrote into
// display memory, at its top).
TEST_F(FailedSave, TheScreenUnderTheBoxComesBackAsItWas) {
  write_file("Team.cfg", std::vector<std::uint8_t>(736, 'x'));
  std::filesystem::permissions(file("Team.cfg"), std::filesystem::perms::owner_read);
  probe_->keep_frames = true;
  run({kEnter, kRight, kF2, kSpace, kEsc});
  const auto& frames = probe_->frames;
  constexpr int x1 = 40, y1 = 88, x2 = 280, y2 = 112;
  // A frame with the box: its top edge, the button's light frame, across row 88.
  const auto boxed = [](const std::vector<std::uint8_t>& f) {
    for (int x = x1; x < x2; ++x)
      if (f[y1 * 320 + x] != 160) return false;
    return true;
  };
  const auto box = std::find_if(frames.begin(), frames.end(), boxed);
  ASSERT_NE(box, frames.end());
  ASSERT_NE(box, frames.begin());
  ASSERT_NE(box + 1, frames.end());
  EXPECT_EQ(std::count_if(frames.begin(), frames.end(), boxed), 1);
  const std::vector<std::uint8_t>&before = *(box - 1), &after = *(box + 1);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
      ASSERT_EQ(after[y * 320 + x], inside ? before[y * 320 + x] : (*box)[y * 320 + x]) << x << "," << y;
    }
  }
}

}  // namespace
