// Whole headless runs of the tests' mouse program behind teamedit's command
// line: a script of mouse items and keys reaches its handler in order, the
// pointer is in the screenshot, and --mouse=none leaves it without a driver.
#include <gtest/gtest.h>

#include "editor_support.h"
#include "host/host.h"
#include "support/mouse_probe.h"

namespace {

struct ProbeRun {
  int status;
  std::string output;
};

ProbeRun run_probe(std::vector<std::string> args) {
  std::vector<const char*> argv{"mouse_probe"};
  for (const auto& a : args) argv.push_back(a.c_str());
  testing::internal::CaptureStdout();
  const int status = host::main_entry(static_cast<int>(argv.size()), argv.data(), mouse_probe::program());
  return {status, testing::internal::GetCapturedStdout()};
}

TEST(MouseRun, AScriptOfMouseItemsAndKeysReachesTheHandlerInOrder) {
  TempDir dir;
  const std::string shot = (dir / "pointer.png").string();
  const ProbeRun r = run_probe(
      {"--video=headless", "--keys={Move:10,20}{Click:200,150}x{RightDown}{RightUp}{Shot:" + shot + "}{Esc}"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            "mouse with 3 buttons\r\n"
            "mouse 0001 0000 20 20\r\n"
            "mouse 0001 0000 400 150\r\n"
            "mouse 0002 0001 400 150\r\n"
            "mouse 0004 0000 400 150\r\n"
            "key 2D78\r\n"
            "mouse 0008 0002 400 150\r\n"
            "mouse 0010 0000 400 150\r\n"
            "key 011B\r\n");

  // The pointer at (200, 150) in the default palette: black outline, white inside.
  const auto png = editor_test::load_shot(shot);
  ASSERT_TRUE(png);
  const auto rgb = [&png](int x, int y) {
    const int i = png->at(x, y);
    return (png->palette[i * 3] << 16) | (png->palette[i * 3 + 1] << 8) | png->palette[i * 3 + 2];
  };
  EXPECT_EQ(rgb(201, 152), 0xFFFFFF);
  EXPECT_EQ(rgb(202, 152), 0x000000);
  EXPECT_EQ(rgb(201, 158), 0xFFFFFF);
  EXPECT_EQ(rgb(220, 158), 0x000000);
}

TEST(MouseRun, AUsedUpScriptEndsTheProgramThroughItsShutdown) {
  const ProbeRun r = run_probe({"--video=headless", "--keys={Click:0,0}"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            "mouse with 3 buttons\r\n"
            "mouse 0001 0000 0 0\r\n"
            "mouse 0002 0001 0 0\r\n"
            "mouse 0004 0000 0 0\r\n");
}

TEST(MouseRun, WithoutADriverTheProgramFindsNone) {
  const ProbeRun r = run_probe({"--video=headless", "--mouse=none", "--keys={Click:5,5}{Esc}"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "no mouse\r\n");
}

}  // namespace
