// RTL: the run-time library over DOS: memory blocks and far pointers,
// files, directories and drives, memory/strings/numbers, console and
// keyboard, interrupt vectors, child programs and memory saved to a file.
//
// Every procedure carries out one DOS service (or a few) and reports
// failure by its result alone: 0 for handles, counts and yes/no answers,
// -1 for positions and sizes, null for new blocks.  Nothing here prints on
// a failure or ends the program on its own.
#include "machine/bios.h"
#include "machine/dos.h"
#include "program/common.h"

namespace prog {

namespace dos = machine::dos;

// ---------------------------------------------------------------- data

void RTL_IMAGE() {
  mrand = 0;
}

// ---------------------------------------------------------------- memory blocks

// Takes ceil(n / 16) paragraphs from DOS; the block starts at offset 0.
FARP DOSALLOC(slong n) {
  ulong paras = (n & 15) ? ((ulong)n + 16) >> 4 : (ulong)n >> 4;
  std::uint16_t seg = 0, largest = 0;
  if (!dos::allocate((uint)paras, seg, largest)) return 0;
  return FARPTR(seg, 0);
}

sint DOSFREE(FARP adr) {
  return dos::free(FPSEG(adr)) ? 1 : 0;
}

// cnt / 16 + 1 paragraphs: a size that is a multiple of 16 keeps one spare.
sint DOSRESIZE(FARP adr, sint cnt) {
  std::uint16_t largest = 0;
  return dos::resize(FPSEG(adr), (uint)((uint)cnt / 16 + 1), largest) ? 1 : 0;
}

// Asks for more than DOS can ever give; the refusal names the largest block.
slong DOSMAXAVAIL() {
  std::uint16_t seg = 0, largest = 0;
  if (dos::allocate(0xFFFF, seg, largest)) {
    dos::free(seg);
    return (slong)0xFFFF * 16;
  }
  return (slong)largest * 16;
}

slong PHISICAL(FARP p) {
  return (slong)machine::memory::linear(p);
}

FARP NORMALIZE(FARP p) {
  slong lin = PHISICAL(p);
  return FARPTR((uint)(lin >> 4), (uint)(lin & 15));
}

FARP GETPSP() {
  return FARPTR(dos::current_psp(), 0);
}

// ---------------------------------------------------------------- files

sint OPENFILE(CHARFP filename, sint acces) {
  std::uint16_t h = 0;
  if (!dos::open(filename, (uchar)acces, h)) return 0;
  return (sint)h;
}

sint CREATE(CHARFP name) {
  std::uint16_t h = 0;
  if (!dos::create(name, 0, h)) return 0;
  return (sint)h;
}

sint FGET(sint handle, FARP s, sint n) {
  std::uint16_t done = 0;
  if (!dos::read((uint)handle, s, (uint)n, done)) return 0;
  return (sint)done;
}

sint FPUT(sint handle, FARP s, sint n) {
  std::uint16_t done = 0;
  if (!dos::write((uint)handle, s, (uint)n, done)) return 0;
  return (sint)done;
}

slong FSEEK(sint handle, slong pos, sint from) {
  std::uint32_t where = 0;
  if (!dos::seek((uint)handle, pos, (uchar)from, where)) return -1;
  return (slong)where;
}

sint CLOSEFILE(sint handle) {
  return dos::close((uint)handle) ? 1 : 0;
}

// A new file of a name nobody has, in the folder `path` names (empty or
// ending in "\\"); the name is appended to path, whose buffer holds 13
// bytes more.  The handle, or 0.
sint CREATETEMP(CHARFP path) {
  std::uint16_t h = 0;
  return dos::create_temporary(path, 0, h) ? (sint)h : 0;
}

sint DELETEFILE(CHARFP name) {
  return dos::remove(name) ? 1 : 0;
}

sint CHATTR(CHARFP filename, sint attr) {
  return dos::set_attributes(filename, (uint)attr) ? 1 : 0;
}

sint GETATTR(CHARFP filename) {
  std::uint16_t attr = 0;
  if (!dos::get_attributes(filename, attr)) return -1;
  return (sint)attr;
}

sint RENAMEFILE(CHARFP from, CHARFP to) {
  return dos::rename(from, to) ? 1 : 0;
}

sint FLUSHFILE(sint handle) {
  return dos::commit((uint)handle) ? 1 : 0;
}

// The size from three seeks; the position is left where it was.
slong FILESIZE(sint h) {
  slong here = FSEEK(h, 0, 1);
  if (here == -1) return -1;
  slong size = FSEEK(h, 0, 2);
  FSEEK(h, here, 0);
  return size;
}

// One transfer of the whole file.  A file of 64 KB or more cannot be moved
// by one read, so it is refused rather than loaded in part.
sint LOADFILE(CHARFP filename, FARP where) {
  sint h = OPENFILE(filename, 0);
  if (h == 0) return 0;
  slong size = FILESIZE(h);
  if (size < 0 || size > 0xFFFF) {
    CLOSEFILE(h);
    return 0;
  }
  uint count = (uint)size;
  uint got = (uint)FGET(h, where, (sint)count);
  CLOSEFILE(h);
  return got == count ? 1 : 0;
}

// Copies src to dst through the caller's buffer.  The copy is good when
// the total moved equals the size of both files.  A buffer of no bytes
// would never finish the loop, so it is refused.
sint FILECOPY(CHARFP dst, CHARFP src, FARP buffer, uint bufsize) {
  if (bufsize == 0) return 0;
  sint in = OPENFILE(src, 0);
  if (in == 0) return 0;
  sint out = CREATE(dst);
  if (out == 0) {
    CLOSEFILE(in);
    return 0;
  }
  slong total = 0;
  uint got;
  do {
    got = (uint)FGET(in, buffer, (sint)bufsize);
    FPUT(out, buffer, (sint)got);
    total += got;
  } while (got == bufsize);
  sint ok = FILESIZE(in) == total && FILESIZE(out) == total;
  CLOSEFILE(in);
  CLOSEFILE(out);
  return ok;
}

// ---------------------------------------------------------------- directories, drives, searches

void SETDTA(FARP dta) {
  dos::set_dta(dta);
}

// The record becomes the disk transfer area, so that DOS writes into it;
// it stays so.
CHARFP FINDFIRST(CHARFP ext, sint attr, FARP dta) {
  SETDTA(dta);
  if (!dos::find_first(ext, (uint)attr)) return 0;
  return FPADD(dta, offsetof(FILEREC, name));
}

CHARFP FINDNEXT(FARP dta) {
  SETDTA(dta);
  if (!dos::find_next()) return 0;
  return FPADD(dta, offsetof(FILEREC, name));
}

// Drive 1 is A.  A letter below "A" would make 0, which DOS takes for the
// current drive, so it is refused here; a byte of 128 or more counts as
// below, the letter being a signed char.
slong DISKFREE(char disk) {
  if ((schar)disk < 'A') return -1;
  dos::DiskSpace space;
  if (!dos::disk_free((uchar)(disk - 'A' + 1), space)) return -1;
  return (slong)((ulong)space.sectors_per_cluster * space.free_clusters * space.bytes_per_sector);
}

char SETCURDSK(char d) {
  return (char)dos::select_disk((uchar)(d - 'A'));
}

char GETCURDSK() {
  return (char)('A' + dos::current_disk());
}

sint GETPATH(CHARFP path) {
  machine::memory::write8(path, (uchar)GETCURDSK());
  machine::memory::write8(FPADD(path, 1), ':');
  machine::memory::write8(FPADD(path, 2), '\\');
  return dos::current_directory(0, FPADD(path, 3)) ? 1 : 0;
}

sint CHDIR(CHARFP cale) {
  return dos::change_directory(cale) ? 1 : 0;
}

sint MKDIR(CHARFP cale) {
  return dos::make_directory(cale) ? 1 : 0;
}

// Once the directory is changed it stays changed, whether the file opens or not.
sint FEXIST(CHARFP name, CHARFP cale) {
  if (!CHDIR(cale)) return 0;
  sint h = OPENFILE(name, 0);
  if (h == 0) return 0;
  CLOSEFILE(h);
  return 1;
}

// ---------------------------------------------------------------- memory, strings, numbers

void MEMSET(FARP dest, sint count, char to) {
  machine::memory::fill(dest, (uchar)to, (uint)count);
}

void MEMCPY(FARP dest, FARP src, sint count) {
  machine::memory::copy(dest, src, (uint)count);
}

// 1 when the blocks agree in their first count - 1 bytes.  The count is
// taken down before each byte is tested, so a difference in the last byte
// leaves it at 0 all the same.
sint MEMCMP(FARP dest, FARP src, sint count) {
  uint cnt = (uint)count;
  uchar* d = SEGPTR(FPSEG(dest));
  uchar* s = SEGPTR(FPSEG(src));
  uint od = FPOFF(dest);
  uint os = FPOFF(src);
  while (cnt != 0) {
    cnt--;
    if (d[od] != s[os]) break;
    od = (uint)(od + 1);
    os = (uint)(os + 1);
  }
  return cnt == 0 ? 1 : 0;
}

// The characters before the zero, plus one for the zero.
sint STRLEN(CHARFP s) {
  return (sint)(machine::memory::string_length(s) + 1);
}

CHARFP STRCPY(CHARFP dest, CHARFP src) {
  MEMCPY(dest, src, STRLEN(src));
  return dest;
}

CHARFP STRCAT(CHARFP dest, CHARFP src) {
  MEMCPY(FPADD(dest, STRLEN(dest) - 1), src, STRLEN(src));
  return dest;
}

sint STRPOS(CHARFP text, CHARFP subtext) {
  sint n = STRLEN(text) - 1;
  sint m = STRLEN(subtext) - 1;
  sint i;
  for (i = 0; i <= n - m; i++) {
    if (MEMCMP(FPADD(text, i), subtext, m + 1)) return i;
  }
  return -1;
}

slong ATOL(CHARFP str, sint base) {
  slong sign = 1;
  ulong value = 0;
  uint i;
  for (i = 0;; i++) {
    uchar c = machine::memory::read8(FPADD(str, i));
    if (c == 0) break;
    if (c == '-') {
      sign = -1;
    } else if (c >= '0' && c <= '9') {
      value = value * (ulong)(slong)base + (ulong)(c - '0');
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      value = value * 16 + (ulong)(c - 'A' + 10);
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      value = value * 16 + (ulong)(c - 'a' + 10);
    } else {
      break;
    }
  }
  return (slong)((ulong)sign * value);
}

// Digits are written as 48 + value, so above base 10 they run on after '9'.
// A radix below 2 could never end the division; nothing is written for it,
// as for 0.
CHARFP LTOA(CHARFP s, slong n, sint radix) {
  if (radix < 2) return s;
  ulong mag = (ulong)n;
  if (n < 0) {
    machine::memory::write8(s, '-');
    s = FPADD(s, 1);
    mag = 0u - mag;
  }
  uchar digits[32];
  sint count = 0;
  do {
    digits[count++] = (uchar)(mag % (ulong)radix);
    mag /= (ulong)radix;
  } while (mag != 0);
  sint i;
  for (i = 0; i < count; i++) machine::memory::write8(FPADD(s, i), (uchar)(48 + digits[count - 1 - i]));
  machine::memory::write8(FPADD(s, count), 0);
  return s;
}

void RANDOMIZE() {
  mrand = (slong)machine::bios::tick_count();
}

slong RANDOM(sint limit) {
  if (limit <= 0) return limit;
  mrand = (slong)((ulong)mrand * 12367u + 1u) % 126241;
  if (mrand < 0) mrand = -mrand;
  return mrand % limit;
}

// ---------------------------------------------------------------- console and keyboard

// DOS ends its output at a "$": the zero is made one for the call.
void WRITESTRING(CHARFP s) {
  FARP end = FPADD(s, STRLEN(s) - 1);
  machine::memory::write8(end, '$');
  dos::write_string(s);
  machine::memory::write8(end, 0);
}

// At most ten characters: a negative number of ten digits loses its last.
void WRITELONG(slong i) {
  LTOA(FP(DG.rtl.NUMBUF), i, 10);
  DG.rtl.NUMBUF[10] = 0;
  WRITESTRING(FP(DG.rtl.NUMBUF));
}

sint GETCH() {
  return (sint)dos::read_char();
}

[[noreturn]] void ABORT() {
  dos::terminate(EXITCODE);
}

[[noreturn]] void ASSERTFAIL(CHARFP msg, CHARFP error, CHARFP file, sint line) {
  machine::bios::set_video_mode(machine::bios::kTextMode);
  WRITESTRING(msg);
  WRITESTRING(error);
  WRITESTRING(LIT("  file:"));
  WRITESTRING(file);
  WRITESTRING(LIT("  line:"));
  WRITELONG(line);
  ABORT();
}

// ---------------------------------------------------------------- interrupt vectors

FARP GETINT(char i) { return dos::get_vector((uchar)i); }

void SETINT(char i, FARP func) { dos::set_vector((uchar)i, func); }

// ---------------------------------------------------------------- memory to a file and back

// The stretch [begin, end) in one write; its count is 16 bits, so it holds
// at most 65535 bytes.  Only the creation is checked.
static sint SWAPWRITE(sint h, FARP begin, FARP end) {
  begin = NORMALIZE(begin);
  uint count = (uint)(PHISICAL(end) - PHISICAL(begin));
  if (h == 0) return 0;
  FPUT(h, begin, (sint)count);
  CLOSEFILE(h);
  return h;
}

sint SWAPDOWN(FARP begin, FARP end, CHARFP file) { return SWAPWRITE(CREATE(file), begin, end); }

// Nothing already there, file or link, is opened: the file is new.
sint SWAPTEMP(FARP begin, FARP end, CHARFP path) { return SWAPWRITE(CREATETEMP(path), begin, end); }

sint SWAPUP(FARP begin, CHARFP file) { return LOADFILE(file, begin); }

// ---------------------------------------------------------------- child programs

// A copy of s into a buffer of size bytes; 0 when it does not fit.
static sint COPYARG(char* buffer, uint size, CHARFP s) {
  const sint n = STRLEN(s);  // with its zero
  if (n > (sint)size) return 0;
  MEMCPY(FP(buffer), s, n);
  return 1;
}

sint EXEC(CHARFP filename1, CHARFP cmd1, CHARFP workdir1, CHARFP currentdir1) {
  RTL_DATA& r = DG.rtl;
  r.EXECERROR = 0;
  // 1. The command tail (its count covers the zero) and the copies.
  const sint count = STRLEN(cmd1);
  if (count > (sint)sizeof r.EXECTAIL - 1) return 0;
  r.EXECTAIL[0] = (char)count;
  MEMCPY(FP(r.EXECTAIL + 1), cmd1, count);
  if (!COPYARG(r.EXECNAME, sizeof r.EXECNAME, filename1) || !COPYARG(r.EXECWORK, sizeof r.EXECWORK, workdir1) ||
      !COPYARG(r.EXECCUR, sizeof r.EXECCUR, currentdir1)) {
    return 0;
  }
  // 2. The work directory.
  if (!CHDIR(FP(r.EXECWORK))) return 0;
  // 3. The child, with the parent's environment and no file control blocks.
  //    DOS gives the registers back as it likes: the data and code
  //    segments are kept here and set again afterwards.
  MEMSET(FP(r.EXECBLOCK), (sint)sizeof r.EXECBLOCK, 0);
  machine::memory::write32(FP(r.EXECBLOCK + 2), FP(r.EXECTAIL));
  const uint ds = DSREG, cs = CSREG;
  r.EXECERROR = dos::exec(FP(r.EXECNAME), FP(r.EXECBLOCK)).error;
  DSREG = ds;
  CSREG = cs;
  // 4. The directory to come back to.
  return CHDIR(FP(DG.rtl.EXECCUR));
}

}  // namespace prog
