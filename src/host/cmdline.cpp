// teamedit's host command line and main().
//
//   teamedit [host options] [--] [args...]
//
// Host options begin with "--" and never reach the program; everything else,
// and everything after a lone "--", forms the DOS command tail in code page 437.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/cp437.h"
#include "host/headless/backend_headless.h"
#include "host/end_hint.h"
#include "host/env.h"
#include "host/host.h"
#include "host/keys.h"
#include "host/one_line.h"
#include "host/start_folder.h"
#include "machine/machine.h"
#ifdef TEAMEDIT_HAVE_SDL
#include "host/sdl/backend_sdl.h"
#endif

namespace host {

namespace {

using machine::dos::kMaxTail;
constexpr const char* kVersion = TEAMEDIT_VERSION;
constexpr unsigned kMaxMemoryKb = 640;


// What the program is, for the usage text.
std::string about(std::string_view command) {
  if (command == "tour") {
    return "Runs the tour of the toolkit; from its menu it runs the team editor as a\n"
           "child program.  The args form its DOS command tail.  A lone -- ends the\n"
           "host options.\n";
  }
  return "Runs the team editor.  The args form its DOS command tail: a blank, then the\n"
         "args joined by blanks (a tail of 3 or more characters keeps the built-in teams\n"
         "and does not read Team.cfg).  A lone -- ends the host options.\n";
}

// "TEAMEDIT.EXE" -> "teamedit"; a program without a name is the editor.
std::string command_of(std::string_view file) {
  std::string c(file.substr(0, file.find('.')));
  for (char& ch : c) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return c.empty() ? "teamedit" : c;
}

// A window carries the name of the program in it, however it was invoked:
// "Teamedit", "Tour".
std::string window_title(std::string_view command) {
  std::string t(command);
  if (!t.empty() && t[0] >= 'a' && t[0] <= 'z') t[0] = static_cast<char>(t[0] - 'a' + 'A');
  return t;
}

// An argument's text in code page 437, or nullopt and `error`.
std::optional<std::string> to_cp437(const std::string& arg, std::string& error) {
  const std::optional<std::string> word = cp437::from_utf8(arg);
  if (!word) {
    error = "the argument \"" + arg + "\" holds a character that is not in code page 437";
    return std::nullopt;
  }
  for (char c : *word) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      error = "the argument \"" + arg + "\" holds a control character";
      return std::nullopt;
    }
  }
  return word;
}

bool parse_memory(const std::string& value, unsigned& kb) {
  if (value.empty() || value.size() > 4) return false;
  unsigned n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n == 0 || n > kMaxMemoryKb) return false;
  kb = n;
  return true;
}

std::string default_video() {
#ifdef TEAMEDIT_HAVE_SDL
  if (display_available()) return "sdl";
#endif
  return "headless";
}

}  // namespace

static std::optional<Options> parse_arguments(int argc, const char* const* argv, std::string& error) {
  Options o;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_end || arg.rfind("--", 0) != 0) {
      const std::optional<std::string> word = to_cp437(arg, error);
      if (!word) return std::nullopt;
      o.args.push_back(*word);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const bool has_value = eq != std::string::npos;
    const std::string value = has_value ? arg.substr(eq + 1) : std::string();
    const bool takes_value = name == "--video" || name == "--keys" || name == "--keys-file" ||
                             name == "--screenshot" || name == "--memory" || name == "--mouse" ||
                             name == "--folder";
    if (name == "--help" || name == "--version" || name == "--desktop") {
      if (has_value) {
        error = name + " takes no value";
        return std::nullopt;
      }
      (name == "--help" ? o.help : name == "--version" ? o.version : o.desktop) = true;
      continue;
    }
    if (!takes_value) {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (!has_value) {
      error = name + " needs a value: " + name + "=...";
      return std::nullopt;
    }
    if (name == "--video") {
      if (value != "headless" && value != "sdl") {
        error = "--video must be headless or sdl, not \"" + value + "\"";
        return std::nullopt;
      }
      o.video = value;
    } else if (name == "--keys" || name == "--keys-file") {
      // Read through once here, so that a bad key is a usage error before
      // anything runs; the run reads it again as it types the keys.
      KeySource source{name == "--keys-file", value};
      std::string why;
      if (!check_key_source(source, why, o.key_shots)) {
        error = name + ": " + why;
        return std::nullopt;
      }
      o.keys.push_back(std::move(source));
    } else if (name == "--screenshot") {
      if (value.empty()) {
        error = "--screenshot needs a file name: --screenshot=FILE.png";
        return std::nullopt;
      }
      o.screenshot = value;
    } else if (name == "--folder") {
      if (value.empty()) {
        error = "--folder needs a folder: --folder=DIR";
        return std::nullopt;
      }
      o.folder = value;
    } else if (name == "--mouse") {
      if (value != "none" && value != "driver") {
        error = "--mouse must be none or driver, not \"" + value + "\"";
        return std::nullopt;
      }
      o.mouse = value == "driver";
    } else if (!parse_memory(value, o.memory_kb)) {
      error = "--memory must be a number of KB from 1 to 640, not \"" + value + "\"";
      return std::nullopt;
    }
  }
  if (o.folder && o.desktop) {
    error = "--folder and --desktop each name the folder to work on: give one of them";
    return std::nullopt;
  }
  // The args are in code page 437 already: one byte a character, as the PSP holds them.
  const std::size_t tail = command_tail(o.args).size();
  if (tail > kMaxTail) {
    error = "the arguments make a command tail of " + std::to_string(tail) + " characters; DOS takes at most " +
            std::to_string(kMaxTail);
    return std::nullopt;
  }
  return o;
}

// The messages quote the arguments, which may hold any byte.
std::optional<Options> parse_command_line(int argc, const char* const* argv, std::string& error) {
  std::optional<Options> o = parse_arguments(argc, argv, error);
  if (!o) error = one_line(error);
  return o;
}

std::string usage(std::string_view command, std::string_view shown) {
  return "usage: " + std::string(shown.empty() ? command : shown) + " [host options] [--] [args...]\n"
         "\n" + about(command) +
         "\n"
         "host options:\n"
         "  --video=headless|sdl   no window, or an SDL window (default: sdl when the build\n"
         "                         has it and a display is available, else headless)\n"
         "  --keys=TEXT            keys to type, one each time the program finds the\n"
         "                         keyboard empty; when they are used up, headless, the\n"
         "                         program ends through its normal way out\n"
         "  --keys-file=FILE       the same, read from FILE (may be given with --keys;\n"
         "                         the keys are typed in the order given); FILE must be\n"
         "                         a regular file (not a FIFO or a device), of any size:\n"
         "                         it is checked whole first, then read as it is typed\n"
         "  --screenshot=FILE.png  at the end, write the last 320 x 200 frame shown as an\n"
         "                         8-bit indexed PNG with the display's palette (FILE a\n"
         "                         new name or a regular file)\n"
         "  --memory=KB            top of conventional memory, 1 to 640 (default 640)\n"
         "  --mouse=none|driver    without a mouse driver (interrupt 33h function 0\n"
         "                         reports none), or with one (the default)\n"
         "  --folder=DIR           work on the folder DIR (drive C:) instead of the\n"
         "                         current one\n"
         "  --desktop              work on the user's own folder, $XDG_DATA_HOME/teamedit\n"
         "                         (~/.local/share/teamedit), made with the built-in\n"
         "                         teams on first use (the desktop entry's way)\n"
         "  --help                 this text\n"
         "  --version              the version of this build\n"
         "\n"
         "key notation: characters as UTF-8, typed in code page 437 (\"\xC3\xA4\" is 84h,\n"
         "  \"\xC3\x9F\" E1h); named keys in braces: {Enter} {Esc} {Tab} {Backspace} {Up} {Down}\n"
         "  {Left} {Right} {Home} {End} {Ins} {Del} {F1} .. {F12}; {{ types a brace;\n"
         "  {Shot:FILE.png} writes a screenshot when the keys before it have been taken\n"
         "  (as --screenshot does);\n"
         "  {Wait:N} and {Wait:Nms} hold the items after them back for N retraces of\n"
         "  the display (70 a second) or N milliseconds of machine time (N from 1 to\n"
         "  1000000), as in {Wait:3}{Shot:on.png};\n"
         "  line breaks type nothing.  Mouse items: {Move:X,Y} moves the mouse to pixel\n"
         "  (X, Y) of the 320 x 200 picture; {LeftDown} {LeftUp} {RightDown} {RightUp}\n"
         "  {MiddleDown} {MiddleUp} press and release its buttons; {Click:X,Y} is a move,\n"
         "  a left press and a release.  Keys and mouse items are taken one at a time, in\n"
         "  order, whenever the program asks the keyboard or the mouse and nothing waits.\n"
         "\n"
         "files: action.mnu in the folder, else the installed one (../share/teamedit/\n"
         "  beside the program's bin/) as a read-only file; Team.cfg in the folder.\n"
         "\n"
         "exit status: 0 normal end, 1 after a fatal error or when a screenshot could\n"
         "  not be written (the run happened, its picture was not kept), 2 bad host\n"
         "  command line or no display (and, without --video, no keys either).\n";
}

std::string command_tail(const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& a : args) tail += " " + a;
  return tail;
}

int main_entry(int argc, const char* const* argv, const machine::Program& program) {
  // The messages name the command as it was invoked (the tour is installed
  // as teamedit-tour); the usage text is the program's.
  const std::string program_command = command_of(program.name);
  const std::string invoked = argc > 0 && argv[0] ? std::filesystem::path(argv[0]).filename().string() : "";
  set_command_name(invoked.empty() ? program_command : one_line(invoked));
  std::string error;
  const std::optional<Options> options = parse_command_line(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "%s: %s\nusage: %s [host options] [--] [args...]   (%s --help for more)\n", command_name().c_str(),
                 error.c_str(), command_name().c_str(), command_name().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(usage(program_command, command_name()).c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("%s %s\n", command_name().c_str(), kVersion);
    return 0;
  }
  KeyScript keys(options->keys, options->key_shots);
  bool shot_failed = false;

  const std::string video = options->video.empty() ? default_video() : options->video;
  if (options->video.empty() && video == "headless" && options->keys.empty()) {
    // Headless with no keys, the program would start and end unseen.
    std::fprintf(stderr, "%s: no display was found (%s); to run without a window give --video=headless and the "
                         "keys to type (--keys=TEXT or --keys-file=FILE)\n",
                 command_name().c_str(),
                 display_available() ? "this build has no window support" : "neither DISPLAY nor WAYLAND_DISPLAY is set");
    return 2;
  }

  RunConfig config;
  if (options->desktop) {
    const std::optional<std::filesystem::path> folder = user_folder(error);
    if (!folder || !prepare_user_folder(*folder, error)) {
      std::fprintf(stderr, "%s: %s\n", command_name().c_str(), one_line(error).c_str());
      return 1;
    }
    config.root = *folder;
  } else if (options->folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*options->folder, ec)) {
      std::fprintf(stderr, "%s: --folder=%s: %s\n", command_name().c_str(), one_line(*options->folder).c_str(),
                   std::filesystem::exists(*options->folder, ec) ? "not a folder" : "no such folder");
      return 2;
    }
    config.root = *options->folder;
  }
  if (const std::optional<machine::OverlayFile> archive = installed_archive()) config.overlays.push_back(*archive);
  // The editor reads Team.cfg unless its tail keeps the built-in teams; the tour's child reads it.
  if (program_command != "teamedit" || command_tail(options->args).size() < 3) {
    if (const std::optional<std::string> note = team_cfg_size_note(config.root))
      std::fprintf(stderr, "%s: %s\n", command_name().c_str(), one_line(*note).c_str());
  }

  if (video == "sdl") {
#ifdef TEAMEDIT_HAVE_SDL
    std::unique_ptr<machine::Backend> window = open_sdl_backend(error, window_title(program_command));
    if (!window) {
      std::fprintf(stderr, "%s: no display could be opened (%s); use --video=headless to run without a window\n",
                   command_name().c_str(), error.c_str());
      return 2;
    }
    machine::set_backend(add_key_script(std::move(window), std::move(keys), options->screenshot, &shot_failed));
#else
    std::fprintf(stderr, "%s: no display could be opened (this build has no window support); "
                         "use --video=headless to run without a window\n",
                 command_name().c_str());
    return 2;
#endif
  } else {
    machine::set_backend(make_scripted_backend(std::move(keys), options->screenshot, &shot_failed));
  }

  config.memory_kb = options->memory_kb;
  config.mouse = options->mouse;
  config.tail = command_tail(options->args);
  ConsoleTail console(std::cout);
  config.echo = &console;
  const int status = run_program(program, config);
  machine::backend().finish(machine::current_screen());
  machine::set_backend(nullptr);
  if (!machine::dos::echo_at_line_start()) std::fputs("\n", stdout);
  std::fflush(stdout);
  // After the console's last line has ended, so that the hint starts a line of its own.
  if (const std::optional<std::string> hint = end_hint(console.line(), config.root)) {
    std::fprintf(stderr, "%s\n", hint->c_str());
  }
  // The run happened, but what it was to leave could not be kept.
  return status == 0 && shot_failed ? 1 : status;
}

}  // namespace host
