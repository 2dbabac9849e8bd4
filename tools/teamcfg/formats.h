// The table as CSV (RFC 4180, UTF-8) and JSON, both ways.
//
// A row or object per team: its number 1 to 16, its name, its six ratings
// as numbers.  What a name's field holds after its terminating zero (bytes
// the editor leaves there when a name gets shorter) goes into one more
// column, name_tail, as hex digits up to the last byte that is not zero;
// CSV has that column only when some team needs it, JSON the key only for
// those teams.  So export and import give back the file byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "table.h"

namespace teamcfg {

std::string export_csv(const Table& table, bool german_header);
// Also what `show --json` prints: the same objects with each team's total.
std::string export_json(const Table& table);

// Either the table or the first problem found, with the line it is on.
struct ImportResult {
  std::optional<Table> table;
  int line = 0;
  std::string error;
};
ImportResult import_csv(std::string_view text);
ImportResult import_json(std::string_view text);

}  // namespace teamcfg
