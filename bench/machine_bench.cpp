// The machine's side of a frame: the wait for the retrace with the present
// it triggers (headless: the copy it keeps for screenshots), console text on
// the graphics screen, and writing a screenshot.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "machine/machine.h"
#include "host/headless/backend_headless.h"
#include "machine/bios.h"
#include "machine/memory.h"
#include "host/screenshot.h"
#include "machine/vga.h"

namespace {

void Boot() {
  machine::set_backend(host::make_headless_backend());
  machine::cold_start({});
  machine::bios::set_video_mode(machine::bios::kVgaMode);
}

void BM_RetraceWaitAndPresent(benchmark::State& state) {
  Boot();
  for (auto _ : state) {
    while (machine::vga::in(0x3DA) & 0x08) {
    }
    while (!(machine::vga::in(0x3DA) & 0x08)) {
    }
  }
  state.counters["retraces"] = static_cast<double>(machine::vga::retraces());
}
BENCHMARK(BM_RetraceWaitAndPresent);

void BM_TeletypeOnGraphicsScreen(benchmark::State& state) {
  Boot();
  const char line[] = "Fatal error:Could not open Team.cfg\r\n";
  for (auto _ : state) {
    for (const char* p = line; *p; ++p) machine::bios::teletype(static_cast<std::uint8_t>(*p));
  }
  state.SetItemsProcessed(state.iterations() * (sizeof line - 1));
}
BENCHMARK(BM_TeletypeOnGraphicsScreen);

void BM_WriteScreenshot(benchmark::State& state) {
  Boot();
  std::uint8_t* px = machine::memory::segment(machine::vga::kDisplaySegment);
  for (int i = 0; i < 64000; ++i) px[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  const auto path = (std::filesystem::temp_directory_path() / "teamedit-bench-shot.png").string();
  std::string error;
  for (auto _ : state) {
    if (!host::write_indexed_png(path, px, machine::vga::dac().data(), error)) state.SkipWithError(error.c_str());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
