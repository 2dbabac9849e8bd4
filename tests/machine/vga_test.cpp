// The VGA: DAC ports and the retrace register on the machine's clock.
#include "machine/machine.h"
#include "machine/vga.h"

#include "support/cold_machine.h"

namespace {

using machine::vga::in;
using machine::vga::kFramePeriodNs;
using machine::vga::kRetraceNs;
using machine::vga::out;

class Vga : public ColdMachine {};

TEST_F(Vga, DacWritesStepThroughEntriesAndKeepSixBits) {
  out(0x3C8, 254);
  const std::uint8_t values[] = {1, 2, 3, 0x40 | 4, 0xFF, 63, 7, 8, 9};  // entries 254, 255, then 0
  for (std::uint8_t v : values) out(0x3C9, v);
  EXPECT_EQ(in(0x3C8), 1);  // 255 wrapped to 0, then one more entry
  const auto& dac = machine::vga::dac();
  const std::uint8_t expected[] = {1, 2, 3, 4, 63, 63, 7, 8, 9};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dac[254 * 3 + i], expected[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dac[i], expected[6 + i]) << i;

  // Reading back through 3C7h/3C9h steps the same way, on its own index.
  out(0x3C7, 255);
  EXPECT_EQ(in(0x3C7), 0x03);
  const std::uint8_t back[] = {in(0x3C9), in(0x3C9), in(0x3C9), in(0x3C9), in(0x3C9), in(0x3C9)};
  EXPECT_EQ((std::vector<std::uint8_t>(back, back + 6)), (std::vector<std::uint8_t>{4, 63, 63, 7, 8, 9}));
  out(0x3C8, 0);
  EXPECT_EQ(in(0x3C7), 0x00);
}

TEST_F(Vga, SettingAnIndexRestartsAtRed) {
  out(0x3C8, 10);
  out(0x3C9, 11);  // red of 10 only
  out(0x3C8, 20);
  out(0x3C9, 21);
  out(0x3C9, 22);
  out(0x3C9, 23);
  const auto& dac = machine::vga::dac();
  EXPECT_EQ(dac[30], 11);
  EXPECT_EQ((std::vector<std::uint8_t>(dac.begin() + 60, dac.begin() + 63)), (std::vector<std::uint8_t>{21, 22, 23}));
  out(0x3C7, 20);
  in(0x3C9);
  out(0x3C7, 10);
  EXPECT_EQ(in(0x3C9), 11);
}

TEST_F(Vga, RetraceBitFollowsTheClock) {
  const struct {
    std::uint64_t t;
    bool retrace;
  } cases[] = {
      {0, true},
      {kRetraceNs - 1, true},
      {kRetraceNs, false},
      {kFramePeriodNs - 1, false},
      {kFramePeriodNs, true},
      {1000 * kFramePeriodNs + kRetraceNs / 2, true},
      {1000 * kFramePeriodNs + kRetraceNs, false},
  };
  for (const auto& c : cases) {
    probe_->now = c.t;
    machine::vga::reset();  // no read before this one
    const std::uint8_t status = in(0x3DA);
    EXPECT_EQ((status & 0x08) != 0, c.retrace) << c.t;
    EXPECT_EQ((status & 0x01) != 0, c.retrace) << c.t;
    EXPECT_EQ(probe_->now, c.t) << "a first read does not wait";
  }
}

TEST_F(Vga, WaitingForTheRetraceMovesTheClockToItsStartWithoutSpinning) {
  const struct {
    std::uint64_t start;
    std::uint64_t ends_at;
  } cases[] = {
      {0, kFramePeriodNs},                                // in a retrace: it is let pass
      {kRetraceNs - 1, kFramePeriodNs},
      {kRetraceNs, kFramePeriodNs},                       // just after one
      {kFramePeriodNs / 2, kFramePeriodNs},
      {kFramePeriodNs - 1, kFramePeriodNs},
      {kFramePeriodNs, 2 * kFramePeriodNs},
  };
  for (const auto& c : cases) {
    probe_->now = c.start;
    machine::vga::reset();
    EXPECT_LE(wait_for_retrace(), 4) << c.start;
    EXPECT_EQ(probe_->now, c.ends_at) << c.start;
  }
}

TEST_F(Vga, EachRetraceIsCountedAndPresentedOnce) {
  probe_->now = kFramePeriodNs / 3;
  machine::vga::reset();
  EXPECT_EQ(machine::vga::retraces(), 0u);
  for (std::uint64_t n = 1; n <= 5; ++n) {
    wait_for_retrace();
    EXPECT_EQ(machine::vga::retraces(), n);
    ASSERT_EQ(probe_->presented.size(), n);
    EXPECT_EQ(probe_->presented.back().at_ns, n * kFramePeriodNs);
    EXPECT_EQ(probe_->presented.back().pixels, machine::vga::display());
  }
  // Frames that pass unseen are shown once, when the program next looks.
  probe_->now += 10 * kFramePeriodNs;
  in(0x3DA);
  EXPECT_EQ(machine::vga::retraces(), 15u);
  EXPECT_EQ(probe_->presented.size(), 6u);
}

TEST_F(Vga, ReadsAtDifferentMomentsDoNotWait) {
  // A program that looks at the register now and then is told how it stands.
  probe_->now = kRetraceNs;
  in(0x3DA);
  probe_->now = kFramePeriodNs / 2;
  EXPECT_EQ(in(0x3DA) & 0x08, 0);
  EXPECT_EQ(probe_->now, kFramePeriodNs / 2);
}

}  // namespace
