// The X11 messages of the window's own connection, in the machine's byte order.
#include "host/sdl/x11_requests.h"

#include <algorithm>
#include <cstring>

namespace host::x11 {

namespace {

constexpr std::uint8_t kShmPutImageMinor = 3;
constexpr std::uint8_t kGetInputFocusOpcode = 43;
constexpr std::uint8_t kZPixmap = 2;
constexpr std::uint8_t kError = 0, kReply = 1, kGenericEvent = 35;
constexpr std::uint8_t kSentBit = 0x80;  // set on events sent by another client

template <class T>
void put(std::uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof v);
}

}  // namespace

std::array<std::uint8_t, kShmPutImageBytes> shm_put_image(const ShmPut& p) {
  std::array<std::uint8_t, kShmPutImageBytes> r{};
  std::uint8_t* b = r.data();
  b[0] = p.major;
  b[1] = kShmPutImageMinor;
  put<std::uint16_t>(b + 2, kShmPutImageBytes / 4);
  put(b + 4, p.drawable);
  put(b + 8, p.gc);
  put(b + 12, p.total_w);
  put(b + 14, p.total_h);
  put(b + 16, p.x);  // source
  put(b + 18, p.y);
  put(b + 20, p.w);
  put(b + 22, p.h);
  put(b + 24, p.x);  // destination
  put(b + 26, p.y);
  b[28] = p.depth;
  b[29] = kZPixmap;
  b[30] = 0;  // no completion event
  put(b + 32, p.shmseg);
  put<std::uint32_t>(b + 36, 0);  // offset of the image in the segment
  return r;
}

std::array<std::uint8_t, kGetInputFocusBytes> get_input_focus() {
  std::array<std::uint8_t, kGetInputFocusBytes> r{};
  r[0] = kGetInputFocusOpcode;
  put<std::uint16_t>(r.data() + 2, 1);
  return r;
}

void Incoming::take(const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    if (skip_ > 0) {
      const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, n));
      skip_ -= k;
      p += k;
      n -= k;
      continue;
    }
    const std::size_t k = std::min(head_.size() - have_, n);
    std::memcpy(head_.data() + have_, p, k);
    have_ += k;
    p += k;
    n -= k;
    if (have_ < head_.size()) return;
    have_ = 0;
    const std::uint8_t type = head_[0] & ~kSentBit;
    std::uint32_t length = 0;
    std::memcpy(&length, head_.data() + 4, sizeof length);
    if (head_[0] == kError) {
      ++errors_;
    } else if (head_[0] == kReply) {
      ++replies_;
      skip_ = std::uint64_t{length} * 4;
    } else if (type == kGenericEvent) {
      skip_ = std::uint64_t{length} * 4;
    }
  }
}

}  // namespace host::x11
