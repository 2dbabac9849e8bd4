// The window's sleep on its X connections: SDL's to the server and the
// picture's own (x11_link.h), until one brings something or the timeout
// passes, to the nanosecond.
//
// An epoll set keeps both connections registered from one wait to the
// next; a ppoll() registers and removes them on every call, work that a
// process waking 60 times a second with cold caches pays each time.  Where
// the kernel has no epoll_pwait2 (before Linux 5.11) it is ppoll().
#pragma once

#include <poll.h>
#include <time.h>

#include <cstdint>

namespace host::sdl {

class ConnectionWait {
 public:
  ConnectionWait() = default;
  ConnectionWait(const ConnectionWait&) = delete;
  ConnectionWait& operator=(const ConnectionWait&) = delete;
  ~ConnectionWait();

  // What a wait found, as poll() reports it: ready < 0 for a signal or an
  // error, else how many of the two have events (revents as poll's).
  struct Found {
    int ready = 0;
    short server = 0, link = 0;
  };
  // link_fd may be -1 (none).  A descriptor stands for the same connection
  // as long as it is given: one that has been closed is given as -1 (or
  // not at all) before its number may come again.
  Found wait(int server_fd, int link_fd, const timespec* timeout);

 private:
  bool watch(int server_fd, int link_fd);  // false: the epoll set cannot be used
  Found poll_both(int server_fd, int link_fd, const timespec* timeout);

  int epoll_ = -1;
  int server_ = -1, link_ = -1;  // the descriptors in the set
  bool use_poll_ = false;        // epoll failed once: ppoll() from then on
};

}  // namespace host::sdl
