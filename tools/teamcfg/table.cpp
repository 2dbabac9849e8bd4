/*
 * Turns the raw bytes of a team file into Team records and back, edits names and ratings, and
 * reports what is wrong with a file. Reading lays the file over the built-in table, so later steps
 * work on a full table even when the file is short. The checks take that table team by team,
 * compare it with the built-in totals, and return findings that describe() turns into text. The
 * helpers at the end convert between code page 437, UTF-8 and hex; the messages of the checks are
 * built with them.
 */
#include "table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cp437.h"

namespace teamcfg {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string hex2(std::uint8_t c) {
  constexpr char kUpper[] = "0123456789ABCDEF";
  // The high four bits come first: 0x0D gives "0D".
  return {kUpper[c >> 4], kUpper[c & 15]};
}

bool is_control(std::uint8_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

Table built_in_table() {
  Table t;
  for (int i = 0; i < common::kTeamCount; ++i) {
    const common::TeamDefault& d = common::kBuiltInTeams[i];
    // Only the characters are copied, without their zero. The terminator and the padding come from
    // Team's zero initialisation, so a name must be shorter than the field to stay terminated.
    std::memcpy(t[i].name.data(), d.name, std::strlen(d.name));
    std::memcpy(t[i].skills.data(), d.skills, common::kSkillCount);
  }
  return t;
}

Bytes to_bytes(const Table& table) {
  Bytes b;
  b.reserve(common::kFileSize);
  for (const Team& t : table) {
    b.insert(b.end(), t.name.begin(), t.name.end());
    b.insert(b.end(), t.skills.begin(), t.skills.end());
  }
  return b;
}

Table read_as_editor(const Bytes& file) {
  Bytes b = to_bytes(built_in_table());
  // The smaller of the two sizes bounds the copy, so extra bytes are ignored and a short file may
  // end inside a record. With 50 bytes, team 1 (46 bytes) and the first four name bytes of team 2
  // come from the file, the rest stays built-in.
  std::copy_n(file.begin(), std::min<std::size_t>(file.size(), b.size()), b.begin());
  Table t;
  for (int i = 0; i < common::kTeamCount; ++i) {
    const std::uint8_t* r = &b[static_cast<std::size_t>(i) * common::kRecordSize];
    std::copy_n(r, common::kNameSize, t[i].name.begin());
    std::copy_n(r + common::kNameSize, common::kSkillCount, t[i].skills.begin());
  }
  return t;
}

std::string name_text(const Team& team) {
  const auto end = std::find(team.name.begin(), team.name.end(), 0);
  return std::string(team.name.begin(), end);
}

bool name_terminated(const Team& team) { return std::find(team.name.begin(), team.name.end(), 0) != team.name.end(); }

// Zeros between the terminator and the last nonzero byte are kept: a field of A, B, 0, 0, X and
// then zeros gives the tail 0, X. Passing name_text() and this tail to set_name() rebuilds a
// terminated field exactly.
Bytes name_tail(const Team& team) {
  auto from = std::find(team.name.begin(), team.name.end(), 0);
  if (from == team.name.end()) return {};
  ++from;
  auto to = team.name.end();
  while (to != from && *(to - 1) == 0) --to;
  return Bytes(from, to);
}

bool set_name(Team& team, std::string_view cp437, const Bytes& tail) {
  // The 1 is the terminator, so without a tail a name may have 39 bytes. Both refusals come before
  // the fill, which keeps the team unchanged on failure.
  if (cp437.size() + 1 + tail.size() > team.name.size()) return false;
  // A zero inside the name would make name_text() stop there and count the rest as tail.
  if (cp437.find('\0') != std::string_view::npos) return false;
  team.name.fill(0);
  std::copy(cp437.begin(), cp437.end(), team.name.begin());
  std::copy(tail.begin(), tail.end(), team.name.begin() + static_cast<std::ptrdiff_t>(cp437.size()) + 1);
  return true;
}

// Bytes that are not digits still count, as their distance from "0", which can be negative.
// Callers that show or compare the sum test rating_digit first.
int total(const Team& team) {
  int sum = 0;
  for (std::uint8_t s : team.skills) sum += rating_value(s);
  return sum;
}

std::string skill_label(int skill) { return cp437_to_utf8(common::kSkillLabels[skill]); }

bool set_rating_balanced(Team& team, int skill, int value) {
  if (value < 1 || value > 6) return false;
  if (!std::all_of(team.skills.begin(), team.skills.end(), rating_valid)) return false;
  // The points move in a copy, because the search can fail after some have already moved.
  Team t = team;
  auto& s = t.skills;
  const std::uint8_t want = static_cast<std::uint8_t>('0' + value);
  // The search for a partner starts afresh for each point. Raising the first of 3 1 2 4 5 6 to 5
  // skips the 1, takes a point from the 2 (4 1 1 4 5 6), then one from the 4 (5 1 1 3 5 6). The
  // sum stays 21.
  while (s[skill] != want) {
    // One key press: the point goes to or comes from the first rating after
    // this one, cyclically, that can take or give it.
    const bool raise = s[skill] < want;
    int c = (skill + 1) % common::kSkillCount;
    int k = 0;
    for (; k < common::kSkillCount - 1; ++k, c = (c + 1) % common::kSkillCount) {
      if (raise ? s[c] > common::kLowestRating : s[c] < common::kHighestRating) break;
    }
    // All five other ratings were tried and none can move, as when raising the 5 in 5 1 1 1 1 1.
    if (k == common::kSkillCount - 1) return false;
    s[skill] = static_cast<std::uint8_t>(s[skill] + (raise ? 1 : -1));
    s[c] = static_cast<std::uint8_t>(s[c] + (raise ? -1 : 1));
  }
  team = t;
  return true;
}

// ---------------------------------------------------------------- checking

std::vector<Finding> check_team(const Team& team, int index) {
  std::vector<Finding> found;
  const int number = index + 1;
  if (!name_terminated(team)) found.push_back({number, "name", "no terminating zero in its 40 bytes"});
  std::string unshown;
  std::string seen;
  // Each distinct byte is reported once, at its first appearance. What lies after the terminator
  // is not looked at.
  for (char ch : name_text(team)) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (common::name_char_allowed(c) || seen.find(ch) != std::string::npos) continue;
    seen += ch;
    unshown += (unshown.empty() ? "" : ", ") + describe_byte(c);
  }
  if (!unshown.empty()) found.push_back({number, "name", "the editor's name font cannot show " + unshown});
  // Separate from the digit test below: a 0 or 7 is no valid rating but still adds up, so the
  // total is compared and the message says "as they stand".
  bool ratings_valid = true;
  for (int k = 0; k < common::kSkillCount; ++k) {
    if (rating_valid(team.skills[k])) continue;
    ratings_valid = false;
    found.push_back({number, std::string(kSkillKeys[k]), "rating " + describe_byte(team.skills[k]) + " is not 1 to 6"});
  }
  // Bytes that are not digits (each named above) add up to nothing that means anything.
  if (!std::all_of(team.skills.begin(), team.skills.end(), rating_digit)) return found;
  // The index picks the built-in team to compare with, so it must be the team's own place in the
  // table.
  const int builtin = common::skill_total(common::kBuiltInTeams[index].skills);
  if (total(team) != builtin) {
    found.push_back({number, "total",
                     std::string(ratings_valid ? "the ratings" : "the ratings as they stand") + " add up to " +
                         std::to_string(total(team)) + ", the built-in team's to " + std::to_string(builtin) +
                         " (the editor never changes a team's total)"});
  }
  return found;
}

std::vector<Finding> check_file(const Bytes& file, std::uintmax_t size) {
  std::vector<Finding> found;
  // The size is tested apart from the bytes, since `file` may hold only the beginning of a longer
  // file.
  if (size < static_cast<std::uintmax_t>(common::kFileSize)) {
    found.push_back({0, "size",
                     std::to_string(size) + " bytes, not 736; the editor keeps its built-in bytes from byte " +
                         std::to_string(size) + " on, and a save writes 736"});
  } else if (size > static_cast<std::uintmax_t>(common::kFileSize)) {
    found.push_back({0, "size", std::to_string(size) + " bytes, not 736; the editor reads only the first 736, and a save writes 736"});
  }
  const Table t = read_as_editor(file);
  for (int i = 0; i < common::kTeamCount; ++i) {
    std::vector<Finding> f = check_team(t[i], i);
    found.insert(found.end(), f.begin(), f.end());
  }
  return found;
}

std::string team_label(const Table& table, int index) {
  return "team " + std::to_string(index + 1) + " (" + printable(name_text(table[index])) + ")";
}

std::string describe(const Finding& f, const Table& table) {
  std::string s;
  if (f.team > 0) s = team_label(table, f.team - 1) + ", ";
  return s + f.field + ": " + f.message;
}

// ---------------------------------------------------------------- text

std::string printable(std::string_view cp437) {
  std::string s;
  // Control bytes are replaced before the conversion, while each character is still one byte.
  for (char ch : cp437) s += is_control(static_cast<std::uint8_t>(ch)) ? '?' : ch;
  return cp437_to_utf8(s);
}

std::string describe_byte(std::uint8_t c) {
  if (is_control(c)) return "(" + hex2(c) + "h)";
  return "\"" + cp437_to_utf8(std::string(1, static_cast<char>(c))) + "\" (" + hex2(c) + "h)";
}

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted, so "é" (C3 A9) counts as one.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::optional<std::string> utf8_to_name(std::string_view utf8, std::string& error) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    // next_utf8 moves pos on, so the start is kept for the error position, counted from 1, and for
    // quoting the character.
    const std::size_t at = pos;
    const std::optional<char32_t> u = next_utf8(utf8, pos);
    if (!u) {
      error = "not valid UTF-8 at byte " + std::to_string(at + 1);
      return std::nullopt;
    }
    const std::optional<std::uint8_t> c = unicode_to_cp437(*u);
    // Tested before the code page result, so that zero gets its own message whatever the lookup
    // returned.
    if (*u == 0) {
      error = "a zero character (U+0000) cannot stand in a name";
      return std::nullopt;
    }
    if (!c) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*u));
      error = "\"" + std::string(utf8.substr(at, pos - at)) + "\" (" + code + ") is not in code page 437";
      return std::nullopt;
    }
    out += static_cast<char>(*c);
  }
  return out;
}

std::string to_hex(const Bytes& b) {
  std::string s;
  for (std::uint8_t c : b) {
    s += kHexDigits[c >> 4];
    s += kHexDigits[c & 15];
  }
  return s;
}

// Accepts both cases of letters. Empty text gives an empty result, not nullopt; an odd length or
// any other character, a space included, gives nullopt.
std::optional<Bytes> from_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes b;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "4f" becomes 4 * 16 + 15 = 79.
    b.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return b;
}

}  // namespace teamcfg
