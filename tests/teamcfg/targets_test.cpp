// What teamcfg reads and what it may replace: only regular files, a FIFO
// refused at once; the editor's rule for what a save may replace (a
// read-only file is refused, also for root), the old file's owner, group
// and permissions kept; temporary files open to nobody else, and those a
// killed write left behind taken away by the next write.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "atomic_write.h"
#include "common/file_rules.h"
#include "formats.h"
#include "teamcfg_support.h"

namespace teamcfg_test {
namespace {

using namespace teamcfg;
namespace fs = std::filesystem;

struct stat stat_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

std::string csv_of_built_in() { return teamcfg::export_csv(built_in_table(), false); }

// Every command that writes, aimed at `target`, with what it needs beside it.
struct Writer {
  const char* what;
  std::vector<std::string> args;  // "T" stands for the target
};
const Writer kWriters[] = {
    {"init --force", {"init", "--force", "-o", "T"}},
    {"import -o", {"import", "in.csv", "-o", "T"}},
    {"set", {"set", "T", "1", "speed", "6"}},
};

ToolResult write_to(const TempDir& dir, const Writer& w, const fs::path& target) {
  write_text(dir / "in.csv", csv_of_built_in());
  std::vector<std::string> args;
  for (const std::string& a : w.args) args.push_back(a == "T" ? target.string() : a == "in.csv" ? (dir / a).string() : a);
  return tool(args);
}

// Nothing but a regular file is replaced: not a link (whatever it points
// to), a FIFO, a folder; none is written through.
TEST(Targets, OnlyARegularFileIsReplaced) {
  for (const Writer& w : kWriters) {
    const struct {
      const char* what;
      std::function<void(const fs::path& dir, const fs::path& target)> make;
      const char* says;
      const char* set_says;  // set reads the file first
    } targets[] = {
        {"FIFO", [](const fs::path&, const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0); },
         "is not a regular file; nothing written", "cannot read: not a regular file"},
        {"link to a device", [](const fs::path&, const fs::path& t) { fs::create_symlink("/dev/null", t); },
         "is a symbolic link", "cannot read: not a regular file"},
        {"link to a regular file",
         [](const fs::path& d, const fs::path& t) {
           write_bytes(d / "real.cfg", to_bytes(built_in_table()));
           fs::create_symlink("real.cfg", t);
         },
         "is a symbolic link", "is a symbolic link"},
        {"folder", [](const fs::path&, const fs::path& t) { fs::create_directory(t); }, "is a folder",
         "cannot read: a folder"},
    };
    for (const auto& t : targets) {
      SCOPED_TRACE(std::string(w.what) + ", " + t.what);
      TempDir dir;
      const fs::path target = dir / "Team.cfg";
      t.make(dir.path(), target);
      write_text(dir / "in.csv", csv_of_built_in());
      const struct stat before = stat_of(target);
      const std::set<std::string> names = names_in(dir.path());
      const ToolResult r = write_to(dir, w, target);
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(w.args[0] == "set" ? t.set_says : t.says), std::string::npos) << r.err;
      const struct stat after = stat_of(target);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the same entry stays";
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(names_in(dir.path()), names);
      if (fs::exists(dir / "real.cfg")) {
        EXPECT_EQ(read_bytes(dir / "real.cfg"), to_bytes(built_in_table()));
      }
    }
  }
}

// The editor's rule, in the one place both use: a file without its owner's
// write permission is read-only, also for root, and stays as it is.
TEST(Targets, AReadOnlyFileIsRefusedAsTheEditorRefusesIt) {
  for (const Writer& w : kWriters) {
    for (const mode_t mode : {0444, 0400, 0464}) {
      SCOPED_TRACE(std::string(w.what) + ", mode " + std::to_string(mode));
      TempDir dir;
      const fs::path target = dir / "Team.cfg";
      Bytes old = to_bytes(built_in_table());
      old[40] = '3';
      old[41] = '5';  // England 352233: a sound file that set would change
      write_bytes(target, old);
      ASSERT_EQ(::chmod(target.c_str(), mode), 0);
      const ToolResult r = write_to(dir, w, target);
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("is read-only (its owner has no write permission); nothing written"), std::string::npos)
          << r.err;
      EXPECT_EQ(read_bytes(target), old);
      EXPECT_EQ(stat_of(target).st_mode & 07777, mode);
    }
  }
  // The editor's own save refuses the same file.
  TempDir dir;
  dir.add_archive();
  write_bytes(dir / "Team.cfg", to_bytes(built_in_table()));
  ASSERT_EQ(::chmod((dir / "Team.cfg").c_str(), 0444), 0);
  struct stat st = stat_of(dir / "Team.cfg");
  EXPECT_FALSE(common::files::may_replace(st));
  const RunResult e = run_teamedit(dir.path(), {"--video=headless", "--keys={Enter}{Right}{F2} {Esc}"});
  EXPECT_NE(e.output.find("Could not create Team.cfg"), std::string::npos) << e.output;
  EXPECT_EQ(read_bytes(dir / "Team.cfg"), to_bytes(built_in_table()));
}

// The new file keeps the old one's permissions, owner and group (as root,
// another user's file stays that user's).
TEST(Targets, TheNewFileKeepsTheOldOnesOwnerGroupAndMode) {
  const bool root = ::geteuid() == 0;
  const uid_t uid = root ? 4321 : ::geteuid();
  const gid_t gid = root ? 4322 : ::getegid();
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    const fs::path target = dir / "Team.cfg";
    write_bytes(target, to_bytes(built_in_table()));
    ASSERT_EQ(::chown(target.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const ino_t old_inode = stat_of(target).st_ino;
    const ToolResult r = write_to(dir, w, target);
    EXPECT_EQ(r.status, 0) << r.err;
    const struct stat st = stat_of(target);
    EXPECT_NE(st.st_ino, old_inode) << "replaced by a new file";
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_EQ(st.st_gid, gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// A FIFO given to read is refused at once, not read forever.  The FIFO
// holds a whole table and stays open for writing, so that a reader that
// takes it for a file gets the table and no end of file.
TEST(Targets, AFifoToReadIsRefusedAtOnce) {
  TempDir dir;
  const fs::path fifo = dir / "pipe.cfg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  write_bytes(dir / "Team.cfg", to_bytes(built_in_table()));
  const Bytes table = to_bytes(built_in_table());
  const std::string f = fifo.string(), other = (dir / "Team.cfg").string();
  const std::vector<std::vector<std::string>> commands = {
      {"show", f}, {"show", "--json", f}, {"check", f},      {"export", f}, {"export", "--format=json", f},
      {"diff", f, other}, {"diff", other, f}, {"set", f, "1", "speed", "4"}, {"import", f, "-o", (dir / "o.cfg").string()},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c[0] + " " + c[1]);
    char drain[1024];
    while (::read(writer, drain, sizeof drain) > 0) {
    }
    ASSERT_EQ(::write(writer, table.data(), table.size()), static_cast<ssize_t>(table.size()));
    const ToolResult r = tool(c);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(f + ": cannot read: not a regular file"), std::string::npos) << r.err;
  }
  ::close(writer);
  EXPECT_FALSE(fs::exists(dir / "o.cfg"));
}

// The temporary file is open to nobody but its writer while it is written,
// and has the final permissions before it takes the name.
TEST(Temporaries, NobodyElseMayOpenOneAndItHasTheFinalModeBeforeTheRename) {
  for (const mode_t final_mode : {0600, 0644, 0666, 0640}) {
    SCOPED_TRACE(final_mode);
    TempDir dir;
    const fs::path target = dir / "Team.cfg";
    write_bytes(target, {'o'});
    ASSERT_EQ(::chmod(target.c_str(), final_mode), 0);
    mode_t created = 0, at_rename = 0;
    FileOps ops = system_file_ops();
    ops.openat = [&](int dirfd, const char* name, int flags, mode_t mode) {
      const int fd = ::openat(dirfd, name, flags, mode);
      struct stat st {};
      ::fstat(fd, &st);
      created = st.st_mode & 07777;
      return fd;
    };
    ops.rename = [&](int dirfd, const char* from, const char* to, bool replace) {
      struct stat st {};
      ::fstatat(dirfd, from, &st, AT_SYMLINK_NOFOLLOW);
      at_rename = st.st_mode & 07777;
      return system_file_ops().rename(dirfd, from, to, replace);
    };
    EXPECT_EQ(write_atomically(target, Bytes(736, 'n'), true, ops), "");
    EXPECT_EQ(created & ~0600u, 0u) << std::oct << created;
    EXPECT_EQ(at_rename, final_mode) << std::oct << at_rename;
  }
}

// What a killed write left behind is removed by the next write to that
// name, and nothing else: not another name's, not one a writer still
// holds, not one of another pattern, not a link.
TEST(Temporaries, TheNextWriteRemovesOnlyItsOwnAbandonedOnes) {
  TempDir dir;
  const fs::path target = dir / "Team.cfg";
  write_bytes(target, to_bytes(built_in_table()));
  const std::vector<std::string> abandoned = {".Team.cfg.a1b2c3d4.tmp", ".Team.cfg.zzzzzzzz.tmp"};
  for (const std::string& n : abandoned) write_bytes(dir / n, {'x'});
  std::vector<std::string> kept = {
      ".Team.cfg.a1b2c3d.tmp",   ".Team.cfg.a1b2c3d45.tmp", ".Team.cfg.A1B2C3D4.tmp", ".Other.cfg.a1b2c3d4.tmp",
      "Team.cfg.a1b2c3d4.tmp",   ".Team.cfg.a1b2c3d4.tmp~", ".Team.cfg.held0000.tmp", ".Team.cfg.link0000.tmp",
      ".Team.cfg.fold0000.tmp",
  };
  for (const std::string& n : kept) write_bytes(dir / n, {'k'});
  fs::remove(dir / ".Team.cfg.link0000.tmp");
  fs::create_symlink("Team.cfg", dir / ".Team.cfg.link0000.tmp");
  fs::remove(dir / ".Team.cfg.fold0000.tmp");
  fs::create_directory(dir / ".Team.cfg.fold0000.tmp");
  // One with a second name (a hard link to it is no leftover of ours).
  kept.push_back(".Team.cfg.linked00.tmp");
  write_bytes(dir / kept.back(), {'k'});
  fs::create_hard_link(dir / kept.back(), dir / "elsewhere");
  kept.push_back("elsewhere");
  // Another user's (only root can give one away to make it).
  if (::geteuid() == 0) {
    kept.push_back(".Team.cfg.others00.tmp");
    write_bytes(dir / kept.back(), {'k'});
    ASSERT_EQ(::chown((dir / kept.back()).c_str(), 4321, 4321), 0);
  }
  // A write still under way holds its temporary file.
  const int live = ::open((dir / ".Team.cfg.held0000.tmp").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  const ToolResult r = tool({"set", target.string(), "1", "speed", "6"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::set<std::string> want(kept.begin(), kept.end());
  want.insert("Team.cfg");
  EXPECT_EQ(names_in(dir.path()), want);
  ::close(live);
}

}  // namespace
}  // namespace teamcfg_test
