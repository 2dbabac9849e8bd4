// The machine's clock in a web page, against a simulated browser whose
// timers wake late by varying amounts.
#include "host/web/web_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "machine/vga.h"

namespace {

using host::web::PageClock;
constexpr std::int64_t kMs = PageClock::kMs;
constexpr std::uint64_t kPeriod = machine::vga::kFramePeriodNs;
constexpr std::uint64_t kRetrace = machine::vga::kRetraceNs;

// A browser: its clock, and timers that wake the given lateness after the
// whole milliseconds asked for, in turn.
struct Browser {
  std::uint64_t real = 0;
  std::vector<std::uint64_t> lateness;
  std::size_t next = 0;
  int sleeps = 0;

  // What the page backend's wait_until does.
  void wait(PageClock& clock, std::uint64_t t) {
    for (;;) {
      const std::uint64_t ms = clock.sleep_for(real, t);
      if (ms == 0) return;
      const std::uint64_t from = real;
      real += ms * kMs + lateness[next++ % lateness.size()];
      ++sleeps;
      clock.slept(from, real, t);
    }
  }
};

// The editor's frame: the end of the retrace, then the start of the next
// one, some work between.
void run_frames(PageClock& clock, Browser& b, int frames, std::uint64_t work,
                const std::function<void(std::uint64_t t, std::uint64_t machine)>& each_wait) {
  for (int k = 0; k < frames; ++k) {
    for (const std::uint64_t t : {k * kPeriod + kRetrace, (k + 1) * kPeriod}) {
      b.real += work;
      b.wait(clock, t);
      each_wait(t, clock.now(b.real));
    }
  }
}

TEST(PageClock, WaitsEndOnTheirDeadlineThoughTimersWakeLate) {
  PageClock clock;
  Browser b{.lateness = {100'000, 900'000, 3'500'000, 0, 1'700'000, 5'000'000, 400'000}};
  std::uint64_t last = 0;
  run_frames(clock, b, 2000, 300'000, [&](std::uint64_t t, std::uint64_t machine) {
    ASSERT_EQ(machine, t);  // the retrace is seen from its first moment
    ASSERT_GE(machine, last);
    last = machine;
    ASSERT_LE(std::abs(clock.lead()), PageClock::kMostLead);
  });
  EXPECT_GE(b.sleeps, 2000);  // every frame slept: no wait was ended by spinning
  // After 2000 frames the machine keeps the browser's time, so its 70 Hz.
  EXPECT_LE(std::abs(static_cast<std::int64_t>(clock.now(b.real)) - static_cast<std::int64_t>(b.real)),
            PageClock::kMostLead);
}

// A late wake-up held the machine back, and the retrace waits move it on a
// little every frame: both are given back, so the machine's time comes back
// to the browser's and there is room again for the next late timer.
TEST(PageClock, TheLeadIsGivenBack) {
  PageClock clock;
  Browser b{.lateness = {6 * kMs, 100'000}};
  run_frames(clock, b, 1, 0, [](std::uint64_t, std::uint64_t) {});
  ASSERT_LT(clock.lead(), -kMs);
  b.lateness = {100'000};
  run_frames(clock, b, 50, 200'000, [](std::uint64_t, std::uint64_t) {});
  EXPECT_LT(std::abs(clock.lead()), kMs);
}

TEST(PageClock, ALongStallIsSeenAsItIs) {
  PageClock clock;
  Browser b{.lateness = {0}};
  b.wait(clock, 10 * kMs);
  // A hidden tab's timer: a second late.
  b.lateness = {1'000 * kMs};
  const std::uint64_t from = b.real;
  b.wait(clock, from + 20 * kMs);
  EXPECT_GE(clock.now(b.real), b.real - PageClock::kMostLead);
  EXPECT_GT(clock.now(b.real), from + 900 * kMs);
}

TEST(PageClock, NeverGoesBack) {
  PageClock clock;
  Browser b{.lateness = {0, 7'900'000, 300'000, 12'000'000, 999'999}};
  std::uint64_t last = 0;
  for (std::uint64_t t = 0; t < 5'000 * kMs; t += 2'345'678) {
    b.wait(clock, t);
    for (int i = 0; i < 3; ++i) {
      b.real += 10'000;
      ASSERT_GE(clock.now(b.real), last);
      last = clock.now(b.real);
    }
  }
}

}  // namespace
