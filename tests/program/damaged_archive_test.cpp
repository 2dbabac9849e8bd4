// A damaged archive ends start-up with a message that names the entry,
// and never decodes past a buffer; entries just inside the limits load.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "support/archive_fixture.h"

using namespace prog;
using archive_builder::Archive;
using archive_builder::Bytes;
namespace ab = archive_builder;

namespace {

// A flag strip entry that decodes to `pixels` bytes of colour 5 and the marker.
Bytes flag_strip_of(std::size_t pixels) {
  Bytes coded;
  for (; pixels >= 63; pixels -= 63) coded.insert(coded.end(), {0xFF, 5});
  if (pixels) coded.insert(coded.end(), {static_cast<std::uint8_t>(0xC0 + pixels), 5});
  coded.push_back(0x0C);
  return ab::pcx_coded(coded, ab::sample_palette8(), 42, 408);
}

struct Damage {
  const char* what;
  std::function<void(Archive&)> damage;
  const char* message;  // null: loads
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

const Damage kDamages[] = {
    {"archive shorter than its directory", [](Archive& a) { a.truncate_to = 100; },
     "action.mnu: entry 31 is empty"},
    {"flag strip empty", [](Archive& a) { a.entries[41].clear(); }, "action.mnu: entry 41 is empty"},
    {"font sheet beyond the end of the file", [](Archive& a) { a.dir_override[31] = {{5000000, 1000}}; },
     "action.mnu: entry 31 lies past the end of the file"},
    {"font sheet running past the end of the file",
     [](Archive& a) { a.dir_override[25] = {{352, 60000}}; },
     "action.mnu: entry 25 lies past the end of the file"},
    {"flag strip longer than the work buffer", [](Archive& a) { a.dir_override[41] = {{352, 65536}}; },
     "action.mnu: entry 41 is too long"},
    {"font sheet shorter than a header and a palette", [](Archive& a) { a.entries[36].resize(896); },
     "action.mnu: entry 36 is too short"},
    {"font sheet of the smallest size", [](Archive& a) { a.entries[36] = ab::pcx_coded({0x0C}); }, nullptr},
    {"font sheet decoding past its pixel buffer",
     [](Archive& a) {
       const ab::FontSheet& f = ab::kFontSheets[0];
       a.entries[31] = ab::pcx(ab::font_sheet_pixels(f, f.nrc + 1), f.x, (f.nrc + 1) * f.y);
     },
     "action.mnu: entry 31 decodes to more than its buffer holds"},
    {"flag strip of 17135 bytes", [](Archive& a) { a.entries[41] = flag_strip_of(17134); }, nullptr},
    {"flag strip of 17136 bytes", [](Archive& a) { a.entries[41] = flag_strip_of(17135); },
     "action.mnu: entry 41 decodes to more than its buffer holds"},
    {"palette too short", [](Archive& a) { a.entries[39].resize(767); }, "action.mnu: entry 39 is too short"},
    {"palette too long", [](Archive& a) { a.entries[39].resize(769); }, "action.mnu: entry 39 is too long"},
};

class DamagedArchive : public ArchiveTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedArchive, EndsWithAMessageNamingTheEntry) {
  Archive a = ab::valid_archive();
  GetParam().damage(a);
  open_archive(a);
  const std::string console = console_of_end([] { INITMEMORY(); });
  if (GetParam().message) {
    EXPECT_ENDS_WITH_FATAL(console, GetParam().message);
  } else {
    EXPECT_EQ(console, "(returned)");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedArchive, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

class UnreadableArchive : public ArchiveTest {};

TEST_F(UnreadableArchive, AReadErrorIsReported) {
  open_archive(ab::valid_archive());
  machine::dos::inject_failure(0x3F, 1, machine::dos::kAccessDenied);  // the first sheet's read
  EXPECT_ENDS_WITH_FATAL(console_of_end([] { INITMEMORY(); }), "action.mnu: entry 31 cannot be read");
}

}  // namespace
