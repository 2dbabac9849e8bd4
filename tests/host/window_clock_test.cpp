// The window's clock: the rest of a retrace, and a frame that no refresh of
// the desktop shows, are taken as lead, not slept, and each frame shown still
// begins at its retrace in the host's time.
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
  void wait_until(std::uint64_t t, bool unseen = false) {
    if (clock.over(time, t, unseen)) return;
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

TEST(WindowClock, AnUnseenWaitOfAtMostAFrameEndsAtOnceOncePerSleep) {
  const struct {
    std::uint64_t wait;
    bool unseen;
    bool slept;
  } cases[] = {
      {kFramePeriodNs, true, false},
      {kFramePeriodNs + 1, true, true},  // longer than a frame
      {kFramePeriodNs, false, true},     // a frame that is shown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wait) + (c.unseen ? " unseen" : ""));
    Host h;
    h.time = 5 * kFramePeriodNs;
    const std::uint64_t deadline = h.now() + c.wait;
    h.wait_until(deadline, c.unseen);
    EXPECT_EQ(h.sleeps, c.slept ? 1 : 0);
    EXPECT_GE(h.now(), deadline);
  }
  // Once ahead, the next unseen wait sleeps; a short one still does not;
  // after the sleep the lead is gone and an unseen wait ends at once again.
  Host h;
  h.wait_until(h.now() + kFramePeriodNs - kRetraceNs, true);
  h.wait_until(h.now() + kRetraceNs);
  EXPECT_EQ(h.sleeps, 0);
  EXPECT_EQ(h.clock.lead(), kFramePeriodNs);
  h.wait_until(h.now() + 2 * kRetraceNs, true);
  EXPECT_EQ(h.sleeps, 1);
  EXPECT_EQ(h.clock.lead(), 0u);
  h.wait_until(h.now() + kFramePeriodNs, true);
  EXPECT_EQ(h.sleeps, 1);
}

TEST(WindowClock, AtSixtyRefreshesTheHostWakesOncePerFrameShownAndShowsItOnTime) {
  // The window's rule (backend_sdl.cpp): a frame is shown when its retrace
  // comes at or after the next refresh; a wait for a retrace before it is unseen.
  const std::uint64_t refresh = 1'000'000'000 / 60;
  Host h;
  std::uint64_t next_refresh = 0;
  int shown = 0;
  bool ahead_before = false;
  for (int frame = 1; frame <= 700; ++frame) {
    h.time += 300'000;
    const std::uint64_t m = h.now();
    const std::uint64_t start = m - m % kFramePeriodNs;
    if (m - start < kRetraceNs) h.wait_until(start + kRetraceNs);
    const std::uint64_t retrace = start + kFramePeriodNs;
    const int sleeps = h.sleeps;
    h.wait_until(retrace, retrace < next_refresh);
    EXPECT_EQ(h.now(), retrace + (h.sleeps > sleeps ? 20'000 : 0));
    EXPECT_LE(h.clock.lead(), kFramePeriodNs + kRetraceNs);
    const bool ahead = h.sleeps == sleeps;
    EXPECT_FALSE(ahead && ahead_before) << "two frames ahead, frame " << frame;
    ahead_before = ahead;
    if (h.now() >= next_refresh) {
      ++shown;
      EXPECT_EQ(h.now(), h.time) << "a frame shown begins at its retrace in the host's time";
      const std::uint64_t now = h.now();
      next_refresh = now >= next_refresh + refresh ? now + refresh : next_refresh + refresh;
    }
  }
  EXPECT_EQ(h.sleeps, shown);
  // 700 frames of 70.086 a second are 9.99 s: some 599 refreshes.
  EXPECT_NEAR(shown, 599, 2);
}

}  // namespace
