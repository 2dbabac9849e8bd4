// teamedit in a web page: the programs built into the machine, and the two
// runs the page asks for once it has laid out the start folder.
#include "host/web/backend_web.h"
#include "main/builtin_programs.h"

extern "C" {

int teamedit_write_builtin_teams() { return host::web::write_builtin_teams(programs::teamedit()); }
int teamedit_run_in_page() { return host::web::run_in_page(programs::teamedit()); }

}  // extern "C"

int main() { machine::dos::install_programs(programs::all()); }
