// C0L: the entry point START and the load image of the data segment.
#include <cstring>
#include <stdexcept>
#include <string>
#include <map>
#include <utility>

#include "machine/dos.h"
#include "program/common.h"

namespace prog {

// The literals interned so far, by data segment and text: offset in DG.LITERALS.
static std::map<std::pair<uint, std::string>, uint> literal_offsets;

// What START does for any program, its main procedure given.
[[noreturn]] static void STARTUP(void (*main)(sint, CHARFP)) {
  // 1. The stack is the STACKSIZE bytes of the load image in front of
  //    DGROUP, where the loader put it; DS is the DGROUP that follows it.
  DSREG = DSOF(FPSEG(GETPSP()));
  CSREG = CSOF(DSREG);
  // 2. No Ctrl-Break checks.
  machine::dos::set_break_check(false);
  // 3. Keep only the load image (and one paragraph more); the rest of
  //    memory is for DOSALLOC.
  FARP psp = GETPSP();
  uint size = (uint)((ENDSWAP() - FPSEG(psp)) * 16);
  if (!DOSRESIZE(psp, (sint)size)) FATALERROR(FP(MEMERRMSG));
  // 4. The snapshot of the control block in front of the PSP.
  MEMCPY(MCB, FARPTR(FPSEG(psp) - 1, 0), 16);
  // 5. The command tail as a zero-terminated string, over its CR.
  psp = GETPSP();
  uchar* pspmem = HOSTPTR(psp);
  uint lcmd = pspmem[0x80];
  pspmem[0x81 + lcmd] = 0;
  pspmem[0x82 + lcmd] = 0;
  // 6. The main sequence, then the one way out.
  main((sint)lcmd, FARPTR(FPSEG(psp), 0x81));
  EXIT();
}

[[noreturn]] void START() { STARTUP(MAIN); }
[[noreturn]] void TOURSTART() { STARTUP(TOURMAIN); }

// Every procedure of the program that is called through a far pointer, in
// the order of its places in the code segment.
static const FARPROC FARPROCS[] = {
    nullptr,  // place 0: no procedure has the address CS:0000
    DEFAULTHANDLE,
    TOURMOVED,
    TOURLEFTDOWN,
    TOURLEFTUP,
    TOURRIGHTDOWN,
    EDITMOVED,
    EDITLEFTDOWN,
    EDITLEFTUP,
    EDITRIGHTDOWN,
};
static_assert(sizeof FARPROCS / sizeof FARPROCS[0] <= CODEPLACES);

FARP FARADDR(FARPROC p) {
  for (uint i = 1; i < sizeof FARPROCS / sizeof FARPROCS[0]; i++)
    if (FARPROCS[i] == p) return FARPTR(CSREG, i * CODEPLACE);
  return 0;
}

void LOADIMAGE(uint ds) {
  DSREG = ds;
  CSREG = CSOF(ds);
  // The code segment: each place a far return, its procedure placed there.
  MEMSET(FARPTR(CSREG, 0), (sint)CODEBYTES, (char)0xCB);
  for (uint i = 1; i < sizeof FARPROCS / sizeof FARPROCS[0]; i++)
    machine::cpu::place(FARPTR(CSREG, i * CODEPLACE), FARPROCS[i]);
  for (auto it = literal_offsets.begin(); it != literal_offsets.end();) {
    it = it->first.first == ds ? literal_offsets.erase(it) : std::next(it);
  }
  std::memset(&DG, 0, sizeof(DGROUP));
  C0L_IMAGE();
  TEAMEDIT_IMAGE();
  EMEMORY_IMAGE();
  RTL_IMAGE();
  GRAPH_IMAGE();
  BUTTON_IMAGE();
  TEXT_IMAGE();
  MOU_IMAGE();
  TOUR_IMAGE();
}

// The same text always gets the same place, as long as nobody has written
// over it; a literal that was changed in place is interned anew.
CHARFP LIT(const char* s) {
  std::pair<uint, std::string> key(DSREG, s);
  const std::string& text = key.second;
  auto it = literal_offsets.find(key);
  if (it != literal_offsets.end() && std::memcmp(DG.LITERALS + it->second, s, text.size() + 1) == 0) {
    return FP(DG.LITERALS + it->second);
  }
  if (DG.LITERALTOP + text.size() + 1 > (uint)LITERALS_SIZE) {
    throw std::length_error("the data segment's literal area is full");
  }
  uint off = DG.LITERALTOP;
  std::memcpy(DG.LITERALS + off, s, text.size() + 1);
  DG.LITERALTOP = (uint)(off + text.size() + 1);
  literal_offsets[key] = off;
  return FP(DG.LITERALS + off);
}

void C0L_IMAGE() {
  std::memcpy(MEMERRMSG, "Bad memory allocation", 22);
  MCB = FP(_MCB_);
  EXITCODE = 0;
}

}  // namespace prog
