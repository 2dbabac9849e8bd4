// The machine's clock in the window.
//
// The machine's time is the host's monotonic clock, or a little ahead of it:
//
//   machine time = host time + lead,   0 <= lead <= kMostLead
//
//   a wait of at most kShortWait ends at once: the machine's time moves on to
//     its deadline, and the lead grows by the wait, as far as kMostLead allows
//   a wait for a moment that the window will show nothing of (unseen: the
//     desktop's next refresh comes after it) of at most a frame ends at once
//     too, once per sleep: the lead may then be a frame longer
//   any other wait sleeps until its deadline in the host's time, and so ends
//     with no lead
//
// A program that waits for the retrace waits first for the end of the one it
// may be in (0.6 ms at most), then for the start of the next.  So the first
// wait costs no sleep and no wake-up, and the host wakes once a frame, not
// twice; every frame that is shown still begins at its retrace in the host's
// time.  The machine's 70.086 frames a second are more than a desktop's 60
// refreshes: the frame that none of them shows runs right after the one
// before it, in the same wake-up, and the host wakes once per frame shown.
// Machine time never goes back.
#pragma once

#include <cstdint>

#include "machine/vga.h"

namespace host::window {

class Clock {
 public:
  static constexpr std::uint64_t kShortWait = machine::vga::kRetraceNs;
  static constexpr std::uint64_t kMostLead = machine::vga::kRetraceNs;
  static constexpr std::uint64_t kUnseenWait = machine::vga::kFramePeriodNs;

  // Machine time at host time `host`.
  std::uint64_t now(std::uint64_t host) const { return host + lead_; }

  // A wait for machine time t at host time `host`: true when it is over now,
  // because the machine's time is there already or the wait can be taken as
  // lead; false when it must sleep until host time t.
  bool over(std::uint64_t host, std::uint64_t t, bool unseen = false) {
    const std::uint64_t m = now(host);
    if (m >= t) return true;
    const std::uint64_t left = t - m;
    const std::uint64_t most = kMostLead + (ahead_ ? kUnseenWait : 0);
    if (left <= kShortWait && lead_ + left <= most) {
      lead_ += left;
      return true;
    }
    if (!unseen || ahead_ || left > kUnseenWait || lead_ + left > kMostLead + kUnseenWait) return false;
    ahead_ = true;
    lead_ += left;
    return true;
  }

  // The sleep of a wait for t has reached host time `host` >= t: from here
  // the machine's time is the host's, which is past t and past any time the
  // machine was shown before (host + lead before it was at most t).
  void slept(std::uint64_t host, std::uint64_t t) {
    if (host < t) return;
    lead_ = 0;
    ahead_ = false;
  }

  std::uint64_t lead() const { return lead_; }

 private:
  std::uint64_t lead_ = 0;
  bool ahead_ = false;  // an unseen wait has been taken as lead since the last sleep
};

}  // namespace host::window
