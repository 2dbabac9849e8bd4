// Far calls into program code, the vector table and the timer tick that
// reaches interrupt 1Ch at safe points.
#include <gtest/gtest.h>

#include <vector>

#include "machine/bios.h"
#include "machine/cpu.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/vga.h"
#include "support/cold_machine.h"

namespace {

namespace cpu = machine::cpu;
namespace dos = machine::dos;
namespace mem = machine::memory;

constexpr mem::farptr kHandler = mem::make_far(0x2000, 0x0010);
constexpr std::uint64_t kTickNs = 54'925'495;  // a little over a day / 1573040 ticks

std::vector<cpu::Registers> g_calls;
int g_depth = 0, g_deepest = 0;
ProbeBackend* g_probe = nullptr;

void record(const cpu::Registers& r) { g_calls.push_back(r); }
// A timer handler that takes longer than a tick and calls a service, as slow ones do.
void busy_handler(const cpu::Registers&) {
  ++g_depth;
  g_deepest = std::max(g_deepest, g_depth);
  g_calls.push_back({});
  g_probe->now += kTickNs;
  machine::bios::tick_count();
  --g_depth;
}

class Cpu : public ColdMachine {
 protected:
  void SetUp() override {
    ColdMachine::SetUp();
    g_calls.clear();
    g_depth = g_deepest = 0;
    g_probe = probe_;
  }
};

TEST_F(Cpu, TheColdStartPointsEveryVectorAtTheMachinesOwnHandler) {
  const mem::farptr first = mem::read32(mem::make_far(0, 0));
  EXPECT_NE(first, 0u);
  for (int n = 0; n < 256; ++n) {
    EXPECT_EQ(mem::read32(mem::make_far(0, static_cast<std::uint16_t>(n * 4))), first) << n;
    EXPECT_EQ(dos::get_vector(static_cast<std::uint8_t>(n)), first) << n;
  }
  EXPECT_FALSE(cpu::call(first));  // no procedure of a program lives there
}

TEST_F(Cpu, SetVectorWritesTheTableAndGetVectorReadsItBackExactly) {
  for (const auto& [n, handler] : {std::pair<std::uint8_t, mem::farptr>{0x1C, 0x12345678},
                                   {0x00, 0xFFFF000F}, {0xFF, 0x00000001}, {0x33, 0}}) {
    dos::set_vector(n, handler);
    EXPECT_EQ(dos::get_vector(n), handler);
    EXPECT_EQ(mem::read32(mem::make_far(0, static_cast<std::uint16_t>(n * 4))), handler);
  }
  EXPECT_EQ(dos::get_vector(0x1D), mem::read32(mem::make_far(0, 0x1D * 4)));  // neighbours untouched
}

TEST_F(Cpu, AFarCallFindsWhatWasPlacedAtTheSameByteAndNothingElse) {
  cpu::place(kHandler, record);
  EXPECT_TRUE(cpu::call(kHandler, {.ax = 1, .bx = 2, .cx = 3, .dx = 4}));
  // The same linear address written with another segment is the same place.
  EXPECT_TRUE(cpu::call(mem::make_far(0x2001, 0x0000)));
  EXPECT_FALSE(cpu::call(mem::far_add(kHandler, 1)));
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].ax, 1);
  EXPECT_EQ(g_calls[0].dx, 4);
  EXPECT_EQ(g_calls[0].cs, 0x2000);
  EXPECT_EQ(g_calls[1].cs, 0x2001);
  machine::cold_start({.root = ".", .echo = nullptr});
  EXPECT_FALSE(cpu::call(kHandler));  // a cold start forgets every program
}

TEST_F(Cpu, TimerTicksReachInterrupt1ChAtTheNextServiceCallOnly) {
  cpu::place(kHandler, record);
  dos::set_vector(0x1C, kHandler);
  g_calls.clear();
  probe_->now += 3 * kTickNs;
  EXPECT_TRUE(g_calls.empty());  // time alone calls nothing
  machine::vga::in(machine::vga::kInputStatus);
  EXPECT_EQ(g_calls.size(), 3u);  // one call a tick
  machine::bios::key_waiting();
  EXPECT_EQ(g_calls.size(), 3u);  // no tick since
  // A handler at the machine's own address again: the ticks pass unseen.
  dos::set_vector(0x1C, dos::get_vector(0x1D));
  probe_->now += 2 * kTickNs;
  machine::bios::tick_count();
  EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(Cpu, AHandlerIsNeverEnteredAgainFromItsOwnServiceCalls) {
  cpu::place(kHandler, busy_handler);
  dos::set_vector(0x1C, kHandler);
  probe_->now += 2 * kTickNs;
  machine::bios::tick_count();
  EXPECT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_deepest, 1);
  machine::bios::tick_count();  // the ticks that passed inside come now
  EXPECT_EQ(g_calls.size(), 4u);
}

}  // namespace
