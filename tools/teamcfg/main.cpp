// teamcfg: shows, checks, exports, imports, compares, creates and edits Team.cfg.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = teamcfg::run(args, std::cin, std::cout, std::cerr);
  std::cout.flush();
  return std::cout.fail() && status == teamcfg::kExitOk ? teamcfg::kExitProblems : status;
}
