// The host command line: options, the DOS command tail, usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "host/host.h"

namespace {

using host::Options;

std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  std::vector<const char*> argv{"teamedit"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return host::parse_command_line(static_cast<int>(argv.size()), argv.data(), error);
}

struct TailCase {
  std::vector<std::string> args;
  std::string tail;
};

TEST(HostCommandLine, ArgumentsFormTheCommandTail) {
  const TailCase cases[] = {
      {{}, ""},
      {{"x"}, " x"},
      {{"xy"}, " xy"},
      {{"a", "b"}, " a b"},
      {{"--video=headless", "x"}, " x"},
      {{"x", "--memory=100", "y"}, " x y"},  // host options never reach the tail
      {{"--", "--keys=a", "--"}, " --keys=a --"},
      {{"-x", "/y"}, " -x /y"},
      {{"\xC3\xA4"}, " \x84"},  // in code page 437: one character
      {{""}, " "},
      {{std::string(125, 'z')}, " " + std::string(125, 'z')},  // 126, the most DOS holds
  };
  // The limit counts code page 437 characters, not UTF-8 bytes.
  std::string umlauts;
  for (int i = 0; i < 125; ++i) umlauts += "\xC3\xA4";
  std::string error;
  EXPECT_TRUE(parse({umlauts}, error)) << error;
  for (const TailCase& c : cases) {
    std::string error;
    const auto o = parse(c.args, error);
    ASSERT_TRUE(o) << c.tail << ": " << error;
    EXPECT_EQ(host::command_tail(o->args), c.tail);
  }
  EXPECT_EQ(host::command_tail({"x"}).size(), 2u);
  EXPECT_EQ(host::command_tail({"xy"}).size(), 3u);
}

TEST(HostCommandLine, Options) {
  std::string error;
  auto o = parse({}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->video, "");
  EXPECT_TRUE(o->keys.empty());
  EXPECT_FALSE(o->screenshot);
  EXPECT_EQ(o->memory_kb, 640u);
  EXPECT_TRUE(o->mouse);
  EXPECT_FALSE(o->help);
  EXPECT_FALSE(parse({"--mouse=none"}, error)->mouse);
  EXPECT_TRUE(parse({"--mouse=none", "--mouse=driver"}, error)->mouse);

  o = parse({"--video=sdl", "--keys=ab", "--keys={Enter}", "--screenshot=out.png", "--memory=256", "--help"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->video, "sdl");
  EXPECT_EQ(o->keys, (std::vector<host::KeySource>{{false, "ab"}, {false, "{Enter}"}}));
  EXPECT_EQ(o->screenshot, "out.png");
  EXPECT_EQ(o->memory_kb, 256u);
  EXPECT_TRUE(o->help);
  EXPECT_FALSE(o->folder);
  EXPECT_FALSE(o->desktop);
  EXPECT_EQ(parse({"--folder=a b"}, error)->folder, "a b");
  EXPECT_TRUE(parse({"--desktop"}, error)->desktop);

  std::random_device rd;
  const auto file = std::filesystem::temp_directory_path() / ("teamedit-keys-" + std::to_string(rd()));
  std::ofstream(file) << "x{F2}\n{Esc}\n";
  o = parse({"--keys=a", "--keys-file=" + file.string()}, error);
  std::filesystem::remove(file);
  ASSERT_TRUE(o) << error;
  // The file is named, not read into the options: the run reads it as it types.
  EXPECT_EQ(o->keys, (std::vector<host::KeySource>{{false, "a"}, {true, file.string()}}));
}

TEST(HostCommandLine, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {"--bogus"},
      {"x", "--bogus=1"},
      {"--video=vga"},
      {"--video"},
      {"--keys"},
      {"--keys={Nope}"},
      {"--keys=\xE2\x82\xAC"},
      {"--keys-file=/nonexistent/teamedit/keys"},
      {"--keys-file=/"},
      {"--keys-file="},
      {"--screenshot="},
      {"--memory=641"},
      {"--memory=0"},
      {"--memory=abc"},
      {"--memory="},
      {"--memory=-5"},
      {"--memory=64k"},
      {"--mouse"},
      {"--mouse=off"},
      {"--keys={Move:320,10}"},
      {"--help=yes"},
      {"--folder"},
      {"--folder="},
      {"--desktop=yes"},
      {"--desktop", "--folder=x"},  // two folders
      {"\xE2\x82\xAC"},           // an argument outside code page 437
      {"a\rb"},                   // a control character would break the tail
      {"a\nb"},                   // ... and is written out in the message
      {"--video=\x1B[2J"},
      {"--no\nsuch"},
      {"--keys-file=no\nsuch"},
      {std::string(126, 'z')},    // a tail of 127 characters
      {std::string(60, 'z'), std::string(65, 'z')},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
    for (char c : error) EXPECT_TRUE(c < 0 || (c >= 0x20 && c != 0x7F)) << "one line of text: " << error;
  }
  std::string error;
  parse({"a\nb"}, error);
  EXPECT_NE(error.find("\"a\\nb\""), std::string::npos) << error;
}

int run_main(std::vector<std::string> args) {
  std::vector<const char*> argv{"teamedit"};
  for (const auto& a : args) argv.push_back(a.c_str());
  const machine::Program none{};
  return host::main_entry(static_cast<int>(argv.size()), argv.data(), none);
}

TEST(HostCommandLine, HelpAndUsageErrorsEndBeforeAnythingRuns) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_main({"--help"}), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  EXPECT_EQ(help, host::usage());
  for (const char* word :
       {"--video=headless|sdl", "--keys=", "--keys-file=", "--screenshot=", "--memory=", "--mouse=none", "--version",
        "{Shot:", "{Move:X,Y}", "{Click:X,Y}", "{LeftDown}", "{MiddleUp}"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_main({"--version"}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "teamedit " TEAMEDIT_VERSION "\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_main({"--version=2"}), 2);
  testing::internal::GetCapturedStderr();

  testing::internal::CaptureStderr();
  EXPECT_EQ(run_main({"--frobnicate"}), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--frobnicate"), std::string::npos) << err;
  EXPECT_NE(err.find("usage: teamedit"), std::string::npos) << err;
}

#ifndef TEAMEDIT_HAVE_SDL
TEST(HostCommandLine, WindowWithoutWindowSupportSaysSoAndEnds) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_main({"--video=sdl"}), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--video=headless"), std::string::npos) << err;
}
#endif

}  // namespace
