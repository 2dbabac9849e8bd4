#include "formats.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "cp437.h"
#include "json.h"

namespace teamcfg {

namespace {

// The columns of a row, the six skills in the table's order.
enum Column { kTeam, kName, kSkill0, kTail = kSkill0 + common::kSkillCount, kTotal, kColumnCount };

std::string column_key(int c) {
  switch (c) {
    case kTeam: return "team";
    case kName: return "name";
    case kTail: return "name_tail";
    case kTotal: return "total";
    default: return std::string(kSkillKeys[c - kSkill0]);
  }
}

std::string column_german(int c) {
  switch (c) {
    case kTeam: return "Nr";
    case kName: return "Name";
    case kTail: return "Namensrest";
    case kTotal: return "Summe";
    default: return skill_label(c - kSkill0);
  }
}

bool any_tail(const Table& table) {
  return std::any_of(table.begin(), table.end(), [](const Team& t) { return !name_tail(t).empty(); });
}

// ---------------------------------------------------------------- CSV out

// RFC 4180 quotes a field with a comma, a quote or a line break; a name with
// a blank at either end is quoted too, so that no reader trims it away.
std::string csv_field(const std::string& s) {
  const bool quote = s.find_first_of(",\"\r\n") != std::string::npos ||
                     (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quote) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// ---------------------------------------------------------------- reading rows
// The cells of one team, from either format, before they are checked.
struct Cell {
  bool present = false;
  std::string text;  // CSV: the cell; JSON: a string's value or a number as written
  bool json = false;
  json::Value::Kind kind = json::Value::Kind::kString;
  int line = 0;
};
struct Row {
  int line = 0;
  int end_line = 0;  // the line of its last character
  std::array<Cell, kColumnCount> cells;
};

struct Problem {
  int line;
  std::string message;
};

std::optional<int> parse_int(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty() || s.size() > 6) return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A whole number from a cell: JSON must give a number, CSV digits.
std::optional<int> cell_int(const Cell& c) {
  if (c.json && c.kind != json::Value::Kind::kNumber) return std::nullopt;
  return parse_int(c.text);
}

// A cell as a message quotes it.
std::string shown(const Cell& c) {
  if (!c.json) return "\"" + c.text + "\"";
  if (c.kind == json::Value::Kind::kString) return json::quote(c.text);
  if (c.kind == json::Value::Kind::kNumber) return c.text;
  return json::kind_name(c.kind);
}

// Turns the rows into a table, checking every row as `check` checks a team,
// and stops at the first problem.  `first_line` is where the first row
// would begin.
ImportResult assemble(const std::vector<Row>& rows, int first_line) {
  Table table{};
  std::array<int, common::kTeamCount> seen_on{};  // line of each team's row, 0 while unseen
  std::array<int, common::kTeamCount> ends_on{};  // the line its row ends on
  auto fail = [](int line, std::string m) {
    ImportResult r;
    r.line = line;
    r.error = std::move(m);
    return r;
  };
  for (const Row& row : rows) {
    const Cell& tc = row.cells[kTeam];
    if (!tc.present) return fail(row.line, "no team number");
    const std::optional<int> number = cell_int(tc);
    if (!number || *number < 1 || *number > common::kTeamCount)
      return fail(tc.line, "team: " + shown(tc) + " is not a team number from 1 to 16");
    const int index = *number - 1;
    if (seen_on[index] != 0)
      return fail(tc.line, "team " + std::to_string(*number) + " appears twice (first on line " +
                               std::to_string(seen_on[index]) + ")");
    seen_on[index] = row.line;
    ends_on[index] = row.end_line;
    const std::string who = "team " + std::to_string(*number);

    for (int c = 0; c < kColumnCount; ++c) {
      if (c != kTail && c != kTotal && !row.cells[c].present) return fail(row.line, who + ": no " + column_key(c));
    }
    Team& team = table[index];

    const Cell& nc = row.cells[kName];
    if (nc.json && nc.kind != json::Value::Kind::kString) return fail(nc.line, who + ", name: must be a string");
    std::string error;
    const std::optional<std::string> name = utf8_to_name(nc.text, error);
    if (!name) return fail(nc.line, who + ", name: " + error);
    if (name->size() > static_cast<std::size_t>(common::kNameMaxLength))
      return fail(nc.line, who + ", name: " + std::to_string(name->size()) + " characters; the field holds at most " +
                               std::to_string(common::kNameMaxLength) + " and its terminating zero");
    Bytes tail;
    if (const Cell& xc = row.cells[kTail]; xc.present) {
      if (xc.json && xc.kind != json::Value::Kind::kString)
        return fail(xc.line, who + ", name_tail: must be a string of hex digits");
      const std::optional<Bytes> b = from_hex(xc.text);
      if (!b) return fail(xc.line, who + ", name_tail: " + shown(xc) + " is not an even number of hex digits");
      tail = *b;
    }
    if (!set_name(team, *name, tail))
      return fail(row.cells[kTail].line, who + ", name_tail: with the name and its zero it takes " +
                                             std::to_string(name->size() + 1 + tail.size()) + " bytes, the field 40");

    for (int k = 0; k < common::kSkillCount; ++k) {
      const Cell& sc = row.cells[kSkill0 + k];
      const std::optional<int> v = cell_int(sc);
      if (!v || *v < 1 || *v > 6)
        return fail(sc.line, who + ", " + column_key(kSkill0 + k) + ": " + shown(sc) + " is not a rating from 1 to 6");
      team.skills[k] = static_cast<std::uint8_t>('0' + *v);
    }

    // Whatever else `check` would find, at the line of its field.
    const std::vector<Finding> found = check_team(team, index);
    if (!found.empty()) {
      const Finding& f = found.front();
      int line = row.line;
      for (int c = 0; c < kColumnCount; ++c)
        if (column_key(c) == f.field && row.cells[c].present) line = row.cells[c].line;
      return fail(line, who + ", " + f.field + ": " + f.message);
    }
    if (const Cell& sum = row.cells[kTotal]; sum.present) {
      const std::optional<int> v = cell_int(sum);
      if (!v || *v != total(team))
        return fail(sum.line, who + ", total: " + shown(sum) + ", but the ratings add up to " +
                                  std::to_string(total(team)));
    }
  }
  // The first team missing, at the line after its predecessor's row (the
  // rows of a file export writes come in the teams' order).
  for (int i = 0; i < common::kTeamCount; ++i) {
    if (seen_on[i] != 0) continue;
    const std::string missing = "team " + std::to_string(i + 1) + " is missing";
    if (i == 0) return fail(first_line, missing + ": its row was expected first; every team 1 to 16 needs its row");
    return fail(ends_on[i - 1] + 1, missing + ": its row was expected after team " + std::to_string(i) +
                                        "'s; every team 1 to 16 needs its row");
  }
  ImportResult r;
  r.table = table;
  return r;
}

// ---------------------------------------------------------------- CSV in

struct CsvRecord {
  int line = 0;
  int end_line = 0;
  std::vector<std::pair<std::string, int>> fields;  // text, line it starts on
};

// RFC 4180, with LF accepted for CRLF.
std::optional<std::vector<CsvRecord>> parse_csv(std::string_view s, Problem& problem) {
  std::vector<CsvRecord> records;
  std::size_t pos = 0;
  int line = 1;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte order mark
  auto at_line_end = [&] { return pos >= s.size() || s[pos] == '\n' || s[pos] == '\r'; };
  auto end_of_line = [&] {
    if (pos < s.size() && s[pos] == '\r') ++pos;
    if (pos < s.size() && s[pos] == '\n') ++pos;
    ++line;
  };
  while (pos < s.size()) {
    CsvRecord rec;
    rec.line = line;
    for (;;) {
      std::string field;
      const int field_line = line;
      if (pos < s.size() && s[pos] == '"') {
        ++pos;
        for (;;) {
          if (pos >= s.size()) {
            problem = {field_line, "a quoted field without its closing quote"};
            return std::nullopt;
          }
          const char c = s[pos++];
          if (c == '"') {
            if (pos < s.size() && s[pos] == '"') {
              field += '"';
              ++pos;
              continue;
            }
            break;
          }
          if (c == '\n') ++line;
          field += c;
        }
        if (!at_line_end() && s[pos] != ',') {
          problem = {line, "text after a closing quote (a quote inside a field is written twice)"};
          return std::nullopt;
        }
      } else {
        while (!at_line_end() && s[pos] != ',') {
          if (s[pos] == '"') {
            problem = {line, "a quote inside a field that does not start with one"};
            return std::nullopt;
          }
          field += s[pos++];
        }
      }
      rec.fields.emplace_back(std::move(field), field_line);
      if (pos < s.size() && s[pos] == ',') {
        ++pos;
        continue;
      }
      end_of_line();
      rec.end_line = line - 1;
      break;
    }
    // An empty line holds no record.
    if (!(rec.fields.size() == 1 && rec.fields[0].first.empty())) records.push_back(std::move(rec));
  }
  return records;
}

// ---------------------------------------------------------------- JSON in

std::optional<std::vector<Row>> rows_of_json(const json::Value& doc, Problem& problem) {
  if (doc.kind != json::Value::Kind::kArray) {
    problem = {doc.line, "expected an array of the 16 teams, found " + std::string(json::kind_name(doc.kind))};
    return std::nullopt;
  }
  std::vector<Row> rows;
  for (const json::Value& item : doc.items) {
    if (item.kind != json::Value::Kind::kObject) {
      problem = {item.line, "expected an object for each team, found " + std::string(json::kind_name(item.kind))};
      return std::nullopt;
    }
    Row row;
    row.line = item.line;
    row.end_line = item.end_line;
    for (const auto& [key, v] : item.members) {
      int c = 0;
      while (c < kColumnCount && column_key(c) != key) ++c;
      if (c == kColumnCount) {
        problem = {v.line, "unknown key " + json::quote(key)};
        return std::nullopt;
      }
      Cell& cell = row.cells[c];
      cell.present = true;
      cell.json = true;
      cell.kind = v.kind;
      cell.text = v.text;
      cell.line = v.line;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

// ---------------------------------------------------------------- export

std::string export_csv(const Table& table, bool german_header) {
  const bool tail = any_tail(table);
  const int last = tail ? kTail : kTail - 1;
  std::string out;
  for (int c = 0; c <= last; ++c) out += (c ? "," : "") + csv_field(german_header ? column_german(c) : column_key(c));
  out += "\r\n";
  for (int i = 0; i < common::kTeamCount; ++i) {
    const Team& t = table[i];
    out += std::to_string(i + 1) + "," + csv_field(cp437_to_utf8(name_text(t)));
    for (std::uint8_t s : t.skills) out += "," + std::to_string(rating_value(s));
    if (tail) out += "," + to_hex(name_tail(t));
    out += "\r\n";
  }
  return out;
}

std::string export_json(const Table& table) {
  std::string out = "[\n";
  for (int i = 0; i < common::kTeamCount; ++i) {
    const Team& t = table[i];
    out += "  {\"team\": " + std::to_string(i + 1) + ", \"name\": " + json::quote(cp437_to_utf8(name_text(t)));
    if (const Bytes tail = name_tail(t); !tail.empty()) out += ", \"name_tail\": \"" + to_hex(tail) + "\"";
    for (int k = 0; k < common::kSkillCount; ++k)
      out += ", \"" + std::string(kSkillKeys[k]) + "\": " + std::to_string(rating_value(t.skills[k]));
    out += ", \"total\": " + std::to_string(total(t)) + "}";
    out += i + 1 < common::kTeamCount ? ",\n" : "\n";
  }
  return out + "]\n";
}

// ---------------------------------------------------------------- import

ImportResult import_csv(std::string_view text) {
  Problem problem{0, ""};
  const std::optional<std::vector<CsvRecord>> records = parse_csv(text, problem);
  ImportResult r;
  if (!records) {
    r.line = problem.line;
    r.error = problem.message;
    return r;
  }
  if (records->empty()) {
    r.line = 1;
    r.error = "no header row (team,name,speed,strength,dribbling,tackling,shooting,heading)";
    return r;
  }
  // The header names the columns, in any order, in English or in German.
  const CsvRecord& header = records->front();
  std::vector<int> column_of;
  for (const auto& [name, line] : header.fields) {
    int c = 0;
    while (c < kColumnCount && column_key(c) != name && column_german(c) != name) ++c;
    if (c == kColumnCount) {
      r.line = line;
      r.error = "unknown column \"" + name + "\" in the header";
      return r;
    }
    if (std::find(column_of.begin(), column_of.end(), c) != column_of.end()) {
      r.line = line;
      r.error = "the column \"" + name + "\" appears twice in the header";
      return r;
    }
    column_of.push_back(c);
  }
  for (int c = 0; c < kColumnCount; ++c) {
    if (c == kTail || c == kTotal || std::find(column_of.begin(), column_of.end(), c) != column_of.end()) continue;
    r.line = header.line;
    r.error = "the header has no column \"" + column_key(c) + "\"";
    return r;
  }
  std::vector<Row> rows;
  for (std::size_t i = 1; i < records->size(); ++i) {
    const CsvRecord& rec = (*records)[i];
    if (rec.fields.size() != column_of.size()) {
      r.line = rec.line;
      r.error = std::to_string(rec.fields.size()) + " fields, but the header has " + std::to_string(column_of.size());
      return r;
    }
    Row row;
    row.line = rec.line;
    row.end_line = rec.end_line;
    for (std::size_t f = 0; f < rec.fields.size(); ++f) {
      Cell& cell = row.cells[column_of[f]];
      cell.present = true;
      cell.text = rec.fields[f].first;
      cell.line = rec.fields[f].second;
    }
    rows.push_back(std::move(row));
  }
  return assemble(rows, header.end_line + 1);
}

ImportResult import_json(std::string_view text) {
  ImportResult r;
  json::Error error;
  const std::optional<json::Value> doc = json::parse(text, error);
  if (!doc) {
    r.line = error.line;
    r.error = error.message;
    return r;
  }
  Problem problem{0, ""};
  const std::optional<std::vector<Row>> rows = rows_of_json(*doc, problem);
  if (!rows) {
    r.line = problem.line;
    r.error = problem.message;
    return r;
  }
  // The first team's object comes first in the array, on its line or the next.
  const int first_line = doc->items.empty() ? doc->line : doc->items.front().line;
  return assemble(*rows, first_line);
}

}  // namespace teamcfg
