// The VGA: display memory at A000h (inside the address space), the DAC
// behind ports 3C7h/3C8h/3C9h, and the input status register 3DAh whose bit 3
// is the vertical retrace of a 70.086 Hz display.
//
// Register reference:
//   3C7h  write: DAC read index          3C8h  write: DAC write index
//   3C9h  data: r, g, b in turn (6 bits), the index steps on after b
//   3DAh  read: bit 3 = vertical retrace in progress, bit 0 = display disabled
//
// Waiting on 3DAh never spins the host: a read that would return the same
// retrace state as the read before it at the same moment moves the clock to
// the next change of the bit (headless) or sleeps until it (real time).
// At the start of every retrace the backend is handed the visible screen.
#pragma once

#include <cstdint>

namespace machine::vga {

// Mode 13h: 320 x 200 pixels of one palette index each, row after row.
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;
inline constexpr int kPixels = kWidth * kHeight;  // 64000
inline constexpr std::uint16_t kDisplaySegment = 0xA000;
// Mode 03h: 80 x 25 cells of a character and an attribute byte each.
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextBytes = kTextColumns * kTextRows * 2;  // 4000
inline constexpr std::uint16_t kTextSegment = 0xB800;

// The DAC: 256 entries of 6-bit red, green and blue.
inline constexpr int kDacEntries = 256;
inline constexpr int kDacBytes = kDacEntries * 3;  // 768
inline constexpr std::uint16_t kDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kDacData = 0x3C9;
inline constexpr std::uint16_t kInputStatus = 0x3DA;
inline constexpr std::uint8_t kRetraceBit = 0x08;

void out(std::uint16_t port, std::uint8_t value);
std::uint8_t in(std::uint16_t port);

// Frame timing, in nanoseconds of the machine's clock.
inline constexpr std::uint64_t kFramePeriodNs = 14'268'440;  // 1 / 70.086 Hz
inline constexpr std::uint64_t kRetraceNs = 635'000;         // about 44 lines of 449 of retrace

}  // namespace machine::vga
