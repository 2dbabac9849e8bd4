// The drawing state, the display mode, the palette and the presentation of frames.
#include <array>

#include "program/frame_fixture.h"

using namespace prog;

namespace {

class GraphTest : public FrameTest {
 protected:
  static constexpr std::uint16_t kTransferSeg = 0x5000;

  // A palette of 6-bit values at scratch offset `off`, entry i = (i, 63 - i/4, seed).
  static FARP palette(std::uint8_t seed, std::uint16_t off = 0x1000) {
    std::uint8_t* p = SEGPTR(kScratchSeg) + off;
    for (int i = 0; i < 256; ++i) {
      p[3 * i] = static_cast<std::uint8_t>(i & 63);
      p[3 * i + 1] = static_cast<std::uint8_t>(63 - i / 4);
      p[3 * i + 2] = static_cast<std::uint8_t>((seed + i) & 63);
    }
    return FARPTR(kScratchSeg, off);
  }
  static std::vector<std::uint8_t> bytes(FARP p, std::size_t n = 768) { return {HOSTPTR(p), HOSTPTR(p) + n}; }
  static std::vector<std::uint8_t> dac() { return {machine::vga::dac().begin(), machine::vga::dac().end()}; }
};

TEST_F(GraphTest, LoadImageHoldsTheInitialDrawingState) {
  std::memset(&DG.gr, 0xFF, sizeof DG.gr);
  std::memset(&DG.bt, 0xFF, sizeof DG.bt);
  GRAPH_IMAGE();
  BUTTON_IMAGE();
  EXPECT_EQ(BUFECRAN, FARPTR(0xA000, 0));
  EXPECT_EQ(PALETTE, 0u);
  EXPECT_EQ(COLOR, 43);
  EXPECT_EQ(OFFSETPAL, 0);
  EXPECT_EQ(TEXTCOLOR, 0);
  EXPECT_EQ(REVERSE, 0);
  EXPECT_EQ(EVIT, 0u);
  EXPECT_EQ(MDLCRT, 0u);
  EXPECT_EQ(PTCRT, 0u);
  EXPECT_EQ(FRAMECLOCK, 0u);
  EXPECT_EQ(BMP.x, 0);
  EXPECT_EQ(BMP.y, 0);
  EXPECT_EQ(BMP.px, 0u);
  EXPECT_EQ(TRANSFER, 0u);
  EXPECT_EQ(WHERE, 0u);

  EXPECT_EQ(MOVBEGIN, 0);
  EXPECT_EQ(SENS, 0);
  const schar movcol[5] = {0x30, 0x40, 0x50, 0x60, 0};
  EXPECT_EQ(0, std::memcmp(MOVCOL, movcol, 5));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(GRAYMAP[i], 0) << i;
  EXPECT_EQ(SHADOWUP, 0);
  EXPECT_EQ(SHADOWDOWN, 0);
}

TEST_F(GraphTest, InitVgaSwitchesToMode13hAndSetsColor73) {
  INITVGA();
  EXPECT_EQ(COLOR, 73);
  EXPECT_EQ(machine::bios::video_mode(), machine::bios::kVgaMode);
}

TEST_F(GraphTest, ClearZeroesDisplayMemoryButItsLastWord) {
  std::memset(display(), 0x77, 0x10000);
  CLEAR();
  for (std::uint32_t i = 0; i < 65534; ++i) ASSERT_EQ(display()[i], 0) << i;
  EXPECT_EQ(display()[65534], 0x77);
  EXPECT_EQ(display()[65535], 0x77);
}

TEST_F(GraphTest, PcxPaletteDropsTheTwoLowBitsEachTime) {
  struct Case {
    std::uint8_t in, once, twice;
  };
  const Case cases[] = {{255, 63, 15}, {3, 0, 0}, {4, 1, 0}, {128, 32, 8}, {0, 0, 0}, {131, 32, 8}};
  std::uint8_t* p = SEGPTR(kScratchSeg);
  for (int i = 0; i < 768; ++i) p[i] = cases[i % std::size(cases)].in;
  PCXPALETTE(FARPTR(kScratchSeg, 0));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(p[i], cases[i % std::size(cases)].once) << i;
  PCXPALETTE(FARPTR(kScratchSeg, 0));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(p[i], cases[i % std::size(cases)].twice) << i;
  EXPECT_EQ(p[768], 0) << "one byte past the palette";
}

TEST_F(GraphTest, PcxPaletteAtTheEndOfASegmentWrapsInsideIt) {
  // The palette's last 512 bytes wrap to the start of its segment; the
  // first bytes of the next segment's own memory stay as they were.
  std::uint8_t* seg = SEGPTR(kFrameSeg);
  std::memset(seg, 200, 0x10000);
  PCXPALETTE(FARPTR(kFrameSeg, 0xFF00));
  for (std::uint32_t i = 0xFF00; i < 0x10000; ++i) ASSERT_EQ(seg[i], 50) << i;
  for (std::uint32_t i = 0; i < 512; ++i) ASSERT_EQ(seg[i], 50) << i;
  EXPECT_EQ(seg[512], 200);
}

TEST_F(GraphTest, SetPaletteSendsAll768BytesUnchangedAndGetPaletteReadsThemBack) {
  // Whoever used the DAC last left its write index in the middle of an
  // entry; the upload still starts with entry 0.
  machine::vga::out(0x3C8, 200);
  machine::vga::out(0x3C9, 1);
  const FARP pal = palette(5);
  SETPALETTE(pal);
  EXPECT_EQ(dac(), bytes(pal));
  EXPECT_EQ(machine::vga::in(0x3C8), 0) << "the index wrapped round to 0 behind the last entry";
  const FARP back = FARPTR(kScratchSeg, 0x2000);
  GETPALETTE(back);
  EXPECT_EQ(bytes(back), bytes(pal));
}

TEST_F(GraphTest, SetPcxPaletteConvertsInPlaceThenUploads) {
  std::uint8_t* p = SEGPTR(kScratchSeg);
  for (int i = 0; i < 768; ++i) p[i] = static_cast<std::uint8_t>(i);
  SETPCXPALETTE(FARPTR(kScratchSeg, 0));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(p[i], static_cast<std::uint8_t>(i) >> 2) << i;
  EXPECT_EQ(dac(), bytes(FARPTR(kScratchSeg, 0)));
}

TEST_F(GraphTest, VblCountsRetracesAndFrameclockWraps) {
  VBL();
  const std::uint64_t begun = machine::vga::retraces();
  VBL();
  EXPECT_EQ(machine::vga::retraces(), begun + 1) << "waits for the next retrace, not past it";
  // Called while a retrace is under way, it lets that one pass.
  machine::backend().wait_until(machine::backend().now_ns() + machine::vga::kRetraceNs / 4);
  VBL();
  EXPECT_EQ(machine::vga::retraces(), begun + 2);
  EXPECT_EQ(FRAMECLOCK, 3u);
  FRAMECLOCK = 0xFFFFFFFFu;
  VBL();
  EXPECT_EQ(FRAMECLOCK, 0u);
}

TEST_F(GraphTest, FastTransferPresentsAll64KOfTransferWhateverBufecran) {
  TRANSFER = FARPTR(kTransferSeg, 0);
  fill_pattern(SEGPTR(kTransferSeg));
  // Drawing while BUFECRAN is display memory shows at once ...
  BUFECRAN = FARPTR(machine::vga::kDisplaySegment, 0);
  COLOR = 9;
  LINEHORIZ(0, 319, 0);
  EXPECT_EQ(display()[319], 9);
  // ... and the next presentation replaces the whole screen with TRANSFER.
  FAST_TRANSFER();
  EXPECT_EQ(0, std::memcmp(display(), SEGPTR(kTransferSeg), 0x10000));
  EXPECT_EQ(FRAMECLOCK, 1u);
}

// Display memory ends as the 64 KiB of TRANSFER's segment from TRANSFER's
// offset on, round the ring, as they were before the copy: also where a
// TRANSFER at offset 0 overlaps display memory.
TEST_F(GraphTest, FastTransferCopiesTheRingFromTransferAsItWas) {
  struct Case {
    const char* name;
    std::uint16_t seg, off;
  };
  const Case cases[] = {
      {"apart, at an offset", kTransferSeg, 0x1234},
      {"overlapping display memory from below", 0x9F00, 0},
      {"overlapping display memory from above", 0xA0F0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_pattern(SEGPTR(kTransferSeg));
    fill_pattern(display());
    for (std::uint32_t i = 0; i < 0x10000; ++i) display()[i] = static_cast<std::uint8_t>(display()[i] ^ 0x5A);
    TRANSFER = FARPTR(c.seg, c.off);
    std::vector<std::uint8_t> want(0x10000);
    for (std::uint32_t i = 0; i < 0x10000; ++i) want[i] = SEGPTR(c.seg)[(c.off + i) & 0xFFFF];
    FAST_TRANSFER();
    ASSERT_EQ(std::vector<std::uint8_t>(display(), display() + 0x10000), want);
  }
}

TEST_F(GraphTest, FastTransferUploadsAPendingPaletteOnceWithItsFrame) {
  TRANSFER = FARPTR(kTransferSeg, 0);
  const FARP first = palette(1);
  SETPALETTE(first);
  const std::vector<std::uint8_t> before = dac();

  // No palette pending: the DAC stays as it is.
  FAST_TRANSFER();
  EXPECT_EQ(dac(), before);

  const FARP pending = palette(40, 0x2000);
  PALETTE = pending;
  FAST_TRANSFER();
  EXPECT_EQ(PALETTE, 0u);
  EXPECT_EQ(dac(), bytes(pending));

  // Changing the palette afterwards reaches the DAC only through a new assignment.
  HOSTPTR(pending)[0] = 33;
  FAST_TRANSFER();
  EXPECT_NE(dac()[0], 33);
  PALETTE = pending;
  FAST_TRANSFER();
  EXPECT_EQ(dac()[0], 33);
}

}  // namespace
