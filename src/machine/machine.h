// The PC as the host sees it: the cold start, the programs it can load, what
// the host feeds in (keys, the mouse) and reads out (the screen, the
// console's state), the way a program's end reaches the host, and fault
// injection for tests.  Programs never include this header: they reach the
// PC through dos.h, bios.h, vga.h, mouse.h and memory.h alone.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/backend.h"
#include "machine/dos.h"
#include "machine/vga.h"

namespace machine {

// A file the host lays into the root of drive C: for the program to read:
// it is there under `name` (an 8.3 name) while the start folder holds no
// entry of that name, which comes first.  It is read-only to the program:
// it is opened for reading only, and is neither written, created over,
// deleted, renamed nor given other attributes.
struct OverlayFile {
  std::string name;
  std::filesystem::path host;  // the host file, opened for each DOS open
};

struct Config {
  std::filesystem::path root;            // the start folder: every DOS path stays inside it
  std::uint16_t memory_top = 640 * 64;   // first segment beyond conventional memory
  std::ostream* echo = &std::cout;       // where console output is echoed, as UTF-8
  bool mouse = true;                     // a mouse driver behind interrupt 33h
  std::vector<OverlayFile> overlays = {};  // read-only files the host adds to the root
};

// Cold start: memory cleared, DOS (an empty memory chain up to memory_top, no
// files open), the BIOS (mode 3, empty keyboard, ROM font), the VGA and the
// mouse driver (reset as its function 0 leaves it, buttons up) reset.
// The backend, when one is needed, is installed first.
void cold_start(const Config& config);

// A program the machine has built in, described as its EXE header would:
// the load image is the stack (stack_bytes of stack_fill) and then its data
// and code (data_bytes, laid down by load_image at the segment given).
struct Program {
  std::string_view name;         // its file name, as EXEC finds it ("TEAMEDIT.EXE")
  std::uint16_t stack_bytes;
  std::uint8_t stack_fill;
  std::uint32_t data_bytes;
  void (*load_image)(std::uint16_t data_segment);
  void (*start)();               // the entry point; ends through DOS function 4Ch
  void (*shutdown)();            // the program's normal way out, for when no key can come
};

namespace dos {

using machine::Config;

// Thrown by function 4Ch; whoever started the program catches it.  Program code never catches.
struct Terminated {
  std::uint8_t code;
};

// The cold start of DOS alone (cold_start does it with the rest).
void reset(const Config& config);
// The segment of the first memory control block of the chain.
std::uint16_t first_mcb();

// What a PSP's command tail holds at most: a length byte, 126 characters and a CR.
inline constexpr std::size_t kMaxTail = 126;
// Loads a program as DOS loads an EXE: all of the largest free memory block
// becomes the program's, owned by its own PSP at its start; the PSP (INT 20h,
// the end of its memory, the parent's PSP, the command tail `tail` in code
// page 437 at 80h ended by a CR) and the load image follow.  The program is
// not started.  Fails with kInsufficientMemory when the image does not fit
// (nothing is taken then).
Status load(const Program& program, std::string_view tail, std::uint16_t& psp);

// Runs a loaded program to its end and returns its exit code.  When no key
// can ever come (bios::NoMoreInput), the program leaves by its own way out,
// which waits for no key; a parent whose child ended so leaves by its own
// way out in turn, at its next look at the keyboard.  The host's loader and
// 4Bh both run programs through this.
std::uint8_t run_to_end(const Program& program);

// The programs EXEC finds by name; the host installs them once, before any cold start.
void install_programs(std::vector<const Program*> programs);

// True unless the console has echoed text since the cold start that did not
// end its line; the host then ends the line, as COMMAND.COM does before its prompt.
bool echo_at_line_start();

// Fault injection for tests: make the n-th following call (1 = the next) of
// DOS function `function` fail with `error`.  For 40h an error of 0 is a
// full disk: the call succeeds but writes only half the bytes (rounded down).
// Injections outlast reset(), so that a whole run can be made to fail.
void inject_failure(std::uint8_t function, int nth, std::uint16_t error);
void clear_injected_failures();

}  // namespace dos

namespace bios {

// Thrown out of a keyboard read or test when the backend reports that no
// key can ever come (the typed keys are used up, the window is closed) or
// the host has asked for a stop: once to the running program, and once more
// to its parent when a child ended so.  dos::run_to_end catches it.
struct NoMoreInput {};

// The cold start of the BIOS alone.
void reset();
// Puts a key into the buffer; false (the key is dropped) when it is full.
bool push_key(std::uint8_t scan, std::uint8_t character);
int keys_buffered();
// True once the backend has reported that no key can ever come.
bool input_closed();
// From the next look at the keyboard on, no key can come, as if the window
// had been closed: the keys buffered are dropped.  Safe in a signal handler.
void stop_input();
// How often 16h/00h found the buffer empty and had to wait for a key.
std::uint64_t key_waits();

}  // namespace bios

namespace vga {

void reset();
// The DAC's 256 entries of 6-bit red, green, blue.
const std::array<std::uint8_t, kDacBytes>& dac();
// The 64000 visible bytes of mode 13h display memory.
const std::uint8_t* display();
// Number of retraces begun since the cold start.
std::uint64_t retraces();

}  // namespace vga

namespace mouse {

// The host's mouse as the driver sees it.  The host gives absolute
// positions: the pixel of the 320 x 200 picture under its pointer (in text
// mode the same picture, a cell being 4 x 8 of them).  The driver takes
// column 2x and row y, kept inside its ranges; a change of position or of a
// button is an event, which reaches the program's handler (when its mask
// asks for it) at the program's next service call.  Without a driver all
// of this does nothing.
enum class Button { kLeft, kRight, kMiddle };
void pointer_at(int x, int y);           // clamped to the picture
void set_button(Button button, bool down);
bool installed();
// Whether events wait for the next safe point to reach the handler (never
// while a handler runs, which is where they wait).
bool events_waiting();

}  // namespace mouse

}  // namespace machine
