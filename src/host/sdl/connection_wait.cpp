// The window's sleep on its X connections, by a kept epoll set.
#include "host/sdl/connection_wait.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>

namespace host::sdl {

namespace {

constexpr std::uint32_t kServer = 0, kLink = 1;  // epoll_event.data.u32
constexpr std::uint32_t kAsked = EPOLLIN;

// epoll's flags in poll()'s terms.
short poll_flags(std::uint32_t e) {
  short r = 0;
  if (e & EPOLLIN) r |= POLLIN;
  if (e & EPOLLERR) r |= POLLERR;
  if (e & EPOLLHUP) r |= POLLHUP;
  return r;
}

}  // namespace

ConnectionWait::~ConnectionWait() {
  if (epoll_ >= 0) close(epoll_);
}

bool ConnectionWait::watch(int server_fd, int link_fd) {
  if (epoll_ < 0) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return false;
  }
  // A descriptor closed since is already out of the set; removing it again fails harmlessly.
  const auto set = [this](int& kept, int fd, std::uint32_t tag) {
    if (kept == fd) return true;
    if (kept >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, kept, nullptr);
    kept = -1;
    if (fd < 0) return true;
    epoll_event e{};
    e.events = kAsked;
    e.data.u32 = tag;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) != 0 &&
        (errno != EEXIST || epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &e) != 0))
      return false;
    kept = fd;
    return true;
  };
  return set(server_, server_fd, kServer) && set(link_, link_fd, kLink);
}

ConnectionWait::Found ConnectionWait::wait(int server_fd, int link_fd, const timespec* timeout) {
  if (use_poll_ || !watch(server_fd, link_fd)) {
    use_poll_ = true;
    return poll_both(server_fd, link_fd, timeout);
  }
  epoll_event events[2];
  const int n = epoll_pwait2(epoll_, events, 2, timeout, nullptr);
  if (n < 0 && errno == ENOSYS) {
    use_poll_ = true;
    return poll_both(server_fd, link_fd, timeout);
  }
  Found f;
  f.ready = n;
  for (int i = 0; i < n; ++i) (events[i].data.u32 == kServer ? f.server : f.link) = poll_flags(events[i].events);
  return f;
}

ConnectionWait::Found ConnectionWait::poll_both(int server_fd, int link_fd, const timespec* timeout) {
  pollfd fds[2] = {{server_fd, POLLIN, 0}, {link_fd, POLLIN, 0}};
  Found f;
  f.ready = ppoll(fds, link_fd >= 0 ? 2 : 1, timeout, nullptr);
  f.server = fds[0].revents;
  f.link = fds[1].revents;
  return f;
}

}  // namespace host::sdl
