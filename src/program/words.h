// Eight pixels as one 64-bit word: lane i is the byte at p + i, the first
// byte in the low bits whatever the host's byte order, so that the drawing
// and decoding loops work on a row of up to eight pixels in one piece.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "program/common.h"

#if defined(__x86_64__) && !defined(TEAMEDIT_PORTABLE)
#include <immintrin.h>
// The drawing has paths in 32-byte vectors (AVX2) and in 64-byte ones with
// byte masks (AVX-512BW) for the processors that have them.
#define WIDE_VECTORS 1
#endif

namespace prog {

#if WIDE_VECTORS
// Whether the processor has 32-byte vectors; asked once.
inline bool HAVEWIDE() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
// Whether it has 64-byte vectors of byte lanes and their masks; asked once.
inline bool HAVEWIDEST() {
  static const bool have = __builtin_cpu_supports("avx512bw");
  return have;
}
#endif

inline std::uint64_t LOAD8(const uchar* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}
inline void STORE8(uchar* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}
// True when the linear ranges [a, a + n) and [b, b + m) have no byte in common.
inline bool APART(ulong a, ulong n, ulong b, ulong m) { return a + n <= b || b + m <= a; }

// A byte in every lane.
inline constexpr std::uint64_t ONES = 0x0101010101010101ULL;

// 1 to 16 bytes of value c, written in place as two overlapping stores:
// the short rows of bars and frames cost no call.
inline void FILLSHORT(uchar* p, uint n, uchar c) {
  const std::uint64_t v = c * ONES;
  if (n >= 8) {
    STORE8(p, v);
    STORE8(p + n - 8, v);
  } else if (n >= 4) {
    std::memcpy(p, &v, 4);
    std::memcpy(p + n - 4, &v, 4);
  } else {
    p[0] = c;
    p[n / 2] = c;
    p[n - 1] = c;
  }
}

}  // namespace prog
