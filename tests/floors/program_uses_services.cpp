// The program as it should be: the PC's services and common.
#include "common/archive_layout.h"
#include "machine/bios.h"
#include "machine/dos.h"

void probe() { machine::bios::read_key(); }
