// The decoder that every loaded pixel passes through, and text drawing and
// measuring, which the editor does for every label on every frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "machine/memory.h"
#include "host/headless/backend_headless.h"
#include "program/common.h"
#include "support/boot.h"

using namespace prog;

namespace {

constexpr std::uint16_t kSourceSeg = 0x2000;
constexpr std::uint16_t kDestSeg = 0x3000;
constexpr std::uint16_t kGlyphSeg = 0x4000;
constexpr std::uint16_t kPixelSeg = 0x4100;
constexpr std::uint16_t kFontSeg = 0x4400;
constexpr std::uint16_t kTextSeg = 0x4800;
constexpr std::uint16_t kFrameSeg = 0x5000;

// A 320 x 200 PCX entry; `run` pixels of one value in a row, coded as runs
// when run > 1, as single bytes when run is 1.  Returns its length.
prog::uint MakeScreen(int run) {
  std::uint8_t* e = SEGPTR(kSourceSeg);
  std::memset(e, 0, 128);
  prog::uint o = 128;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; x += run) {
      const std::uint8_t v = static_cast<std::uint8_t>((x / run + y) % 192);
      if (run > 1) e[o++] = static_cast<std::uint8_t>(0xC0 + run);
      e[o++] = v;
    }
  e[o++] = 0x0C;
  std::memset(e + o, 0x3F, 768);
  return static_cast<prog::uint>(o + 768);
}

void BM_DecompressScreen(benchmark::State& state) {
  machine::set_backend(host::make_headless_backend());
  boot_editor({});
  const prog::uint len = MakeScreen(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(DECOMPRESS(FARPTR(kSourceSeg, 0), FARPTR(kDestSeg, 0), len));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64001);
}
BENCHMARK(BM_DecompressScreen)->Arg(1)->Arg(16)->Arg(32);

// A font like FONT1: 76 glyphs of 8 x 9, widths 3 to 8.
void SetupFont() {
  machine::set_backend(host::make_headless_backend());
  boot_editor({});
  BITMAP* g = reinterpret_cast<BITMAP*>(SEGPTR(kGlyphSeg));
  for (int i = 0; i < 76; ++i) {
    g[i] = BITMAP{static_cast<sint>(3 + i % 6), 9, FARPTR(kPixelSeg, static_cast<prog::uint>(i * 72))};
    for (int p = 0; p < 72; ++p) SEGPTR(kPixelSeg)[i * 72 + p] = static_cast<std::uint8_t>(p % 3 ? i + 1 : 0);
  }
  *reinterpret_cast<FONT*>(SEGPTR(kFontSeg)) = FONT{8, 9, FARPTR(kGlyphSeg, 0), FARPTR(kPixelSeg, 0), 0, 0,
                                                    FP(TABMICCHAR)};
  CRTF = *reinterpret_cast<FONT*>(SEGPTR(kFontSeg));
  BUFECRAN = FARPTR(kFrameSeg, 0);
  const char label[] = "Zweikampfst\x84rke";
  std::memcpy(SEGPTR(kTextSeg), label, sizeof label);
}

void BM_TextxyLabel(benchmark::State& state) {
  SetupFont();
  for (auto _ : state) {
    TEXTXY(20, 100, FARPTR(kTextSeg, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 15);
}
BENCHMARK(BM_TextxyLabel);

void BM_GetTextExtentLabel(benchmark::State& state) {
  SetupFont();
  for (auto _ : state) benchmark::DoNotOptimize(GETTEXTEXTENT(FARPTR(kTextSeg, 0)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 15);
}
BENCHMARK(BM_GetTextExtentLabel);

}  // namespace
