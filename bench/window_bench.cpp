// The window's per-frame path: an editor frame in which only the selection
// frame's colours moved, an unchanged frame, and a whole redraw (a resize or
// a palette change), at the default scale of a 1080-line desktop.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "host/window_view.h"

namespace {

struct Frame {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(64000);
  std::array<std::uint8_t, 768> dac{};
  int phase = 0;
  Frame() {
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<std::uint8_t>(i * 7 % 64);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = static_cast<std::uint8_t>(136 + y * 16 / 200);
  }
  // The colour cycle around the first flag moves on, as in every editor pass.
  void next() {
    phase = (phase + 3) & 15;
    for (int x = 6; x <= 51; ++x) {
      pixels[35 * 320 + x] = static_cast<std::uint8_t>(48 + ((x + phase) & 15) / 4 * 16);
      pixels[62 * 320 + x] = static_cast<std::uint8_t>(48 + ((x - phase) & 15) / 4 * 16);
    }
    for (int y = 35; y <= 62; ++y) {
      pixels[y * 320 + 6] = static_cast<std::uint8_t>(48 + ((y + phase) & 15) / 4 * 16);
      pixels[y * 320 + 51] = static_cast<std::uint8_t>(48 + ((y - phase) & 15) / 4 * 16);
    }
  }
  machine::Screen screen() const { return {0x13, pixels.data(), nullptr, nullptr, dac.data(), 0, 0}; }
};

void BM_WindowFrameWithMovingCycle(benchmark::State& state) {
  Frame f;
  host::window::View v;
  v.resize(1280, 960);
  v.update(f.screen());
  for (auto _ : state) {
    f.next();
    benchmark::DoNotOptimize(v.update(f.screen()).size());
  }
}
BENCHMARK(BM_WindowFrameWithMovingCycle);

// The same while the mouse's pointer rests on the picture, as in the idle editor.
void BM_WindowFrameWithMovingCycleAndPointer(benchmark::State& state) {
  Frame f;
  host::window::View v;
  v.resize(1280, 960);
  machine::Screen s = f.screen();
  s.pointer = {.visible = true, .x = 160, .y = 100};
  v.update(s);
  for (auto _ : state) {
    f.next();
    benchmark::DoNotOptimize(v.update(s).size());
  }
}
BENCHMARK(BM_WindowFrameWithMovingCycleAndPointer);

void BM_WindowUnchangedFrame(benchmark::State& state) {
  Frame f;
  host::window::View v;
  v.resize(1280, 960);
  v.update(f.screen());
  for (auto _ : state) benchmark::DoNotOptimize(v.update(f.screen()).size());
}
BENCHMARK(BM_WindowUnchangedFrame);

void BM_WindowWholeRedraw(benchmark::State& state) {
  Frame f;
  host::window::View v;
  v.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  v.update(f.screen());
  for (auto _ : state) {
    benchmark::DoNotOptimize(v.redraw().size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_WindowWholeRedraw)->Args({1280, 960})->Args({1920, 1080});

}  // namespace
