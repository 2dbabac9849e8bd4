// VGA display memory, DAC ports and the retrace register.
//
//   3C7h  write: DAC read index (the next 3C9h reads start there)
//         read:  DAC state, 03h after a read index was set, 00h after a write index
//   3C8h  write: DAC write index       read: the write index
//   3C9h  data: red, green, blue of one entry in turn; values are 6 bits
//         (the upper two bits of a write are dropped); after blue the index
//         steps to the next entry, 255 wrapping to 0
//   3DAh  read: bit 3 vertical retrace, bit 0 display disabled (set with bit 3)
//
// Timing: retrace k begins at k * kFramePeriodNs of the backend's clock and
// lasts kRetraceNs.  A program waits for it by reading 3DAh in a loop; a read
// that would give the same retrace state as the read just before it, at the
// same moment, first moves the clock (backend().wait_until) to the next
// change of the bit, so the loop sees the change on its next turn without
// spinning the host.  Headless, "the same moment" is the same virtual time; in
// real time two reads of one loop are a few microseconds apart, so reads
// closer than kSameMomentNs count as one moment.  Every read that finds that
// new retraces have begun hands the backend the screen.
#include "machine/vga.h"
#include "machine/cpu_internal.h"

#include "machine/machine.h"
#include "machine/memory.h"

namespace machine::vga {

namespace {

constexpr std::uint8_t kDisplayDisabledBit = 0x01;
constexpr std::uint64_t kSameMomentNs = 50'000;

struct State {
  std::array<std::uint8_t, kDacBytes> dac{};
  std::uint8_t write_index = 0, write_component = 0;
  std::uint8_t read_index = 0, read_component = 0;
  bool reading = false;  // the last index set was the read index

  std::uint64_t base_frame = 0;  // frame whose retrace began at or before reset
  std::uint64_t presented = 0;   // retraces since reset that the backend has been shown
  bool have_last_read = false;
  bool last_in_retrace = false;
  std::uint64_t last_read_ns = 0;
};
State g;

bool in_retrace(std::uint64_t t) { return t % kFramePeriodNs < kRetraceNs; }
std::uint64_t next_change(std::uint64_t t) {
  const std::uint64_t start = t - t % kFramePeriodNs;
  return in_retrace(t) ? start + kRetraceNs : start + kFramePeriodNs;
}
std::uint64_t retraces_at(std::uint64_t t) { return t / kFramePeriodNs - g.base_frame; }

std::uint8_t read_status() {
  std::uint64_t now = backend().now_ns();
  bool retrace = in_retrace(now);
  if (g.have_last_read && retrace == g.last_in_retrace && now - g.last_read_ns <= kSameMomentNs) {
    backend().wait_until(next_change(now));
    now = backend().now_ns();
    retrace = in_retrace(now);
  }
  g.have_last_read = true;
  g.last_in_retrace = retrace;
  g.last_read_ns = now;
  const std::uint64_t begun = retraces_at(now);
  if (begun > g.presented) {
    g.presented = begun;
    backend().present(current_screen());
  }
  return retrace ? kRetraceBit | kDisplayDisabledBit : 0;
}

}  // namespace

void out(std::uint16_t port, std::uint8_t value) {
  cpu::detail::safe_point();
  switch (port) {
    case kDacReadIndex:
      g.read_index = value;
      g.read_component = 0;
      g.reading = true;
      break;
    case kDacWriteIndex:
      g.write_index = value;
      g.write_component = 0;
      g.reading = false;
      break;
    case kDacData:
      g.dac[g.write_index * 3 + g.write_component] = value & 0x3F;
      if (++g.write_component == 3) {
        g.write_component = 0;
        ++g.write_index;
      }
      break;
    default:
      break;  // no other register is wired
  }
}

std::uint8_t in(std::uint16_t port) {
  cpu::detail::safe_point();
  switch (port) {
    case kDacReadIndex:
      return g.reading ? 0x03 : 0x00;
    case kDacWriteIndex:
      return g.write_index;
    case kDacData: {
      const std::uint8_t v = g.dac[g.read_index * 3 + g.read_component];
      if (++g.read_component == 3) {
        g.read_component = 0;
        ++g.read_index;
      }
      return v;
    }
    case kInputStatus:
      return read_status();
    default:
      return 0xFF;  // an unwired port reads as all ones
  }
}

const std::array<std::uint8_t, kDacBytes>& dac() { return g.dac; }
const std::uint8_t* display() { return memory::segment(kDisplaySegment); }

std::uint64_t retraces() { return retraces_at(clock_ns()); }

void reset() {
  // The DAC keeps what the last mode set loaded into it; reset restarts the
  // port state and the retrace count.
  g.write_index = g.write_component = 0;
  g.read_index = g.read_component = 0;
  g.reading = false;
  g.base_frame = clock_ns() / kFramePeriodNs;
  g.presented = 0;
  g.have_last_read = false;
}

}  // namespace machine::vga
