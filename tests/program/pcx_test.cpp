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

// The decoder reads coded bytes ahead and writes whole words where it is far
// from every limit; whatever it does there, the memory afterwards must be
// what decoding code by code leaves.  Each case decodes a long stream of one
// kind (so that all the ways of the fast path are taken, and their changes
// from one to another) at a placement that brings it to a limit, and checks
// every byte of both segments against a decoder that goes code by code.
namespace fast {

// Code by code: what DECOMPRESSTO does, on a copy of the address space.
slong model(Bytes& space, std::uint32_t src, std::uint16_t rd, std::uint32_t dst, std::uint16_t wr, prog::uint len,
            slong room) {
  const prog::uint stop = static_cast<prog::uint>(len - 768);
  slong written = 0;
  prog::uint pos = 128;
  do {
    const std::uint8_t b = space[src + static_cast<prog::uint>(rd + pos++)];
    if (b >= 0xC0) {
      const prog::uint count = b - 0xC0;
      const std::uint8_t v = space[src + static_cast<prog::uint>(rd + pos++)];
      if (written + count > room) return -1;
      for (prog::uint i = 0; i < count; ++i) space[dst + static_cast<prog::uint>(wr + i)] = v;
      wr = static_cast<std::uint16_t>(wr + count);
      written += count;
    } else {
      if (written + 1 > room) return -1;
      space[dst + wr++] = b;
      ++written;
    }
  } while (pos < stop);
  return written;
}

// A coded stream of n codes of one kind and `pad` single pixels, then the
// marker; or, with `none`, a run of one and `none` runs of no pixels before
// it, the marker the last one's value, so that not a byte is written after
// the last pixels the fast path puts down.
enum class Kind { singles, noise, dither, flat, mixed };
Bytes codes(Kind kind, int n, int pad, int none, std::uint32_t seed) {
  std::uint32_t x = seed;
  auto next = [&x] { return x = x * 1103515245u + 12345u, x >> 8; };
  Bytes c;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t r = next();
    std::uint32_t count = 1, value = r & 0xFF;
    switch (kind) {
      case Kind::singles: break;                                           // single pixels, runs of one for C0h and above
      case Kind::noise: count = r % 61 == 0 ? 2 : 1; break;                // and now and then a run of two
      case Kind::dither: count = 1 + (r >> 8) % 5 / 2; break;              // runs of one to three
      case Kind::flat: count = (r >> 8) % 7 == 0 ? 1 + (r >> 12) % 8 : 40 + (r >> 12) % 24; break;
      case Kind::mixed: count = (r >> 8) % 4 == 0 ? (r >> 12) % 64 : 1 + (r >> 12) % 9; break;  // runs of none too
    }
    if (count == 1 && value < 0xC0) {
      c.push_back(static_cast<std::uint8_t>(value));
    } else {
      c.push_back(static_cast<std::uint8_t>(0xC0 + count));
      c.push_back(static_cast<std::uint8_t>(value));
    }
  }
  for (int i = 0; i < pad; ++i) c.push_back(0x01);
  if (none) {  // a run of one last: a code among the last eight bytes of pixels
    c.push_back(0xC1);
    c.push_back(0xE5);
  }
  for (int i = 0; i < none; ++i) {
    c.push_back(0xC0);
    if (i + 1 < none) c.push_back(static_cast<std::uint8_t>(next()));  // the last one's value is the marker
  }
  c.push_back(0x0C);
  return c;
}

}  // namespace fast

TEST(Decompress, TheFastPathsLeaveWhatCodeByCodeLeaves) {
  using fast::Kind;
  // A palette of single pixels: a decoder that read on into it would put them down.
  Bytes pal(768);
  for (int i = 0; i < 768; ++i) pal[i] = static_cast<std::uint8_t>(1 + i % 190);
  struct Case {
    const char* what;
    Kind kind;
    int codes, none;
    std::uint16_t srcseg, rd, dstseg, wr;  // rd 0xFFFF: the entry ends at its segment's end
    slong room;  // 0: unbounded
  };
  const Case cases[] = {
      {"noise", Kind::noise, 20000, 0, 0x2000, 0, 0x3000, 0, 0},
      {"dithering", Kind::dither, 20000, 0, 0x2000, 0, 0x3000, 0, 0},
      {"flat areas", Kind::flat, 1500, 0, 0x2000, 0, 0x3000, 0, 0},
      {"everything, runs of none included", Kind::mixed, 6000, 0, 0x2000, 0, 0x3000, 0, 0},
      // The output runs over the end of its segment and goes on at its start.
      {"noise across the output's end", Kind::noise, 20000, 0, 0x2000, 0, 0x3000, 0xC000, 0},
      {"dithering across the output's end", Kind::dither, 20000, 0, 0x2000, 0, 0x3000, 0x9F00, 0},
      {"flat areas across the output's end", Kind::flat, 1500, 0, 0x2000, 0, 0x3000, 0x8001, 0},
      // The entry ends right at the end of its segment, or runs over it.
      {"coded bytes up to their segment's end", Kind::dither, 20000, 0, 0x2000, 0xFFFF, 0x3000, 0, 0},
      {"coded bytes over their segment's end", Kind::mixed, 6000, 0, 0x2000, 0xF000, 0x3000, 0, 0},
      // The room ends in the middle of what the fast path would decode.
      {"noise cut by the room", Kind::noise, 20000, 0, 0x2000, 0, 0x3000, 0, 12345},
      {"flat areas cut by the room", Kind::flat, 1500, 0, 0x2000, 0, 0x3000, 0, 40000},
      {"dithering cut by the room", Kind::dither, 20000, 0, 0x2000, 0, 0x3000, 7, 30001},
      // Nothing after the last pixels the fast path puts down: the bytes its
      // last words reach beyond them are as they were.
      {"single pixels, then runs of none", Kind::singles, 20000, 100, 0x2000, 0, 0x3000, 0, 0},
      {"noise, then runs of none", Kind::noise, 20000, 100, 0x2000, 0, 0x3000, 0, 0},
      {"dithering, then runs of none", Kind::dither, 20000, 100, 0x2000, 0, 0x3000, 0, 0},
      {"flat areas, then runs of none", Kind::flat, 1500, 100, 0x2000, 0, 0x3000, 0, 0},
      // The output overwrites coded bytes not yet read: code by code, as ever.
      {"output over the coded bytes ahead", Kind::mixed, 6000, 0, 0x2000, 0, 0x2000, 0x0100, 0},
      {"output two bytes ahead of the next code", Kind::noise, 20000, 0, 0x2000, 0, 0x2000, 130, 0},
  };
  constexpr std::uint32_t kLow = 0x20000, kHigh = 0x40000;  // the two segments used, linear
  for (const Case& c : cases)
  for (int pad = 0; pad < (c.none ? 8 : 1); ++pad) {  // with a tail, for each place it may begin in eight bytes
    SCOPED_TRACE(testing::Message() << c.what << ", " << pad << " more");
    const Bytes entry = ab::pcx_coded(fast::codes(c.kind, c.codes, pad, c.none, 7u + static_cast<std::uint32_t>(c.codes)), pal);
    ASSERT_LT(entry.size(), 0x10000u);
    const std::uint16_t rd = c.rd == 0xFFFF ? static_cast<std::uint16_t>(0x10000 - entry.size()) : c.rd;
    // Both segments filled with a pattern, the entry laid in (wrapping in its segment).
    for (std::uint32_t a = kLow; a < kHigh; ++a) *mem::at_linear(a) = static_cast<std::uint8_t>(a * 7 + (a >> 9));
    for (std::size_t i = 0; i < entry.size(); ++i)
      prog::SEGPTR(c.srcseg)[static_cast<std::uint16_t>(rd + i)] = entry[i];
    Bytes want(mem::at_linear(0), mem::at_linear(kHigh));
    const prog::uint len = static_cast<prog::uint>(entry.size());
    const slong room = c.room ? c.room : 0x7FFFFFFF;
    const slong n = fast::model(want, std::uint32_t{c.srcseg} * 16, rd, std::uint32_t{c.dstseg} * 16, c.wr, len, room);
    EXPECT_EQ(DECOMPRESSTO(mem::make_far(c.srcseg, rd), mem::make_far(c.dstseg, c.wr), len, room), n);
    if (c.room) {
      EXPECT_EQ(n, -1) << "the room is to cut the stream";
    }
    for (std::uint32_t a = kLow; a < kHigh; ++a) ASSERT_EQ(*mem::at_linear(a), want[a]) << "linear " << std::hex << a;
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
