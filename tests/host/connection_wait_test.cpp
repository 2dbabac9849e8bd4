// The window's sleep on its two X connections: which of them brought
// something, the timeout, a connection that ends, and a second connection
// that comes and goes between waits.  Socket pairs stand in for the server.
#include <gtest/gtest.h>

#if defined(TEAMEDIT_HAVE_SDL)

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/sdl/connection_wait.h"

namespace {

using host::sdl::ConnectionWait;

// A connection: our end [0], the server's [1].
struct Pair {
  int fd[2] = {-1, -1};
  Pair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
  ~Pair() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  void say() const { ASSERT_EQ(write(fd[1], "x", 1), 1); }
  void take() const {
    char c;
    ASSERT_EQ(read(fd[0], &c, 1), 1);
  }
  void hang_up() {
    close(fd[1]);
    fd[1] = -1;
  }
};

constexpr timespec kNow{0, 0};
constexpr timespec kShort{0, 2'000'000};

TEST(ConnectionWait, ReportsWhichConnectionSpokeAndTimesOut) {
  Pair server, link;
  ConnectionWait w;
  ConnectionWait::Found f = w.wait(server.fd[0], link.fd[0], &kShort);
  EXPECT_EQ(f.ready, 0);
  EXPECT_EQ(f.server | f.link, 0);

  link.say();
  f = w.wait(server.fd[0], link.fd[0], &kShort);
  EXPECT_EQ(f.ready, 1);
  EXPECT_EQ(f.server, 0);
  EXPECT_TRUE(f.link & POLLIN);

  // Until it is read, what came stays there, as poll() says it.
  server.say();
  f = w.wait(server.fd[0], link.fd[0], &kNow);
  EXPECT_EQ(f.ready, 2);
  EXPECT_TRUE(f.server & POLLIN);
  EXPECT_TRUE(f.link & POLLIN);
  server.take();
  link.take();
  f = w.wait(server.fd[0], link.fd[0], &kNow);
  EXPECT_EQ(f.ready, 0);

  server.hang_up();
  f = w.wait(server.fd[0], link.fd[0], &kShort);
  EXPECT_EQ(f.ready, 1);
  EXPECT_TRUE(f.server & POLLHUP);
}

TEST(ConnectionWait, FollowsTheSecondConnectionAsItChanges) {
  Pair server;
  ConnectionWait w;
  {
    Pair first;
    first.say();
    EXPECT_TRUE(w.wait(server.fd[0], first.fd[0], &kNow).link & POLLIN);
  }
  // The first connection has ended, and is given no more; another may take its number.
  EXPECT_EQ(w.wait(server.fd[0], -1, &kNow).ready, 0);
  Pair second;
  EXPECT_EQ(w.wait(server.fd[0], second.fd[0], &kNow).ready, 0);
  second.say();
  ConnectionWait::Found f = w.wait(server.fd[0], second.fd[0], &kShort);
  EXPECT_EQ(f.ready, 1);
  EXPECT_TRUE(f.link & POLLIN);
  // No second connection: only the server's counts.
  f = w.wait(server.fd[0], -1, &kNow);
  EXPECT_EQ(f.ready, 0);
  server.say();
  f = w.wait(server.fd[0], -1, &kNow);
  EXPECT_EQ(f.ready, 1);
  EXPECT_TRUE(f.server & POLLIN);
  EXPECT_EQ(f.link, 0);
}

}  // namespace

#endif
