// A cold-started machine for tests of the program's procedures: an empty
// start folder of its own, the whole conventional memory free, the program's
// data segment laid down from its load image, and a headless backend.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "machine/backend.h"
#include "machine/backend_headless.h"
#include "machine/bios.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/vga.h"
#include "program/common.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("teamedit-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    machine::memory::clear();
    machine::set_backend(machine::make_headless_backend());
    machine::dos::reset({.root = dir_, .memory_top = memory_top_});
    machine::bios::reset();
    machine::vga::reset();
    prog::LOADIMAGE();
  }
  void TearDown() override {
    machine::dos::clear_injected_failures();
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }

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

  std::filesystem::path dir_;
  std::uint16_t memory_top_ = 640 * 64;
};
