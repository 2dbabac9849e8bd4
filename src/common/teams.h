// The facts about the sixteen teams and Team.cfg that the editor and the
// host tools share: the built-in table, the file's record layout, the skill
// labels and the characters a team name may hold.  Constants only, so that
// both the DOS program and the host programs can include it.
#pragma once

#include <cstdint>

namespace common {

// ---------------------------------------------------------------- Team.cfg
// 16 records, one per team in table order, with no header: the 40-byte name
// field as it stands in memory (zero-terminated text in code page 437, then
// whatever the rest of the field holds), then the six rating digits.
inline constexpr int kTeamCount = 16;
inline constexpr int kNameSize = 40;
inline constexpr int kNameMaxLength = kNameSize - 1;  // the terminating zero needs its byte
inline constexpr int kSkillCount = 6;
inline constexpr int kRecordSize = kNameSize + kSkillCount;
inline constexpr int kFileSize = kTeamCount * kRecordSize;
static_assert(kRecordSize == 46 && kFileSize == 736);

// The name editor's buffer is 38 bytes: it takes at most 37 characters.
inline constexpr int kNameEditorMaxLength = 37;

// A rating is one ASCII digit.
inline constexpr char kLowestRating = '1';
inline constexpr char kHighestRating = '6';

// ---------------------------------------------------------------- the built-in teams
struct TeamDefault {
  const char* name;    // code page 437; zeros fill the rest of the field
  const char* skills;  // six digits in the order of kSkillLabels
  std::int16_t x, y;   // the next four are carried, never read
  std::int8_t second, shirt;
};

inline constexpr TeamDefault kBuiltInTeams[kTeamCount] = {
    {"England", "442233", 8, 38, 2, 0},         {"Portugal", "333333", 60, 38, 13, 0},
    {"Schweiz", "543132", 112, 38, 0, 1},       {"D\x84nemark", "244332", 164, 38, 4, 1},
    {"Deutschland", "433152", 217, 38, 10, 5},  {"Spanien", "433422", 271, 38, 7, 5},
    {"Schottland", "422442", 8, 67, 12, 5},     {"Russland", "431235", 60, 67, 1, 3},
    {"Kroatien", "134334", 112, 67, 15, 3},     {"Bulgarien", "245331", 164, 67, 9, 2},
    {"Frankreich", "314532", 217, 67, 5, 6},    {"Holland", "233244", 271, 67, 6, 6},
    {"Tschechien", "434232", 8, 97, 14, 4},     {"T\x81rkei", "453213", 60, 97, 8, 6},
    {"Rum\x84nien", "324441", 217, 97, 3, 0},   {"Italien", "242424", 271, 97, 11, 0},
};

// The sum of a team's six rating values.  The editor's balancing moves a
// point from one rating to another, so a team never leaves its built-in total.
constexpr int skill_total(const char* skills) {
  int total = 0;
  for (int k = 0; k < kSkillCount; ++k) total += skills[k] - '0';
  return total;
}

constexpr bool built_in_table_is_sound() {
  for (const TeamDefault& t : kBuiltInTeams) {
    int length = 0;
    while (t.name[length] != 0) ++length;
    if (length > kNameEditorMaxLength) return false;
    for (int k = 0; k < kSkillCount; ++k)
      if (t.skills[k] < kLowestRating || t.skills[k] > kHighestRating) return false;
    if (t.skills[kSkillCount] != 0) return false;
  }
  return true;
}
static_assert(built_in_table_is_sound());

// ---------------------------------------------------------------- the skill labels
// The editor's German labels, code page 437 (84h is "ä", E1h "ß").
inline constexpr const char* kSkillLabels[kSkillCount] = {
    "Geschwindigkeit", "St\x84rke", "Dribblest\x84rke", "Zweikampfst\x84rke", "Schu\xE1st\x84rke", "Kopfballst\x84rke",
};

// ---------------------------------------------------------------- the name font
// The characters that have a glyph in the font the editor draws and edits
// names with (FONT1): digits, letters and these, in code page 437.
inline constexpr const char kNameFontSigns[] = "!%'()+,-./:<=>?\\\x81\x84\x8E\x94\x99\x9A\xA2\xA7\xE0\xE1";

constexpr bool name_font_has_glyph(std::uint8_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  for (const char* s = kNameFontSigns; *s != 0; ++s)
    if (static_cast<std::uint8_t>(*s) == c) return true;
  return false;
}

// A name holds glyphs and blanks: the font draws a blank as its empty glyph,
// and the name editor stores every character the font lacks as a blank.
constexpr bool name_char_allowed(std::uint8_t c) { return c == ' ' || name_font_has_glyph(c); }

}  // namespace common
