// Interrupt 21h: the DOS services the program calls, one function each,
// shaped like the service it stands for.  A Status is DOS's carry flag and
// error code; values DOS returns in registers come back through out-parameters.
#pragma once

#include <cstddef>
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
  kInvalidDrive = 0x0F,
  kNotSameDevice = 0x11,
  kNoMoreFiles = 0x12,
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
// Names are zero-terminated DOS paths in the address space ("\" or "/"
// between components, an optional "C:" in front), relative to the current
// directory unless they begin with a backslash.  Drive C: is the start
// folder, and no name leaves it.  Only regular host files are files; a
// device name (CON, NUL, ...) is none.  Handles 0..4 are the standard devices.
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
// 5Ah: creates a new file of a name no entry has, in the folder `path` names
// (a zero-terminated path that is empty or ends in a backslash), and appends
// the name it made (eight characters and a zero) to `path`, whose buffer has
// room for 13 bytes more.  The file is created exclusively: no existing
// entry, link or file is ever opened or followed.  Its name is "~T" and six
// hex digits; it is its owner's alone (0600, whatever the umask) until 56h
// gives it its target's mode, or the mode of a created file when the target
// is new.  The cold start removes such files that a run cut off left in the
// start folder.
Status create_temporary(farptr path, std::uint16_t attributes, std::uint16_t& handle);

// File attributes.
inline constexpr std::uint16_t kReadOnly = 0x01;
inline constexpr std::uint16_t kHidden = 0x02;
inline constexpr std::uint16_t kSystem = 0x04;
inline constexpr std::uint16_t kVolumeLabel = 0x08;
inline constexpr std::uint16_t kDirectory = 0x10;

// --- drives, directories, directory searches (0Eh, 19h, 1Ah, 36h, 39h, 3Bh, 47h, 4Eh, 4Fh) ---
// The one drive is C:, the start folder.  Drive numbers count from 0 = A:
// for 0Eh and 19h, and from 1 = A: (0 the current drive) for 36h and 47h.
std::uint8_t select_disk(std::uint8_t drive);  // 0Eh: the number of logical drives
std::uint8_t current_disk();                   // 19h
void set_dta(farptr dta);                      // 1Ah: the disk transfer area
struct DiskSpace {
  std::uint16_t sectors_per_cluster = 0;
  std::uint16_t free_clusters = 0;
  std::uint16_t bytes_per_sector = 0;
  std::uint16_t total_clusters = 0;
};
// 36h: the free space of the host file system under the start folder, capped
// as DOS reports a large disk (at most 64 sectors of 512 bytes a cluster and
// 65535 clusters).  kInvalidDrive stands for DOS's AX = FFFFh.
Status disk_free(std::uint8_t drive, DiskSpace& space);
Status make_directory(farptr path);    // 39h: the last component an 8.3 name
Status change_directory(farptr path);  // 3Bh
// 47h: the current directory of the drive, in upper case, without the drive
// and the leading backslash, zero-terminated, into the 64 bytes at `buffer`.
Status current_directory(std::uint8_t drive, farptr buffer);
// 4Eh, 4Fh: a directory search into the find record at the disk transfer
// area, laid out as DOS lays it out (43 bytes).
#pragma pack(push, 1)
struct FindRecord {
  std::uint8_t search[21];  // 00h: the state of the search, which 4Fh continues from
  std::uint8_t attr;        // 15h: attributes of the entry found
  std::uint16_t time;       // 16h: its time of last change (hours << 11 | minutes << 5 | seconds / 2)
  std::uint16_t date;       // 18h: its date ((year - 1980) << 9 | month << 5 | day)
  std::int32_t size;        // 1Ah: its size
  char name[13];            // 1Eh: its name, 8.3 with the dot, zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(FindRecord) == 43 && offsetof(FindRecord, attr) == 0x15 && offsetof(FindRecord, time) == 0x16 &&
              offsetof(FindRecord, date) == 0x18 && offsetof(FindRecord, size) == 0x1A &&
              offsetof(FindRecord, name) == 0x1E);
// The pattern's last component may hold the wildcards "*" and "?"; names
// are matched as DOS matches them (case-insensitively, as eight and three
// characters).  Host names that are no 8.3 names are not listed.  Hidden
// entries (host names beginning with a dot) are found only with kHidden in
// `attributes`, directories only with kDirectory.  kNoMoreFiles when no
// (further) entry matches.
Status find_first(farptr pattern, std::uint16_t attributes);
Status find_next();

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
