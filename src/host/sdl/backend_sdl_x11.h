// The window's picture on X11, put on the screen by the backend itself.
//
// SDL's window surface on X11 is a shared-memory image too, but every update
// of it ends in XSync: a round trip that sleeps until the server has
// answered, a second wake-up on every frame.  Here the changed rectangles go
// to the server as one XShmPutImage each and a flush, and nothing waits for
// the answer: the server copies from the image when it takes the request,
// long before the next frame is drawn into it (a retrace later).
//
//   open(display, window)  the X client libraries SDL has loaded (libX11,
//                          libXext: looked up, never loaded here), the
//                          server's MIT-SHM, and a window of 24 bits a pixel
//                          shown from 32-bit 0x00RRGGBB pixels, as the view
//                          draws them; false otherwise, and the backend draws
//                          into SDL's window surface instead
//   image(w, h)            a shared-memory image of the window's size for
//                          the view to draw into
//   put(rects)             those rectangles of it onto the window, sent
#pragma once

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/extensions/XShm.h>)
#define TEAMEDIT_X11_IMAGE 1

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

namespace host::x11 {

class Image {
 public:
  Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image();

  bool open(Display* display, Window window);
  // An image of w x h; its pixels (rows `pitch` pixels apart), or nullptr
  // when none can be made.  The one before is given up.
  std::uint32_t* image(int w, int h, int& pitch);
  // Puts the rectangles of the image (inside it) onto the window and sends them.
  void put(const std::vector<SDL_Rect>& rects);

 private:
  void release();

  struct Api;
  const Api* x_ = nullptr;
  Display* display_ = nullptr;
  Window window_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
};

}  // namespace host::x11

#endif
