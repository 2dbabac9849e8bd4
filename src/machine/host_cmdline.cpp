// teamedit's host command line and main().
#include "machine/host.h"

namespace machine::host {

std::optional<Options> parse_command_line(int, const char* const*, std::string& error) {
  error = "not yet built";
  return std::nullopt;
}
std::string usage() { return {}; }
std::string command_tail(const std::vector<std::string>&) { return {}; }
int main_entry(int, const char* const*, const Program&) { return 2; }

}  // namespace machine::host
