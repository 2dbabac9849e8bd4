// Fuzz target: `teamcfg import`, a CSV or JSON table of any bytes into a
// Team.cfg, run as the command line runs it (teamcfg::run) in the start
// folder.
//
// The first byte says how the input comes and whether the output is there
// before: bits 0-1 pick the file IN.csv, IN.json (the format by the name),
// IN.txt with --format=csv or --format=json (bit 2), or standard input ("-",
// the format by the first character, or by --format when bit 2 is set too:
// bit 4); bit 3 puts a Team.cfg of mode 0600 where OUT is; bits 5-7 pick
// the export the table that was written must come back from.  The other
// bytes are the input.  What must hold:
//   - the status is 0 or 1, standard output gets nothing;
//   - status 0: nothing on standard error; OUT is 736 bytes that `check`
//     finds nothing wrong with, of the mode the file there had; exported as
//     CSV (either header) or JSON it imports as the same table;
//   - status 1: one line on standard error, "teamcfg: ...", without control
//     characters; OUT as it was, or still absent;
//   - the start folder holds IN (when it is a file) and OUT and nothing
//     else (no temporary file left), and nothing appears beside it.
#include <sys/stat.h>

#include <sstream>

#include "cli.h"
#include "formats.h"
#include "fuzz/fuzz_support.h"
#include "table.h"

namespace {

mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) fuzz::fail("cannot stat " + p.string());
  return st.st_mode & 07777;
}

// The table exported as CSV (English header, or German) or JSON, as `kind`
// (0 to 2) says, imports as the same table.
void check_round_trip(const teamcfg::Table& table, int kind) {
  static const char* const kWhat[] = {"CSV", "CSV with the German header", "JSON"};
  const teamcfg::ImportResult r = kind == 2 ? teamcfg::import_json(teamcfg::export_json(table))
                                            : teamcfg::import_csv(teamcfg::export_csv(table, kind == 1));
  FUZZ_CHECK(r.table.has_value(), std::string("its export as ") + kWhat[kind] + " is refused: line " +
                                      std::to_string(r.line) + ": " + r.error);
  FUZZ_CHECK(*r.table == table, std::string("its export as ") + kWhat[kind] + " imports as another table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t how = data[0];
  const std::uint8_t* text = data + 1;
  const std::size_t text_size = size - 1;
  static const char* const kNames[] = {"IN.csv", "IN.json", "IN.txt", "-"};
  const std::string in_name = kNames[how & 3];
  const bool from_stdin = in_name == "-";
  const bool format = (how & 3) == 2 || (from_stdin && (how & 16));
  const bool out_there = (how & 8) != 0;

  const fuzz::Sandbox& box = fuzz::sandbox();
  box.clear();
  if (!from_stdin) fuzz::write_bytes(box / in_name, text, text_size);
  const std::filesystem::path out = box / "Team.cfg";
  const fuzz::Bytes before = teamcfg::to_bytes(teamcfg::built_in_table());
  if (out_there) {
    fuzz::write_bytes(out, before);
    std::filesystem::permissions(out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  std::vector<std::string> args{"import"};
  if (format) args.push_back(how & 4 ? "--format=json" : "--format=csv");
  args.push_back(from_stdin ? in_name : (box / in_name).string());
  args.push_back("-o");
  args.push_back(out.string());
  std::istringstream in(from_stdin ? std::string(reinterpret_cast<const char*>(text), text_size) : std::string());
  std::ostringstream output, error;
  const int status = teamcfg::run(args, in, output, error);
  const std::string err = error.str();

  box.check_alone();
  for (const auto& e : std::filesystem::directory_iterator(box.start())) {
    const std::string name = e.path().filename().string();
    FUZZ_CHECK((name == in_name && !from_stdin) || (name == "Team.cfg" && (status == 0 || out_there)),
               "left in the start folder: " + name);
  }
  FUZZ_CHECK(status == teamcfg::kExitOk || status == teamcfg::kExitProblems,
             "status " + std::to_string(status) + ": " + err);
  FUZZ_CHECK(output.str().empty(), "standard output says: " + output.str());

  if (status == teamcfg::kExitOk) {
    FUZZ_CHECK(err.empty(), "an import that worked says: " + err);
    const fuzz::Bytes written = fuzz::read_bytes(out);
    FUZZ_CHECK(written.size() == common::kFileSize, "Team.cfg of " + std::to_string(written.size()) + " bytes");
    const std::vector<teamcfg::Finding> found = teamcfg::check_file(written);
    FUZZ_CHECK(found.empty(), "check finds in the import: " + found.front().field + ": " + found.front().message);
    if (out_there) FUZZ_CHECK(mode_of(out) == 0600, "the mode of Team.cfg became " + std::to_string(mode_of(out)));
    check_round_trip(teamcfg::read_as_editor(written), (how >> 5) % 3);
  } else {
    FUZZ_CHECK(err.rfind("teamcfg: ", 0) == 0 && err.back() == '\n', "the message \"" + err + "\"");
    for (std::size_t i = 0; i + 1 < err.size(); ++i) {
      const auto c = static_cast<unsigned char>(err[i]);
      FUZZ_CHECK(c >= 0x20 && c != 0x7F, "a control character in the message \"" + err + "\"");
    }
    if (out_there) {
      FUZZ_CHECK(fuzz::read_bytes(out) == before, "a refused import changed Team.cfg");
      FUZZ_CHECK(mode_of(out) == 0600, "a refused import changed the mode of Team.cfg");
    }
  }
  return 0;
}
