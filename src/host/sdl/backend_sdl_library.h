// SDL2 as the window backend reaches it: loaded when a window is asked for,
// so that a run without one maps none of SDL2 and the many libraries behind
// it (the X and Wayland client libraries, sound, input, D-Bus), which would
// cost a headless run most of its start-up.
//
//   sdl::load(kLibrary) --dlopen--> libSDL2-2.0.so.0 --dlsym--> sdl::Library,
//                                                             one pointer a function
//
// The build needs SDL2's headers only: types, constants and macros come from
// them, the functions from the table.  A function the backend calls must be
// listed here; a call of SDL's own symbol would not link.
#pragma once

#include <SDL.h>

#include <string>

struct SDL_SysWMinfo;  // SDL_syswm.h, which brings the X11 headers' macros along

namespace host::sdl {

// SDL2's file by its soname, which every SDL 2.x release keeps.
inline constexpr char kLibrary[] = "libSDL2-2.0.so.0";

#define TEAMEDIT_SDL_FUNCTIONS(X)          \
  X(SDL_CreateRGBSurfaceWithFormatFrom)    \
  X(SDL_CreateWindow)                      \
  X(SDL_DestroyWindow)                     \
  X(SDL_FreeSurface)                       \
  X(SDL_GetCurrentDisplayMode)             \
  X(SDL_GetCurrentVideoDriver)             \
  X(SDL_GetDisplayBounds)                  \
  X(SDL_GetDisplayUsableBounds)            \
  X(SDL_GetError)                          \
  X(SDL_GetWindowDisplayIndex)             \
  X(SDL_GetWindowSize)                     \
  X(SDL_GetWindowSurface)                  \
  X(SDL_HideWindow)                        \
  X(SDL_Init)                              \
  X(SDL_PollEvent)                         \
  X(SDL_Quit)                              \
  X(SDL_SetHint)                           \
  X(SDL_SetSurfaceBlendMode)               \
  X(SDL_SetWindowFullscreen)               \
  X(SDL_SetWindowMinimumSize)              \
  X(SDL_ShowCursor)                        \
  X(SDL_StartTextInput)                    \
  X(SDL_StopTextInput)                     \
  X(SDL_UpdateWindowSurface)               \
  X(SDL_UpdateWindowSurfaceRects)          \
  X(SDL_UpperBlit)                         \
  X(SDL_WaitEvent)                         \
  X(SDL_WaitEventTimeout)

struct Library {
#define TEAMEDIT_SDL_POINTER(name) decltype(&::name) name = nullptr;
  TEAMEDIT_SDL_FUNCTIONS(TEAMEDIT_SDL_POINTER)
#undef TEAMEDIT_SDL_POINTER
  SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info) = nullptr;
};

// Loads `file` and takes SDL2's functions from it into `lib`.  False and a
// one-line `error` when the file cannot be loaded or lacks one of them (it is
// not SDL2, or an SDL2 older than 2.0.5).  A library loaded stays for the
// rest of the process: SDL keeps threads and handlers that outlive its window.
bool load(const char* file, Library& lib, std::string& error);

}  // namespace host::sdl
