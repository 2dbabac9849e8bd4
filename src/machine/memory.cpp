#include "machine/memory.h"

#include <cassert>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace machine::memory {

namespace detail {
alignas(kStorageAlign) std::uint8_t space[kStorageSize];
}

namespace {
bool g_large_pages = false;
}  // namespace

farptr far_from_host(const void* p, std::uint16_t seg) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  const std::ptrdiff_t d = b - segment(seg);
  assert(d >= 0 && d < static_cast<std::ptrdiff_t>(kSegmentSize));
  return make_far(seg, static_cast<std::uint16_t>(d));
}

std::uint16_t read16(farptr p) {
  return static_cast<std::uint16_t>(read8(p) | (read8(far_add(p, 1)) << 8));
}
void write16(farptr p, std::uint16_t v) {
  write8(p, static_cast<std::uint8_t>(v));
  write8(far_add(p, 1), static_cast<std::uint8_t>(v >> 8));
}
std::uint32_t read32(farptr p) {
  return read16(p) | (std::uint32_t{read16(far_add(p, 2))} << 16);
}
void write32(farptr p, std::uint32_t v) {
  write16(p, static_cast<std::uint16_t>(v));
  write16(far_add(p, 2), static_cast<std::uint16_t>(v >> 16));
}

void copy_out(farptr src, void* dst, std::size_t n) {
  if (n == 0) return;
  const std::uint8_t* seg = segment(seg_of(src));
  const std::size_t off = off_of(src);
  const std::size_t first = n < kSegmentSize - off ? n : kSegmentSize - off;
  std::memcpy(dst, seg + off, first);
  if (n > first) std::memcpy(static_cast<std::uint8_t*>(dst) + first, seg, n - first);
}

void copy_in(farptr dst, const void* src, std::size_t n) {
  if (n == 0) return;
  std::uint8_t* seg = segment(seg_of(dst));
  const std::size_t off = off_of(dst);
  const std::size_t first = n < kSegmentSize - off ? n : kSegmentSize - off;
  std::memcpy(seg + off, src, first);
  if (n > first) std::memcpy(seg, static_cast<const std::uint8_t*>(src) + first, n - first);
}

void fill(farptr dst, std::uint8_t value, std::size_t n) {
  if (n == 0) return;
  std::uint8_t* seg = segment(seg_of(dst));
  const std::size_t off = off_of(dst);
  const std::size_t first = n < kSegmentSize - off ? n : kSegmentSize - off;
  std::memset(seg + off, value, first);
  if (n > first) std::memset(seg, value, n - first);
}

void copy(farptr dst, farptr src, std::size_t n) {
  std::uint8_t* d = segment(seg_of(dst));
  const std::uint8_t* s = segment(seg_of(src));
  std::uint16_t od = off_of(dst);
  std::uint16_t os = off_of(src);
  // memmove agrees with a forward byte copy unless the destination starts
  // inside the source at a higher address; that case, and wrapping, go byte by byte.
  const bool no_wrap = od + n <= kSegmentSize && os + n <= kSegmentSize;
  const std::uint8_t* dp = d + od;
  const std::uint8_t* sp = s + os;
  if (no_wrap && (dp <= sp || dp >= sp + n)) {
    std::memmove(d + od, sp, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) d[od++] = s[os++];
}

std::size_t string_length(farptr p) {
  const std::uint8_t* seg = segment(seg_of(p));
  std::uint16_t off = off_of(p);
  std::size_t n = 0;
  while (n < 0xFFFF && seg[off] != 0) {
    ++off;
    ++n;
  }
  return n;
}

void clear() {
  // The space is static storage, zero when the process starts and never
  // written before the first cold start: that one leaves it as it is, so
  // that a run maps only the pages its program uses, not the whole megabyte.
  static bool fresh = true;
  if (!fresh) std::memset(detail::space, 0, kSpaceSize);
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
  // Before any of it is touched, so that the first touch maps the large page.
  if (fresh) madvise(detail::space, kStorageSize, g_large_pages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#endif
  fresh = false;
}

void use_large_pages(bool on) { g_large_pages = on; }

}  // namespace machine::memory
