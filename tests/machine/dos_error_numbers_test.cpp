// The error numbers DOS gives back in AX, as DOS documents them: each row is
// a call that must fail and the number written out, so that a wrong value
// behind one of dos.h's names shows here (the other tests compare with the
// names).
#include <functional>
#include <string>

#include "support/pc_fixture.h"

namespace {

namespace dos = machine::dos;
namespace mem = machine::memory;

class DosErrorNumbers : public PcTest {};

TEST_F(DosErrorNumbers, EachFailureGivesTheNumberDosDocuments) {
  write_file("F", {'x'});
  std::uint16_t h = 0, seg = 0, largest = 0;
  std::uint32_t pos = 0;
  const mem::farptr dta = mem::make_far(0x9000, 0);
  ASSERT_TRUE(dos::open(str("F"), 0, h));
  struct Row {
    const char* what;
    std::function<dos::Status()> call;
    std::uint16_t error;
  };
  const Row rows[] = {
      {"seek from an unknown origin", [&] { return dos::seek(h, 0, 3, pos); }, 0x01},
      {"open a missing file", [&] { return dos::open(str("MISSING"), 0, h); }, 0x02},
      {"search a missing folder", [&] { dos::set_dta(dta); return dos::find_first(str("NODIR\\*.*"), 0); }, 0x03},
      {"read from a handle open for writing only",
       [&] {
         std::uint16_t w = 0, done = 0;
         dos::open(str("F"), 1, w);
         const dos::Status s = dos::read(w, dta, 1, done);
         dos::close(w);
         return s;
       },
       0x05},
      {"close a handle never opened", [&] { return dos::close(19); }, 0x06},
      {"allocate more than there is", [&] { return dos::allocate(0xFFFF, seg, largest); }, 0x08},
      {"free what is not a block", [&] { return dos::free(0x0FFF); }, 0x09},
      {"open with access code 3", [&] { return dos::open(str("F"), 3, h); }, 0x0C},
      {"free space of drive A:", [&] {
         dos::DiskSpace space;
         return dos::disk_free(1, space);
       },
       0x0F},
      {"search for what is not there", [&] { dos::set_dta(dta); return dos::find_first(str("*.XYZ"), 0); }, 0x12},
  };
  for (const Row& row : rows) EXPECT_EQ(row.call().error, row.error) << row.what;
}

TEST_F(DosErrorNumbers, AFullHandleTableIs04h) {
  write_file("F", {});
  std::uint16_t h = 0;
  while (dos::open(str("F"), 0, h)) {
  }
  EXPECT_EQ(dos::open(str("F"), 0, h).error, 0x04);
}

TEST_F(DosErrorNumbers, ADamagedChainIs07h) {
  std::uint16_t a = 0, largest = 0;
  ASSERT_TRUE(dos::allocate(0x40, a, largest));
  mem::write8(mem::make_far(a - 1, 0), 'X');  // its control block overwritten
  EXPECT_EQ(dos::allocate(0x40, a, largest).error, 0x07);
}

}  // namespace
