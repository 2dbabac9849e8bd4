// A DOS-free frame buffer for drawing tests: BUFECRAN points at 64 KiB of
// free conventional memory with canaries on both sides, so a routine that
// writes outside its buffer fails the test that made it do so.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/bios.h"
#include "machine/memory.h"
#include "machine/vga.h"
#include "program/common.h"
#include "support/machine_fixture.h"

class FrameTest : public MachineTest {
 public:
  static constexpr std::uint16_t kFrameSeg = 0x2000;    // the frame buffer drawn into
  static constexpr std::uint16_t kImageSeg = 0x4000;    // image pixels
  static constexpr std::uint16_t kScratchSeg = 0x6000;  // strings, palettes, lists
  static constexpr std::uint32_t kCanary = 256;         // bytes guarded on each side
  static constexpr std::uint8_t kCanaryByte = 0xC5;

 protected:

  void SetUp() override {
    MachineTest::SetUp();
    prog::GRAPH_IMAGE();
    prog::BUTTON_IMAGE();
    std::memset(below(), kCanaryByte, kCanary);
    std::memset(above(), kCanaryByte, kCanary);
    BUFECRAN = prog::FARPTR(kFrameSeg, 0);
  }
  void TearDown() override {
    for (std::uint32_t i = 0; i < kCanary; ++i) {
      ASSERT_EQ(below()[i], kCanaryByte) << "written below the frame buffer at -" << (kCanary - i);
      ASSERT_EQ(above()[i], kCanaryByte) << "written above the frame buffer at +" << i;
    }
    MachineTest::TearDown();
  }

  static std::uint8_t* below() { return machine::memory::at_linear(std::uint32_t{kFrameSeg} * 16 - kCanary); }
  static std::uint8_t* above() { return machine::memory::at_linear(std::uint32_t{kFrameSeg} * 16 + 0x10000); }

  static std::uint8_t* fb() { return prog::SEGPTR(kFrameSeg); }
  static std::uint8_t& at(unsigned x, unsigned y) { return fb()[(y * 320 + x) & 0xFFFF]; }
  static std::vector<std::uint8_t> frame() { return {fb(), fb() + 0x10000}; }
  static std::uint8_t* display() { return prog::SEGPTR(machine::vga::kDisplaySegment); }

  // Every byte of the buffer a different-looking value, 0 included.
  static void fill_pattern(std::uint8_t* seg, std::uint32_t n = 0x10000) {
    for (std::uint32_t i = 0; i < n; ++i) seg[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8) * 13);
  }

  // A zero-terminated string in scratch memory.
  static prog::CHARFP text(const std::string& s, std::uint16_t off = 0) {
    std::memcpy(prog::SEGPTR(kScratchSeg) + off, s.c_str(), s.size() + 1);
    return prog::FARPTR(kScratchSeg, off);
  }
};
