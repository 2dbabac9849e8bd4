// What a run loads: none of the window's libraries without a window, libpng
// only when a screenshot is written; and the one line a run gives when a
// library it needs cannot be loaded.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <string>

#include "support/run_teamedit.h"

namespace {

namespace fs = std::filesystem;

struct Ended {
  int status = -1;
  std::string err;  // standard error
};

// teamedit in `dir` under env(1) with `env` (NAME=VALUE, -u NAME), its standard output dropped.
Ended run_with(const TempDir& dir, const std::string& env, const std::vector<std::string>& args) {
  std::string cmd = "cd " + shell_quote(dir.path().string()) + " && env " + env + " " + shell_quote(TEAMEDIT_BINARY);
  for (const auto& a : args) cmd += " " + shell_quote(a);
  cmd += " </dev/null 2>&1 >/dev/null";
  Ended r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.err.append(buf, n);
  const int st = pclose(p);
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  return r;
}

bool mentions(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

TEST(Libraries, AHeadlessRunLoadsNoneOfTheWindowsAndLibpngOnlyForAScreenshot) {
  TempDir dir;
  dir.add_archive();
  // The dynamic loader names every file it maps, linked or loaded later.
  Ended r = run_with(dir, "LD_DEBUG=files", {"--video=headless", "--keys={Esc}", "xy"});
  EXPECT_EQ(r.status, 0);
  ASSERT_TRUE(mentions(r.err, "file=")) << "the loader did not report";
  for (const char* library : {"libSDL2", "libX11", "libxcb", "libwayland", "libpng"})
    EXPECT_FALSE(mentions(r.err, library)) << library;

  r = run_with(dir, "LD_DEBUG=files", {"--video=headless", "--keys={Esc}", "--screenshot=shot.png", "xy"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(mentions(r.err, "libpng16.so.16"));
  EXPECT_FALSE(mentions(r.err, "libSDL2"));
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

// The file of the C library this process runs on, as the dynamic loader
// mapped it; empty if it cannot say.  Asked by the library's name: under
// AddressSanitizer the C library's functions are the sanitizer's own, in
// the test binary, so that the file holding one of them is not the library.
std::string c_library_file() {
  void* handle = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return "";
  link_map* map = nullptr;
  std::string file;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) file = map->l_name;
  dlclose(handle);
  return file;
}

TEST(Libraries, ALibraryThatCannotBeLoadedGivesOneLine) {
  // Some shared library that is not SDL2: the C library this test runs on.
  const std::string c_library = c_library_file();
  ASSERT_TRUE(fs::path(c_library).is_absolute() && fs::is_regular_file(c_library)) << "the C library: " << c_library;
  const struct {
    const char* name;
    const char* file;  // put into a library folder of the run's own, under this name
    const char* target;  // linked there (empty: an empty file)
    std::string env;
    std::vector<std::string> args;
    int status;
    std::vector<const char*> said;
  } cases[] = {
#ifdef TEAMEDIT_HAVE_SDL
      {"SDL2 unreadable", "libSDL2-2.0.so.0", "", "DISPLAY=:99", {"--video=sdl", "xy"}, 2,
       {"libSDL2-2.0.so.0", "--video=headless"}},
      {"not SDL2", "libSDL2-2.0.so.0", c_library.c_str(), "DISPLAY=:99", {"--video=sdl", "xy"}, 2,
       {"lacks SDL_", "--video=headless"}},
#endif
      {"no display", nullptr, nullptr, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", {"--video=sdl", "xy"}, 2,
       {"--video=headless"}},
      // A screenshot that cannot be written is said, and the run, whose
      // result could not be kept, ends with status 1.
      {"libpng unreadable", "libpng16.so.16", "", "", {"--video=headless", "--keys={Esc}", "--screenshot=shot.png", "xy"},
       1, {"shot.png", "libpng16.so.16"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.add_archive();
    std::string env = c.env;
    if (c.file) {
      fs::create_directory(dir / "lib");
      if (*c.target) fs::create_symlink(c.target, dir / "lib" / c.file);
      else std::ofstream(dir / "lib" / c.file).flush();
      env += " LD_LIBRARY_PATH=" + shell_quote((dir / "lib").string());
    }
    const Ended r = run_with(dir, env, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    for (const char* s : c.said) EXPECT_TRUE(mentions(r.err, s)) << s << " in " << r.err;
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
  }
}

}  // namespace
