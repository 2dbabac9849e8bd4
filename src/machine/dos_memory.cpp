// DOS memory manager (48h, 49h, 4Ah, 62h) over a chain of memory control blocks.
//
// The chain lives in the address space, as DOS keeps it.  Every block of
// memory is preceded by a 16-byte memory control block (MCB):
//   00h  byte  type: 'M' when another MCB follows, 'Z' for the last one
//   01h  word  owner: segment of the owning program's PSP, 0 when free
//   03h  word  size of the block in paragraphs, not counting the MCB
//   05h        reserved; 08h: the owner's name (left as it is)
// The MCB at segment s describes the block that starts at s + 1; the next
// MCB follows at s + 1 + size.  The first MCB sits at 0FFFh, so the first
// block (the program's PSP) starts at 1000h; the last block ends at the top
// of conventional memory.
//
// As DOS does, freeing only marks a block free; neighbouring free blocks are
// merged when an allocation or a resize walks over them.  Every walk checks
// the type bytes: a damaged chain is reported (error 7), never followed off
// into the blue, and a segment is taken as a block only when an MCB of the
// chain stands right in front of it (error 9 otherwise).
#include <algorithm>

#include "machine/dos.h"
#include "machine/cpu_internal.h"
#include "machine/dos_internal.h"

namespace machine::dos {

namespace {

constexpr std::uint8_t kMiddle = 'M';
constexpr std::uint8_t kLast = 'Z';
constexpr std::uint16_t kFirstMcb = 0x0FFF;
constexpr std::uint16_t kHighestTop = 0xA000;  // display memory begins there

std::uint16_t g_top = kHighestTop;
std::uint16_t g_psp = kFirstMcb + 1;

// A view onto one MCB in the address space.
class Mcb {
 public:
  explicit Mcb(std::uint16_t seg) : seg_(seg) {}
  std::uint16_t segment() const { return seg_; }
  std::uint16_t block() const { return static_cast<std::uint16_t>(seg_ + 1); }
  std::uint8_t type() const { return memory::read8(at(0)); }
  std::uint16_t owner() const { return memory::read16(at(1)); }
  std::uint16_t size() const { return memory::read16(at(3)); }
  bool free() const { return owner() == 0; }
  bool last() const { return type() == kLast; }
  bool valid() const { return type() == kMiddle || type() == kLast; }
  // Segment of the MCB that follows (may lie beyond 64 K segments when damaged).
  std::uint32_t next() const { return std::uint32_t{seg_} + 1 + size(); }

  void set_type(std::uint8_t t) const { memory::write8(at(0), t); }
  void set_owner(std::uint16_t o) const { memory::write16(at(1), o); }
  void set_size(std::uint16_t s) const { memory::write16(at(3), s); }
  // A new MCB over what was the inside of a block.
  void create(std::uint8_t t, std::uint16_t o, std::uint16_t s) const {
    memory::fill(at(0), 0, 16);
    set_type(t);
    set_owner(o);
    set_size(s);
  }

 private:
  memory::farptr at(std::uint16_t off) const { return memory::make_far(seg_, off); }
  std::uint16_t seg_;
};

// The MCB after m, when m is not the last and the one after it is sound.
// `destroyed` is set when the chain is damaged there.
bool successor(const Mcb& m, Mcb& out, bool& destroyed) {
  if (m.last()) return false;
  const std::uint32_t n = m.next();
  if (n >= g_top) {
    destroyed = true;
    return false;
  }
  out = Mcb(static_cast<std::uint16_t>(n));
  if (!out.valid()) {
    destroyed = true;
    return false;
  }
  return true;
}

// Checks one MCB met on a walk: sound type, and its block inside memory.
bool sound(const Mcb& m) { return m.valid() && m.next() <= g_top; }

// Merges the free blocks that follow the free block m into it.
Status merge_free(const Mcb& m) {
  Mcb n(0);
  bool destroyed = false;
  while (m.free() && successor(m, n, destroyed) && n.free()) {
    if (!sound(n)) return {kMcbDestroyed};
    m.set_size(static_cast<std::uint16_t>(m.size() + 1 + n.size()));
    m.set_type(n.type());
  }
  return destroyed ? Status{kMcbDestroyed} : Status{};
}

// Finds the MCB that stands right in front of `segment`.
Status find_block(std::uint16_t segment, Mcb& out) {
  Mcb m(kFirstMcb);
  for (;;) {
    if (!sound(m)) return {kMcbDestroyed};
    if (m.block() == segment) {
      out = m;
      return {};
    }
    if (m.last() || m.block() > segment) return {kInvalidBlock};
    bool destroyed = false;
    Mcb n(0);
    if (!successor(m, n, destroyed)) return {destroyed ? kMcbDestroyed : kInvalidBlock};
    m = n;
  }
}

// Walks the whole chain, merging free neighbours; `fit` is the first free
// block of at least `paragraphs`, `largest` the largest free block.
Status scan_free(std::uint16_t paragraphs, bool& found, Mcb& fit, std::uint16_t& largest) {
  found = false;
  largest = 0;
  Mcb m(kFirstMcb);
  for (;;) {
    if (!sound(m)) return {kMcbDestroyed};
    if (m.free()) {
      if (Status s = merge_free(m); !s) return s;
      largest = std::max(largest, m.size());
      if (m.size() >= paragraphs && !found) {
        found = true;
        fit = m;
        return {};
      }
    }
    bool destroyed = false;
    Mcb n(0);
    if (!successor(m, n, destroyed)) return destroyed ? Status{kMcbDestroyed} : Status{};
    m = n;
  }
}

// Cuts block m down to `paragraphs`; the rest becomes a free block behind it.
void split(const Mcb& m, std::uint16_t paragraphs) {
  if (m.size() == paragraphs) return;
  const Mcb rest(static_cast<std::uint16_t>(m.block() + paragraphs));
  rest.create(m.type(), 0, static_cast<std::uint16_t>(m.size() - paragraphs - 1));
  m.set_type(kMiddle);
  m.set_size(paragraphs);
}

}  // namespace

Status allocate(std::uint16_t paragraphs, std::uint16_t& segment, std::uint16_t& largest) {
  cpu::detail::safe_point();
  bool found = false;
  Mcb fit(0);
  std::uint16_t injected_error = 0;
  const bool fail = detail::injected(0x48, injected_error);
  if (Status s = scan_free(fail ? 0xFFFF : paragraphs, found, fit, largest); !s) return s;
  if (fail) return {injected_error};
  if (!found) {
    // The walk stopped early only on a fit; without one it has seen every block.
    return {kInsufficientMemory};
  }
  split(fit, paragraphs);
  fit.set_owner(g_psp);
  segment = fit.block();
  return {};
}

Status free(std::uint16_t segment) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x49, e)) return {e};
  Mcb m(0);
  if (Status s = find_block(segment, m); !s) return s;
  m.set_owner(0);
  return {};
}

Status resize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t& largest) {
  cpu::detail::safe_point();
  if (std::uint16_t e = 0; detail::injected(0x4A, e)) return {e};
  Mcb m(0);
  if (Status s = find_block(segment, m); !s) return s;
  // Gather the free blocks behind it into one, then see what can be had.
  Mcb n(0);
  bool destroyed = false;
  const bool has_free_next = successor(m, n, destroyed) && n.free();
  if (destroyed) return {kMcbDestroyed};
  std::uint32_t avail = m.size();
  if (has_free_next) {
    if (Status s = merge_free(n); !s) return s;
    avail += 1u + n.size();
  }
  if (paragraphs > avail) {
    largest = static_cast<std::uint16_t>(std::min<std::uint32_t>(avail, 0xFFFF));
    return {kInsufficientMemory};
  }
  if (has_free_next && paragraphs > m.size()) {
    m.set_size(static_cast<std::uint16_t>(avail));
    m.set_type(n.type());
  }
  split(m, paragraphs);
  // A block that shrank in front of a free one leaves two free neighbours.
  if (!m.last()) {
    if (Status s = merge_free(Mcb(static_cast<std::uint16_t>(m.next()))); !s) return s;
  }
  return {};
}

std::uint16_t current_psp() { return g_psp; }
std::uint16_t first_mcb() { return kFirstMcb; }

namespace detail {

void set_current_psp(std::uint16_t psp) { g_psp = psp; }

void release_owned_by(std::uint16_t psp) {
  Mcb m(kFirstMcb);
  for (;;) {
    if (!sound(m)) return;
    if (m.owner() == psp) m.set_owner(0);
    bool destroyed = false;
    Mcb n(0);
    if (!successor(m, n, destroyed)) return;
    m = n;
  }
}

void reset_memory(const Config& config) {
  g_top = std::clamp<std::uint16_t>(config.memory_top, kFirstMcb + 1, kHighestTop);
  g_psp = kFirstMcb + 1;
  Mcb(kFirstMcb).create(kLast, 0, static_cast<std::uint16_t>(g_top - kFirstMcb - 1));
}

}  // namespace detail

}  // namespace machine::dos
