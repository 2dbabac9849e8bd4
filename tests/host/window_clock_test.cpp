// The window's clock: the rest of a retrace is taken as lead, not slept, and
// each frame still begins at its retrace in the host's time.
#include <gtest/gtest.h>

#include "host/sdl/window_clock.h"
#include "machine/vga.h"

namespace {

using host::window::Clock;
using machine::vga::kFramePeriodNs;
using machine::vga::kRetraceNs;

// A wait as the window backend runs it: over at once, or a sleep to host time t.
struct Host {
  Clock clock;
  std::uint64_t time = 0;  // the host's clock
  int sleeps = 0;
  std::uint64_t shown = 0;  // the latest machine time the program saw

  std::uint64_t now() {
    const std::uint64_t m = clock.now(time);
    EXPECT_GE(m, shown) << "machine time went back";
    shown = m;
    return m;
  }
  void wait_until(std::uint64_t t) {
    if (clock.over(time, t)) return;
    ++sleeps;
    time = std::max(time, t) + 20'000;  // the host wakes a little late
    clock.slept(time, t);
  }
};

TEST(WindowClock, AShortWaitEndsAtOnceAndALongOneSleepsToItsDeadline) {
  const struct {
    std::uint64_t lead_before;  // a short wait taken as lead first
    std::uint64_t wait;         // the next wait, from machine time now
    bool slept;
  } cases[] = {
      {0, 0, false},                        // already there
      {0, 1, false},
      {0, kRetraceNs, false},               // the whole of a retrace
      {0, kRetraceNs + 1, true},            // longer: sleeps
      {0, kFramePeriodNs, true},
      {kRetraceNs / 2, kRetraceNs / 2, false},  // the lead may grow to kMostLead
      {kRetraceNs / 2, kRetraceNs / 2 + 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lead_before) + " + " + std::to_string(c.wait));
    Host h;
    h.time = 5 * kFramePeriodNs;
    h.wait_until(h.now() + c.lead_before);
    ASSERT_EQ(h.sleeps, 0);
    EXPECT_EQ(h.clock.lead(), c.lead_before);
    const std::uint64_t deadline = h.now() + c.wait;
    h.wait_until(deadline);
    EXPECT_EQ(h.sleeps, c.slept ? 1 : 0);
    EXPECT_GE(h.now(), deadline);
    if (c.slept) EXPECT_EQ(h.clock.lead(), 0u) << "a sleep gives the lead back";
    else EXPECT_EQ(h.now(), deadline) << "a wait taken as lead ends at its deadline";
  }
}

TEST(WindowClock, AProgramWaitingForTheRetraceWakesTheHostOnceAFrame) {
  Host h;
  for (int frame = 1; frame <= 200; ++frame) {
    // Its frame's work, some of it inside the retrace, then the wait for
    // the retrace's end and for the next one's start, as graph.cpp waits.
    h.time += 300'000;
    const std::uint64_t m = h.now();
    const std::uint64_t start = m - m % kFramePeriodNs;
    if (m - start < kRetraceNs) h.wait_until(start + kRetraceNs);
    h.wait_until(start + kFramePeriodNs);
    EXPECT_EQ(h.sleeps, frame);
    // The retrace begins for the program when it does for the host.
    EXPECT_EQ(h.now(), h.time);
    EXPECT_EQ(h.now() / kFramePeriodNs, static_cast<std::uint64_t>(frame));
  }
}

}  // namespace
