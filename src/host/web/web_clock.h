// The machine's clock in a web page.
//
// A page sleeps on the browser's timers, which count whole milliseconds and
// wake late whenever the browser's thread is busy (drawing, collecting
// garbage).  The VGA's retrace lasts 0.6 ms: a wait for it woken that late
// would sleep through it, and the program would lose the frame.  So the
// machine's clock may stand a little off the browser's, by its lead:
//
//   machine time = browser time + lead,  |lead| <= kMostLead
//
//   a wait less than 1 ms short of its deadline ends at once: the machine's
//     time moves on to it (the timers cannot sleep less)
//   a wait woken after its deadline ends at the deadline: the lead shrinks
//     by the lateness (as far as kMostLead allows; a longer stall, such as a
//     hidden tab's, is seen by the machine as it is)
//   each sleep gives back a quarter of its length of the lead, by sleeping
//     that much longer or shorter, so over any stretch the machine keeps the
//     browser's pace, and the retrace its 70.086 Hz
//
// Machine time never goes back, and no wait spins: it sleeps whole
// milliseconds, or ends.
#pragma once

#include <algorithm>
#include <cstdint>

namespace host::web {

class PageClock {
 public:
  static constexpr std::int64_t kMs = 1'000'000;
  static constexpr std::int64_t kMostLead = 8 * kMs;
  // The part of a sleep's length given back of the lead.
  static constexpr std::int64_t kGiveBack = 4;

  // Machine time at browser time `real` (both in ns; real never goes back).
  std::uint64_t now(std::uint64_t real) const {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(real) + lead_);
  }

  // A wait for machine time t at browser time `real`: the whole milliseconds
  // to sleep before slept() and asking again, or 0 when the wait is over.
  std::uint64_t sleep_for(std::uint64_t real, std::uint64_t t) {
    const std::uint64_t m = now(real);
    if (m >= t) return 0;
    const auto left = static_cast<std::int64_t>(t - m);
    const std::int64_t give = std::min(left / kGiveBack, lead_ > 0 ? lead_ : -lead_);
    after_sleep_ = lead_ > 0 ? lead_ - give : lead_ + give;
    const std::int64_t real_left = left + lead_ - after_sleep_;
    if (real_left >= kMs) return static_cast<std::uint64_t>(real_left / kMs);
    if (lead_ + left > kMostLead) return 1;  // far enough ahead already: sleep the last bit
    lead_ += left;
    return 0;
  }

  // The sleep that sleep_for() asked for in a wait for t began at browser
  // time `from` and has ended at `to`.
  void slept(std::uint64_t from, std::uint64_t to, std::uint64_t t) {
    (void)from;
    lead_ = after_sleep_;
    if (now(to) > t) lead_ = std::max(static_cast<std::int64_t>(t) - static_cast<std::int64_t>(to), -kMostLead);
  }

  std::int64_t lead() const { return lead_; }

 private:
  std::int64_t lead_ = 0;
  std::int64_t after_sleep_ = 0;  // the lead once the sleep asked for is over
};

}  // namespace host::web
