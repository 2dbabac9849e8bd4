// Fuzz target: a Team.cfg of any length and any bytes, then a short stream of
// keys, through the whole program as teamedit runs it headless (no tail, so
// the file is read), ended by Enter and F2, which save from wherever the
// keys have left the editor unless they quit it or left the name editor open.
//
// The first byte says how many of the last bytes (0 to 32) are keys (see
// fuzz::decode_keys); the bytes between are the file.  What must hold:
//   - the run ends normally (status 0) and says nothing on the console;
//   - the start folder holds the archive and Team.cfg and nothing else, and
//     nothing appears beside it;
//   - a Team.cfg that is not the file given is one the editor saved: 736
//     bytes, each team's total the loaded one, and ratings moved only towards
//     "1" to "6" (fuzz::check_saved_ratings).
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t nkeys = std::min<std::size_t>(data[0] % 33, size - 1);
  const std::uint8_t* file = data + 1;
  const std::size_t file_size = size - 1 - nkeys;
  std::vector<host::KeyItem> keys = fuzz::decode_keys(file + file_size, nkeys, 32);
  keys.push_back(fuzz::named_key("{Enter}"));
  keys.push_back(fuzz::named_key("{F2}"));

  const fuzz::Sandbox& box = fuzz::sandbox();
  const fuzz::Bytes before = fuzz::loaded_cfg(file, file_size);  // before the folder is touched
  box.clear();
  fuzz::write_bytes(box / "action.mnu", fuzz::built_archive());
  fuzz::write_bytes(box / "Team.cfg", file, file_size);

  const fuzz::Run run = fuzz::run_editor("", std::move(keys));
  box.check({"action.mnu", "Team.cfg"});
  FUZZ_CHECK(run.status == 0, "status " + std::to_string(run.status) + ": " + run.console);
  FUZZ_CHECK(run.console.empty(), "the console says: " + run.console);

  // A file the editor did not write is the one given; a save of an
  // unchanged 736-byte table gives the same bytes, which is just as right.
  const fuzz::Bytes saved = fuzz::read_bytes(box / "Team.cfg");
  if (saved != fuzz::Bytes(file, file + file_size)) fuzz::check_saved_ratings(before, saved);
  return 0;
}
