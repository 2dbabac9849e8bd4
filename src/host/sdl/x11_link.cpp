// The window's own X connection for the picture's pushes.
#include "host/sdl/x11_link.h"

#ifdef TEAMEDIT_X11_LINK

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <cerrno>

namespace host::x11 {

namespace {

// A round trip that takes longer than this counts as failed.
constexpr int kSyncTimeoutMs = 5000;

template <class F>
F find(const char* name) {
  void* handle = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

}  // namespace

struct Link::Api {
  decltype(&::xcb_connect) connect = find<decltype(&::xcb_connect)>("xcb_connect");
  decltype(&::xcb_connection_has_error) has_error =
      find<decltype(&::xcb_connection_has_error)>("xcb_connection_has_error");
  decltype(&::xcb_get_file_descriptor) file = find<decltype(&::xcb_get_file_descriptor)>("xcb_get_file_descriptor");
  decltype(&::xcb_disconnect) disconnect = find<decltype(&::xcb_disconnect)>("xcb_disconnect");
  bool complete() const { return connect && has_error && file && disconnect; }
};

Link::~Link() {
  if (connection_) x_->disconnect(connection_);
}

bool Link::open(const char* display) {
  static const Api api;
  if (!api.complete()) return false;
  x_ = &api;
  // xcb_connect says the machine's byte order to the server: the requests
  // are written in it.  It sends nothing but the connection set-up, so the
  // server numbers the requests written here from 1 (none of them needs the
  // numbers).  A connection that failed is still freed by xcb_disconnect.
  connection_ = x_->connect(display, nullptr);
  if (!connection_) return false;
  if (x_->has_error(connection_)) {
    x_->disconnect(connection_);
    connection_ = nullptr;
    return false;
  }
  fd_ = x_->file(connection_);  // non-blocking, as xcb leaves it
  return true;
}

bool Link::send(const std::uint8_t* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t k = ::send(fd_, bytes, n, MSG_NOSIGNAL);
    if (k > 0) {
      bytes += k;
      n -= static_cast<std::size_t>(k);
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The server has not kept up: wait for room, as Xlib would.  What it
      // sends meanwhile is taken, so that it cannot block on us in turn.
      pollfd p{fd_, POLLIN | POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return false;
      if ((p.revents & POLLIN) && !take_available()) return false;
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
      continue;
    }
    return false;
  }
  return true;
}

bool Link::take_available() {
  std::uint8_t buffer[1024];
  for (;;) {
    const ssize_t k = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (k > 0) {
      incoming_.take(buffer, static_cast<std::size_t>(k));
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    return k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

bool Link::drain() { return take_available() && incoming_.errors() == 0; }

bool Link::sync() {
  const auto request = get_input_focus();
  const int replies = incoming_.replies();
  if (!send(request.data(), request.size())) return false;
  while (incoming_.replies() == replies) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, kSyncTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !take_available()) return false;
  }
  return incoming_.errors() == 0;
}

}  // namespace host::x11

#endif
