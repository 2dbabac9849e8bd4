// The per-frame drawing path: full-screen copies, presentation, the
// background fades and glyph-sized masked copies.
#include <benchmark/benchmark.h>

#include <cstring>

#include "machine/machine.h"
#include "host/headless/backend_headless.h"
#include "machine/bios.h"
#include "machine/memory.h"
#include "machine/vga.h"
#include "program/common.h"
#include "side_by_side.h"
#include "support/boot.h"

using namespace prog;

namespace {

constexpr std::uint16_t kFrameSeg = 0x2000;
constexpr std::uint16_t kImageSeg = 0x4000;

void Setup() {
  machine::set_backend(host::make_headless_backend());
  boot_editor({});
  BUFECRAN = FARPTR(kFrameSeg, 0);
  TRANSFER = BUFECRAN;
  std::uint8_t* img = SEGPTR(kImageSeg);
  for (std::uint32_t i = 0; i < 0x10000; ++i) img[i] = static_cast<std::uint8_t>(i % 5 ? i * 7 : 0);
}

void BM_PutFullScreen(benchmark::State& state) {
  Setup();
  const BITMAP screen{320, 200, FARPTR(kImageSeg, 0)};
  for (auto _ : state) {
    PUT(0, 0, &screen);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_PutFullScreen);

void BM_FastTransfer(benchmark::State& state) {
  Setup();
  if (machine::vga::display() == nullptr) {
    state.SkipWithError("needs the VGA stand-in");
    return;
  }
  for (auto _ : state) {
    FAST_TRANSFER();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 65536);
}
BENCHMARK(BM_FastTransfer);

// FAST_TRANSFER beside the C library's memmove of the same 64 KiB after the
// same retrace wait: what the copy itself costs over the plain copy.
void BM_FastTransferVsMemmove(benchmark::State& state) {
  Setup();
  std::uint8_t* screen = SEGPTR(machine::vga::kDisplaySegment);
  const std::uint8_t* frame = SEGPTR(kFrameSeg);
  auto ours = [] {
    FAST_TRANSFER();
    benchmark::ClobberMemory();
  };
  auto memmove_copy = [&] {
    VBL();
    std::memmove(screen, frame, 0x10000);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) ours();
  const bench::SideBySide r = bench::side_by_side(ours, memmove_copy);
  state.counters["ours_us"] = r.a_ns / 1000;
  state.counters["memmove_us"] = r.b_ns / 1000;
  state.counters["x_memmove"] = r.a_ns / r.b_ns;
}
BENCHMARK(BM_FastTransferVsMemmove)->Unit(benchmark::kMicrosecond);

// The editor's background: two fades over the whole screen and one row beyond.
void BM_FadingRectBackground(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    FADINGRECT(0, 0, 320, 100, 136, 151);
    FADINGRECT(0, 100, 320, 200, 151, 136);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 202 * 321);
}
BENCHMARK(BM_FadingRectBackground);

// A glyph of w x h with transparent pixels, drawn along a line of text.
void BM_SputGlyph(benchmark::State& state) {
  Setup();
  const BITMAP glyph{static_cast<sint>(state.range(0)), static_cast<sint>(state.range(1)), FARPTR(kImageSeg, 0)};
  OFFSETPAL = 24;
  unsigned x = 0;
  for (auto _ : state) {
    SPUT(x, 100, &glyph);
    x = (x + 8) % 300;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SputGlyph)->Args({8, 9})->Args({10, 11})->Args({18, 12});

}  // namespace
