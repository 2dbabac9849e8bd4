// Export and import: every file the editor writes comes back byte for byte
// through CSV and JSON, and a bad table is refused at its first problem with
// its line and field, writing nothing.
#include "formats.h"

#include "cp437.h"

#include "teamcfg_support.h"

namespace teamcfg_test {
namespace {

using namespace teamcfg;

Table table_of(const Bytes& b) { return read_as_editor(b); }

// Each way out and back in.
void expect_round_trips(const Bytes& file) {
  const Table t = table_of(file);
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "CSV, German header" : "CSV");
    const ImportResult r = import_csv(export_csv(t, german));
    ASSERT_TRUE(r.table) << r.line << ": " << r.error;
    EXPECT_EQ(to_bytes(*r.table), file);
  }
  SCOPED_TRACE("JSON");
  const ImportResult r = import_json(export_json(t));
  ASSERT_TRUE(r.table) << r.line << ": " << r.error;
  EXPECT_EQ(to_bytes(*r.table), file);
}

TEST(RoundTrip, EditorFilesComeBackByteForByte) {
  for (const auto& [what, file] : editor_files()) {
    SCOPED_TRACE(what);
    ASSERT_EQ(file.size(), 736u);
    EXPECT_TRUE(check_file(file).empty()) << describe(check_file(file).front(), table_of(file));
    expect_round_trips(file);
  }
  // The names typed over longer ones left bytes behind their zeros, and they travel.
  const Table tails = table_of(editor_files().at("tails"));
  EXPECT_EQ(name_text(tails[0]), "Wales");
  EXPECT_EQ(to_hex(name_tail(tails[0])), "64");
  EXPECT_EQ(to_hex(name_tail(tails[14])), "846e69656e");  // "änien" of Rumänien behind "Ru"
  EXPECT_NE(export_csv(tails, false).find(",name_tail\r\n1,Wales,4,4,2,2,3,3,64\r\n"), std::string::npos);
  EXPECT_NE(export_json(tails).find("\"name\": \"Ru\", \"name_tail\": \"846e69656e\""), std::string::npos);
  // Without any, the CSV has just the eight columns.
  EXPECT_EQ(export_csv(table_of(editor_files().at("umlauts")), false).substr(0, 62),
            "team,name,speed,strength,dribbling,tackling,shooting,heading\r\n");
}

TEST(RoundTrip, EveryNameTheFieldCanHold) {
  std::string allowed;
  for (int c = 1; c < 256; ++c)
    if (common::name_char_allowed(static_cast<std::uint8_t>(c))) allowed += static_cast<char>(c);
  Table t = built_in_table();
  // All the characters a name may hold, 39 at most to a name.
  for (std::size_t i = 0; i * 39 < allowed.size(); ++i) ASSERT_TRUE(set_name(t[i], allowed.substr(i * 39, 39)));
  ASSERT_TRUE(set_name(t[4], ""));
  ASSERT_TRUE(set_name(t[5], " Wales "));  // blanks at both ends
  // Tails of every byte value, zeros inside them included, to the end of the field.
  for (int k = 0; k < 7; ++k) {
    Bytes tail;
    for (int j = 0; j < 38; ++j) tail.push_back(static_cast<std::uint8_t>(k * 38 + j));
    ASSERT_TRUE(set_name(t[6 + k], "A", tail));
  }
  ASSERT_TRUE(set_name(t[13], "B", {0, 0, 7}));
  expect_round_trips(to_bytes(t));
}

TEST(RoundTrip, ThroughTheCommandLine) {
  TempDir dir;
  const Bytes file = editor_files().at("tails");
  write_bytes(dir / "Team.cfg", file);
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    const ToolResult e = tool_binary(dir.path(), {"export", std::string("--format=") + format});
    ASSERT_EQ(e.status, 0) << e.err;
    write_text(dir / (std::string("teams.") + format), e.out);
    const ToolResult i = tool_binary(dir.path(), {"import", std::string("teams.") + format, "-o", "new.cfg"});
    ASSERT_EQ(i.status, 0) << i.err;
    EXPECT_EQ(read_bytes(dir / "new.cfg"), file);
  }
}

// Names from a damaged file still make a well-formed CSV, so that import
// can name the team whose name is wrong.
TEST(Export, QuotesCellsAsRfc4180Says) {
  Table t = built_in_table();
  ASSERT_TRUE(set_name(t[0], "a,b;"));
  ASSERT_TRUE(set_name(t[1], "say \"hi\""));
  ASSERT_TRUE(set_name(t[2], " x "));
  ASSERT_TRUE(set_name(t[3], "two\r\nlines"));
  const std::string csv = export_csv(t, false);
  EXPECT_NE(csv.find("\r\n1,\"a,b;\",4,4,2,2,3,3\r\n"
                     "2,\"say \"\"hi\"\"\",3,3,3,3,3,3\r\n"
                     "3,\" x \",5,4,3,1,3,2\r\n"
                     "4,\"two\r\nlines\",2,4,4,3,3,2\r\n"),
            std::string::npos)
      << csv;
  const ImportResult r = import_csv(csv);
  EXPECT_EQ(r.line, 2);
  EXPECT_EQ(r.error, "team 1, name: the editor's name font cannot show \";\" (3Bh)");
}

TEST(Import, TakesWhatSpreadsheetsWrite) {
  // A byte order mark, LF line ends, quoted cells, the German header in another order.
  const std::string csv = std::string("\xEF\xBB\xBF") + "\"Name\",Nr,Geschwindigkeit,St\u00e4rke,Dribblest\u00e4rke,"
                          "Zweikampfst\u00e4rke,Schu\u00dfst\u00e4rke,Kopfballst\u00e4rke\n";
  std::string rows;
  const Table builtin = built_in_table();
  for (int i = 0; i < 16; ++i) {
    rows += "\"" + cp437_to_utf8(name_text(builtin[i])) + "\"," + std::to_string(i + 1);
    for (std::uint8_t s : builtin[i].skills) rows += std::string(",") + static_cast<char>(s);
    rows += "\n";
  }
  ImportResult r = import_csv(csv + rows + "\n");
  ASSERT_TRUE(r.table) << r.line << ": " << r.error;
  EXPECT_EQ(*r.table, builtin);
  // JSON objects in any order, keys in any order, without totals.
  std::string json = "[\n";
  for (int i = 15; i >= 0; --i) {
    json += "{\"name\": \"" + cp437_to_utf8(name_text(builtin[i])) + "\"";
    for (int k = 5; k >= 0; --k) json += ", \"" + std::string(kSkillKeys[k]) + "\": " + std::to_string(rating_value(builtin[i].skills[k]));
    json += ", \"team\": " + std::to_string(i + 1) + "}" + (i ? "," : "") + "\n";
  }
  r = import_json(json + "]");
  ASSERT_TRUE(r.table) << r.line << ": " << r.error;
  EXPECT_EQ(*r.table, builtin);
}

// The built-in table's CSV with one line replaced (line 1 is the header, team t is on line t + 1).
std::string csv_with(int line, const std::string& text) {
  std::string csv = export_csv(built_in_table(), false);
  std::size_t from = 0;
  for (int l = 1; l < line; ++l) from = csv.find("\r\n", from) + 2;
  const std::size_t to = csv.find("\r\n", from);
  return csv.replace(from, to - from, text);
}
std::string json_with(const std::string& from, const std::string& to) {
  std::string json = export_json(built_in_table());
  const std::size_t at = json.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return json.replace(at, from.size(), to);
}

// Line `n` of the built-in table's JSON with its line break (line 1 is "[", team t on line t + 1).
std::string json_line(int n) {
  const std::string json = export_json(built_in_table());
  std::size_t from = 0;
  for (int l = 1; l < n; ++l) from = json.find('\n', from) + 1;
  return json.substr(from, json.find('\n', from) + 1 - from);
}

struct BadInput {
  const char* what;
  bool json;
  std::string text;
  int line;
  std::string message;
};

TEST(Import, RefusesAtTheFirstProblemWithItsLineAndField) {
  const std::string team5 = "5,Deutschland,";
  const BadInput cases[] = {
      // the checks of `check`
      {"rating above 6", false, csv_with(6, team5 + "7,3,3,1,5,1"), 6, "team 5, speed: \"7\" is not a rating from 1 to 6"},
      {"rating 0", false, csv_with(6, team5 + "0,3,3,1,5,6"), 6, "team 5, speed: \"0\" is not a rating from 1 to 6"},
      {"not a number", false, csv_with(6, team5 + "4,3,drei,1,5,2"), 6, "team 5, dribbling: \"drei\" is not a rating"},
      {"total", false, csv_with(6, team5 + "4,3,3,1,5,3"), 6,
       "team 5, total: the ratings add up to 19, the built-in team's to 18"},
      {"unshown", false, csv_with(6, "5,Deutschland#,4,3,3,1,5,2"), 6,
       "team 5, name: the editor's name font cannot show \"#\" (23h)"},
      {"not cp437", false, csv_with(6, "5,Pol\u0142ska,4,3,3,1,5,2"), 6,
       "team 5, name: \"\u0142\" (U+0142) is not in code page 437"},
      {"not UTF-8", false, csv_with(6, "5,D\xE4nemark,4,3,3,1,5,2"), 6, "team 5, name: not valid UTF-8 at byte 2"},
      {"too long", false, csv_with(6, "5," + std::string(40, 'A') + ",4,3,3,1,5,2"), 6,
       "team 5, name: 40 characters; the field holds at most 39"},
      // the form of the table
      {"team 17", false, csv_with(6, "17,Deutschland,4,3,3,1,5,2"), 6, "team: \"17\" is not a team number from 1 to 16"},
      {"twice", false, csv_with(6, "4,Deutschland,4,3,3,1,5,2"), 6, "team 4 appears twice (first on line 5)"},
      // A missing team at the line after its predecessor's row, or first.
      {"missing", false, csv_with(6, ""), 6, "team 5 is missing: its row was expected after team 4's"},
      {"first missing", false, csv_with(2, ""), 2, "team 1 is missing: its row was expected first"},
      {"last missing", false, csv_with(17, ""), 17, "team 16 is missing: its row was expected after team 15's"},
      {"fields", false, csv_with(6, "5,Deutschland,4,3,3,1,5"), 6, "7 fields, but the header has 8"},
      {"header", false, csv_with(1, "team,name,speed,strength,dribbling,tackling,shooting,kopf"), 1,
       "unknown column \"kopf\" in the header"},
      {"header short", false, csv_with(1, "team,name,speed,strength,dribbling,tackling,shooting"), 1,
       "the header has no column \"heading\""},
      {"quote", false, csv_with(6, "5,\"Deutsch\nland,4,3,3,1,5,2"), 6, "a quoted field without its closing quote"},
      {"after quote", false, csv_with(6, "5,\"Deutsch\"land,4,3,3,1,5,2"), 6, "text after a closing quote"},
      {"line break", false, csv_with(3, "2,\"Portu\ngal\",3,3,3,3,3,3"), 3,
       "team 2, name: the editor's name font cannot show (0Ah)"},
      // JSON
      {"json rating", true, json_with("\"team\": 5, \"name\": \"Deutschland\", \"speed\": 4",
                                      "\"team\": 5, \"name\": \"Deutschland\", \"speed\": \"4\""),
       6, "team 5, speed: \"4\" is not a rating from 1 to 6"},
      {"json key", true, json_with("\"speed\": 4, \"strength\": 3, \"dribbling\": 3", "\"sped\": 4, \"strength\": 3, \"dribbling\": 3"),
       6, "unknown key \"sped\""},
      {"json total", true, json_with("\"shooting\": 5, \"heading\": 2, \"total\": 18}", "\"shooting\": 5, \"heading\": 2, \"total\": 17}"), 6,
       "team 5, total: 17, but the ratings add up to 18"},
      {"json tail", true, json_with("\"name\": \"England\"", "\"name\": \"England\", \"name_tail\": \"6\""), 2,
       "team 1, name_tail: \"6\" is not an even number of hex digits"},
      {"json tail long", true, json_with("\"name\": \"England\"", "\"name\": \"England\", \"name_tail\": \"" + std::string(66, 'a') + "\""),
       2, "team 1, name_tail: with the name and its zero it takes 41 bytes, the field 40"},
      {"json syntax", true, json_with("\"team\": 5,", "\"team\": 5"), 6, "expected ',' or '}' in an object"},
      {"json twice", true, json_with("\"team\": 5,", "\"team\": 5, \"team\": 5,"), 6, "the key \"team\" appears twice"},
      {"json missing", true, json_with(json_line(6), ""), 6, "team 5 is missing: its row was expected after team 4's"},
      {"json shape", true, "{\"teams\": []}", 1, "expected an array of the 16 teams, found an object"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = c.json ? import_json(c.text) : import_csv(c.text);
    EXPECT_FALSE(r.table);
    EXPECT_EQ(r.line, c.line) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

// The JSON reader is our own: its escapes and its refusals.
TEST(Import, ReadsJsonAsRfc8259Says) {
  // Escapes stand for the characters they name, a surrogate pair for one.
  ImportResult r = import_json(json_with("\"England\"", "\"\\u00d6ster\\\\reich\""));
  ASSERT_TRUE(r.table) << r.error;
  EXPECT_EQ(name_text((*r.table)[0]), "\x99ster\\reich");
  r = import_json(json_with("\"England\"", "\"Eng\\ud83d\\ude00\""));
  EXPECT_EQ(r.error, "team 1, name: \"\U0001F600\" (U+1F600) is not in code page 437");
  const struct {
    std::string text;
    int line;
    const char* message;
  } bad[] = {
      {json_with("\"England\"", "\"Eng\tland\""), 2, "a control character in a string"},
      {json_with("\"England\"", "\"Eng\\ud83dland\""), 2, "a lone surrogate"},
      {json_with("\"England\"", "\"Eng\\xland\""), 2, "unknown escape \\x"},
      {export_json(built_in_table()) + "]", 19, "text after the end of the JSON value"},
      {std::string(100, '[') + std::string(100, ']'), 1, "nested deeper than 64"},
      {"", 1, "unexpected end of the JSON text"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.message);
    r = import_json(c.text);
    EXPECT_FALSE(r.table);
    EXPECT_EQ(r.line, c.line);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

// What a message quotes from the input reaches the terminal with its control
// characters written out, as the host's messages write them.
TEST(Import, QuotesTheInputsControlCharactersAsTheHostDoes) {
  const struct {
    const char* what;
    std::string in;
    std::string err;
  } cases[] = {
      {"CSV header", csv_with(1, "team,name,speed,strength,dribbling,tackling,shooting,\x1B[2J\x07"),
       "teamcfg: standard input:1: unknown column \"\\x1B[2J\\x07\" in the header; nothing written\n"},
      {"JSON key", json_with("\"team\": 5,", "\"team\": 5, \"\\u001b]0;x\\u0007\": 1, \"\\u001b]0;x\\u0007\": 2,"),
       "teamcfg: standard input:6: the key \"\\x1B]0;x\\x07\" appears twice; nothing written\n"},
      {"CSV cell", csv_with(6, "5,Deutschland,4,3,\"3\n\x1B\",1,5,2"),
       "teamcfg: standard input:6: team 5, dribbling: \"3\\n\\x1B\" is not a rating from 1 to 6; nothing written\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult r = tool({"import", "-", "-o", (dir / "out.cfg").string()}, c.in);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.cfg"));
}

TEST(Import, WritesNothingOnAProblem) {
  TempDir dir;
  const Bytes old = editor_files().at("umlauts");
  write_bytes(dir / "Team.cfg", old);
  write_text(dir / "in.csv", csv_with(6, "5,Deutschland,7,3,3,1,5,1"));
  for (const char* out : {"Team.cfg", "new.cfg"}) {
    const ToolResult r = tool_binary(dir.path(), {"import", "in.csv", "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "teamcfg: in.csv:6: team 5, speed: \"7\" is not a rating from 1 to 6; nothing written\n");
  }
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), old);
  EXPECT_FALSE(std::filesystem::exists(dir / "new.cfg"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left.size(), 2u) << "no temporary file stays behind";
}

}  // namespace
}  // namespace teamcfg_test
