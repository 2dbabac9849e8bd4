// PCX decoding (DECOMPRESS and its bounded form) and full-screen loading.
#include <gtest/gtest.h>

#include "support/archive_fixture.h"

using namespace prog;
using archive_builder::Bytes;
namespace ab = archive_builder;
namespace mem = machine::memory;

namespace {

constexpr FARP kSource = mem::make_far(0x2000, 0);
constexpr FARP kDest = mem::make_far(0x3000, 0);

// Puts an entry at kSource and fills kDest with a canary.
void stage(const Bytes& entry) {
  mem::copy_in(kSource, entry.data(), entry.size());
  mem::fill(kDest, 0xEE, 0x10000);
}
Bytes dest_bytes(std::size_t n) {
  Bytes b(n);
  mem::copy_out(kDest, b.data(), n);
  return b;
}
Bytes with(Bytes b, std::initializer_list<std::uint8_t> more) {
  b.insert(b.end(), more);
  return b;
}

TEST(Decompress, RunsSinglesAndTheStopBeforeThePalette) {
  const Bytes pal = ab::sample_palette8();
  struct Case {
    const char* what;
    Bytes coded;
    Bytes out;
  } cases[] = {
      {"a run of one", {193, 7, 12}, {7, 12}},
      {"a run of none still uses its value", {192, 7, 12}, {12}},
      {"the longest run", {255, 0, 12}, with(Bytes(63, 0), {12})},
      {"the largest single byte", {191, 12}, {191, 12}},
      {"singles and runs", {1, 2, 0xC3, 200, 0, 12}, {1, 2, 200, 200, 200, 0, 12}},
      {"the shortest entry: one coded byte", {12}, {12}},
      // A run opened right in front of the palette takes its value from it.
      {"a run reaching into the palette", {5, 0xC2}, {5, pal[0], pal[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes entry = ab::pcx_coded(c.coded, pal);
    stage(entry);
    EXPECT_EQ(DECOMPRESS(kSource, kDest, static_cast<prog::uint>(entry.size())), static_cast<sint>(c.out.size()));
    EXPECT_EQ(dest_bytes(c.out.size() + 1), with(c.out, {0xEE}));
  }
}

TEST(Decompress, AFullScreenGivesItsPixelsAndTheMarker) {
  const Bytes pixels = ab::screen_pixels();
  const Bytes entry = ab::pcx(pixels, 320, 200);
  stage(entry);
  EXPECT_EQ(static_cast<prog::uint>(DECOMPRESS(kSource, kDest, static_cast<prog::uint>(entry.size()))), 64001u);
  EXPECT_EQ(dest_bytes(64002), with(pixels, {12, 0xEE}));
}

TEST(Decompress, TheBoundedFormStopsAtItsRoom) {
  const Bytes entry = ab::pcx(ab::screen_pixels(), 320, 200);
  const prog::uint len = static_cast<prog::uint>(entry.size());
  struct Case {
    prog::uint len;
    slong room;
    slong result;
    std::size_t untouched_from;
  } cases[] = {
      {len, 64001, 64001, 64001},
      {len, 64000, -1, 64000},
      {len, 100, -1, 100},
      {896, 64001, -1, 0},  // shorter than a header and a palette: nothing is decoded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    stage(entry);
    EXPECT_EQ(DECOMPRESSTO(kSource, kDest, c.len, c.room), c.result);
    const Bytes out = dest_bytes(64002);
    for (std::size_t i = c.untouched_from; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
  }
}

class FullScreen : public ArchiveTest {};

TEST_F(FullScreen, LoadscreenFillsFrameWhereAndThePalette) {
  archive_builder::Archive a;
  const Bytes pal8 = ab::sample_palette8();
  const Bytes pixels = ab::screen_pixels();
  a.entries[5] = ab::pcx(pixels, 320, 200, pal8);
  open_archive(a);
  TRANSFER = DOSALLOC(65535);
  WHERE = DOSALLOC(65535);
  FLAGSPAL = FPADD(WHERE, 64768);

  LOADSCREEN(5);

  Bytes frame(64000), where(64001), flagspal(768);
  mem::copy_out(TRANSFER, frame.data(), frame.size());
  mem::copy_out(WHERE, where.data(), where.size());
  mem::copy_out(FLAGSPAL, flagspal.data(), flagspal.size());
  EXPECT_EQ(frame, pixels);
  EXPECT_EQ(where, with(pixels, {12}));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(flagspal[i], pal8[i] >> 2) << i;
  EXPECT_EQ(PALETTE, FLAGSPAL);
  EXPECT_EQ(BUFECRAN, TRANSFER);
  EXPECT_EQ(PLACINTA.x, 320);
  EXPECT_EQ(PLACINTA.y, 200);
  EXPECT_EQ(PLACINTA.px, WHERE);
}

}  // namespace
