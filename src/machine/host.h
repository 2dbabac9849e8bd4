// The host: the command line of `teamedit`, the loader that builds the PSP
// and the load image and starts the program, and the exit status.
//
//   teamedit [host options] [--] [args...]
//   args form the DOS command tail: a blank, then the args joined by blanks.
//   exit status: 0 normal end, 1 fatal error, 2 bad host command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace machine::host {

struct Options {
  std::string video;                  // "headless" or "sdl"; empty: the default
  std::optional<std::string> keys;    // --keys / --keys-file, in the key notation
  std::optional<std::string> screenshot;  // --screenshot=FILE.png, written at the end
  unsigned memory_kb = 640;           // --memory=KB: top of conventional memory
  std::vector<std::string> args;      // the DOS command tail's words
  bool help = false;                  // --help: print the usage text, run nothing
};

// Parses argv; on a usage error returns nullopt and sets `error` to one line.
std::optional<Options> parse_command_line(int argc, const char* const* argv, std::string& error);
std::string usage();
// " a b" for args {a, b}; empty for none.
std::string command_tail(const std::vector<std::string>& args);

// What the loader needs to know of the program it loads.
struct Program {
  std::uint16_t psp_segment;      // where the program expects its PSP (its image is linked there)
  std::uint16_t stack_bytes;      // the stack at the start of the load image
  std::uint8_t stack_fill;        // its content in the image
  std::uint32_t data_bytes;       // the data segment behind it
  void (*load_image)();           // writes the data segment's initial content
  [[noreturn]] void (*start)();   // the entry point; ends through DOS function 4Ch
  [[noreturn]] void (*shutdown)();  // the program's normal way out, for when no key can come
};

struct RunConfig {
  std::filesystem::path root = std::filesystem::current_path();  // the DOS start folder
  unsigned memory_kb = 640;
  std::string tail;               // the command tail (UTF-8), at most 126 characters in code page 437
  std::ostream* echo = &std::cout;  // the console's echo (see dos::Config)
};

// Cold-starts the machine, loads the program behind a PSP holding the tail,
// runs it until it terminates, and returns the errorlevel it ended with.
// The backend must be installed first (machine::set_backend).
int run_program(const Program& program, const RunConfig& config);

// The keyboard calls this when the backend reports that no key can ever
// come: the program's shutdown runs (once); keyboard waits during it are
// answered at once with Esc.
void input_closed();
bool input_is_closed();

// The whole of teamedit's main(): options, backend, run, screenshot, status.
int main_entry(int argc, const char* const* argv, const Program& program);

}  // namespace machine::host
