// C0L: the entry point START and the load image of the data segment.
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "machine/dos.h"
#include "program/common.h"

namespace prog {

// The literals interned so far, by text: offset in DG.LITERALS.
static std::unordered_map<std::string, uint> literal_offsets;

[[noreturn]] void START() {
  // 1. The stack is TARLA with SP at ENDSTACK and DS is DGROUP: the loader
  //    put both where the program is linked, so there is nothing to set.
  // 2. No Ctrl-Break checks.
  machine::dos::set_break_check(false);
  // 3. Keep only the load image (and one paragraph more); the rest of
  //    memory is for DOSALLOC.
  FARP psp = GETPSP();
  uint size = (uint)((ENDSWAP - FPSEG(psp)) * 16);
  if (!DOSRESIZE(psp, (sint)size)) FATALERROR(FP(MEMERRMSG));
  // 4. The snapshot of the control block in front of the PSP.
  MEMCPY(MCB, FARPTR(FPSEG(psp) - 1, 0), 16);
  // 5. The command tail as a zero-terminated string, over its CR.
  psp = GETPSP();
  uchar* pspmem = HOSTPTR(psp);
  uint lcmd = pspmem[0x80];
  pspmem[0x81 + lcmd] = 0;
  pspmem[0x82 + lcmd] = 0;
  // 6., 7.
  MAIN((sint)lcmd, FARPTR(FPSEG(psp), 0x81));
  EXIT();
}

void LOADIMAGE() {
  literal_offsets.clear();
  std::memset(&DG, 0, sizeof(DGROUP));
  C0L_IMAGE();
  TEAMEDIT_IMAGE();
  EMEMORY_IMAGE();
  RTL_IMAGE();
  GRAPH_IMAGE();
  BUTTON_IMAGE();
  TEXT_IMAGE();
}

// The same text always gets the same place, as long as nobody has written
// over it; a literal that was changed in place is interned anew.
CHARFP LIT(const char* s) {
  std::string text(s);
  auto it = literal_offsets.find(text);
  if (it != literal_offsets.end() && std::memcmp(DG.LITERALS + it->second, s, text.size() + 1) == 0) {
    return FP(DG.LITERALS + it->second);
  }
  if (DG.LITERALTOP + text.size() + 1 > (uint)LITERALS_SIZE) {
    throw std::length_error("the data segment's literal area is full");
  }
  uint off = DG.LITERALTOP;
  std::memcpy(DG.LITERALS + off, s, text.size() + 1);
  DG.LITERALTOP = (uint)(off + text.size() + 1);
  literal_offsets[text] = off;
  return FP(DG.LITERALS + off);
}

void C0L_IMAGE() {
  std::memcpy(MEMERRMSG, "Bad memory allocation", 22);
  MCB = FP(_MCB_);
  EXITCODE = 0;
}

}  // namespace prog
