// TEDITOR in the program's own memory: the save area under the text is
// taken from DOS for each edit and given back, and without it the name
// editor ends at once as Esc would, having touched nothing but the message
// that says so the first time.
#include <algorithm>
#include <cstring>

#include "support/archive_fixture.h"

using namespace prog;

namespace {

class Teditor : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    open_archive(archive_builder::valid_archive());
    INITMEMORY();
    BUFECRAN = TRANSFER;
    SETFONT(FONT1);
    std::memset(NAMEBUF, 0, sizeof NAMEBUF);
    std::strcpy(NAMEBUF, "England");
    // X typed over the name, then Enter.
    ASSERT_TRUE(machine::bios::push_key(0x2D, 'X'));
    ASSERT_TRUE(machine::bios::push_key(0x1C, 13));
  }
  static std::vector<std::uint8_t> transfer() { return {HOSTPTR(TRANSFER), HOSTPTR(TRANSFER) + 0x10000}; }
};

TEST_F(Teditor, GivesItsSaveAreaBackOnEveryEdit) {
  const std::uint16_t free_before = largest_free();
  EXPECT_EQ(TEDITOR(FP(NAMEBUF), 36, 174, 150, 38), TEDITOR_ENTER);
  EXPECT_STREQ(NAMEBUF, "X");
  EXPECT_EQ(largest_free(), free_before);
}

// The first time, it says why over the screen and takes the key that
// takes the message away, and the screen under the message comes back;
// from then on it touches nothing.
TEST_F(Teditor, WithoutMemoryForTheSaveAreaItEndsAsEscHavingSaidSoOnce) {
  const std::uint16_t free_before = largest_free();
  const std::vector<std::uint8_t> frame = transfer();
  const std::size_t presented = probe_->presented.size();
  probe_->keep_frames = true;
  machine::dos::inject_failure(0x48, 1, machine::dos::kInsufficientMemory);
  EXPECT_EQ(TEDITOR(FP(NAMEBUF), 36, 174, 150, 38), TEDITOR_ESC);
  EXPECT_STREQ(NAMEBUF, "England");
  EXPECT_EQ(machine::bios::keys_buffered(), 1) << "the message took a key";
  // Each retrace shows what the one before it left in display memory: the
  // message at the second, drawn over the frame.
  ASSERT_EQ(probe_->presented.size(), presented + 2) << "the message, then the screen under it";
  EXPECT_FALSE(std::equal(probe_->frames.back().begin(), probe_->frames.back().end(), frame.begin()))
      << "the message was shown";
  const std::vector<std::uint8_t> after = transfer();
  EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + machine::vga::kPixels, after.begin()))
      << "the screen under it came back";

  const std::vector<std::uint8_t> said = transfer();
  machine::dos::inject_failure(0x48, 1, machine::dos::kInsufficientMemory);
  EXPECT_EQ(TEDITOR(FP(NAMEBUF), 36, 174, 150, 38), TEDITOR_ESC);
  EXPECT_STREQ(NAMEBUF, "England");
  EXPECT_EQ(machine::bios::keys_buffered(), 1) << "no key was read";
  EXPECT_TRUE(transfer() == said) << "nothing was drawn";
  EXPECT_EQ(probe_->presented.size(), presented + 2) << "nothing was shown";
  EXPECT_EQ(largest_free(), free_before);
}

}  // namespace
