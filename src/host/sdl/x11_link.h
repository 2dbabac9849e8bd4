// A connection of the window's own to the X server, that carries only the
// picture's pushes.  Xlib sends a request through libxcb, which polls the
// socket before every write; here a push is the requests written by one
// send() and nothing else.  Nothing is read while the connection is quiet:
// the server answers none of the requests sent, so it only becomes readable
// for an error (or an event sent to every client), which its owner then
// takes (drain()) as it waits.
//
//   open(display)  xcb_connect (libxcb, loaded by Xlib: looked up, never
//                  loaded here) to the display SDL's connection is on; false
//                  when there is none
//   send(bytes)    the bytes, whole; false when the connection has failed
//   sync()         a round trip: true when the server has taken everything
//                  sent before without an error
//   drain()        takes what the server has sent; false on an error or an
//                  end of the connection
#pragma once

#if __has_include(<xcb/xcb.h>)
#define TEAMEDIT_X11_LINK 1

#include <cstddef>
#include <cstdint>

#include "host/sdl/x11_requests.h"

struct xcb_connection_t;

namespace host::x11 {

class Link {
 public:
  Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link();

  bool open(const char* display);
  int fd() const { return fd_; }
  bool send(const std::uint8_t* bytes, std::size_t n);
  bool sync();
  bool drain();

 private:
  bool take_available();  // false when the connection ended or broke

  struct Api;
  const Api* x_ = nullptr;
  xcb_connection_t* connection_ = nullptr;
  int fd_ = -1;
  Incoming incoming_;
};

}  // namespace host::x11

#endif
