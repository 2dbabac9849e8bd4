// mouse_probe: the tests' mouse program (support/mouse_probe.h) behind the
// host's command line, for the real-window test.
#include "host/host.h"
#include "support/mouse_probe.h"

int main(int argc, char** argv) { return host::main_entry(argc, argv, mouse_probe::program()); }
