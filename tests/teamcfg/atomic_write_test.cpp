// A write either leaves the whole new file or the old one untouched, never
// a temporary file, and never writes through a name it did not create.
#include "atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "teamcfg_support.h"

namespace teamcfg_test {
namespace {

using namespace teamcfg;
namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
 protected:
  TempDir dir_;
  fs::path target_ = dir_ / "Team.cfg";
  const Bytes old_ = {'o', 'l', 'd'};
  const Bytes new_ = Bytes(736, 'n');
  void SetUp() override { write_bytes(target_, old_); }
};

TEST_F(AtomicWrite, ReplacesTheFileAndLeavesNothingElse) {
  ::chmod(target_.c_str(), 0640);
  EXPECT_EQ(write_atomically(target_, new_, true), "");
  EXPECT_EQ(read_bytes(target_), new_);
  EXPECT_EQ(names_in(dir_.path()), std::set<std::string>{"Team.cfg"});
  struct stat st {};
  ASSERT_EQ(::stat(target_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the old file's permissions carry over";
}

// The data reach the disk before the new file takes the name, and the
// folder after it.
TEST_F(AtomicWrite, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  std::vector<std::string> calls;
  int file_fd = -1;
  FileOps ops = system_file_ops();
  ops.openat = [&](int dirfd, const char* name, int flags, mode_t mode) {
    calls.push_back("create");
    EXPECT_EQ(flags & (O_CREAT | O_EXCL | O_NOFOLLOW), O_CREAT | O_EXCL | O_NOFOLLOW);
    return file_fd = ::openat(dirfd, name, flags, mode);
  };
  ops.write = [&](int fd, const void* p, std::size_t n) {
    calls.push_back("write");
    return ::write(fd, p, n);
  };
  ops.fsync = [&](int fd) {
    calls.push_back(fd == file_fd ? "fsync file" : "fsync folder");
    return ::fsync(fd);
  };
  ops.close = [&](int fd) {
    calls.push_back("close");
    return ::close(fd);
  };
  ops.rename = [&](int dirfd, const char* from, const char* to, bool replace) {
    calls.push_back("rename");
    EXPECT_EQ(read_bytes(dir_ / from), new_);
    return system_file_ops().rename(dirfd, from, to, replace);
  };
  EXPECT_EQ(write_atomically(target_, new_, true, ops), "");
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "write", "fsync file", "close", "rename", "fsync folder"}));
}

TEST_F(AtomicWrite, AnyFailingStepLeavesTheOldFile) {
  const struct {
    const char* step;
    std::function<void(FileOps&)> fail;
  } steps[] = {
      {"create", [](FileOps& o) { o.openat = [](int, const char*, int, mode_t) { errno = EACCES; return -1; }; }},
      {"write", [](FileOps& o) { o.write = [](int, const void*, std::size_t) -> ssize_t { errno = EIO; return -1; }; }},
      {"disk full after a part",
       [](FileOps& o) {
         o.write = [n = 0](int fd, const void* p, std::size_t size) mutable -> ssize_t {
           if (n++ == 0) return ::write(fd, p, size / 2);
           errno = ENOSPC;
           return -1;
         };
       }},
      {"write of nothing", [](FileOps& o) { o.write = [](int, const void*, std::size_t) -> ssize_t { return 0; }; }},
      {"fsync", [](FileOps& o) { o.fsync = [](int) { errno = EIO; return -1; }; }},
      {"close",
       [](FileOps& o) {
         o.close = [](int fd) {
           ::close(fd);
           errno = EIO;
           return -1;
         };
       }},
      {"rename", [](FileOps& o) { o.rename = [](int, const char*, const char*, bool) { errno = EXDEV; return -1; }; }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    FileOps ops = system_file_ops();
    s.fail(ops);
    const std::string error = write_atomically(target_, new_, true, ops);
    EXPECT_NE(error.find("(the file is unchanged)"), std::string::npos) << error;
    EXPECT_EQ(read_bytes(target_), old_);
    EXPECT_EQ(names_in(dir_.path()), std::set<std::string>{"Team.cfg"});
  }
}

// The command line reports the failure with status 1.
TEST_F(AtomicWrite, AFailedWriteIsStatus1) {
  fs::create_directory(dir_ / "folder");
  const ToolResult r = tool({"init", "--force", "-o", (dir_ / "folder").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
  const ToolResult m = tool({"init", "-o", (dir_ / "no" / "Team.cfg").string()});
  EXPECT_EQ(m.status, 1);
  EXPECT_NE(m.err.find("No such file or directory"), std::string::npos) << m.err;
}

// A name already taken where the temporary file would go, even by a link to
// another file, is passed over: the link is not followed.
TEST_F(AtomicWrite, NeverWritesThroughANameItDidNotCreate) {
  const fs::path victim = dir_ / "victim";
  write_bytes(victim, {'v'});
  std::vector<std::string> tried;
  FileOps ops = system_file_ops();
  ops.openat = [&](int dirfd, const char* name, int flags, mode_t mode) {
    tried.push_back(name);
    if (tried.size() == 1) ::symlinkat(victim.c_str(), dirfd, name);
    return ::openat(dirfd, name, flags, mode);
  };
  EXPECT_EQ(write_atomically(target_, new_, true, ops), "");
  ASSERT_EQ(tried.size(), 2u);
  EXPECT_EQ(read_bytes(victim), Bytes{'v'});
  EXPECT_EQ(read_bytes(target_), new_);
  EXPECT_TRUE(fs::is_symlink(dir_ / tried[0]));
  EXPECT_FALSE(fs::exists(dir_ / tried[1]));
}

TEST_F(AtomicWrite, WithoutReplaceAnExistingFileStays) {
  const std::string error = write_atomically(target_, new_, false);
  EXPECT_NE(error.find("exists (--force replaces it)"), std::string::npos) << error;
  EXPECT_EQ(read_bytes(target_), old_);
  // Also when the file appears between the look and the rename.
  fs::remove(target_);
  FileOps ops = system_file_ops();
  ops.rename = [&](int dirfd, const char* from, const char* to, bool replace) {
    write_bytes(target_, old_);
    return system_file_ops().rename(dirfd, from, to, replace);
  };
  EXPECT_NE(write_atomically(target_, new_, false, ops).find("exists"), std::string::npos);
  EXPECT_EQ(read_bytes(target_), old_);
  EXPECT_EQ(names_in(dir_.path()), std::set<std::string>{"Team.cfg"});
}

}  // namespace
}  // namespace teamcfg_test
