// The window's picture on X11, put on the screen by the backend itself.
//
// SDL's window surface on X11 is a shared-memory image too, but every update
// of it ends in XSync: a round trip that sleeps until the server has
// answered, a second wake-up on every frame.  Here the changed rectangles go
// to the server as one ShmPutImage request each, all in one write, and
// nothing waits for the answer: the server copies from the image when it
// takes the request, long before the next frame is drawn into it (a retrace
// later).  The requests go by a connection of their own (x11_link.h), which
// names the image's segment, the window and a graphics context of SDL's
// connection; the first push of every image waits for the server's answer,
// and should that, or any later message on it, be an error, the rest goes
// through Xlib on SDL's connection (XShmPutImage and a flush).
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
//   link_fd()              the own connection's socket, -1 without one: it
//                          becomes readable only for a message to take
//   take_link_messages()   takes them; true when the connection was given up
//                          on an error, and the whole picture is to be put
//                          again
#pragma once

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/extensions/XShm.h>)
#define TEAMEDIT_X11_IMAGE 1

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "host/sdl/x11_link.h"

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
  int link_fd() const;
  bool take_link_messages();

 private:
  void release();
  void open_link();
  bool put_by_link(const std::vector<SDL_Rect>& rects);  // false: put them through Xlib

  struct Api;
  const Api* x_ = nullptr;
  Display* display_ = nullptr;
  Window window_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
#ifdef TEAMEDIT_X11_LINK
  std::unique_ptr<Link> link_;
  bool link_checked_ = false;  // the link has put this image without an error
  ShmPut put_{};
  std::vector<std::uint8_t> requests_;
#endif
};

}  // namespace host::x11

#endif
