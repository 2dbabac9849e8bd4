// A cold machine for tests of the BIOS, the VGA and the backends: a probe
// backend installed, then the cold start.  ProbeBackend records
// what the machine hands it and lets a test answer the keyboard's requests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "machine/bios.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/vga.h"

class ProbeBackend final : public machine::Backend {
 public:
  struct Presented {
    std::uint8_t mode;
    std::uint64_t at_ns;
    const std::uint8_t* pixels;
  };
  std::vector<Presented> presented;
  std::vector<bool> key_requests;  // the `wait` flag of every need_key
  // Answers need_key; the default has nothing to give, and a wait for a key
  // is told that none can come.
  std::function<machine::Input(bool wait)> answer = [](bool wait) {
    return wait ? machine::Input::kClosed : machine::Input::kNone;
  };
  // Answers need_mouse: nothing to give, by default.
  std::function<machine::Input()> mouse_answer = [] { return machine::Input::kNone; };
  int mouse_requests = 0;
  std::uint64_t now = 0;
  // When set, a copy of the first 64000 bytes of display memory at every present.
  bool keep_frames = false;
  std::vector<std::vector<std::uint8_t>> frames;

  void present(const machine::Screen& s) override {
    presented.push_back({s.mode, now, s.pixels});
    if (keep_frames) frames.emplace_back(s.pixels, s.pixels + machine::vga::kPixels);
  }
  machine::Input need_key(bool wait, const machine::Screen&) override {
    key_requests.push_back(wait);
    return answer(wait);
  }
  machine::Input need_mouse(const machine::Screen&) override {
    ++mouse_requests;
    return mouse_answer();
  }
  std::uint64_t now_ns() override { return now; }
  void wait_until(std::uint64_t t) override {
    if (t > now) now = t;
  }
};

class ColdMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    auto probe = std::make_unique<ProbeBackend>();
    probe_ = probe.get();
    machine::set_backend(std::move(probe));
    machine::cold_start({.root = ".", .echo = nullptr});
    probe_->presented.clear();
  }
  void TearDown() override { machine::set_backend(nullptr); }

  // The program's wait for the start of the next retrace: let a retrace in
  // progress pass, then wait for the next to begin.  Returns the reads taken.
  static int wait_for_retrace() {
    int reads = 0;
    do ++reads;
    while (machine::vga::in(0x3DA) & 0x08);
    do ++reads;
    while (!(machine::vga::in(0x3DA) & 0x08));
    return reads;
  }

  ProbeBackend* probe_ = nullptr;
};
