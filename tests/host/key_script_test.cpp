// The key script as the run reads it: a keys file taken piece by piece
// gives the keys the notation says, whatever a piece's end cuts; a bad
// item deep in a file is found before the run, at its position; only a
// regular file is a keys file, refused at once otherwise.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "host/host.h"
#include "host/key_script.h"
#include "support/run_teamedit.h"

namespace {

namespace fs = std::filesystem;
using host::KeyItem;
using host::KeySource;

// Every item the script gives, as "a", "{Enter}", "Shot:x.png" ...
std::vector<std::string> typed(host::KeyScript& script) {
  std::vector<std::string> out;
  for (const KeyItem* k = script.peek(); k; script.pop(), k = script.peek()) {
    if (k->kind == KeyItem::Kind::kShot) out.push_back("Shot:" + k->path);
    else if (k->kind == KeyItem::Kind::kMove) out.push_back("Move:" + std::to_string(k->x) + "," + std::to_string(k->y));
    else if (k->kind == KeyItem::Kind::kButton) out.push_back(k->down ? "down" : "up");
    else if (k->character >= 0x20) out.push_back(std::string(1, static_cast<char>(k->character)) + "/" + std::to_string(k->scan));
    else out.push_back("scan " + std::to_string(k->scan));
  }
  return out;
}

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Items placed so that a piece of the file ends inside each of them.
TEST(KeyScript, AFileReadInPiecesGivesEveryKeyInOrder) {
  const struct {
    const char* what;
    std::string item;
    std::vector<std::string> keys;  // what it types, by the notation's table
  } cases[] = {
      {"a named key", "{Enter}", {"scan 28"}},
      {"a doubled brace", "{{", {"{/26"}},
      {"a screenshot", "{Shot:some/where.png}", {"Shot:some/where.png"}},
      {"a click", "{Click:10,20}", {"Move:10,20", "down", "up"}},
      {"two bytes of UTF-8", "\xC3\xA4", {"\x84/40"}},
      {"a line break", "\r\n", {}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    for (std::size_t cut = 1; cut < c.item.size(); ++cut) {
      SCOPED_TRACE(std::string(c.what) + ", cut after " + std::to_string(cut));
      // Filler up to the piece's end minus `cut`, the item, then one more key.
      const std::string text = std::string(host::kKeysPiece - cut, 'q') + c.item + "z";
      write_file(dir / "keys", text);
      std::string error;
      int shots = 0;
      const KeySource source{true, (dir / "keys").string()};
      ASSERT_TRUE(host::check_key_source(source, error, shots)) << error;
      host::KeyScript script({source}, shots);
      const std::vector<std::string> got = typed(script);
      ASSERT_EQ(got.size(), host::kKeysPiece - cut + c.keys.size() + 1);
      EXPECT_EQ(got.front(), "q/16");
      EXPECT_EQ(got[host::kKeysPiece - cut - 1], "q/16");
      EXPECT_EQ(std::vector<std::string>(got.begin() + static_cast<long>(host::kKeysPiece - cut), got.end() - 1), c.keys);
      EXPECT_EQ(got.back(), "z/44");
    }
  }
}

// Sources come one after the other, --keys and --keys-file as given.
TEST(KeyScript, SourcesInTheOrderGiven) {
  TempDir dir;
  write_file(dir / "k", "b{Esc}");
  host::KeyScript script({{false, "a"}, {true, (dir / "k").string()}, {false, "c"}}, 0);
  EXPECT_EQ(typed(script), (std::vector<std::string>{"a/30", "b/48", "scan 1", "c/46"}));
}

// A bad item anywhere is a usage error at its position in the file, also
// beyond the first piece, and a brace left open for a whole piece is one.
TEST(KeyScript, AFileIsCheckedWholeBeforeTheRun) {
  const std::string deep(3 * host::kKeysPiece + 17, 'q');
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {deep + "{Nope}", "unknown key name {Nope}"},
      {deep + "{Enter", "unclosed '{' in the keys at position 196626"},
      {deep + "{" + std::string(2 * host::kKeysPiece, 'x') + "}", "unclosed '{' in the keys at position 196626"},
      {deep + "\xC3", "the keys are not valid UTF-8 at byte 196626"},
      {deep + "\x01", "a control character in the keys at byte 196626"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    write_file(dir / "keys", c.text);
    std::string error;
    int shots = 0;
    EXPECT_FALSE(host::check_key_source({true, (dir / "keys").string()}, error, shots));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Only a regular file: a FIFO, a device that never ends, a folder, refused
// at once by the command line (a usage error) and never read.
TEST(KeyScript, OnlyARegularFileIsAKeysFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zeros");
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {(dir / "fifo").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {(dir / "zeros").string(), "not a regular file"},
      {dir.path().string(), "a folder"},
      {(dir / "none").string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string arg = "--keys-file=" + c.path;
    const char* argv[] = {"teamedit", arg.c_str()};
    std::string error;
    EXPECT_FALSE(host::parse_command_line(2, argv, error));
    EXPECT_EQ(error, "--keys-file: cannot read the keys file \"" + c.path + "\": " + c.says);
  }
  // The built program says so and runs nothing.
  const RunResult r = run_teamedit(dir.path(), {"--video=headless", "--keys-file=fifo"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("cannot read the keys file \"fifo\": not a regular file"), std::string::npos) << r.errors;
}

}  // namespace
