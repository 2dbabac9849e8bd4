// Indexed PNG screenshots through libpng.
#include "host/screenshot.h"

#include "machine/vga.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

using machine::vga::kHeight;
using machine::vga::kWidth;

struct PngError {
  std::string message;
};

void on_error(png_structp png, png_const_charp message) {
  static_cast<PngError*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// Everything libpng touches lives here, so that its longjmp skips no destructor.
bool write_png(std::FILE* file, const std::uint8_t* pixels, const std::uint8_t* dac, PngError& err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, on_error, on_warning);
  if (!png) {
    err.message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  png_color palette[256];
  png_bytep rows[kHeight];
  if (!info || setjmp(png_jmpbuf(png))) {
    if (err.message.empty()) err.message = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    palette[i].red = dac_to_8bit(dac[i * 3] & 0x3F);
    palette[i].green = dac_to_8bit(dac[i * 3 + 1] & 0x3F);
    palette[i].blue = dac_to_8bit(dac[i * 3 + 2] & 0x3F);
  }
  for (int y = 0; y < kHeight; ++y) rows[y] = const_cast<png_bytep>(pixels + y * kWidth);
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_indexed_png(const std::string& path, const std::uint8_t* pixels, const std::uint8_t* dac,
                       std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  PngError err;
  const bool written = write_png(file, pixels, dac, err);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = path + ": " + (written ? std::string(std::strerror(errno)) : err.message);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace host
