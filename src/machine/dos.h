// Interrupt 21h: the DOS services the program calls, one function each,
// shaped like the service it stands for.  A Status is DOS's carry flag and
// error code; values DOS returns in registers come back through out-parameters.
#pragma once

#include <cstdint>

#include "machine/memory.h"

namespace machine::dos {

using memory::farptr;

enum Error : std::uint16_t {
  kOk = 0,
  kInvalidFunction = 0x01,
  kFileNotFound = 0x02,
  kPathNotFound = 0x03,
  kTooManyOpenFiles = 0x04,
  kAccessDenied = 0x05,
  kInvalidHandle = 0x06,
  kMcbDestroyed = 0x07,
  kInsufficientMemory = 0x08,
  kInvalidBlock = 0x09,
  kInvalidAccessCode = 0x0C,
  kNotSameDevice = 0x11,
};

struct Status {
  std::uint16_t error = kOk;
  constexpr explicit operator bool() const { return error == kOk; }
};

// --- memory (48h, 49h, 4Ah, 62h) over the chain of memory control blocks ---
// 48h: on success `segment` is the new block; on failure `largest` is the
// largest free block in paragraphs.
Status allocate(std::uint16_t paragraphs, std::uint16_t& segment, std::uint16_t& largest);
// 49h
Status free(std::uint16_t segment);
// 4Ah: on failure `largest` is the most the block can grow to.
Status resize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t& largest);
// 62h
std::uint16_t current_psp();

// --- Ctrl-Break setting (33h/00h, 33h/01h) ---
void set_break_check(bool on);
bool break_check();

// --- files (3Ch..43h, 56h, 68h) ---
// Names are zero-terminated DOS paths in the address space, relative to the
// start folder, which they never leave.  Handles 0..4 are the standard devices.
Status create(farptr name, std::uint16_t attributes, std::uint16_t& handle);  // 3Ch
Status open(farptr name, std::uint8_t mode, std::uint16_t& handle);           // 3Dh
Status close(std::uint16_t handle);                                           // 3Eh
Status read(std::uint16_t handle, farptr buffer, std::uint16_t count, std::uint16_t& done);   // 3Fh
Status write(std::uint16_t handle, farptr buffer, std::uint16_t count, std::uint16_t& done);  // 40h
Status remove(farptr name);                                                   // 41h
Status seek(std::uint16_t handle, std::int32_t offset, std::uint8_t origin, std::uint32_t& position);  // 42h
Status get_attributes(farptr name, std::uint16_t& attributes);                // 43h/00h
Status set_attributes(farptr name, std::uint16_t attributes);                 // 43h/01h
// 56h.  Unlike DOS, an existing target that is not read-only is replaced in
// one step, so that a file can be swapped for a new one without a moment in
// which neither exists.
Status rename(farptr from, farptr to);
Status commit(std::uint16_t handle);                                          // 68h

inline constexpr std::uint16_t kReadOnly = 0x01;

// --- interrupt vectors (25h, 35h) ---
void set_vector(std::uint8_t number, farptr handler);  // 25h
farptr get_vector(std::uint8_t number);                // 35h

// --- child programs (4Bh/00h, 4Dh) ---
// 4Bh/00h: loads the program `name` names (a zero-terminated path) behind a
// PSP of its own in the largest free block and runs it; returns when it has
// ended, its memory given back.  The parameter block at `parameters` holds
// the environment's segment (0: the parent's), a far pointer to the command
// tail (a count byte and the characters) and two far pointers to file
// control blocks (unused).  Only the programs built into the machine run,
// found by the last part of the name, whatever its case; any other name
// fails with kFileNotFound and runs nothing.
Status exec(farptr name, farptr parameters);
// 4Dh: how the last child ended: 00h in the high byte (a normal end), its
// exit code in the low byte.
std::uint16_t child_exit_code();

// --- console and program end (07h, 09h, 0Bh, 4Ch) ---
void write_string(farptr text);  // 09h: up to the "$"
std::uint8_t read_char();        // 07h: waits; an extended key gives 0, then its scan code
std::uint8_t input_status();     // 0Bh: FFh when a character waits, 00h when not
[[noreturn]] void terminate(std::uint8_t code);  // 4Ch

}  // namespace machine::dos
