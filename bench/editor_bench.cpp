// One editor pass as the editor runs it: the whole screen drawn into the
// work buffer (background fades, flags, the colour-cycling frame, rating
// bars, labels, buttons) and copied to display memory, with the real
// archive the build makes.  Beside it, in the same run, the least any such
// pass can cost: a memset of the 64,000 screen bytes and a memcpy of them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "common/archive_layout.h"
#include "host/headless/backend_headless.h"
#include "machine/machine.h"
#include "machine/vga.h"
#include "program/common.h"
#include "side_by_side.h"
#include "support/boot.h"

using namespace prog;

namespace {

// The editor as MAIN and TEAMEDIT leave it in front of their first pass:
// the archive open, work memory, fonts and flags loaded, the built-in teams,
// drawing into TRANSFER.
bool BootEditor(benchmark::State& state) {
  machine::set_backend(host::make_headless_backend());
  machine::Config config;
  config.root = std::filesystem::path(TEAMEDIT_ARCHIVE).parent_path();
  config.echo = nullptr;
  boot_editor(config);
  BIGFILE = OPENFILE(LIT("action.mnu"), 0);
  if (BIGFILE == 0) {
    state.SkipWithError("cannot open " TEAMEDIT_ARCHIVE);
    return false;
  }
  FGET(BIGFILE, FP(FILETAB), sizeof FILETAB);
  INITVGA();
  INITMEMORY();
  PALETTE = FLAGSPAL;
  LOADCHUNK(archive::kPaletteEntry, FLAGSPAL);
  BUFECRAN = TRANSFER;
  return true;
}

// What no pass can go below: every screen byte written once and copied once.
void Floor() {
  static uchar c = 0;
  std::memset(HOSTPTR(TRANSFER), ++c, machine::vga::kPixels);
  std::memcpy(SEGPTR(machine::vga::kDisplaySegment), HOSTPTR(TRANSFER), machine::vga::kPixels);
  benchmark::ClobberMemory();
}

// range(0): the mode, 0 team selection, 1 skill editing.
void BM_EditorPass(benchmark::State& state) {
  if (!BootEditor(state)) return;
  const sint zone = static_cast<sint>(state.range(0));
  BITMAP flag{42, 24, 0};
  auto pass = [&] {
    DRAWEDITOR(zone, &flag);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) pass();
  const bench::SideBySide r = bench::side_by_side(pass, Floor);
  state.counters["pass_us"] = r.a_ns / 1000;
  state.counters["floor_us"] = r.b_ns / 1000;
  state.counters["x_floor"] = r.a_ns / r.b_ns;
  DONEMEMORY();
}
BENCHMARK(BM_EditorPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MemsetMemcpyFloor(benchmark::State& state) {
  if (!BootEditor(state)) return;
  for (auto _ : state) Floor();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * machine::vga::kPixels);
}
BENCHMARK(BM_MemsetMemcpyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
