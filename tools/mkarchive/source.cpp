// Reading the text sources: lines, tokens, numbers, and faults that name
// the file and line they were found in.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "mkarchive.h"

namespace mk {

Source::Source(const fs::path& file) : file_(file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SourceError(file.string() + ": cannot be read");
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    lines_.push_back(line);
  }
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line.substr(0, line.find('#')));
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

bool Source::next(std::vector<std::string>& tokens) {
  while (pos_ < lines_.size()) {
    tokens = split(lines_[pos_++]);
    if (!tokens.empty()) return true;
  }
  return false;
}

std::string Source::raw() {
  if (pos_ >= lines_.size()) fail("the file ends inside a drawing");
  return lines_[pos_++];
}

void Source::fail(const std::string& what) const {
  throw SourceError(file_.string() + ":" + std::to_string(pos_) + ": " + what);
}

long Source::integer(const std::string& token, long lo, long hi) const {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(token.c_str(), &end, 10);
  if (token.empty() || *end != '\0' || errno != 0) fail("'" + token + "' is not a whole number");
  if (v < lo || v > hi)
    fail(token + " lies outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

double Source::number(const std::string& token) const {
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  if (token.empty() || *end != '\0' || !std::isfinite(v)) fail("'" + token + "' is not a number");
  return v;
}

std::pair<int, int> Source::range(const std::string& token, int lo, int hi) const {
  const auto dots = token.find("..");
  if (dots == std::string::npos) {
    const int v = static_cast<int>(integer(token, lo, hi));
    return {v, v};
  }
  const int a = static_cast<int>(integer(token.substr(0, dots), lo, hi));
  const int b = static_cast<int>(integer(token.substr(dots + 2), lo, hi));
  if (b < a) fail("the range " + token + " runs backwards");
  return {a, b};
}

}  // namespace mk
