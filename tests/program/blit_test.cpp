// The blitters: what each does with every image pixel and the frame byte under it.
#include <functional>

#include "program/frame_fixture.h"

using namespace prog;

namespace {

class BlitTest : public FrameTest {
 protected:
  // An image of w x h at kImageSeg:off; pixel (i, j) non-zero except where
  // (i + 2j) % 4 == 1, so every row has transparent bytes in odd places.
  BITMAP image(std::uint16_t w, std::uint16_t h, std::uint16_t off = 0x0100) {
    std::uint8_t* seg = SEGPTR(kImageSeg);
    std::uint16_t o = off;
    for (unsigned j = 0; j < h; ++j)
      for (unsigned i = 0; i < w; ++i)
        seg[o++] = (i + 2 * j) % 4 == 1 ? 0 : static_cast<std::uint8_t>(1 + (i * 37 + j * 11) % 254);
    return BITMAP{static_cast<sint>(w), static_cast<sint>(h), FARPTR(kImageSeg, off)};
  }
  static std::uint8_t img(const BITMAP& b, unsigned i, unsigned j) {
    return SEGPTR(kImageSeg)[static_cast<std::uint16_t>(FPOFF(b.px) + j * b.x + i)];
  }
};

// One drawing rule per case, checked against a model over the whole buffer.
struct Rule {
  const char* name;
  std::function<void(unsigned, unsigned, const BITMAP*)> draw;
  std::function<std::uint8_t(std::uint8_t s, std::uint8_t d)> pixel;
  bool mirrored;
};

const std::uint8_t kProtected[] = {3, 250, 9, 77};  // count, then the colours

const Rule kRules[] = {
    {"PUT", [](unsigned x, unsigned y, const BITMAP* b) { PUT(x, y, b); },
     [](std::uint8_t s, std::uint8_t) { return s; }, false},
    {"SPUT offset 0", [](unsigned x, unsigned y, const BITMAP* b) { OFFSETPAL = 0; SPUT(x, y, b); },
     [](std::uint8_t s, std::uint8_t d) { return s ? s : d; }, false},
    {"SPUT offset FBh", [](unsigned x, unsigned y, const BITMAP* b) { OFFSETPAL = 0xFB; SPUT(x, y, b); },
     [](std::uint8_t s, std::uint8_t d) { return s ? std::uint8_t(s + 0xFB) : d; }, false},
    {"SELPUT", [](unsigned x, unsigned y, const BITMAP* b) {
       std::memcpy(SEGPTR(FrameTest::kScratchSeg), kProtected, sizeof kProtected);
       EVIT = FARPTR(FrameTest::kScratchSeg, 0);
       OFFSETPAL = 40;  // not used by SELPUT
       SELPUT(x, y, b);
     },
     [](std::uint8_t s, std::uint8_t d) { return s && d != 250 && d != 9 && d != 77 ? s : d; }, false},
    {"SELPUT empty list", [](unsigned x, unsigned y, const BITMAP* b) {
       SEGPTR(FrameTest::kScratchSeg)[0] = 0;
       SEGPTR(FrameTest::kScratchSeg)[1] = 9;  // behind the count: not part of the list
       EVIT = FARPTR(FrameTest::kScratchSeg, 0);
       SELPUT(x, y, b);
     },
     [](std::uint8_t s, std::uint8_t d) { return s ? s : d; }, false},
    {"APUT", [](unsigned x, unsigned y, const BITMAP* b) { REVERSE = 0; OFFSETPAL = 7; APUT(x, y, b); },
     [](std::uint8_t s, std::uint8_t d) { return s ? std::uint8_t(s + 7) : d; }, false},
    {"APUT mirrored", [](unsigned x, unsigned y, const BITMAP* b) { REVERSE = 0x100; OFFSETPAL = 0xF0; APUT(x, y, b); },
     [](std::uint8_t s, std::uint8_t d) { return s ? std::uint8_t(s + 0xF0) : d; }, true},
    {"UPUT", [](unsigned x, unsigned y, const BITMAP* b) { OFFSETPAL = 99; UPUT(x, y, b, 32); },
     [](std::uint8_t s, std::uint8_t d) { return s ? std::uint8_t(d + 32) : d; }, false},
};

struct Place {
  const char* name;
  unsigned x, y, w, h;
  std::uint16_t imgoff;
};
const Place kPlaces[] = {
    {"odd width", 7, 3, 5, 4, 0x0100},
    {"one column", 319, 0, 1, 7, 0x0100},
    {"wide odd rows", 1, 150, 319, 3, 0x0100},
    // Rows of 32 and more go in pieces of 32, the last ending on the row's end.
    {"rows of 33", 3, 20, 33, 5, 0x0100},
    {"rows of 64", 200, 40, 64, 3, 0x0100},
    // Rows that run past the buffer's end come in again at its top, and an
    // image that crosses its segment's end is read on from the segment's start.
    {"wrapping", 250, 204, 101, 3, 0xFFA0},
    // Glyph-sized and flag-sized images at the ends of both segments: rows of
    // eight whose last ends on the last byte, rows of five that end three
    // bytes before it (a word of eight would not fit), a flag running over it.
    {"rows of eight up to both ends", 248, 196, 8, 9, 0xFFB8},
    {"rows of five near both ends", 250, 196, 5, 9, 0xFFD3},
    {"flag rows over the buffer's end", 30, 188, 42, 24, 0x0100},
    {"a glyph read over its segment's end", 7, 3, 5, 4, 0xFFF5},
};

TEST_F(BlitTest, EveryRuleAtEveryPlacementMatchesItsPixelModel) {
  for (const Rule& r : kRules) {
    for (const Place& pl : kPlaces) {
      SCOPED_TRACE(std::string(r.name) + ", " + pl.name);
      const BITMAP b = image(static_cast<std::uint16_t>(pl.w), static_cast<std::uint16_t>(pl.h), pl.imgoff);
      fill_pattern(fb());
      for (unsigned k = 0; k < 40; ++k) fb()[(pl.y * 320 + pl.x + k * 3) & 0xFFFF] = kProtected[1 + k % 3];
      std::vector<std::uint8_t> want = frame();
      for (unsigned j = 0; j < pl.h; ++j)
        for (unsigned i = 0; i < pl.w; ++i) {
          const unsigned col = r.mirrored ? pl.x + pl.w - 1 - i : pl.x + i;
          std::uint8_t& d = want[((pl.y + j) * 320 + col) & 0xFFFF];
          d = r.pixel(img(b, i, j), d);
        }
      r.draw(pl.x, pl.y, &b);
      const std::vector<std::uint8_t> got = frame();
      for (std::uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(got[o], want[o]) << "offset " << o;
    }
  }
}

// An image that lies in the frame buffer itself, where the rows drawn run
// over the image's own bytes: PUT copies each row as a whole (the bytes of a
// row are all read before any is written), SPUT goes pixel after pixel, so
// that a pixel drawn is read again as the image's where the two meet.
TEST_F(BlitTest, AnImageInTheFrameBufferIsReadAsTheDrawingLeavesIt) {
  struct Case {
    const char* name;
    std::uint16_t imgoff;
    int dx;  // where the first row begins, from the image's first byte
    unsigned w, h;
  };
  const Case cases[] = {
      {"rows begun three bytes into the image", 0x1000, 3, 8, 9},
      {"rows over the image's later rows", 0x2000, 0, 42, 24},
      {"rows begun two bytes before the image", 0x3000, -2, 6, 4},
  };
  for (const Case& c : cases) {
    const unsigned x = static_cast<unsigned>(static_cast<int>(c.imgoff % 320u) + c.dx), y = c.imgoff / 320u;
    for (int rule = 0; rule < 2; ++rule) {
      SCOPED_TRACE(std::string(c.name) + (rule ? ", SPUT" : ", PUT"));
      fill_pattern(fb());
      for (std::uint32_t o = 0; o < 0x10000; ++o)
        if (o % 5 == 0) fb()[o] = 0;  // transparent pixels in the image
      std::vector<std::uint8_t> want = frame();
      OFFSETPAL = 0x35;
      for (unsigned j = 0; j < c.h; ++j) {
        const unsigned src = (c.imgoff + j * c.w) & 0xFFFF, dst = ((y + j) * 320 + x) & 0xFFFF;
        if (rule == 0) {
          const std::vector<std::uint8_t> row(want.begin() + src, want.begin() + src + c.w);
          std::copy(row.begin(), row.end(), want.begin() + dst);
        } else {
          for (unsigned i = 0; i < c.w; ++i)
            if (want[src + i] != 0) want[dst + i] = static_cast<std::uint8_t>(want[src + i] + 0x35);
        }
      }
      const BITMAP b{static_cast<sint>(c.w), static_cast<sint>(c.h), FARPTR(kFrameSeg, c.imgoff)};
      if (rule == 0) PUT(x, y, &b);
      else SPUT(x, y, &b);
      const std::vector<std::uint8_t> got = frame();
      for (std::uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(got[o], want[o]) << "offset " << o;
    }
  }
}

TEST_F(BlitTest, PixelRulesOnConcreteValues) {
  std::uint8_t* px = SEGPTR(kImageSeg);
  px[0] = 10;
  px[1] = 0;
  px[2] = 1;
  const BITMAP b{3, 1, FARPTR(kImageSeg, 0)};
  auto row = [] { return std::vector<std::uint8_t>{at(0, 0), at(1, 0), at(2, 0)}; };
  auto set = [](std::uint8_t a, std::uint8_t c, std::uint8_t e) { at(0, 0) = a; at(1, 0) = c; at(2, 0) = e; };

  set(250, 250, 250);
  OFFSETPAL = 0xFB;
  SPUT(0, 0, &b);
  EXPECT_EQ(row(), (std::vector<std::uint8_t>{5, 250, 0xFC})) << "10 drawn with offset FBh is 5";

  set(250, 250, 250);
  UPUT(0, 0, &b, 32);
  EXPECT_EQ(row(), (std::vector<std::uint8_t>{26, 250, 26})) << "250 under a marked pixel becomes 26";

  // A frame byte equal to the list's last colour is protected like its first.
  const std::uint8_t list[] = {3, 4, 5, 6};
  std::memcpy(SEGPTR(kScratchSeg), list, sizeof list);
  EVIT = FARPTR(kScratchSeg, 0);
  set(4, 4, 6);
  SELPUT(0, 0, &b);
  EXPECT_EQ(row(), (std::vector<std::uint8_t>{4, 4, 6}));
  set(7, 4, 3);
  SELPUT(0, 0, &b);
  EXPECT_EQ(row(), (std::vector<std::uint8_t>{10, 4, 1}));
}

TEST_F(BlitTest, MirroredAputPutsColumnZeroOnTheRight) {
  std::uint8_t* px = SEGPTR(kImageSeg);
  for (int i = 0; i < 5; ++i) px[i] = static_cast<std::uint8_t>(i + 1);
  const BITMAP b{5, 1, FARPTR(kImageSeg, 0)};
  REVERSE = 1;
  OFFSETPAL = 0;
  APUT(20, 2, &b);
  EXPECT_EQ(at(24, 2), 1);
  EXPECT_EQ(at(20, 2), 5);
  EXPECT_EQ(at(19, 2), 0);
  EXPECT_EQ(at(25, 2), 0);
}

TEST_F(BlitTest, PutOfAFullScreenReplacesEveryVisibleByteAndNothingBehind) {
  fill_pattern(SEGPTR(kImageSeg), 64000);
  const BITMAP b{320, 200, FARPTR(kImageSeg, 0)};
  std::memset(fb(), 0xEE, 0x10000);
  PUT(0, 0, &b);
  EXPECT_EQ(0, std::memcmp(fb(), SEGPTR(kImageSeg), 64000));
  for (std::uint32_t o = 64000; o < 0x10000; ++o) ASSERT_EQ(fb()[o], 0xEE) << o;
}

TEST_F(BlitTest, GetCopiesTheAreaOutAndPutBringsItBack) {
  struct Case {
    unsigned x, y, w, h;
  };
  const Case cases[] = {{3, 5, 7, 4}, {20, 30, 42, 24}, {300, 198, 41, 5}, {0, 0, 320, 200}, {10, 10, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    fill_pattern(fb());
    const std::vector<std::uint8_t> before = frame();
    std::memset(SEGPTR(kImageSeg), 0xAB, 0x10000);
    const BITMAP b{static_cast<sint>(c.w), static_cast<sint>(c.h), FARPTR(kImageSeg, 0)};
    GET(c.x, c.y, &b);
    for (unsigned j = 0; j < c.h; ++j)
      for (unsigned i = 0; i < c.w; ++i)
        ASSERT_EQ(SEGPTR(kImageSeg)[j * c.w + i], at(c.x + i, c.y + j)) << i << "," << j;
    EXPECT_EQ(SEGPTR(kImageSeg)[c.w * c.h], 0xAB) << "GET fills exactly w x h bytes";
    // Back onto an empty frame: exactly the area comes back.
    std::memset(fb(), 0, 0x10000);
    PUT(c.x, c.y, &b);
    std::vector<std::uint8_t> want(0x10000, 0);
    for (unsigned j = 0; j < c.h; ++j)
      for (unsigned i = 0; i < c.w; ++i) {
        const std::uint32_t o = ((c.y + j) * 320 + c.x + i) & 0xFFFF;
        want[o] = before[o];
      }
    EXPECT_EQ(frame(), want);
  }
}

// Rows up to 64 bytes are copied in pieces that depend on the width: every
// width, a few rows each, into a frame whose other bytes must stay.
TEST_F(BlitTest, PutCopiesRowsOfEveryShortWidthExactly) {
  for (unsigned w = 1; w <= 64; ++w) {
    SCOPED_TRACE(testing::Message() << "width " << w);
    fill_pattern(fb());
    const BITMAP b = image(static_cast<std::uint16_t>(w), 3);
    std::vector<std::uint8_t> want = frame();
    for (unsigned j = 0; j < 3; ++j)
      for (unsigned i = 0; i < w; ++i) want[(40 + j) * 320 + 17 + i] = img(b, i, j);
    PUT(17, 40, &b);
    ASSERT_EQ(frame(), want);
  }
}

// The editor's buttons take UPUT's mask from the top of the frame they are
// drawn in.  The mask is read a byte at a time as the rows go: where the
// rows drawn come back under the mask, the bytes moved on are read as mask.
TEST_F(BlitTest, UputWithItsMaskInTheFrameReadsItAsTheRowsGo) {
  struct Case {
    const char* name;
    unsigned x, y, w, h;
  };
  const Case cases[] = {
      {"rows apart from the mask, as the editor's buttons", 30, 10, 100, 19},
      {"rows over the mask's own bytes", 2, 0, 40, 6},
      {"rows that start in the mask and leave it", 0, 1, 320, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_pattern(fb());
    // Over the top rows, bytes that mask nothing and bytes that a move of 5
    // turns into 0, so that a mask byte read after its move masks nothing.
    for (unsigned i = 0; i < 320 * 8; ++i) fb()[i] = i % 3 == 0 ? 0 : 0xFB;
    std::vector<std::uint8_t> want = frame();
    for (unsigned j = 0, m = 0; j < c.h; ++j)
      for (unsigned i = 0; i < c.w; ++i, ++m) {
        const std::uint32_t o = ((c.y + j) * 320 + c.x + i) & 0xFFFF;
        if (want[m] != 0) want[o] = static_cast<std::uint8_t>(want[o] + 5);
      }
    const BITMAP mask{static_cast<sint>(c.w), static_cast<sint>(c.h), BUFECRAN};
    UPUT(c.x, c.y, &mask, 5);
    ASSERT_EQ(frame(), want);
  }
}

TEST_F(BlitTest, ZeroSizedImagesDrawNothing) {
  fill_pattern(fb());
  const std::vector<std::uint8_t> before = frame();
  image(4, 4);
  const BITMAP flat{4, 0, FARPTR(kImageSeg, 0x0100)};
  const BITMAP thin{0, 4, FARPTR(kImageSeg, 0x0100)};
  std::memcpy(SEGPTR(kScratchSeg), "\x01\x05", 2);
  EVIT = FARPTR(kScratchSeg, 0);
  for (const BITMAP* b : {&flat, &thin}) {
    PUT(5, 5, b);
    SPUT(5, 5, b);
    SELPUT(5, 5, b);
    APUT(5, 5, b);
    REVERSE = 1;
    APUT(5, 5, b);
    REVERSE = 0;
    UPUT(5, 5, b, 3);
  }
  EXPECT_EQ(frame(), before);
}

}  // namespace
