// The window's own X connection: the requests it writes and its reading of
// what the server sends back, against the X11 protocol's byte layouts.
#include <gtest/gtest.h>

#if defined(TEAMEDIT_HAVE_SDL) && __has_include(<xcb/xcb.h>)

#include <algorithm>
#include <bit>
#include <vector>

#include "host/sdl/x11_requests.h"

namespace {

using host::x11::Incoming;

TEST(X11Requests, ShmPutImageAsXlibWritesIt) {
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "the table is in little-endian order";
  host::x11::ShmPut p;
  p.major = 130;
  p.drawable = 0x00200002;
  p.gc = 0x00200003;
  p.shmseg = 0x00200004;
  p.total_w = 1280;
  p.total_h = 960;
  p.x = 28;
  p.y = 168;
  p.w = 180;
  p.h = 5;
  p.depth = 24;
  // MIT-SHM ShmPutImage, 10 words: opcodes, length, drawable, gc, total
  // size, source rectangle, destination, depth, ZPixmap (2), no event,
  // segment, offset 0.  The first 32 bytes are those Xlib's XShmPutImage
  // wrote for the same rectangle, read off the socket.
  const std::vector<std::uint8_t> expected = {
      0x82, 0x03, 0x0a, 0x00, 0x02, 0x00, 0x20, 0x00, 0x03, 0x00, 0x20, 0x00, 0x00, 0x05,
      0xc0, 0x03, 0x1c, 0x00, 0xa8, 0x00, 0xb4, 0x00, 0x05, 0x00, 0x1c, 0x00, 0xa8, 0x00,
      0x18, 0x02, 0x00, 0x00, 0x04, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00};
  const auto got = host::x11::shm_put_image(p);
  EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()), expected);
  const auto focus = host::x11::get_input_focus();
  EXPECT_EQ(std::vector<std::uint8_t>(focus.begin(), focus.end()), (std::vector<std::uint8_t>{43, 0, 1, 0}));
}

// The server's messages: a 32-byte unit, and a tail of `extra` bytes (all
// zero, which would read as errors if the tail were not skipped).
std::vector<std::uint8_t> message(std::uint8_t type, std::uint32_t words = 0) {
  std::vector<std::uint8_t> m(32 + 4 * std::size_t{words}, 0);
  m[0] = type;
  std::copy_n(reinterpret_cast<const std::uint8_t*>(&words), 4, m.begin() + 4);
  return m;
}

TEST(X11Requests, IncomingCountsErrorsAndRepliesPastTailsInAnyPieces) {
  std::vector<std::uint8_t> stream;
  for (const auto& m : {message(34),                // MappingNotify, sent to every client
                        message(35, 8),             // a generic event with 32 bytes more
                        message(0x80 | 35, 8),      // the same, sent by a client
                        message(1, 8),              // a reply with 32 bytes more
                        message(0),                 // an error
                        message(1)})                // a reply without a tail
    stream.insert(stream.end(), m.begin(), m.end());
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{33}, stream.size()}) {
    Incoming in;
    for (std::size_t at = 0; at < stream.size(); at += piece)
      in.take(stream.data() + at, std::min(piece, stream.size() - at));
    EXPECT_EQ(in.errors(), 1) << "pieces of " << piece;
    EXPECT_EQ(in.replies(), 2) << "pieces of " << piece;
  }
  Incoming half;
  const auto reply = message(1);
  half.take(reply.data(), 31);
  EXPECT_EQ(half.replies(), 0);  // not whole yet
}

}  // namespace

#endif
