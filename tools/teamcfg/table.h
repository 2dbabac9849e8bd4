// The team table as Team.cfg holds it, and everything the tool knows about
// what a file may and may not contain.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "common/teams.h"

namespace teamcfg {

using Bytes = std::vector<std::uint8_t>;

// One record of Team.cfg, byte for byte.
struct Team {
  std::array<std::uint8_t, common::kNameSize> name{};  // the whole field, what lies after the zero too
  std::array<std::uint8_t, common::kSkillCount> skills{};
  bool operator==(const Team&) const = default;
};
using Table = std::array<Team, common::kTeamCount>;

Table built_in_table();
Bytes to_bytes(const Table& table);
// The table the editor works on after reading `file`: the file's bytes over
// the built-in table, as far as they go and no further than 736.
Table read_as_editor(const Bytes& file);

// The name as text, code page 437: the bytes before the first zero, or all
// 40 when the field has none.
std::string name_text(const Team& team);
bool name_terminated(const Team& team);
// What the field holds after the terminating zero, up to its last byte that is not zero.
Bytes name_tail(const Team& team);
// name, a zero, tail, then zeros; false (team unchanged) when they do not fit the field.
bool set_name(Team& team, std::string_view cp437, const Bytes& tail = {});

// A rating's value: its digit's value, and for any other byte the byte
// minus "0" (so that every byte has a number of its own).
inline int rating_value(std::uint8_t b) { return static_cast<int>(b) - '0'; }
inline bool rating_valid(std::uint8_t b) { return b >= common::kLowestRating && b <= common::kHighestRating; }
// A digit, 0 to 9: a value that adds up, if not a rating the editor shows.
inline bool rating_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }
int total(const Team& team);

// The tool's name of each skill column ("speed", ...) and its German label in UTF-8.
inline constexpr std::array<std::string_view, common::kSkillCount> kSkillKeys = {
    "speed", "strength", "dribbling", "tackling", "shooting", "heading"};
std::string skill_label(int skill);

// Sets a rating the way the editor's Right and Left keys do, one point at a
// time, each taken from or given to the ratings after it.  False, with the
// team unchanged, when the value is not 1 to 6, the team's ratings are not
// all 1 to 6, or a point finds no rating to balance it.
bool set_rating_balanced(Team& team, int skill, int value);

// ---------------------------------------------------------------- checking
struct Finding {
  int team = 0;       // 1 to 16; 0 for the file as a whole
  std::string field;  // "size", "name", a skill key, "total"
  std::string message;
};
// What is wrong with team `index` (0 to 15) as the editor would have it.
std::vector<Finding> check_team(const Team& team, int index);
// Everything: the size, then every team of the table the editor reads from
// the file.  `file` holds the file's first bytes, 736 or all of a shorter
// file; `size` is the whole file's.
std::vector<Finding> check_file(const Bytes& file, std::uintmax_t size);
inline std::vector<Finding> check_file(const Bytes& file) { return check_file(file, file.size()); }
// "team 4 (Deutschland), speed: ..." or "size: ..."
std::string describe(const Finding& f, const Table& table);

// ---------------------------------------------------------------- text
// Code page 437 as UTF-8 for a terminal or a message: control characters become "?".
std::string printable(std::string_view cp437);
// "\"é\" (82h)", or "(0Dh)" for a control character.
std::string describe_byte(std::uint8_t c);
// "team 4 (Deutschland)"
std::string team_label(const Table& table, int index);

// One character of UTF-8 at pos (advanced past it); nullopt for malformed text.
inline std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos) {
  return cp437::decode_utf8(text, pos);
}
inline void append_utf8(std::string& out, char32_t u) { cp437::encode_utf8(u, out); }
// Characters in valid UTF-8, for laying out columns.
std::size_t utf8_length(std::string_view text);
// UTF-8 to code page 437; nullopt and a message naming the first character
// that is not valid UTF-8 or not in code page 437.
std::optional<std::string> utf8_to_name(std::string_view utf8, std::string& error);

std::string to_hex(const Bytes& b);
std::optional<Bytes> from_hex(std::string_view text);

}  // namespace teamcfg
