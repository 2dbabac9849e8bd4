// C0L: the entry point START and the load image of the data segment.
#include "program/common.h"

namespace prog {

// ---- START: not yet built
[[noreturn]] void START() {
  for (;;) {
  }
}

// ---- LOADIMAGE: not yet built
void LOADIMAGE() {
}

// ---- LIT: not yet built
CHARFP LIT(const char* s) {
  (void)s;
  return 0;
}

// ---- C0L_IMAGE: not yet built
void C0L_IMAGE() {
}

}  // namespace prog
