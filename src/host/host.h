// The host: the command line of `teamedit`, the loader that builds the PSP
// and the load image and starts the program, and the exit status.
//
//   teamedit [host options] [--] [args...]
//   args form the DOS command tail: a blank, then the args joined by blanks.
//   exit status: 0 normal end, 1 fatal error, 2 bad host command line (or
//   nothing to run on: no display and no keys).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_script.h"
#include "machine/machine.h"

namespace host {

struct Options {
  std::string video;                  // "headless" or "sdl"; empty: the default
  std::vector<KeySource> keys;        // --keys / --keys-file in their order, checked, not yet read for the run
  int key_shots = 0;                  // the {Shot:} items among them
  std::optional<std::string> screenshot;  // --screenshot=FILE.png, written at the end
  unsigned memory_kb = 640;           // --memory=KB: top of conventional memory
  bool mouse = true;                  // --mouse=none: no mouse driver
  std::optional<std::string> folder;  // --folder=DIR: drive C: is DIR, not the current folder
  bool desktop = false;               // --desktop: drive C: is the user's own folder
  std::vector<std::string> args;      // the DOS command tail's words
  bool help = false;                  // --help: print the usage text, run nothing
  bool version = false;               // --version: print the version, run nothing
};

// Parses argv; on a usage error returns nullopt and sets `error` to one line.
std::optional<Options> parse_command_line(int argc, const char* const* argv, std::string& error);
// The usage text of a command (the program's file name without ".EXE", in
// lower case), headed by `shown` (the name it was invoked by) when given.
std::string usage(std::string_view command = "teamedit", std::string_view shown = {});
// The command main_entry runs, as invoked ("teamedit", "tour", "teamedit-tour"), for messages.
const std::string& command_name();
void set_command_name(std::string name);
// " a b" for args {a, b}; empty for none.
std::string command_tail(const std::vector<std::string>& args);

struct RunConfig {
  std::filesystem::path root = std::filesystem::current_path();  // the DOS start folder
  unsigned memory_kb = 640;
  bool mouse = true;                // a mouse driver behind interrupt 33h
  std::string tail;                 // the command tail in code page 437, at most 126 characters
  std::ostream* echo = &std::cout;  // the console's echo (see machine::Config)
  std::vector<machine::OverlayFile> overlays = {};  // read-only files the host adds to its root
};

// Cold-starts the machine, loads the program behind a PSP holding the tail,
// runs it until it terminates, and returns the errorlevel it ended with.
// When the backend reports that no key can ever come, the program's own way
// out runs.  The backend must be installed first (machine::set_backend).
int run_program(const machine::Program& program, const RunConfig& config);

// The whole of teamedit's main(): options, backend, run, screenshot, status.
int main_entry(int argc, const char* const* argv, const machine::Program& program);

}  // namespace host
