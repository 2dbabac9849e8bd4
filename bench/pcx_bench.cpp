// PCX decoding of full-screen pictures: DECOMPRESS beside SDL_image's PCX
// loader, in the same run.  The pictures are made by ImageMagick when the
// benchmarks start: a flat user-interface screen (long runs), a plasma
// (mostly single pixels and short runs) and random noise (single pixels,
// a quarter of them coded as runs of one since their value is C0h or
// above).  Each is 320 x 200, stored as two entries of 100 rows, as an
// archive entry stays below 64 KiB.
#include <benchmark/benchmark.h>

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/headless/backend_headless.h"
#include "machine/machine.h"
#include "program/common.h"
#include "side_by_side.h"
#include "support/boot.h"

using namespace prog;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Picture {
  const char* name;
  const char* convert;  // ImageMagick's arguments up to the output file
};

const Picture kPictures[] = {
    {"flat",
     "-size 320x200 'xc:#1c2c5c' "
     "-fill '#2c4c8c' -draw 'rectangle 0,0 319,33' "
     "-fill '#b0b8c8' -draw 'rectangle 30,10 130,29' -draw 'rectangle 180,10 280,29' "
     "-fill '#606878' -draw 'rectangle 31,28 130,29' -draw 'rectangle 181,28 280,29' "
     "-fill '#3c5c9c' -draw 'rectangle 6,35 313,130' "
     "-fill '#a03030' -draw 'rectangle 187,97 216,103' -draw 'rectangle 187,105 206,111' "
     "-fill '#30a030' -draw 'rectangle 187,113 226,119' -draw 'rectangle 187,121 201,127' "
     "-fill '#e0e0e0' -draw 'rectangle 110,97 170,102' -draw 'rectangle 110,105 160,110' "
     "-fill '#b0b8c8' -draw 'rectangle 30,170 280,189' "
     "-fill '#202020' -draw 'rectangle 40,176 150,182'"},
    {"plasma", "-seed 13 -size 320x200 plasma:"},
    {"noise", "-seed 13 -size 320x200 xc: +noise Random"},
};

// The two halves of each picture, made once per run.
struct Halves {
  Bytes top, bottom;
  std::string error;
};

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Halves& Make(const Picture& pic) {
  static Halves made[std::size(kPictures)];
  static bool done[std::size(kPictures)] = {};
  const std::size_t k = static_cast<std::size_t>(&pic - kPictures);
  Halves& h = made[k];
  if (done[k]) return h;
  done[k] = true;
  const fs::path dir = fs::temp_directory_path() / ("teamedit-bench-pcx-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string out = (dir / pic.name).string();
  const std::string cmd = std::string("convert ") + pic.convert + " -colors 256 -crop 320x100 +repage pcx:'" + out +
                          "-%d.pcx' 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    h.error = "ImageMagick's convert failed: " + cmd;
  } else {
    h.top = ReadAll(out + "-0.pcx");
    h.bottom = ReadAll(out + "-1.pcx");
    if (h.top.size() < 897 || h.bottom.size() < 897) h.error = "convert wrote no pictures";
    else if (h.top.size() > 0xFFFF || h.bottom.size() > 0xFFFF) h.error = "a half is not below 64 KiB";
  }
  fs::remove_all(dir);
  return h;
}

constexpr std::uint16_t kTopSeg = 0x2000;
constexpr std::uint16_t kBottomSeg = 0x3000;
constexpr std::uint16_t kDestSeg = 0x4000;

// SDL_image's whole load of both halves: header, pixels, palette, surface.
void SdlLoad(const Halves& h) {
  for (const Bytes* b : {&h.top, &h.bottom}) {
    SDL_Surface* s = IMG_LoadPCX_RW(SDL_RWFromConstMem(b->data(), static_cast<int>(b->size())));
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
}

// The same with DECOMPRESS, the halves from their archive-like places to one screen.
void OurLoad(const Halves& h) {
  benchmark::DoNotOptimize(DECOMPRESS(FARPTR(kTopSeg, 0), FARPTR(kDestSeg, 0), static_cast<prog::uint>(h.top.size())));
  benchmark::DoNotOptimize(
      DECOMPRESS(FARPTR(kBottomSeg, 0), FARPTR(kDestSeg, 32000), static_cast<prog::uint>(h.bottom.size())));
  benchmark::ClobberMemory();
}

// Both decoders agree on every pixel, so that the figures compare like with like.
std::string Check(const Halves& h) {
  OurLoad(h);
  const std::uint8_t* ours = SEGPTR(kDestSeg);
  for (int half = 0; half < 2; ++half) {
    const Bytes& b = half ? h.bottom : h.top;
    SDL_Surface* s = IMG_LoadPCX_RW(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())));
    if (!s) return std::string("SDL_image: ") + IMG_GetError();
    std::string err;
    if (s->w != 320 || s->h != 100 || s->format->BitsPerPixel != 8) err = "SDL_image did not give 320 x 100 x 8";
    for (int y = 0; y < 100 && err.empty(); ++y)
      if (std::memcmp(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, ours + (half * 100 + y) * 320, 320))
        err = "the decoders differ in row " + std::to_string(half * 100 + y);
    SDL_FreeSurface(s);
    if (!err.empty()) return err;
  }
  return {};
}

bool Stage(benchmark::State& state, const Halves& h) {
  if (!h.error.empty()) {
    state.SkipWithError(h.error.c_str());
    return false;
  }
  machine::set_backend(host::make_headless_backend());
  machine::Config config;
  config.echo = nullptr;
  boot_editor(config);
  std::memcpy(SEGPTR(kTopSeg), h.top.data(), h.top.size());
  std::memcpy(SEGPTR(kBottomSeg), h.bottom.data(), h.bottom.size());
  static std::string error;
  error = Check(h);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

// range(0): the picture.
void BM_Decompress(benchmark::State& state) {
  const Picture& pic = kPictures[state.range(0)];
  const Halves& h = Make(pic);
  state.SetLabel(pic.name);
  if (!Stage(state, h)) return;
  for (auto _ : state) OurLoad(h);
  const bench::SideBySide r = bench::side_by_side([&] { OurLoad(h); }, [&] { SdlLoad(h); });
  state.counters["ours_us"] = r.a_ns / 1000;
  state.counters["sdl_us"] = r.b_ns / 1000;
  state.counters["x_sdl"] = r.b_ns / r.a_ns;  // how many times faster than SDL_image
  state.counters["coded_bytes"] = static_cast<double>(h.top.size() + h.bottom.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_Decompress)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_SdlImagePcx(benchmark::State& state) {
  const Picture& pic = kPictures[state.range(0)];
  const Halves& h = Make(pic);
  state.SetLabel(pic.name);
  if (!Stage(state, h)) return;
  for (auto _ : state) SdlLoad(h);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_SdlImagePcx)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
