// Whole runs over archives of the test's making: a valid one starts up and
// shuts down cleanly, a damaged one ends with its message and status 1.
#include <gtest/gtest.h>

#include <functional>

#include "support/archive_builder.h"
#include "support/run_teamedit.h"

namespace ab = archive_builder;

namespace {

void write_archive(const TempDir& dir, const ab::Archive& a) {
  const ab::Bytes b = a.bytes();
  std::ofstream(dir / "action.mnu", std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(ArchiveRun, AValidArchiveStartsAndEnds) {
  TempDir dir;
  write_archive(dir, ab::valid_archive());
  const RunResult r = run_teamedit(dir.path(), {"--video=headless", "xy"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("Fatal error:"), std::string::npos) << r.output;
}

TEST(ArchiveRun, ADamagedArchiveEndsWithItsMessage) {
  const struct {
    std::function<void(ab::Archive&)> damage;
    const char* message;
  } cases[] = {
      {[](ab::Archive& a) { a.entries[41].clear(); }, "action.mnu: entry 41 is empty"},
      {[](ab::Archive& a) { a.dir_override[31] = {{5000000, 1000}}; },
       "action.mnu: entry 31 lies past the end of the file"},
      {[](ab::Archive& a) { a.entries[25].resize(500); }, "action.mnu: entry 25 is too short"},
      {[](ab::Archive& a) { a.entries[41] = ab::pcx(ab::Bytes(42 * 24 * 17, 3), 42, 24 * 17); },
       "action.mnu: entry 41 decodes to more than its buffer holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    ab::Archive a = ab::valid_archive();
    c.damage(a);
    write_archive(dir, a);
    const RunResult r = run_teamedit(dir.path(), {"--video=headless", "xy"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(std::string("Fatal error:") + c.message), std::string::npos) << r.output;
  }
}

}  // namespace
