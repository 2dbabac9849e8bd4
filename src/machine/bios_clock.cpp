// BIOS clock tick (interrupt 1Ah) and the BIOS cold start.
//
// The tick counter runs at 1573040 ticks a day (about 18.2065 Hz) from the
// backend's clock, counted from the last cold start and wrapping at midnight.
#include <cstdint>
#include <numeric>

#include "machine/machine.h"
#include "machine/cpu_internal.h"
#include "machine/bios.h"
#include "machine/bios_detail.h"
#include "machine/memory.h"

namespace machine::bios {

namespace {

constexpr std::uint64_t kTicksPerDay = 1'573'040;
constexpr std::uint64_t kNsPerDay = 86'400ull * 1'000'000'000ull;
// The same ratio in lowest terms: a day's nanoseconds times it stay within
// 64 bits, so the tick needs no wider division (the retrace wait asks for
// it on every frame).
constexpr std::uint64_t kTickGcd = std::gcd(kTicksPerDay, kNsPerDay);
constexpr std::uint64_t kTicksPart = kTicksPerDay / kTickGcd, kNsPart = kNsPerDay / kTickGcd;
static_assert((kNsPerDay - 1) <= UINT64_MAX / kTicksPart);

std::uint64_t g_boot_ns = 0;

}  // namespace

std::uint32_t tick_count() {
  cpu::detail::safe_point();
  return detail::ticks();
}

namespace detail {

std::uint32_t ticks() {
  const std::uint64_t elapsed = clock_ns() - g_boot_ns;
  // The tick count wraps at midnight.
  const std::uint64_t in_day = elapsed % kNsPerDay;
  return static_cast<std::uint32_t>(in_day * kTicksPart / kNsPart);
}

}  // namespace detail

void reset() {
  g_boot_ns = clock_ns();
  detail::reset_keyboard();
  detail::install_rom_font();
  set_video_mode(kTextMode);
}

}  // namespace machine::bios
