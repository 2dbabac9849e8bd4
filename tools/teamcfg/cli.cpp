#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "atomic_write.h"
#include "common/one_line.h"
#include "formats.h"
#include "read_file.h"
#include "show.h"
#include "table.h"

namespace teamcfg {

namespace {

constexpr const char* kDefaultFile = "Team.cfg";
// The version of the build, as teamedit --version gives it.
constexpr const char* kVersion = TEAMEDIT_VERSION;
// More than any table could take in CSV or JSON; a bigger input is some other file.
constexpr std::size_t kMaxImportSize = 1 << 20;

const char* const kUsage =
    "usage: teamcfg COMMAND [options] [FILE...]\n"
    "       teamcfg --help | --version\n"
    "\n"
    "Team.cfg, the team editor's file of the sixteen teams: FILE is Team.cfg in\n"
    "the current folder unless given.\n"
    "\n"
    "  show [--json] [FILE]                  the teams as a table\n"
    "  check [FILE...]                       everything wrong with each file\n"
    "  export [--format=csv|json] [--german] [FILE]   to standard output\n"
    "  import [--format=csv|json] IN -o OUT  a CSV or JSON table into a Team.cfg\n"
    "  diff A B                              what differs, team by team\n"
    "  init [-o OUT] [--force]               a Team.cfg with the built-in teams\n"
    "  set [FILE] TEAM FIELD VALUE           change one name or rating\n"
    "  --help                                this text\n"
    "  --version                             the version of this build\n"
    "\n"
    "FILE: a regular file (a FIFO or a device is refused at once) of 736 bytes:\n"
    "every command but check refuses any other size with status 1, and check\n"
    "reports it.  OUT, and FILE for set: a new name, or a regular file the team\n"
    "editor would replace; not a link (name the file it points to), a folder,\n"
    "a FIFO or a device, nor a read-only file (no write permission for its\n"
    "owner; so also for root) or one this user may not write.  The new file\n"
    "keeps the old one's permissions, and its owner and group where it may.\n"
    "\n"
    "teamcfg COMMAND --help tells more.  Exit status: 0 when all is well, 1 when\n"
    "a file has problems, the files differ or a write failed, 2 for a bad command\n"
    "line.\n";

struct CommandHelp {
  const char* name;
  const char* text;
};
const CommandHelp kHelp[] = {
    {"show",
     "usage: teamcfg show [--json] [FILE]\n"
     "The sixteen teams as the editor has them after reading FILE: number, name,\n"
     "the six ratings under the editor's labels, and each team's total.  A rating\n"
     "that is not a digit shows as \"?\", and so does the total of its team.\n"
     "--json prints the same as JSON (as export --format=json).  A file that is\n"
     "not 736 bytes is refused, as by export.  Exit status 1 when the file has\n"
     "problems.\n"},
    {"check",
     "usage: teamcfg check [FILE...]\n"
     "Everything a file can have wrong, one line each with the team and the field:\n"
     "a size other than 736 bytes, a name without its terminating zero in its 40\n"
     "bytes, characters the editor's name font cannot show, a rating outside 1 to\n"
     "6 (named by its byte), a total that differs from the built-in team's (no\n"
     "total for a team with a rating that is not a digit).  The teams of a file\n"
     "that is not 736 bytes are checked as the editor would read them.  \"FILE:\n"
     "ok\" for a sound file.  Exit status 1 when anything was found.\n"},
    {"export",
     "usage: teamcfg export [--format=csv|json] [--german] [FILE]\n"
     "The teams to standard output, as CSV (the default; RFC 4180, UTF-8, header\n"
     "team,name,speed,strength,dribbling,tackling,shooting,heading, or with\n"
     "--german Nr,Name and the editor's labels) or as JSON.  What a name's field\n"
     "holds after its terminating zero goes into a name_tail column (hex) when\n"
     "there is any, so that import gives back the same bytes.  Exit status 1 when\n"
     "the file has problems (its table is still written out, unless it is not 736\n"
     "bytes long: such a file is refused, as by show).\n"},
    {"import",
     "usage: teamcfg import [--format=csv|json] IN -o OUT\n"
     "Writes OUT from a table as export writes it (IN \"-\" reads standard input).\n"
     "The format follows --format, else IN's extension, else its first character.\n"
     "Columns may come in any order, under the English or the German names; every\n"
     "row is checked as check does.  On the first problem it names the line and\n"
     "the field (for a missing team, the line where its row was expected) and\n"
     "writes nothing; what it quotes from IN has its control characters written\n"
     "out (\\n, \\xNN).  OUT is replaced in one step, only if it is a regular file\n"
     "the editor would replace (teamcfg --help).\n"},
    {"diff",
     "usage: teamcfg diff A B\n"
     "Per team, the fields that differ from A to B (old -> new), name_tail for the\n"
     "bytes after a name's zero.  Nothing for identical files.  Both must be 736\n"
     "bytes long.  Exit status 1 when they differ.\n"},
    {"init",
     "usage: teamcfg init [-o OUT] [--force]\n"
     "Writes the built-in teams to OUT (Team.cfg), the same 736 bytes as the\n"
     "editor saves with its built-in table.  An existing OUT is replaced only\n"
     "with --force, and only if it is a regular file the editor would replace\n"
     "(teamcfg --help).\n"},
    {"set",
     "usage: teamcfg set [FILE] TEAM FIELD VALUE\n"
     "TEAM is 1 to 16 or a team's name; FIELD is name, speed, strength, dribbling,\n"
     "tackling, shooting, heading or a German label.  A rating changes as the\n"
     "editor's arrow keys change it, one point at a time, each point taken from\n"
     "or given to the ratings after it, so the team's total stays; the ratings\n"
     "that moved are listed.  A name is at most 37 characters the editor's name\n"
     "font can show (letters, digits, blank, ! % ' ( ) + , - . / : < = > ? \\\n"
     "ä ö ü Ä Ö Ü ß ó º α); the rest of its field becomes zeros.  FILE must\n"
     "have no problems, and be a file the editor would replace (teamcfg --help):\n"
     "a read-only FILE is refused, also for root.\n"},
};

const char* help_of(const std::string& command) {
  for (const CommandHelp& h : kHelp)
    if (command == h.name) return h.text;
  return nullptr;
}

// ---------------------------------------------------------------- the words of a command line

struct Words {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // "--json" -> "", "--format" -> "csv", "-o" -> "OUT"
  bool help = false;
};

struct OptionSpec {
  const char* name;
  bool takes_value;
  const char* alias = nullptr;  // another spelling: -o for --output
};

// nullopt, with the reason in `error`, for an option the command does not
// know, a value missing or given twice.
std::optional<Words> split(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                           std::string& error) {
  Words w;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_end || a == "-" || a.empty() || a[0] != '-') {
      w.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      w.help = true;
      continue;
    }
    std::string name = a, value;
    bool has_value = false;
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    const OptionSpec* option = nullptr;
    for (const OptionSpec& s : specs) {
      if (name == s.name || (s.alias && name == s.alias)) option = &s;
      // -oOUT
      if (!option && s.alias && s.takes_value && a.rfind(s.alias, 0) == 0 && a.size() > std::strlen(s.alias) &&
          std::strlen(s.alias) == 2) {
        option = &s;
        value = a.substr(2);
        has_value = true;
      }
      if (option) break;
    }
    if (!option) {
      error = "unknown option " + a;
      return std::nullopt;
    }
    if (option->takes_value && !has_value) {
      if (i + 1 >= args.size()) {
        error = std::string(option->name) + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    } else if (!option->takes_value && has_value) {
      error = std::string(option->name) + " takes no value";
      return std::nullopt;
    }
    if (w.options.count(option->name)) {
      error = std::string(option->name) + " given twice";
      return std::nullopt;
    }
    w.options[option->name] = value;
  }
  return w;
}

// ---------------------------------------------------------------- messages

// One line on standard error, with whatever the user's text or a file's
// bytes put into it written out as the host writes it (\n, \xNN).
void say(std::ostream& err, const std::string& message) { err << "teamcfg: " << common::one_line(message) << "\n"; }

// ---------------------------------------------------------------- files

struct Loaded {
  Bytes bytes;             // the first 736 bytes at most
  std::uintmax_t size = 0;  // the file's whole size
};

std::optional<Loaded> load(const std::string& path, std::ostream& err) {
  Loaded l;
  std::string error;
  std::optional<Bytes> b = read_regular(path, common::kFileSize, l.size, error);
  if (!b) {
    say(err, error);
    return std::nullopt;
  }
  l.bytes = std::move(*b);
  return l;
}

// A file that is exactly one table, for the commands that must keep every byte.
std::optional<Table> load_whole(const std::string& path, std::ostream& err) {
  const std::optional<Loaded> l = load(path, err);
  if (!l) return std::nullopt;
  if (l->size != static_cast<std::uintmax_t>(common::kFileSize)) {
    say(err, path + ": " + std::to_string(l->size) + " bytes, not 736 (teamcfg check " + path + " says more)");
    return std::nullopt;
  }
  return read_as_editor(l->bytes);
}

// ---------------------------------------------------------------- output

// The fields of one team that differ, as "speed 4 → 5, ..."; "" when none.
std::string team_changes(const Team& a, const Team& b) {
  std::vector<std::string> parts;
  if (name_text(a) != name_text(b))
    parts.push_back("name \"" + printable(name_text(a)) + "\" \u2192 \"" + printable(name_text(b)) + "\"");
  if (name_tail(a) != name_tail(b))
    parts.push_back("name_tail \"" + to_hex(name_tail(a)) + "\" \u2192 \"" + to_hex(name_tail(b)) + "\"");
  for (int k = 0; k < common::kSkillCount; ++k) {
    if (a.skills[k] == b.skills[k]) continue;
    parts.push_back(std::string(kSkillKeys[k]) + " " + std::to_string(rating_value(a.skills[k])) + " \u2192 " +
                    std::to_string(rating_value(b.skills[k])));
  }
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
  return s;
}

int usage_error(std::ostream& err, const std::string& command, const std::string& message) {
  say(err, message);
  err << "(teamcfg " << (command.empty() ? "" : command + " ") << "--help tells more)\n";
  return kExitUsage;
}

// ---------------------------------------------------------------- the commands

int cmd_show(const Words& w, std::ostream& out, std::ostream& err) {
  if (w.positional.size() > 1) return usage_error(err, "show", "show takes one FILE");
  const std::string path = w.positional.empty() ? kDefaultFile : w.positional[0];
  const std::optional<Table> table = load_whole(path, err);
  if (!table) return kExitProblems;
  out << (w.options.count("--json") ? export_json(*table) : show_table(*table));
  if (!check_file(to_bytes(*table)).empty()) {
    say(err, path + " has problems (teamcfg check " + path + " lists them)");
    return kExitProblems;
  }
  return kExitOk;
}

int cmd_check(const Words& w, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files = w.positional;
  if (files.empty()) files.push_back(kDefaultFile);
  int status = kExitOk;
  for (const std::string& path : files) {
    const std::optional<Loaded> l = load(path, err);
    if (!l) {
      status = kExitProblems;
      continue;
    }
    const Table table = read_as_editor(l->bytes);
    const std::vector<Finding> found = check_file(l->bytes, l->size);
    for (const Finding& f : found) out << common::one_line(path) << ": " << describe(f, table) << "\n";
    if (found.empty()) out << common::one_line(path) << ": ok\n";
    else status = kExitProblems;
  }
  return status;
}

int cmd_export(const Words& w, std::ostream& out, std::ostream& err) {
  if (w.positional.size() > 1) return usage_error(err, "export", "export takes one FILE");
  const auto format = w.options.find("--format");
  const std::string fmt = format == w.options.end() ? "csv" : format->second;
  if (fmt != "csv" && fmt != "json") return usage_error(err, "export", "--format is csv or json, not " + fmt);
  if (fmt == "json" && w.options.count("--german"))
    return usage_error(err, "export", "--german names the CSV columns; JSON keeps its keys");
  const std::string path = w.positional.empty() ? kDefaultFile : w.positional[0];
  const std::optional<Table> table = load_whole(path, err);
  if (!table) return kExitProblems;
  out << (fmt == "json" ? export_json(*table) : export_csv(*table, w.options.count("--german") != 0));
  if (!check_file(to_bytes(*table)).empty()) {
    say(err, path + " has problems that import will refuse (teamcfg check " + path + " lists them)");
    return kExitProblems;
  }
  return kExitOk;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int cmd_import(const Words& w, std::istream& in, std::ostream& err) {
  if (w.positional.size() != 1) return usage_error(err, "import", "import takes one input, IN.csv or IN.json");
  const auto o = w.options.find("--output");
  if (o == w.options.end()) return usage_error(err, "import", "import needs -o OUT");
  const std::string& from = w.positional[0];
  std::string fmt;
  if (const auto f = w.options.find("--format"); f != w.options.end()) {
    fmt = f->second;
    if (fmt != "csv" && fmt != "json") return usage_error(err, "import", "--format is csv or json, not " + fmt);
  }

  std::string text;
  if (from == "-") {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    std::uintmax_t size = 0;
    std::string error;
    const std::optional<Bytes> b = read_regular(from, kMaxImportSize + 1, size, error);
    if (!b) {
      say(err, error);
      return kExitProblems;
    }
    text.assign(b->begin(), b->end());
  }
  if (text.size() > kMaxImportSize) {
    say(err, from + ": more than 1 MiB, not a table of teams; nothing written");
    return kExitProblems;
  }
  if (fmt.empty()) {
    const std::string ext = lower(std::filesystem::path(from).extension().string());
    if (ext == ".csv" || ext == ".json") {
      fmt = ext.substr(1);
    } else {
      const auto first = text.find_first_not_of(" \t\r\n");
      fmt = first != std::string::npos && (text[first] == '[' || text[first] == '{') ? "json" : "csv";
    }
  }
  const ImportResult r = fmt == "json" ? import_json(text) : import_csv(text);
  if (!r.table) {
    say(err, (from == "-" ? "standard input" : from) + ":" + std::to_string(r.line) + ": " + r.error +
                 "; nothing written");
    return kExitProblems;
  }
  const std::string failed = write_atomically(o->second, to_bytes(*r.table), true);
  if (!failed.empty()) {
    say(err, failed);
    return kExitProblems;
  }
  return kExitOk;
}

int cmd_diff(const Words& w, std::ostream& out, std::ostream& err) {
  if (w.positional.size() != 2) return usage_error(err, "diff", "diff compares two files, A and B");
  const std::optional<Table> a = load_whole(w.positional[0], err);
  const std::optional<Table> b = a ? load_whole(w.positional[1], err) : std::nullopt;
  if (!a || !b) return kExitProblems;
  bool differ = false;
  for (int i = 0; i < common::kTeamCount; ++i) {
    const std::string changes = team_changes((*a)[i], (*b)[i]);
    if (changes.empty()) continue;
    differ = true;
    out << team_label(*a, i) << ": " << changes << "\n";
  }
  return differ ? kExitProblems : kExitOk;
}

int cmd_init(const Words& w, std::ostream& err) {
  if (!w.positional.empty()) return usage_error(err, "init", "init takes no FILE; -o OUT names the file to write");
  const auto o = w.options.find("--output");
  const std::string path = o == w.options.end() ? kDefaultFile : o->second;
  const std::string failed = write_atomically(path, to_bytes(built_in_table()), w.options.count("--force") != 0);
  if (!failed.empty()) {
    say(err, failed);
    return kExitProblems;
  }
  return kExitOk;
}

// "name, speed, ..., heading or the German Name, Schnelligkeit, ..."
std::string field_names() {
  std::string english = "name", german = "Name";
  for (int k = 0; k < common::kSkillCount; ++k) {
    english += ", " + std::string(kSkillKeys[k]);
    german += ", " + skill_label(k);
  }
  return english + " or the German " + german;
}

// ASCII letters compared without case; the rest as they are.
bool same_word(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

int cmd_set(const Words& w, std::ostream& out, std::ostream& err) {
  if (w.positional.size() != 3 && w.positional.size() != 4)
    return usage_error(err, "set", "set takes [FILE] TEAM FIELD VALUE");
  const bool file_given = w.positional.size() == 4;
  const std::string path = file_given ? w.positional[0] : kDefaultFile;
  const std::string& team_arg = w.positional[file_given ? 1 : 0];
  const std::string& field_arg = w.positional[file_given ? 2 : 1];
  const std::string& value = w.positional[file_given ? 3 : 2];

  // The field first: it does not depend on the file.
  int skill = -2;  // -1 the name
  if (same_word(field_arg, "name")) skill = -1;
  for (int k = 0; k < common::kSkillCount; ++k)
    if (same_word(field_arg, std::string(kSkillKeys[k])) || same_word(field_arg, skill_label(k))) skill = k;
  if (skill == -2)
    return usage_error(err, "set", "FIELD \"" + field_arg + "\" is none of " + field_names());

  std::string name_cp437;
  int rating = 0;
  if (skill == -1) {
    std::string error;
    const std::optional<std::string> n = utf8_to_name(value, error);
    if (!n) return usage_error(err, "set", "the name: " + error);
    std::string unshown;
    for (char ch : *n) {
      if (!common::name_char_allowed(static_cast<std::uint8_t>(ch)))
        unshown += (unshown.empty() ? "" : ", ") + describe_byte(static_cast<std::uint8_t>(ch));
    }
    if (!unshown.empty()) return usage_error(err, "set", "the editor's name font cannot show " + unshown);
    if (n->size() > static_cast<std::size_t>(common::kNameEditorMaxLength))
      return usage_error(err, "set",
                         "the name has " + std::to_string(n->size()) + " characters; the editor's name field takes " +
                             std::to_string(common::kNameEditorMaxLength));
    name_cp437 = *n;
  } else {
    if (value.size() != 1 || value[0] < common::kLowestRating || value[0] > common::kHighestRating)
      return usage_error(err, "set", "a rating is 1 to 6, not \"" + value + "\"");
    rating = value[0] - '0';
  }

  const std::optional<Table> loaded = load_whole(path, err);
  if (!loaded) return kExitProblems;
  Table table = *loaded;
  if (!check_file(to_bytes(table)).empty()) {
    say(err, path + " has problems, and set changes only a sound file (teamcfg check " + path + " lists them)");
    return kExitProblems;
  }
  int index = -1;
  if (team_arg.find_first_not_of("0123456789") == std::string::npos && !team_arg.empty() && team_arg.size() <= 2) {
    index = std::stoi(team_arg) - 1;
    if (index < 0 || index >= common::kTeamCount) return usage_error(err, "set", "TEAM is 1 to 16 or a team's name");
  } else {
    for (int i = 0; i < common::kTeamCount && index < 0; ++i)
      if (same_word(printable(name_text(table[i])), team_arg)) index = i;
    if (index < 0) return usage_error(err, "set", "no team is called \"" + team_arg + "\" in " + path);
  }

  Team& team = table[index];
  const Team before = team;
  if (skill == -1) {
    set_name(team, name_cp437);
  } else if (!set_rating_balanced(team, skill, rating)) {
    say(err, path + ": " + team_label(table, index) + ": " + std::string(kSkillKeys[skill]) + " cannot become " +
                 std::to_string(rating) + " without changing the team's total; nothing written");
    return kExitProblems;
  }
  if (team == before) {
    out << common::one_line(path) << ": " << team_label(table, index) << ": nothing to change\n";
    return kExitOk;
  }
  const std::string failed = write_atomically(path, to_bytes(table), true);
  if (!failed.empty()) {
    say(err, failed);
    return kExitProblems;
  }
  out << common::one_line(path) << ": " << team_label(*loaded, index) << ": " << team_changes(before, team) << "\n";
  return kExitOk;
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  const std::string& command = args[0];
  if (command == "--version") {
    out << "teamcfg " << kVersion << "\n";
    return kExitOk;
  }
  if (command == "--help" || command == "-h" || command == "help") {
    if (args.size() > 1 && help_of(args[1])) out << help_of(args[1]);
    else out << kUsage;
    return kExitOk;
  }
  const char* help = help_of(command);
  if (!help) return usage_error(err, "", "unknown command \"" + command + "\"");

  std::vector<OptionSpec> specs;
  if (command == "show") specs = {{"--json", false}};
  if (command == "export") specs = {{"--format", true}, {"--german", false}};
  if (command == "import") specs = {{"--format", true}, {"--output", true, "-o"}};
  if (command == "init") specs = {{"--output", true, "-o"}, {"--force", false}};
  std::string error;
  const std::optional<Words> w = split({args.begin() + 1, args.end()}, specs, error);
  if (!w) return usage_error(err, command, error);
  if (w->help) {
    out << help;
    return kExitOk;
  }
  if (command == "show") return cmd_show(*w, out, err);
  if (command == "check") return cmd_check(*w, out, err);
  if (command == "export") return cmd_export(*w, out, err);
  if (command == "import") return cmd_import(*w, in, err);
  if (command == "diff") return cmd_diff(*w, out, err);
  if (command == "init") return cmd_init(*w, err);
  return cmd_set(*w, out, err);
}

}  // namespace teamcfg
