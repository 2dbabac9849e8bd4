// SDL2's functions, from the library loaded at run time.
#include "host/sdl/backend_sdl_library.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <type_traits>

namespace host::sdl {

static_assert(std::is_same_v<decltype(&::SDL_GetWindowWMInfo), decltype(Library::SDL_GetWindowWMInfo)>);

namespace {

template <class F>
bool take(void* handle, const char* file, const char* name, F& f, std::string& error) {
  f = reinterpret_cast<F>(dlsym(handle, name));
  if (!f) error = std::string(file) + " is not SDL2 2.0.5 or later: it lacks " + name;
  return f != nullptr;
}

}  // namespace

bool load(const char* file, Library& lib, std::string& error) {
  // RTLD_LOCAL: the symbols of SDL and of the libraries behind it stay out
  // of the program's namespace.
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = std::string("SDL2 cannot be loaded: ") + (why ? why : file);
    return false;
  }
  Library l;
  bool ok = take(handle, file, "SDL_GetWindowWMInfo", l.SDL_GetWindowWMInfo, error);
#define TEAMEDIT_SDL_TAKE(name) ok = ok && take(handle, file, #name, l.name, error);
  TEAMEDIT_SDL_FUNCTIONS(TEAMEDIT_SDL_TAKE)
#undef TEAMEDIT_SDL_TAKE
  if (!ok) {
    dlclose(handle);
    return false;
  }
  lib = l;
  return true;
}

}  // namespace host::sdl
