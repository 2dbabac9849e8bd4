// The resource archive's loaders: LOADCHUNK, LOADFIXCHUNK and LOADFIX.
#include <gtest/gtest.h>

#include "support/archive_fixture.h"

using namespace prog;
using archive_builder::Archive;
using archive_builder::Bytes;

namespace {

Bytes counting(std::size_t n, std::uint8_t from) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(from + i);
  return b;
}

Bytes far_bytes(FARP p, std::size_t n) {
  Bytes b(n);
  machine::memory::copy_out(p, b.data(), n);
  return b;
}

class ArchiveLoaders : public ArchiveTest {
 protected:
  // Entries 3 and 4 hold data; 5 is empty; 6 starts beyond the end of the
  // file; 7 runs past it; 8 has a length above 64 KB whose low 16 bits are 5;
  // 9 starts before the file does, where no seek can go.
  void SetUp() override {
    ArchiveTest::SetUp();
    a_.entries[3] = counting(300, 1);
    a_.entries[4] = counting(40, 100);
    a_.entries[8] = counting(5, 50);
    a_.dir_override[6] = {{1000000, 10}};
    a_.dir_override[7] = {{352, 5000}};
    a_.dir_override[9] = {{-100, 10}};
    open_archive(a_);
    FILETAB[8].len = 0x10005;
  }
  Archive a_;
};

TEST_F(ArchiveLoaders, LoadchunkReadsWholeEntriesAndRefusesTheRest) {
  struct Case {
    sint entry;
    prog::uint result;
    bool untouched;  // neither the buffer nor the file position changes
  } cases[] = {
      {3, 300, false}, {4, 40, false}, {8, 5, false},  // the low 16 bits of the length count
      {5, 0, false},   {6, 0, false},  {7, 0, false},  {44, 0, true}, {-1, 0, true},
      {9, 0, false},  // not the 10 bytes wherever the file stood
  };
  FARP where = DOSALLOC(1024);
  ASSERT_NE(where, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    machine::memory::fill(where, 0xEE, 1024);
    const slong before = FSEEK(BIGFILE, 123, 0);
    EXPECT_EQ(LOADCHUNK(c.entry, where), c.result);
    if (c.result) {
      const Bytes expect = c.entry == 8 ? counting(5, 50) : a_.entries[c.entry];
      EXPECT_EQ(far_bytes(where, c.result), expect);
      EXPECT_EQ(far_bytes(FPADD(where, c.result), 1), Bytes{0xEE});
    }
    if (c.untouched) {
      EXPECT_EQ(far_bytes(where, 1024), Bytes(1024, 0xEE));
      EXPECT_EQ(FSEEK(BIGFILE, 0, 1), before);
    }
  }
}

TEST_F(ArchiveLoaders, LoadsInEitherOrderGiveTheSameBytes) {
  FARP p3 = DOSALLOC(300), p4 = DOSALLOC(40);
  for (int order = 0; order < 2; ++order) {
    machine::memory::fill(p3, 0, 300);
    machine::memory::fill(p4, 0, 40);
    if (order == 0) {
      LOADCHUNK(3, p3);
      LOADCHUNK(4, p4);
    } else {
      LOADCHUNK(4, p4);
      LOADCHUNK(3, p3);
    }
    EXPECT_EQ(far_bytes(p3, 300), a_.entries[3]);
    EXPECT_EQ(far_bytes(p4, 40), a_.entries[4]);
  }
}

TEST_F(ArchiveLoaders, LoadfixchunkGivesABlockOrNothing) {
  const std::uint16_t free_before = largest_free();
  FARP b = LOADFIXCHUNK(3);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(FPOFF(b), 0);
  EXPECT_EQ(far_bytes(b, 300), a_.entries[3]);
  DOSFREE(b);
  FSEEK(BIGFILE, 123, 0);
  for (sint entry : {9, 5, 6, 7}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(LOADFIXCHUNK(entry), 0u);
    EXPECT_EQ(largest_free(), free_before);  // no block left behind
  }
}

class WholeFile : public ArchiveTest {};

TEST_F(WholeFile, LoadfixTakesFilesOf1To32767Bytes) {
  struct Case {
    long size;  // -1: no such file
    bool loads;
  } cases[] = {{0, false},  // nothing to load, as for an empty entry
               {1, true}, {32767, true}, {32768, false}, {65535, false}, {65536, false}, {70000, false}, {-1, false}};
  write_file("probe", {1});
  const sint probe = OPENFILE(LIT("probe"), 0);
  CLOSEFILE(probe);
  const std::uint16_t free_before = largest_free();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::filesystem::remove(file("data.bin"));
    const Bytes content = c.size < 0 ? Bytes{} : counting(static_cast<std::size_t>(c.size), 7);
    if (c.size >= 0) write_file("data.bin", content);
    FARP b = LOADFIX(LIT("data.bin"));
    EXPECT_EQ(b != 0, c.loads);
    if (b) {
      EXPECT_EQ(FPOFF(b), 0);
      EXPECT_EQ(far_bytes(b, content.size()), content);
      DOSFREE(b);
    }
    EXPECT_EQ(largest_free(), free_before);
    // The lowest free handle is the probe's again: LOADFIX left no file open.
    const sint h = OPENFILE(LIT("probe"), 0);
    EXPECT_EQ(h, probe);
    CLOSEFILE(h);
  }
}

}  // namespace
