// Fuzz target: a stream of keys alone (fuzz::decode_keys: the editor's keys
// and any BIOS key at all), through the whole program headless with the
// built-in teams (tail " xy"): team selection, skill editing and the name
// editor, saving and quitting wherever the stream says.  What must hold:
//   - the run ends normally (status 0) and says nothing on the console;
//   - the start folder holds the archive and at most Team.cfg, and nothing
//     appears beside it;
//   - a Team.cfg written is 736 bytes, every rating is "1" to "6" and every
//     team's total is the built-in one;
//   - every name ends within its 40 bytes, and every character before its
//     end is one the name font shows or a blank.
#include "fuzz/fuzz_support.h"

namespace {

// Which characters FONT1 has a glyph of, from the load image's table.
const std::array<bool, 256>& shown() {
  static const std::array<bool, 256> table = [] {
    fuzz::builtin_cfg();  // boots the editor's image
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = TABMICCHAR[c] != 10 || c == ' ';
    return t;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::array<bool, 256>& font = shown();
  const fuzz::Sandbox& box = fuzz::sandbox();
  box.clear();
  fuzz::write_bytes(box / "action.mnu", fuzz::built_archive());

  const fuzz::Run run = fuzz::run_editor(" xy", fuzz::decode_keys(data, size, 400));
  box.check({"action.mnu", "Team.cfg"});
  FUZZ_CHECK(run.status == 0, "status " + std::to_string(run.status) + ": " + run.console);
  FUZZ_CHECK(run.console.empty(), "the console says: " + run.console);
  if (!std::filesystem::exists(box / "Team.cfg")) return 0;

  const fuzz::Bytes saved = fuzz::read_bytes(box / "Team.cfg");
  fuzz::check_saved_ratings(fuzz::builtin_cfg(), saved);
  for (int t = 0; t < fuzz::kTeams; ++t) {
    const std::uint8_t* name = &saved[t * fuzz::kRecord];
    const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(name, 0, 40));
    FUZZ_CHECK(end != nullptr, "the name of team " + std::to_string(t) + " has no end");
    for (const std::uint8_t* c = name; c < end; ++c)
      FUZZ_CHECK(font[*c], "team " + std::to_string(t) + " has the character " + std::to_string(*c));
  }
  return 0;
}
