// teamedit in a web page: the programs built into the machine, the runs the
// page asks for once it has laid out the start folder, the Team.cfg of the
// built-in teams (a first visit's), and the table of a team set as
// `teamcfg show` prints it (the page's preview of a linked set).
#include <cstdint>
#include <string>

#include "host/web/backend_web.h"
#include "main/builtin_programs.h"
#include "show.h"
#include "table.h"

extern "C" {

int teamedit_run_in_page() { return host::web::run_in_page(programs::teamedit()); }
int tour_run_in_page() { return host::web::run_in_page(programs::tour()); }

// The 736 bytes the editor saves with its built-in teams, as `teamcfg init`
// writes them; valid for the page's whole life.
const std::uint8_t* teamedit_builtin_teams() {
  static const teamcfg::Bytes file = teamcfg::to_bytes(teamcfg::built_in_table());
  return file.data();
}

// The text stays valid until the next call.
const char* teamedit_show_teams(const std::uint8_t* bytes, int size) {
  static std::string text;
  const teamcfg::Bytes file(bytes, bytes + (size > 0 ? size : 0));
  text = teamcfg::show_table(teamcfg::read_as_editor(file));
  return text.c_str();
}

}  // extern "C"

int main() { machine::dos::install_programs(programs::all()); }
