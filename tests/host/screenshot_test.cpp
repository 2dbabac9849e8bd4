// Screenshots: the indexed PNG, and when the headless backend writes them.
#include "host/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "support/cold_machine.h"
#include "support/dac_colour.h"
#include "host/headless/backend_headless.h"
#include "host/keys.h"
#include "machine/mouse.h"

namespace {

namespace fs = std::filesystem;

// Checks the PNG writer and the headless backend by reading written files back as stored, palette
// and raw indices, and holding them against display memory and the DAC. Most tests run on a
// fixture that adds a temporary folder to ColdMachine. Those that go through the backend first
// install it, set the video mode if they need one and draw, and only then look at the keyboard or
// finish, since those calls are what lead to a file. The remaining tests check the colour scaling
// and the backend's clock without that fixture.
struct Png {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

// Reads a PNG as it is stored: palette entries and raw indices.
Png read_png(const fs::path& path) {
  Png out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by a longjmp that lands here with a non-zero value; the caller then
  // sees ok == false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    out.ok = false;
    return out;
  }
  png_init_io(png, f);
  // No transforms: the rows keep the stored indices, where an expansion to RGB would hide a wrong
  // palette order.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  out.color_type = png_get_color_type(png, info);
  png_colorp pal = nullptr;
  int count = 0;
  // The palette belongs to libpng, so it is copied before the read struct is destroyed.
  if (png_get_PLTE(png, info, &pal, &count)) out.palette.assign(pal, pal + count);
  png_bytepp rows = png_get_rows(png, info);
  // Takes width bytes from each row, one per pixel, which fits the 8-bit indexed format that
  // expect_png asks for.
  for (png_uint_32 y = 0; y < out.height; ++y) out.pixels.insert(out.pixels.end(), rows[y], rows[y] + out.width);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  out.ok = true;
  return out;
}

class Screenshot : public ColdMachine {
 protected:
  void SetUp() override {
    ColdMachine::SetUp();
    std::random_device rd;
    // Two random numbers in the name keep test processes running side by side out of each other's
    // folder.
    dir_ = fs::temp_directory_path() / ("teamedit-shot-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ColdMachine::TearDown();
    // With an error code remove_all does not throw, so a folder that can't be removed does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Expects the PNG at `path` to hold exactly these pixels and this DAC.
  static void expect_png(const fs::path& path, const std::uint8_t* pixels, const std::uint8_t* dac) {
    const Png png = read_png(path);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(png.ok) << path;
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 256u);
    // Entry i comes from DAC bytes 3i to 3i + 2, so entry 200 from bytes 600, 601 and 602. The
    // size check above keeps the index within the palette.
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(png.palette[i].red, dac_as_8bit(dac[i * 3])) << i;
      ASSERT_EQ(png.palette[i].green, dac_as_8bit(dac[i * 3 + 1])) << i;
      ASSERT_EQ(png.palette[i].blue, dac_as_8bit(dac[i * 3 + 2])) << i;
    }
    ASSERT_EQ(png.pixels.size(), 64000u);
    EXPECT_EQ(std::memcmp(png.pixels.data(), pixels, 64000), 0);
  }
  // The notation must be valid: the result is dereferenced at once and the error text is dropped.
  static std::vector<host::KeyItem> keys(const char* notation) {
    std::string error;
    return *host::parse_keys(notation, error);
  }
  // Fills the graphics screen and the DAC with a pattern of `seed`.
  static void draw(int seed) {
    std::uint8_t* px = machine::memory::segment(0xA000);
    // The i / 320 term makes rows differ: without it row 4 would repeat row 0, as 4 * 320 * 7 =
    // 8960 is 35 * 256.
    for (int i = 0; i < 64000; ++i) px[i] = static_cast<std::uint8_t>(i * 7 + i / 320 + seed);
    // Port 3C8h sets the first entry to write; 3C9h then takes red, green and blue in turn and
    // moves on after each third byte, so 768 bytes fill all 256 entries.
    machine::vga::out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) machine::vga::out(0x3C9, static_cast<std::uint8_t>(i * 13 + seed));
  }
  fs::path dir_;
};

TEST(DacScaling, SixBitsSpreadOverEight) {
  for (int v = 0; v < 64; ++v) EXPECT_EQ(host::dac_to_8bit(static_cast<std::uint8_t>(v)), dac_as_8bit(v)) << v;
}

TEST_F(Screenshot, IndexedPngReadsBackExactly) {
  std::vector<std::uint8_t> pixels(64000), dac(768);
  // % and / bind before ^: pixel 321 gets 65 ^ 1 = 64. Row 0 alone holds every index from 0 to
  // 255.
  for (int i = 0; i < 64000; ++i) pixels[i] = static_cast<std::uint8_t>(i % 256 ^ i / 320);
  // Stays within the DAC's 0 to 63, and as 37 is odd, all 64 levels occur.
  for (int i = 0; i < 768; ++i) dac[i] = static_cast<std::uint8_t>((i * 37) % 64);
  std::string error;
  ASSERT_TRUE(host::write_indexed_png((dir_ / "a.png").string(), pixels.data(), dac.data(), error)) << error;
  expect_png(dir_ / "a.png", pixels.data(), dac.data());

  EXPECT_FALSE(host::write_indexed_png((dir_ / "no/such/dir/a.png").string(), pixels.data(), dac.data(), error));
  EXPECT_NE(error.find("no/such/dir/a.png"), std::string::npos) << error;
}

// Only a regular file is written: a FIFO (even one somebody reads), a link
// to a device, a folder are refused at once and left as they were.
TEST_F(Screenshot, OnlyARegularFileIsWritten) {
  const std::vector<std::uint8_t> pixels(64000, 7), dac(768, 9);
  const fs::path fifo = dir_ / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // O_NONBLOCK lets this open return without a writer. With a reader there, a writer's open would
  // succeed, so the refusal has to come from the file's type.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fs::create_symlink("/dev/null", dir_ / "null.png");
  fs::create_directory(dir_ / "folder.png");
  for (const char* name : {"fifo.png", "null.png", "folder.png"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(host::write_indexed_png((dir_ / name).string(), pixels.data(), dac.data(), error));
    EXPECT_EQ(error, (dir_ / name).string() + ": not a regular file");
  }
  char byte;
  // 0 means no writer has the FIFO open, -1 that there is nothing to read yet; 1 would be a byte
  // that got through.
  EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the FIFO";
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(dir_ / "null.png"));
}

TEST_F(Screenshot, ShotInTheKeysIsTakenWhenTheKeysBeforeItAreUsed) {
  const fs::path shot = dir_ / "mid.png";
  auto headless = host::make_headless_backend(keys(("a{Shot:" + shot.string() + "}b").c_str()));
  machine::set_backend(std::move(headless));
  machine::bios::set_video_mode(machine::bios::kVgaMode);
  const machine::Screen screen = machine::current_screen();

  EXPECT_EQ(machine::backend().need_key(false, screen), machine::Input::kReady);
  EXPECT_EQ(machine::bios::read_key(), 0x1E61);
  // The a has been used, but the shot waits for the next look at the keyboard, so that it shows
  // the frame drawn in answer to the a.
  EXPECT_FALSE(fs::exists(shot));
  draw(1);  // the program draws its next frame, then looks at the keyboard
  std::uint16_t key = 0;
  // This look finds the buffer empty: the shot is written, then b (scan 30h, character 62h) goes
  // in. It stays in the buffer until read_key below.
  EXPECT_TRUE(machine::bios::key_waiting(&key));
  EXPECT_EQ(key, 0x3062);
  EXPECT_EQ(machine::bios::keys_buffered(), 1) << "one key at a time";
  expect_png(shot, machine::vga::display(), machine::vga::dac().data());
  machine::bios::read_key();

  // With the keys used up, the backend answers closed for either value of the flag.
  EXPECT_EQ(machine::backend().need_key(true, screen), machine::Input::kClosed);
  EXPECT_EQ(machine::backend().need_key(false, screen), machine::Input::kClosed);
}

TEST_F(Screenshot, FinalShotIsTheLastGraphicsFrameEvenAfterTextMode) {
  const fs::path shot = dir_ / "final.png";
  machine::set_backend(host::make_headless_backend({}, shot.string()));
  machine::bios::set_video_mode(machine::bios::kVgaMode);
  draw(5);
  // Copies, so that the change to text mode below can't alter what the shot is compared with.
  const std::vector<std::uint8_t> pixels(machine::vga::display(), machine::vga::display() + 64000);
  const std::vector<std::uint8_t> dac(machine::vga::dac().begin(), machine::vga::dac().end());
  machine::bios::set_video_mode(machine::bios::kTextMode);  // the program's way out
  machine::backend().finish(machine::current_screen());
  expect_png(shot, pixels.data(), dac.data());
}

TEST_F(Screenshot, NothingIsWrittenBeforeAGraphicsFrameWasShown) {
  const fs::path shot = dir_ / "none.png";
  // Both the shot in the keys and the final one name the same path, so either of them being
  // written would show. No graphics mode is set in this test.
  machine::set_backend(host::make_headless_backend(keys(("{Shot:" + shot.string() + "}").c_str()), shot.string()));
  testing::internal::CaptureStderr();
  EXPECT_EQ(machine::backend().need_key(true, machine::current_screen()), machine::Input::kClosed);
  machine::backend().finish(machine::current_screen());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_NE(said.find("none.png"), std::string::npos) << said;
}

TEST_F(Screenshot, TheVisiblePointerIsInTheShotAndNeverInDisplayMemory) {
  const fs::path at_middle = dir_ / "middle.png", at_corner = dir_ / "corner.png", hidden = dir_ / "hidden.png";
  machine::set_backend(host::make_headless_backend(
      keys(("{Shot:" + at_middle.string() + "}x{Shot:" + at_corner.string() + "}x{Shot:" + hidden.string() + "}")
               .c_str())));
  machine::bios::set_video_mode(machine::bios::kVgaMode);
  draw(2);
  // A grey palette with one black entry and two white ones: the outline
  // takes the black, the inside the first white.
  machine::vga::out(0x3C8, 0);
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t v = i == 7 ? 0 : i == 200 || i == 201 ? 63 : 32;
    for (int k = 0; k < 3; ++k) machine::vga::out(0x3C9, v);
  }
  const std::vector<std::uint8_t> display(machine::vga::display(), machine::vga::display() + 64000);
  std::uint16_t buttons = 0;
  ASSERT_EQ(machine::mouse::reset(buttons), machine::mouse::kInstalled);
  machine::mouse::show_pointer();
  machine::mouse::pointer_at(100, 50);

  const machine::Screen screen = machine::current_screen();
  // Each look at the keyboard writes one shot and takes the x behind it.
  machine::backend().need_key(false, screen);
  machine::bios::read_key();
  Png png = read_png(at_middle);
  ASSERT_TRUE(png.ok);
  // Captures png by reference, so after the corner shot is read into the same variable, px looks
  // at that one.
  auto px = [&png](int x, int y) { return png.pixels[static_cast<std::size_t>(y) * 320 + x]; };
  // Offsets from the pointer's position with the index expected there: 7 for the outline, 200 for
  // the inside. The entries with -1 lie just outside the shape.
  const struct {
    int dx, dy;
    int index;  // -1: the picture shows through
  } arrow[] = {{0, 0, 7},  {1, 0, -1},  {1, 1, 7},    {1, 2, 200}, {2, 2, 7},   {3, 2, -1},
               {1, 9, 200}, {9, 9, 7},  {10, 10, 7},  {5, 15, 7},  {8, 15, 7},  {9, 15, -1},
               {0, 16, -1}, {11, 10, -1}};
  for (const auto& a : arrow) {
    const int x = 100 + a.dx, y = 50 + a.dy;
    // For {1, 0} the pixel (101, 50) must equal display[16101], which draw(2) set to 119.
    EXPECT_EQ(px(x, y), a.index < 0 ? display[y * 320 + x] : a.index) << a.dx << "," << a.dy;
  }
  int changed = 0;
  for (int i = 0; i < 64000; ++i) changed += png.pixels[i] != display[i];
  // The arrow spans columns 0 to 10 and rows 0 to 15, so no more than 176 pixels may differ; the
  // lower bound catches a shape that is mostly missing.
  EXPECT_LE(changed, 11 * 16);
  EXPECT_GT(changed, 40);
  EXPECT_EQ(std::memcmp(machine::vga::display(), display.data(), 64000), 0) << "display memory is the program's";

  // At the corner the arrow is cut off at the picture's edges.
  machine::mouse::pointer_at(318, 195);
  machine::backend().need_key(false, machine::current_screen());
  machine::bios::read_key();
  png = read_png(at_corner);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(px(318, 195), 7);
  // Offset (1, 2), white as in the table: the part left at the edge is not shifted.
  EXPECT_EQ(px(319, 197), 200);
  // The arrow's former place shows the picture again.
  EXPECT_EQ(px(100, 50), display[50 * 320 + 100]);

  machine::mouse::hide_pointer();
  machine::backend().need_key(false, machine::current_screen());
  expect_png(hidden, display.data(), machine::vga::dac().data());
}

TEST(HeadlessBackend, TimeMovesOnlyWhenWaitedFor) {
  const auto backend = host::make_headless_backend();
  machine::Backend& b = *backend;
  EXPECT_EQ(b.now_ns(), 0u);
  b.wait_until(500);
  EXPECT_EQ(b.now_ns(), 500u);
  b.wait_until(100);
  EXPECT_EQ(b.now_ns(), 500u) << "never goes back";
}

}  // namespace
