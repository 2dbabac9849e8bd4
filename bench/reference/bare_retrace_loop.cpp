// The least an idle window can cost: a process that wakes at the VGA's
// retrace rate and does nothing else, sleeping in ppoll() on a descriptor
// (standard input) until the next deadline, as the window sleeps on the X
// server's connection.  Runs until it is killed.  The reference of
// bench/idle_window.sh.
#include <poll.h>
#include <time.h>

#include <cstdint>

#include "machine/vga.h"

namespace {
constexpr std::uint64_t kPeriodNs = machine::vga::kFramePeriodNs;

std::uint64_t now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(t.tv_nsec);
}
}  // namespace

int main() {
  pollfd in{0, 0, 0};  // no events asked: only the timeout ends a wait
  std::uint64_t next = now_ns();
  for (;;) {
    next += kPeriodNs;
    const std::uint64_t now = now_ns();
    if (next <= now) continue;
    const std::uint64_t left = next - now;
    const timespec timeout{static_cast<time_t>(left / 1'000'000'000ULL), static_cast<long>(left % 1'000'000'000ULL)};
    ppoll(&in, 1, &timeout, nullptr);
  }
}
