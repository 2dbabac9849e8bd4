// Work memory and resident images: INITMEMORY, DONEMEMORY, LOADTEAMS.
#include <gtest/gtest.h>

#include "support/archive_fixture.h"

using namespace prog;
using archive_builder::Bytes;
namespace ab = archive_builder;
namespace mem = machine::memory;

namespace {

class WorkMemory : public ArchiveTest {};

TEST_F(WorkMemory, InitmemoryHoldsBuffersFlagsAndPalette) {
  open_archive(ab::valid_archive());
  INITMEMORY();

  for (FARP b : {TRANSFER, WHERE}) {
    ASSERT_NE(b, 0u);
    EXPECT_EQ(FPOFF(b), 0);
    EXPECT_EQ(block_paragraphs(FPSEG(b)), 4096);
  }
  EXPECT_EQ(BKGNDPAL, FPADD(WHERE, 64000));
  EXPECT_EQ(FLAGSPAL, FPADD(WHERE, 64768));
  Bytes pal(768);
  mem::copy_out(FLAGSPAL, pal.data(), pal.size());
  EXPECT_EQ(pal, ab::editor_palette());

  ASSERT_NE(TEAMPX, 0u);
  EXPECT_EQ(block_paragraphs(FPSEG(TEAMPX)), 1071);
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(TEAMS[k].flag, FPADD(TEAMPX, 1008 * k));
    const std::uint8_t* flag = HOSTPTR(TEAMS[k].flag);
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 42; ++c) ASSERT_EQ(flag[r * 42 + c], ab::flag_pixel(k, c, r)) << c << "," << r;
  }
  EXPECT_EQ(HOSTPTR(TEAMPX)[16128], 12);  // the decoder's marker behind the sixteenth flag
  for (FARP f : {FONT1, FONT2, FONT3}) EXPECT_NE(f, 0u);
}

TEST_F(WorkMemory, DonememoryGivesEveryBlockBack) {
  open_archive(ab::valid_archive());
  const std::uint16_t free_before = largest_free();
  INITMEMORY();
  EXPECT_LT(largest_free(), free_before);
  DONEMEMORY();
  EXPECT_EQ(largest_free(), free_before);
}

// INITMEMORY's allocations in order, in paragraphs: the work buffers, then
// record, glyphs and pixels of each font, then the flags.
struct Allocation {
  std::uint16_t paragraphs;
  const char* message;
};
constexpr const char* kSegments = "Not enough memory to initialize segments";
constexpr const char* kFonts = "Not enough memory for  fonts";
constexpr Allocation kAllocations[] = {
    {4096, kSegments}, {4096, kSegments},                  // TRANSFER, WHERE
    {2, kFonts},       {38, kFonts},       {347, kFonts},  // FONT1: 76 glyphs of 8 x 9
    {2, kFonts},       {25, kFonts},       {351, kFonts},  // FONT2: 50 glyphs of 10 x 11
    {2, kFonts},       {23, kFonts},       {621, kFonts},  // FONT3: 45 glyphs of 18 x 12
    {1071, "Cannot load flags"},                           // TEAMPX
};

class AllocationFailure : public ArchiveTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(AllocationFailure, EndsWithItsMessage) {
  const std::size_t k = GetParam();
  open_archive(ab::valid_archive());
  // Room for the allocations before k, each with its control block, and
  // one paragraph short of allocation k.
  unsigned room = kAllocations[k].paragraphs - 1;
  for (std::size_t i = 0; i < k; ++i) room += kAllocations[i].paragraphs + 1u;
  leave_free(static_cast<std::uint16_t>(room));

  EXPECT_ENDS_WITH_FATAL(console_of_end([] { INITMEMORY(); }), kAllocations[k].message);
  if (k < 2) {
    EXPECT_EQ(FONT1, 0u);  // no font is loaded without both work buffers
  }
  if (k == 1) {
    EXPECT_NE(TRANSFER, 0u);  // although the first one was had
  }
}

INSTANTIATE_TEST_SUITE_P(InOrder, AllocationFailure, ::testing::Range<std::size_t>(0, std::size(kAllocations)));

}  // namespace
