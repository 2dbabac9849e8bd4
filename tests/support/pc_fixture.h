// A cold-started PC for tests of its DOS services: an empty start folder of
// its own and a probe backend (no program is loaded).  The console's echo goes
// to the host's standard output, or, for a fixture that sets echo_ =
// &console_ in its constructor, to console().
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "machine/bios.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/vga.h"
#include "support/cold_machine.h"

class PcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("teamedit-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    auto probe = std::make_unique<ProbeBackend>();
    probe_ = probe.get();
    machine::set_backend(std::move(probe));
    cold_start();
  }
  void TearDown() override {
    machine::dos::clear_injected_failures();
    machine::dos::reset({});  // the echo no longer points at this test's console_
    machine::set_backend(nullptr);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  // The cold start; a fixture that loads a program does it here.
  virtual void cold_start() { machine::cold_start(config()); }
  machine::Config config() const { return {.root = dir_, .memory_top = memory_top_, .echo = echo_}; }

  // A file of the start folder.
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(file(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::uint8_t> read_file(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // What the program wrote to the console so far (UTF-8).
  std::string console() const { return console_.str(); }

  // Runs f, which is to end the program (DOS function 4Ch); returns the
  // exit code, or -1 when f returned instead.
  static int exit_code(const std::function<void()>& f) {
    try {
      f();
    } catch (const machine::dos::Terminated& t) {
      return t.code;
    }
    return -1;
  }

  // A zero-terminated copy of s in free memory (segment 8000h), each after the one before.
  machine::memory::farptr str(const std::string& s) {
    const machine::memory::farptr p = machine::memory::make_far(0x8000, next_string_);
    machine::memory::copy_in(p, s.c_str(), s.size() + 1);
    next_string_ = static_cast<std::uint16_t>(next_string_ + s.size() + 1);
    return p;
  }

  std::filesystem::path dir_;
  ProbeBackend* probe_ = nullptr;
  std::uint16_t memory_top_ = 640 * 64;
  std::ostringstream console_;
  std::ostream* echo_ = &std::cout;
  std::uint16_t next_string_ = 0;
};
