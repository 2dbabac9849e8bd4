// The real-mode address space and far pointers.
//
// One emulated space of 1 MiB plus the 64 KiB - 16 bytes that segment FFFFh
// still reaches (the A20 line is taken as enabled, so nothing wraps to 0).
// Everything the program reaches through a far pointer lives here: DOS
// blocks, the PSP, the program's data segment, display memory at A000h,
// the BIOS ROM font.  A far pointer is 32 bits: segment in the upper half,
// offset in the lower.  Offsets wrap within their 64 KiB segment, exactly as
// on the real machine, so no far access can leave this space.
//
// Speed: resolve a segment once with segment() and index it with 16-bit
// offsets; every segment has its full 64 KiB behind it inside the space.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine::memory {

using farptr = std::uint32_t;

inline constexpr std::uint32_t kSpaceSize = 0x110000;  // FFFF:FFFF + 1, rounded up
inline constexpr std::uint32_t kSegmentSize = 0x10000;

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// The storage behind the space: one large page of the host's, aligned to
// its size, which the kernel may back by a single page (use_large_pages).
inline constexpr std::size_t kStorageSize = 0x200000;
inline constexpr std::size_t kStorageAlign = kStorageSize;
#else
inline constexpr std::size_t kStorageSize = kSpaceSize;
inline constexpr std::size_t kStorageAlign = 4096;
#endif
static_assert(kStorageSize >= kSpaceSize);

namespace detail {
// At least 4 KiB aligned, so that every paragraph (and so every DOS block)
// is 16-byte aligned on the host.
alignas(kStorageAlign) extern std::uint8_t space[kStorageSize];
}  // namespace detail

constexpr farptr make_far(std::uint16_t seg, std::uint16_t off) {
  return (std::uint32_t{seg} << 16) | off;
}
constexpr std::uint16_t seg_of(farptr p) { return static_cast<std::uint16_t>(p >> 16); }
constexpr std::uint16_t off_of(farptr p) { return static_cast<std::uint16_t>(p & 0xFFFF); }

// Linear address: segment * 16 + offset.
constexpr std::uint32_t linear(farptr p) {
  return (std::uint32_t{seg_of(p)} << 4) + off_of(p);
}
// The same byte with an offset of 0..15.
constexpr farptr normalize(farptr p) {
  const std::uint32_t lin = linear(p);
  return make_far(static_cast<std::uint16_t>(lin >> 4), static_cast<std::uint16_t>(lin & 15));
}
// Adds n to the offset alone; the segment never changes (16-bit wrap).
constexpr farptr far_add(farptr p, std::int32_t n) {
  return make_far(seg_of(p), static_cast<std::uint16_t>(off_of(p) + n));
}

// Host view of the 64 KiB that begin at seg:0000.
inline std::uint8_t* segment(std::uint16_t seg) { return detail::space + (std::uint32_t{seg} << 4); }
// Host pointer to the byte a far pointer designates.  Only the rest of its
// segment (65536 - offset bytes) may be reached through it; use the
// wrap-aware helpers below for anything that may cross the segment's end.
inline std::uint8_t* host(farptr p) { return segment(seg_of(p)) + off_of(p); }
inline std::uint8_t* at_linear(std::uint32_t lin) { return detail::space + lin; }

// A far pointer for a host pointer into the space, relative to segment seg.
// The byte must lie within 64 KiB after seg:0000.
farptr far_from_host(const void* p, std::uint16_t seg);

inline std::uint8_t read8(farptr p) { return *host(p); }
inline void write8(farptr p, std::uint8_t v) { *host(p) = v; }
std::uint16_t read16(farptr p);
void write16(farptr p, std::uint16_t v);
std::uint32_t read32(farptr p);
void write32(farptr p, std::uint32_t v);

// Block transfers between the space and host memory; the offset wraps
// within the segment as the CPU's string instructions do.  n <= 65536.
void copy_out(farptr src, void* dst, std::size_t n);
void copy_in(farptr dst, const void* src, std::size_t n);
void fill(farptr dst, std::uint8_t value, std::size_t n);
// Copies inside the space, first byte first (an overlapping forward copy
// reads bytes already written, as REP MOVSB does).
void copy(farptr dst, farptr src, std::size_t n);

// Length of the zero-terminated string at p, without the zero (wrapping, at most 65535).
std::size_t string_length(farptr p);

// Zeroes the whole space (a cold boot); the first one finds it zero already.
void clear();

// Asks the host's kernel, at the first cold boot, to back the space by one
// large page rather than by pages of 4 KiB.  A process that sleeps between
// frames, as a window's does, finds its page translations gone when it
// wakes, and each frame touches some fifty pages of the space; a run that
// never sleeps (headless) keeps small pages, and maps only those it uses.
// A hint: where the kernel has no large pages nothing changes.
void use_large_pages(bool on);

}  // namespace machine::memory
