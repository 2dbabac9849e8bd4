// The few X11 protocol messages the window's own server connection carries
// (x11_link.h), as bytes in the machine's own order, which is the order
// the connection was opened in.
//
//   shm_put_image()   MIT-SHM ShmPutImage: a rectangle of a shared-memory
//                     image onto a drawable, no completion event
//   get_input_focus() the core GetInputFocus, which has a reply: sent after
//                     other requests, its reply says they have all been taken
//   Incoming          what the server sends back, cut into its messages:
//                     errors, replies and events are 32 bytes, a reply and
//                     a generic event (35) carry 4 x length bytes more
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace host::x11 {

inline constexpr std::size_t kShmPutImageBytes = 40;
inline constexpr std::size_t kGetInputFocusBytes = 4;

struct ShmPut {
  std::uint8_t major = 0;  // MIT-SHM's major opcode on this server
  std::uint32_t drawable = 0, gc = 0, shmseg = 0;
  std::uint16_t total_w = 0, total_h = 0;  // the whole image
  std::uint16_t x = 0, y = 0, w = 0, h = 0;  // the rectangle, at the same place in the drawable
  std::uint8_t depth = 0;
};

std::array<std::uint8_t, kShmPutImageBytes> shm_put_image(const ShmPut& p);
std::array<std::uint8_t, kGetInputFocusBytes> get_input_focus();

// The server's messages, fed in pieces of any size.
class Incoming {
 public:
  void take(const std::uint8_t* p, std::size_t n);
  int errors() const { return errors_; }
  int replies() const { return replies_; }

 private:
  std::array<std::uint8_t, 32> head_{};
  std::size_t have_ = 0;  // bytes of head_ filled
  std::uint64_t skip_ = 0;  // bytes of a reply's or event's tail still to come
  int errors_ = 0, replies_ = 0;
};

}  // namespace host::x11
