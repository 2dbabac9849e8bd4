// The machine's clock in a web page.
//
// What a page shows changes only at its animation frames (a display's
// refresh, 60 a second on most), so the program is woken by those, not by
// timers of its own: a wake-up per frame shown, which the page makes anyway
// to draw, and no timers or messages between.  The machine's 70.086 retraces
// a second are more than a display's 60 refreshes: at a wake-up the program
// runs every frame whose retrace has begun by then, one after the other, and
// the page draws the last of them in the same animation frame.  So the
// machine's clock runs a little behind the browser's:
//
//   machine time = browser time + lead,   -kMostLag <= lead <= kMostLead
//
//   a wait whose deadline the browser's time has reached, or will within a
//     retrace's length, ends at once: the machine's time moves on to the
//     deadline; so does a wait of no more than a retrace's length (the rest
//     of the retrace), as far as kMostLead allows
//   a wait whose deadline comes within kFrameWait sleeps until the first
//     animation frame at which one of the rules above ends it
//   a longer wait sleeps on a timer until kFrameWait before its deadline
//   a wait woken after its deadline ends at the deadline, so that the
//     program sees the retrace it waited for from its first moment; a stall
//     longer than kMostLag (a hidden page, which has no animation frames) is
//     seen by the machine as it is
//
// Every frame shown is the newest whose retrace has begun at the animation
// frame that shows it (or begins within two retraces' length of it), as a
// timer woken at each retrace would show it; a key
// reaches the program at the next animation frame at the latest; and the
// machine keeps the browser's pace, its retrace its 70.086 Hz, over any
// stretch.  Machine time never goes back, and no wait spins.
#pragma once

#include <algorithm>
#include <cstdint>

#include "machine/vga.h"

namespace host::web {

class PageClock {
 public:
  static constexpr std::int64_t kMs = 1'000'000;
  // The rest of a retrace ends at once, not in the next animation frame.
  static constexpr std::int64_t kShortWait = static_cast<std::int64_t>(machine::vga::kRetraceNs);
  static constexpr std::int64_t kMostLead = 2 * kShortWait;
  static constexpr std::int64_t kMostLag = 40 * kMs;
  static constexpr std::int64_t kFrameWait = 34 * kMs;  // two refreshes at 60 Hz

  enum class Sleep { kNone, kFrame, kTimer };
  struct Step {
    Sleep sleep;
    std::uint64_t ms;  // kTimer: the whole milliseconds to sleep
    std::uint64_t at;  // kFrame: the first animation frame at or after this browser time
  };

  // Machine time at browser time `real` (both in ns; real never goes back).
  std::uint64_t now(std::uint64_t real) const {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(real) + lead_);
  }

  // A wait for machine time t at browser time `real`: over (kNone), or how
  // to sleep before asking again.  The call after a sleep is the same
  // wait's: woken after its deadline, it ends at the deadline.
  Step wait(std::uint64_t real, std::uint64_t t) {
    const bool woken = asleep_;
    asleep_ = false;
    const std::int64_t ahead = static_cast<std::int64_t>(t) - static_cast<std::int64_t>(real);
    if (now(real) >= t) {
      // Before the sleep the machine's time was short of t, so it does not go back.
      if (woken) lead_ = std::max(ahead, -kMostLag);
      return {Sleep::kNone, 0, 0};
    }
    if (ahead <= kShortWait) {
      lead_ = ahead;  // more than the lead, which is short of t
      return {Sleep::kNone, 0, 0};
    }
    const std::int64_t left = static_cast<std::int64_t>(t - now(real));
    if (left <= kShortWait && lead_ + left <= kMostLead) {
      lead_ += left;
      return {Sleep::kNone, 0, 0};
    }
    asleep_ = true;
    // From a retrace's length before the deadline the wait ends; frames
    // before that (a display faster than the retrace) need not wake the
    // program.  Woken, the lead is then a retrace's length at most, so that
    // the rest of the retrace that follows ends at once.
    if (ahead <= kFrameWait) return {Sleep::kFrame, 0, t - static_cast<std::uint64_t>(kShortWait)};
    return {Sleep::kTimer, static_cast<std::uint64_t>((ahead - kFrameWait) / kMs + 1), 0};
  }

  std::int64_t lead() const { return lead_; }

 private:
  std::int64_t lead_ = 0;
  bool asleep_ = false;  // the last call asked for a sleep
};

}  // namespace host::web
