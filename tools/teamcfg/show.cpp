#include "show.h"

#include <algorithm>

namespace teamcfg {

namespace {

std::string pad(const std::string& utf8, std::size_t width) {
  const std::size_t n = utf8_length(utf8);
  return n >= width ? utf8 : utf8 + std::string(width - n, ' ');
}

std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

// The labels stand in steps above their columns, so that a row with the
// longest name still fits 80 columns.
std::string show_table(const Table& table) {
  std::size_t w = 4;
  for (const Team& t : table) w = std::max(w, utf8_length(printable(name_text(t))));
  const std::string indent(4 + w + 2, ' ');
  std::string out;
  for (int k = 0; k < common::kSkillCount; ++k) {
    out += indent;
    for (int j = 0; j < k; ++j) out += "|  ";
    out += skill_label(k) + "\n";
  }
  out += "Nr  " + pad("Name", w) + "  ";
  for (int k = 0; k < common::kSkillCount; ++k) out += "|  ";
  out += "Summe\n";
  for (int i = 0; i < common::kTeamCount; ++i) {
    const Team& t = table[i];
    out += right(std::to_string(i + 1), 2) + "  " + pad(printable(name_text(t)), w) + "  ";
    for (std::uint8_t s : t.skills) out += std::string(1, rating_digit(s) ? static_cast<char>(s) : '?') + "  ";
    // A byte that is not a digit has no value to add up.
    const bool digits = std::all_of(t.skills.begin(), t.skills.end(), rating_digit);
    out += right(digits ? std::to_string(total(t)) : "?", 5) + "\n";
  }
  return out;
}

}  // namespace teamcfg
