// Loading a program, as DOS loads an EXE.
//
// The program is given all of the largest free block; the block begins with
// the 256-byte program segment prefix (PSP), and the load image follows it:
// the stack, filled as the image holds it, then the data segment, which the
// program's own image writer lays down.  The PSP holds:
//   00h  INT 20h (CD 20)
//   02h  word: the first segment beyond the program's memory
//   16h  word: the parent's PSP
//   80h  the length of the command tail, 81h the tail, ended by a CR
#include "machine/dos.h"
#include "machine/dos_internal.h"
#include "machine/machine.h"
#include "machine/memory.h"

namespace machine::dos {

namespace {

constexpr std::uint16_t kPspParagraphs = 0x10;
constexpr std::uint16_t kTailLength = 0x80;
constexpr std::uint16_t kTail = 0x81;
constexpr std::uint16_t kParentPsp = 0x16;

std::uint32_t paragraphs(std::uint32_t bytes) { return (bytes + 15) / 16; }

}  // namespace

Status load(const Program& program, std::string_view tail, std::uint16_t& psp) {
  if (tail.size() > kMaxTail) return {kInvalidFunction};
  const std::uint32_t image = kPspParagraphs + paragraphs(program.stack_bytes) + paragraphs(program.data_bytes);
  std::uint16_t seg = 0, largest = 0;
  allocate(0xFFFF, seg, largest);
  if (largest < image) return {kInsufficientMemory};
  const std::uint16_t parent = current_psp();
  if (Status s = allocate(largest, seg, largest); !s) return s;
  memory::write16(memory::make_far(static_cast<std::uint16_t>(seg - 1), 1), seg);  // owned by its own PSP
  detail::set_current_psp(seg);

  const auto at = [seg](std::uint16_t off) { return memory::make_far(seg, off); };
  const std::uint16_t size = memory::read16(memory::make_far(static_cast<std::uint16_t>(seg - 1), 3));
  memory::fill(at(0), 0, 256);
  memory::write8(at(0), 0xCD);
  memory::write8(at(1), 0x20);
  memory::write16(at(2), static_cast<std::uint16_t>(seg + size));
  memory::write16(at(kParentPsp), parent);
  memory::write8(at(kTailLength), static_cast<std::uint8_t>(tail.size()));
  memory::copy_in(at(kTail), tail.data(), tail.size());
  memory::write8(at(static_cast<std::uint16_t>(kTail + tail.size())), '\r');

  const auto stack = static_cast<std::uint16_t>(seg + kPspParagraphs);
  memory::fill(memory::make_far(stack, 0), program.stack_fill, program.stack_bytes);
  program.load_image(static_cast<std::uint16_t>(stack + paragraphs(program.stack_bytes)));
  psp = seg;
  return {};
}

}  // namespace machine::dos
