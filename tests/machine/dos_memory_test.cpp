// The DOS memory manager: the chain of control blocks in the address space,
// allocation, release and resizing with DOS's answers, and refusal of what
// is not a block.
#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "machine/dos.h"
#include "machine/memory.h"

namespace {

namespace dos = machine::dos;
namespace mem = machine::memory;

struct Block {
  std::uint16_t mcb;
  char type;
  std::uint16_t owner;
  std::uint16_t size;
  bool operator==(const Block&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Block& b) {
  return os << "{" << std::hex << b.mcb << " " << b.type << " owner " << b.owner << " size " << b.size << "}";
}

class DosMemory : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kTop = 0x2000;  // 4096 paragraphs from 1000h
  void SetUp() override {
    mem::clear();
    dos::clear_injected_failures();
    dos::reset({.root = ".", .memory_top = kTop, .echo = nullptr});
  }
  void TearDown() override { dos::clear_injected_failures(); }

  // The chain as it stands in memory, read by hand.
  static std::vector<Block> chain() {
    std::vector<Block> out;
    std::uint32_t seg = dos::first_mcb();
    for (int guard = 0; guard < 1000; ++guard) {
      const auto s = static_cast<std::uint16_t>(seg);
      const Block b{s, static_cast<char>(mem::read8(mem::make_far(s, 0))), mem::read16(mem::make_far(s, 1)),
                    mem::read16(mem::make_far(s, 3))};
      out.push_back(b);
      if (b.type != 'M') break;
      seg += 1u + b.size;
    }
    return out;
  }
  static std::uint16_t alloc(std::uint16_t paras) {
    std::uint16_t seg = 0, largest = 0;
    EXPECT_TRUE(dos::allocate(paras, seg, largest)) << paras;
    return seg;
  }
};

TEST_F(DosMemory, ColdStartIsOneFreeBlockFromThePspSegmentToTheTop) {
  EXPECT_EQ(dos::first_mcb(), 0x0FFF);
  EXPECT_EQ(chain(), (std::vector<Block>{{0x0FFF, 'Z', 0, kTop - 0x1000}}));
  EXPECT_EQ(dos::current_psp(), 0x1000);
}

TEST_F(DosMemory, AllocationIsFirstFitAndSplitsTheFreeBlock) {
  const auto a = alloc(0x100);
  const auto b = alloc(0x10);
  const auto c = alloc(0x20);
  EXPECT_EQ(a, 0x1000);
  EXPECT_EQ(b, 0x1101);
  EXPECT_EQ(c, 0x1112);
  ASSERT_TRUE(dos::free(b));
  // A smaller block goes into the hole left by b, a bigger one behind c.
  EXPECT_EQ(alloc(0x08), b);
  EXPECT_EQ(alloc(0x09), 0x1133);
  const std::uint16_t psp = dos::current_psp();
  EXPECT_EQ(chain(), (std::vector<Block>{{0x0FFF, 'M', psp, 0x100},
                                         {0x1100, 'M', psp, 0x08},
                                         {0x1109, 'M', 0, 0x07},
                                         {0x1111, 'M', psp, 0x20},
                                         {0x1132, 'M', psp, 0x09},
                                         {0x113C, 'Z', 0, kTop - 0x113D}}));
}

TEST_F(DosMemory, RefusalNamesTheLargestFreeBlockAfterMergingNeighbours) {
  const auto a = alloc(0x100);
  const auto b = alloc(0x100);
  alloc(kTop - 0x1000 - 0x202 - 0x10);  // leaves 0Fh paragraphs free at the top
  ASSERT_TRUE(dos::free(a));
  ASSERT_TRUE(dos::free(b));
  std::uint16_t seg = 0, largest = 0;
  const dos::Status s = dos::allocate(0x300, seg, largest);
  EXPECT_EQ(s.error, dos::kInsufficientMemory);
  EXPECT_EQ(largest, 0x201);  // a and b with b's control block between them
  EXPECT_EQ(alloc(0x201), a);
}

TEST_F(DosMemory, ResizeGrowsAndShrinksInPlace) {
  struct Case {
    const char* what;
    std::uint16_t next_free;  // paragraphs freed behind the block first (0: none)
    std::uint16_t to;
    std::uint16_t error;
    std::uint16_t largest;    // on refusal
  };
  const Case cases[] = {
      {"shrink", 0, 0x10, dos::kOk, 0},
      {"same size", 0, 0x40, dos::kOk, 0},
      {"grow, nothing free behind", 0, 0x41, dos::kInsufficientMemory, 0x40},
      {"grow into the free block behind", 0x20, 0x50, dos::kOk, 0},
      {"grow over all of it and its control block", 0x20, 0x61, dos::kOk, 0},
      {"grow beyond it", 0x20, 0x62, dos::kInsufficientMemory, 0x61},
      {"shrink in front of a free block", 0x20, 0x08, dos::kOk, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const auto blk = alloc(0x40);
    const auto behind = alloc(c.next_free ? c.next_free : 1);
    const auto wall = alloc(1);
    if (c.next_free) {
      ASSERT_TRUE(dos::free(behind));
    }
    mem::write32(mem::make_far(blk, 0), 0xDEADBEEF);
    std::uint16_t largest = 0;
    EXPECT_EQ(dos::resize(blk, c.to, largest).error, c.error);
    EXPECT_EQ(mem::read32(mem::make_far(blk, 0)), 0xDEADBEEFu);
    if (c.error) {
      EXPECT_EQ(largest, c.largest);
      continue;
    }
    // The block has its new size, and what it left or took is accounted
    // for: the chain still reaches the block in front of the wall.
    const auto ch = chain();
    EXPECT_EQ(ch[0].size, c.to);
    std::uint32_t seg = blk - 1u;
    while (seg < wall - 1u) seg += 1u + mem::read16(mem::make_far(static_cast<std::uint16_t>(seg), 3));
    EXPECT_EQ(seg, wall - 1u);
    // Whatever it gave up is one free block again, up to the next block in use.
    std::uint16_t grow = 0;
    EXPECT_EQ(dos::resize(blk, 0xFFFF, grow).error, dos::kInsufficientMemory);
    EXPECT_EQ(grow, (c.next_free ? wall : behind) - 1 - blk);
  }
}

TEST_F(DosMemory, WhatIsNotABlockIsRefused) {
  const auto a = alloc(0x40);
  alloc(0x40);
  const std::uint16_t not_blocks[] = {static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 0x20), 0,
                                      0x0FFF, 0x9000};
  for (std::uint16_t seg : not_blocks) {
    SCOPED_TRACE(seg);
    std::uint16_t largest = 0;
    EXPECT_EQ(dos::free(seg).error, dos::kInvalidBlock);
    EXPECT_EQ(dos::resize(seg, 1, largest).error, dos::kInvalidBlock);
  }
  EXPECT_EQ(chain().size(), 3u);
}

TEST_F(DosMemory, ADamagedChainIsReportedNotFollowed) {
  const auto a = alloc(0x40);
  const auto b = alloc(0x40);
  mem::write8(mem::make_far(b - 1, 0), 'X');  // b's control block overwritten
  std::uint16_t seg = 0, largest = 0;
  EXPECT_EQ(dos::allocate(0x100, seg, largest).error, dos::kMcbDestroyed);
  EXPECT_EQ(dos::free(b).error, dos::kMcbDestroyed);
  EXPECT_EQ(dos::resize(b, 1, largest).error, dos::kMcbDestroyed);
  EXPECT_EQ(dos::resize(a, 0x80, largest).error, dos::kMcbDestroyed);
  // A size that runs past the top of memory is damage too.
  mem::write8(mem::make_far(b - 1, 0), 'M');
  mem::write16(mem::make_far(b - 1, 3), 0xF000);
  EXPECT_EQ(dos::allocate(0x100, seg, largest).error, dos::kMcbDestroyed);
}

TEST_F(DosMemory, InjectedFailureRefusesTheNthAllocationWithTheTrueLargest) {
  dos::inject_failure(0x48, 2, dos::kInsufficientMemory);
  alloc(0x10);
  std::uint16_t seg = 0, largest = 0;
  EXPECT_EQ(dos::allocate(0x10, seg, largest).error, dos::kInsufficientMemory);
  EXPECT_EQ(largest, kTop - 0x1000 - 0x11);
  EXPECT_TRUE(dos::allocate(0x10, seg, largest));
}

TEST_F(DosMemory, MemoryTopIsKeptWithinConventionalMemory) {
  dos::reset({.root = ".", .memory_top = 0x0800, .echo = nullptr});
  EXPECT_EQ(chain(), (std::vector<Block>{{0x0FFF, 'Z', 0, 0}}));
  dos::reset({.root = ".", .memory_top = 0xF000, .echo = nullptr});
  EXPECT_EQ(chain().back().size, 0xA000 - 0x1000);
}

}  // namespace
