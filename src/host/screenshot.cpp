// Indexed PNG screenshots through libpng, which is loaded when the first
// screenshot is written: most runs write none, and mapping libpng and zlib
// behind it at start would cost every run a tenth of its start-up.
#include "host/screenshot.h"

#include "machine/vga.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

using machine::vga::kHeight;
using machine::vga::kWidth;

// libpng by its soname, which every 1.6 release keeps.
constexpr char kLibpng[] = "libpng16.so.16";

#define TEAMEDIT_PNG_FUNCTIONS(X) \
  X(png_create_info_struct)       \
  X(png_create_write_struct)      \
  X(png_destroy_write_struct)     \
  X(png_get_error_ptr)            \
  X(png_init_io)                  \
  X(png_longjmp)                  \
  X(png_set_IHDR)                 \
  X(png_set_longjmp_fn)           \
  X(png_set_PLTE)                 \
  X(png_set_rows)                 \
  X(png_write_png)

struct Libpng {
#define TEAMEDIT_PNG_POINTER(name) decltype(&::name) name = nullptr;
  TEAMEDIT_PNG_FUNCTIONS(TEAMEDIT_PNG_POINTER)
#undef TEAMEDIT_PNG_POINTER
};

const Libpng* g_png = nullptr;  // once loaded, for libpng's error callback

// libpng's functions, loaded once; nullptr and `error` when it is not there.
const Libpng* libpng(std::string& error) {
  static Libpng lib;
  static std::string failure;
  static const bool loaded = [] {
    void* handle = dlopen(kLibpng, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      failure = std::string("libpng cannot be loaded: ") + (why ? why : kLibpng);
      return false;
    }
#define TEAMEDIT_PNG_TAKE(name)                                          \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name)); \
  if (!lib.name) {                                                       \
    failure = std::string(kLibpng) + " lacks " #name;                    \
    return false;                                                        \
  }
    TEAMEDIT_PNG_FUNCTIONS(TEAMEDIT_PNG_TAKE)
#undef TEAMEDIT_PNG_TAKE
    return true;
  }();
  if (!loaded) {
    error = failure;
    return nullptr;
  }
  g_png = &lib;
  return &lib;
}

struct PngError {
  std::string message;
};

void on_error(png_structp png, png_const_charp message) {
  static_cast<PngError*>(g_png->png_get_error_ptr(png))->message = message;
  g_png->png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// Everything libpng touches lives here, so that its longjmp skips no destructor.
bool write_png(const Libpng& lib, std::FILE* file, const std::uint8_t* pixels, const std::uint8_t* dac, PngError& err) {
  png_structp png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, on_error, on_warning);
  if (!png) {
    err.message = "out of memory";
    return false;
  }
  png_infop info = lib.png_create_info_struct(png);
  png_color palette[256];
  png_bytep rows[kHeight];
  if (!info || setjmp(*lib.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
    if (err.message.empty()) err.message = "out of memory";
    lib.png_destroy_write_struct(&png, &info);
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    palette[i].red = dac_to_8bit(dac[i * 3] & 0x3F);
    palette[i].green = dac_to_8bit(dac[i * 3 + 1] & 0x3F);
    palette[i].blue = dac_to_8bit(dac[i * 3 + 2] & 0x3F);
  }
  for (int y = 0; y < kHeight; ++y) rows[y] = const_cast<png_bytep>(pixels + y * kWidth);
  lib.png_init_io(png, file);
  lib.png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib.png_set_PLTE(png, info, palette, 256);
  lib.png_set_rows(png, info, rows);
  lib.png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  lib.png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_indexed_png(const std::string& path, const std::uint8_t* pixels, const std::uint8_t* dac,
                       std::string& error) {
  const Libpng* lib = libpng(error);
  if (!lib) {
    error = path + ": " + error;
    return false;
  }
  // Only a regular file is written (or made): a FIFO, a device or a folder
  // is refused at once, before and after the open, which does not wait and
  // does not cut the file until it is known to be one.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    error = path + ": not a regular file";
    ::close(fd);
    return false;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  PngError err;
  const bool written = write_png(*lib, file, pixels, dac, err);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = path + ": " + (written ? std::string(std::strerror(errno)) : err.message);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace host
