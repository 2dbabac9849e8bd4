// Loading a program as DOS loads an EXE: the block, the PSP, the load image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/memory.h"

namespace {

namespace dos = machine::dos;
namespace mem = machine::memory;

std::uint16_t g_image_at = 0;
void tiny_image(std::uint16_t ds) {
  g_image_at = ds;
  mem::write8(mem::make_far(ds, 0), 0x77);
}
void no_start() {}

machine::Program tiny(std::uint32_t data_bytes = 0x1000) {
  return {.name = "TINY.EXE", .stack_bytes = 1024, .stack_fill = 0x09, .data_bytes = data_bytes,
          .load_image = tiny_image, .start = no_start, .shutdown = no_start};
}

class DosLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::cold_start({.root = ".", .echo = nullptr});
    g_image_at = 0;
  }
  static std::vector<std::uint8_t> psp_bytes(std::uint16_t psp) {
    std::vector<std::uint8_t> b(256);
    mem::copy_out(mem::make_far(psp, 0), b.data(), 256);
    return b;
  }
};

TEST_F(DosLoad, GivesTheProgramAllOfMemoryBehindItsPsp) {
  std::uint16_t psp = 0;
  ASSERT_TRUE(dos::load(tiny(), " xy", psp));
  EXPECT_EQ(psp, dos::first_mcb() + 1);
  const auto b = psp_bytes(psp);
  EXPECT_EQ(b[0], 0xCD);  // INT 20h
  EXPECT_EQ(b[1], 0x20);
  EXPECT_EQ(b[2] | b[3] << 8, 0xA000);  // the end of its memory
  EXPECT_EQ(b[0x80], 3);
  EXPECT_EQ(std::string(b.begin() + 0x81, b.begin() + 0x85), " xy\r");
  // The stack as the image holds it, then the data segment.
  std::vector<std::uint8_t> stack(1024);
  mem::copy_out(mem::make_far(psp + 0x10, 0), stack.data(), stack.size());
  EXPECT_EQ(stack, std::vector<std::uint8_t>(1024, 0x09));
  EXPECT_EQ(g_image_at, psp + 0x10 + 1024 / 16);
  EXPECT_EQ(mem::read8(mem::make_far(g_image_at, 0)), 0x77);
  // One block, owned by the program's own PSP, and the current program.
  const auto mcb = mem::make_far(psp - 1, 0);
  EXPECT_EQ(mem::read8(mcb), 'Z');
  EXPECT_EQ(mem::read16(mem::far_add(mcb, 1)), psp);
  EXPECT_EQ(mem::read16(mem::far_add(mcb, 3)), 0xA000 - psp);
  EXPECT_EQ(dos::current_psp(), psp);
}

TEST_F(DosLoad, TheTailHoldsAtMost126Characters) {
  std::uint16_t psp = 0;
  ASSERT_TRUE(dos::load(tiny(), " " + std::string(125, '\x84'), psp));
  const auto b = psp_bytes(psp);
  EXPECT_EQ(b[0x80], 126);
  EXPECT_EQ(b[0x81 + 1], 0x84);  // code page 437 bytes, as they are
  EXPECT_EQ(b[0xFF], '\r');
  machine::cold_start({.root = ".", .echo = nullptr});
  EXPECT_FALSE(dos::load(tiny(), std::string(127, 'a'), psp));
}

TEST_F(DosLoad, AColdStartLeavesNothingOfTheRunBefore) {
  std::uint16_t psp = 0;
  ASSERT_TRUE(dos::load(tiny(), "", psp));
  const mem::farptr places[] = {mem::make_far(g_image_at, 0), mem::make_far(0x9000, 0x1234),
                                mem::make_far(0xFFFF, 0x0010), mem::make_far(0xFFFF, 0xFFFF)};
  for (const mem::farptr p : places) mem::write8(p, 0xA5);
  for (int boot = 0; boot < 2; ++boot) {
    machine::cold_start({.root = ".", .echo = nullptr});
    for (const mem::farptr p : places) EXPECT_EQ(mem::read8(p), 0) << boot;
    for (const mem::farptr p : places) mem::write8(p, 0x5A);
  }
}

TEST_F(DosLoad, AProgramThatDoesNotFitTakesNothing) {
  std::uint16_t psp = 0;
  const dos::Status s = dos::load(tiny(700 * 1024), "", psp);
  EXPECT_EQ(s.error, dos::kInsufficientMemory);
  EXPECT_EQ(g_image_at, 0);
  EXPECT_EQ(mem::read16(mem::make_far(dos::first_mcb(), 1)), 0);  // still free
  machine::cold_start({.root = ".", .memory_top = 0x1000 + 0x10 + 64 + 0x100 - 1, .echo = nullptr});
  EXPECT_EQ(dos::load(tiny(), "", psp).error, dos::kInsufficientMemory);  // one paragraph short
  machine::cold_start({.root = ".", .memory_top = 0x1000 + 0x10 + 64 + 0x100, .echo = nullptr});
  EXPECT_TRUE(dos::load(tiny(), "", psp));  // just fits
}

}  // namespace
