// The machine's clock in a web page, against a simulated browser: animation
// frames at a display's refresh, their callbacks a varying delay after it,
// and timers that wake late by varying amounts.
#include "host/web/web_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/vga.h"

namespace {

using host::web::PageClock;
constexpr std::int64_t kMs = PageClock::kMs;
constexpr std::uint64_t kPeriod = machine::vga::kFramePeriodNs;
constexpr std::uint64_t kRetrace = machine::vga::kRetraceNs;

struct Browser {
  std::uint64_t real = 0;
  std::uint64_t refresh = 16'666'667;  // 60 Hz
  std::vector<std::uint64_t> frame_delay{0};
  std::vector<std::uint64_t> timer_lateness{0};
  std::size_t next_delay = 0, next_lateness = 0;
  int frame_wakes = 0, timer_wakes = 0;
  std::uint64_t woke_at = 0;  // browser time of the last wake-up

  // What the page backend's wait_until does.
  void wait(PageClock& clock, std::uint64_t t) {
    for (;;) {
      const PageClock::Step step = clock.wait(real, t);
      if (step.sleep == PageClock::Sleep::kNone) return;
      if (step.sleep == PageClock::Sleep::kFrame) {
        // The page wakes the program at the first animation frame at or
        // after step.at; those before it pass without it.
        do {
          real = (real / refresh + 1) * refresh + frame_delay[next_delay++ % frame_delay.size()];
        } while (real < step.at);
        ++frame_wakes;
      } else {
        real += step.ms * kMs + timer_lateness[next_lateness++ % timer_lateness.size()];
        ++timer_wakes;
      }
      woke_at = real;
    }
  }
};

// The editor at rest, frame by frame: the end of the retrace, then the start
// of the next one, some work between; at each wake-up the frame run last
// before the next sleep is the one the page shows.
struct Shown {
  std::uint64_t woke_at;
  std::uint64_t frame;
};

std::vector<Shown> run_frames(PageClock& clock, Browser& b, std::uint64_t frames, std::uint64_t work) {
  std::vector<Shown> shown;
  std::uint64_t last = 0;
  for (std::uint64_t k = 1; k <= frames; ++k) {
    const int wakes = b.frame_wakes + b.timer_wakes;
    b.wait(clock, k * kPeriod);
    EXPECT_EQ(clock.now(b.real), k * kPeriod) << "frame " << k;  // the retrace from its first moment
    EXPECT_GE(clock.now(b.real), last);
    if (b.frame_wakes + b.timer_wakes != wakes) {
      shown.push_back({b.woke_at, k});
    } else if (!shown.empty()) {
      shown.back().frame = k;
    }
    b.real += work;
    b.wait(clock, k * kPeriod + kRetrace);
    last = clock.now(b.real);
    b.real += work;
  }
  return shown;
}

TEST(PageClock, WakesOncePerAnimationFrameAndShowsEachTheNewestRetrace) {
  struct Case {
    std::uint64_t refresh;
    std::vector<std::uint64_t> delay;
  };
  const Case cases[] = {
      {16'666'667, {0}},
      {16'666'667, {200'000, 2'500'000, 900'000, 4'000'000, 50'000}},
      {6'944'444, {100'000, 1'500'000}},  // 144 Hz
      {33'333'333, {300'000}},            // 30 Hz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refresh);
    PageClock clock;
    Browser b{.refresh = c.refresh, .frame_delay = c.delay};
    std::vector<Shown> shown = run_frames(clock, b, 2000, 150'000);
    EXPECT_EQ(b.timer_wakes, 0);
    shown.pop_back();  // its next retrace is not run
    for (const Shown& s : shown) {
      // Not shown before its retrace has begun (two retraces' length early
      // at most), and no retrace that has begun is held back.
      EXPECT_LE(s.frame * kPeriod, s.woke_at + 2 * kRetrace);
      EXPECT_GT((s.frame + 1) * kPeriod, s.woke_at);
    }
    // Once per frame shown: each wake-up shows a new frame, never comes in
    // the rest of a retrace, and there are no more of them than refreshes
    // (at 60 Hz without delays every refresh, as 70 retraces a second are
    // more) or retraces.
    EXPECT_EQ(static_cast<std::size_t>(b.frame_wakes), shown.size() + 1);
    EXPECT_LE(b.frame_wakes, static_cast<double>(b.real) / c.refresh + 1);
    EXPECT_LE(b.frame_wakes, 2000);
    if (c.delay.size() == 1 && c.refresh == 16'666'667) {
      EXPECT_NEAR(b.frame_wakes, static_cast<double>(b.real) / c.refresh, 1.0);
    }
    // Over any stretch the machine keeps the browser's pace: behind it by a
    // refresh and a callback's delay at most, ahead by a retrace's length.
    EXPECT_LE(clock.now(b.real), b.real + 2 * kRetrace);
    EXPECT_GE(clock.now(b.real) + c.refresh + 5 * kMs, b.real);
  }
}

TEST(PageClock, ALongWaitSleepsOnATimerThenRidesTheFrames) {
  PageClock clock;
  Browser b{.frame_delay = {300'000}, .timer_lateness = {3 * kMs}};
  b.real = 5 * kMs;
  b.wait(clock, 1'000 * kMs);
  EXPECT_EQ(b.timer_wakes, 1);
  EXPECT_LE(b.frame_wakes, 3);
  EXPECT_EQ(clock.now(b.real), 1'000 * kMs);
}

TEST(PageClock, ALongStallIsSeenAsItIs) {
  PageClock clock;
  // A hidden page: its next animation frame comes a second later.
  Browser b{.frame_delay = {1'000 * kMs}};
  b.real = 3 * kMs;
  b.wait(clock, 10 * kMs);
  EXPECT_GT(clock.now(b.real), 900 * kMs);
  EXPECT_GE(clock.now(b.real) + PageClock::kMostLag, b.real);
}

TEST(PageClock, NeverGoesBack) {
  PageClock clock;
  Browser b{.frame_delay = {0, 7'900'000, 300'000, 45'000'000, 999'999},
            .timer_lateness = {0, 12'000'000, 3'000'000}};
  std::uint64_t last = 0;
  for (std::uint64_t t = 0; t < 5'000 * kMs; t += 2'345'678 + (t / 7) % (60 * kMs)) {
    b.wait(clock, t);
    for (int i = 0; i < 3; ++i) {
      b.real += 10'000;
      ASSERT_GE(clock.now(b.real), last);
      last = clock.now(b.real);
    }
  }
}

}  // namespace
