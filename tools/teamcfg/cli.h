// The teamcfg command line: teamcfg COMMAND [options] [FILE...]
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace teamcfg {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;  // the file has problems, files differ, or a write failed
inline constexpr int kExitUsage = 2;     // a bad command line

// Runs one command; `args` are the words after the program's name.  `in`
// is read for an import from "-".
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace teamcfg
