// The host calling into the program through a declaration of its own.
namespace prog {
[[noreturn]] void EXIT();
}

void probe() { prog::EXIT(); }
