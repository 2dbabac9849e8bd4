// Whole runs over an archive: the one the build made and a sample of the
// test's making start up and shut down cleanly, and a damaged one ends the
// run with its message and status 1 (every kind of damage is a case of the
// loader's own tests).
#include <gtest/gtest.h>

#include <functional>

#include "support/archive_builder.h"
#include "support/run_teamedit.h"

namespace ab = archive_builder;

namespace {

TEST(ArchiveRun, StartsAndEndsAsTheArchiveAllows) {
  const struct {
    const char* what;
    std::function<ab::Bytes()> archive;  // null: the build's own
    int status;
    const char* output;
  } cases[] = {
      {"the build's archive", nullptr, 0, ""},
      {"a sample archive", [] { return ab::valid_archive().bytes(); }, 0, ""},
      {"an empty flag strip",
       [] {
         ab::Archive a = ab::valid_archive();
         a.entries[41].clear();
         return a.bytes();
       },
       1, "Fatal error:action.mnu: entry 41 is empty\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.archive) {
      const ab::Bytes b = c.archive();
      std::ofstream(dir / "action.mnu", std::ios::binary)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    } else {
      dir.add_archive();
    }
    const RunResult r = run_teamedit(dir.path(), {"--video=headless", "--keys={Esc}", "xy"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
  }
}

}  // namespace
