// The run-time library: memory blocks and far pointers, files, memory,
// strings and numbers, console and keyboard.
#include <cstring>

#include "support/machine_fixture.h"

namespace {

using namespace prog;
using prog::uint;  // not the host's
namespace mem = machine::memory;
namespace bios = machine::bios;

class Rtl : public MachineTest {
 protected:
  Rtl() { echo_ = &console_; }
  static std::string read(FARP p) {
    std::string s;
    for (uchar c; (c = mem::read8(p)) != 0; p = FPADD(p, 1)) s += static_cast<char>(c);
    return s;
  }
  static uint mcb_size(FARP block) { return mem::read16(FARPTR(FPSEG(block) - 1, 3)); }
};

// ---------------------------------------------------------------- memory blocks

TEST_F(Rtl, DosAllocRoundsUpToWholeParagraphsAtOffsetZero) {
  const struct {
    slong bytes;
    uint paragraphs;
  } cases[] = {{1, 1}, {16, 1}, {17, 2}, {65535, 4096}, {17136, 1071}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const FARP p = DOSALLOC(c.bytes);
    ASSERT_NE(p, 0u);
    EXPECT_EQ(FPOFF(p), 0u);
    EXPECT_EQ(mcb_size(p), c.paragraphs);
  }
}

TEST_F(Rtl, DosResizeKeepsASpareParagraphAndDosFreeUsesTheSegmentOnly) {
  const FARP p = DOSALLOC(1024);
  const struct {
    sint bytes;
    uint paragraphs;
  } cases[] = {{31, 2}, {32, 3}, {0, 1}, {1000, 63}};
  for (const auto& c : cases) {
    ASSERT_EQ(DOSRESIZE(FPADD(p, 5), c.bytes), 1) << c.bytes;
    EXPECT_EQ(mcb_size(p), c.paragraphs) << c.bytes;
  }
  const FARP q = DOSALLOC(16);  // right behind p
  EXPECT_EQ(DOSRESIZE(p, 2000), 0);
  EXPECT_EQ(DOSFREE(FPADD(q, 7)), 1);
  EXPECT_EQ(DOSRESIZE(p, 2000), 1);
  EXPECT_EQ(DOSFREE(FARPTR(FPSEG(p) + 1, 0)), 0);  // not a block
}

TEST_F(Rtl, DosMaxAvailIsTheLargestFreeBlockAndDosAllocFailsBeyondIt) {
  const slong avail = DOSMAXAVAIL();
  EXPECT_EQ(avail % 16, 0);
  EXPECT_EQ(avail, (0xA000 - prog::ENDSWAP() - 2) * 16L);
  EXPECT_EQ(DOSALLOC(avail + 1), 0u);
  const FARP all = DOSALLOC(avail);
  ASSERT_NE(all, 0u);
  EXPECT_EQ(DOSMAXAVAIL(), 0);
  EXPECT_EQ(DOSALLOC(1), 0u);
  DOSFREE(all);
  EXPECT_EQ(DOSMAXAVAIL(), avail);
}

TEST_F(Rtl, FarPointerArithmetic) {
  const struct {
    FARP p;
    slong linear;
    FARP normal;
  } cases[] = {
      {FARPTR(0x1234, 0x0010), 0x12350, FARPTR(0x1235, 0x0000)},
      {FARPTR(0x0000, 0xFFFF), 0x0FFFF, FARPTR(0x0FFF, 0x000F)},
      {FARPTR(0xFFFF, 0xFFFF), 0x10FFEF, 0},  // above 1 MiB: no 16-bit segment for it
      {FARPTR(0xA000, 0x0007), 0xA0007, FARPTR(0xA000, 0x0007)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PHISICAL(c.p), c.linear) << std::hex << c.p;
    if (c.linear < 0x100000) {
      EXPECT_EQ(NORMALIZE(c.p), c.normal) << std::hex << c.p;
    }
  }
  EXPECT_EQ(GETPSP(), FARPTR(0x1000, 0));
}

// ---------------------------------------------------------------- files

TEST_F(Rtl, FileServicesReportFailureAsZeroOrMinusOne) {
  EXPECT_EQ(OPENFILE(str("NOFILE"), 0), 0);
  EXPECT_EQ(CREATE(str("NODIR\\X")), 0);
  EXPECT_EQ(FGET(9, str("buf"), 3), 0);
  EXPECT_EQ(FPUT(9, str("buf"), 3), 0);
  EXPECT_EQ(FSEEK(9, 0, 1), -1);
  EXPECT_EQ(FILESIZE(9), -1);
  EXPECT_EQ(CLOSEFILE(9), 0);
  EXPECT_EQ(DELETEFILE(str("NOFILE")), 0);
  EXPECT_EQ(CHATTR(str("NOFILE"), 1), 0);
  EXPECT_EQ(GETATTR(str("NOFILE")), -1);
  EXPECT_EQ(RENAMEFILE(str("NOFILE"), str("B")), 0);
  EXPECT_EQ(FLUSHFILE(9), 0);
}

TEST_F(Rtl, ReadingWritingAndSeeking) {
  const sint h = CREATE(str("F.DAT"));
  ASSERT_NE(h, 0);
  EXPECT_EQ(FPUT(h, str("0123456789"), 10), 10);
  EXPECT_EQ(FLUSHFILE(h), 1);
  EXPECT_EQ(FSEEK(h, 3, 0), 3);
  EXPECT_EQ(FILESIZE(h), 10);
  EXPECT_EQ(FSEEK(h, 0, 1), 3);  // FILESIZE leaves the position where it was
  EXPECT_EQ(FSEEK(h, -4, 2), 6);
  const FARP buf = FARPTR(0x9000, 0);
  EXPECT_EQ(FGET(h, buf, 10), 4);  // 10 asked, 4 left
  EXPECT_EQ(FGET(h, buf, 10), 0);  // at the end
  EXPECT_EQ(CLOSEFILE(h), 1);
  // CREATE on an existing file empties it.
  const sint again = CREATE(str("f.dat"));
  EXPECT_EQ(FILESIZE(again), 0);
  CLOSEFILE(again);
  EXPECT_EQ(CHATTR(str("F.DAT"), 1), 1);
  EXPECT_EQ(GETATTR(str("F.DAT")), 1);
  EXPECT_EQ(CREATE(str("F.DAT")), 0);
  EXPECT_EQ(DELETEFILE(str("F.DAT")), 0);
  EXPECT_EQ(CHATTR(str("F.DAT"), 0), 1);
  EXPECT_EQ(RENAMEFILE(str("F.DAT"), str("G.DAT")), 1);
  EXPECT_EQ(DELETEFILE(str("G.DAT")), 1);
}

TEST_F(Rtl, LoadFileReadsAWholeFileInOneGo) {
  const struct {
    std::size_t size;
    sint result;
  } cases[] = {{0, 1}, {1, 1}, {4000, 1}, {65535, 1}, {65536, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<std::uint8_t> bytes(c.size);
    for (std::size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    write_file("WHOLE.BIN", bytes);
    const FARP where = FARPTR(0x5000, 0);
    mem::fill(where, 0xEE, 0x10000);
    EXPECT_EQ(LOADFILE(str("whole.bin"), where), c.result);
    if (c.result) {
      std::vector<std::uint8_t> got(c.size + 1);
      mem::copy_out(where, got.data(), c.size);
      got.pop_back();
      EXPECT_EQ(got, bytes);
      if (c.size < 0x10000) {
        EXPECT_EQ(mem::read8(FPADD(where, c.size)), 0xEE);
      }
    }
  }
  EXPECT_EQ(LOADFILE(str("NOFILE"), FARPTR(0x5000, 0)), 0);
  EXPECT_EQ(OPENFILE(str("WHOLE.BIN"), 0), 5);  // every handle was given back
}

TEST_F(Rtl, FileCopyCopiesThroughTheBufferAndChecksBothSizes) {
  const struct {
    std::size_t size;
    uint bufsize;
  } cases[] = {{0, 16}, {100, 16}, {96, 16}, {5000, 4096}, {1, 65535}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<std::uint8_t> bytes(c.size);
    for (std::size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    write_file("SRC", bytes);
    EXPECT_EQ(FILECOPY(str("DST"), str("SRC"), FARPTR(0x6000, 0), c.bufsize), 1);
    EXPECT_EQ(read_file("DST"), bytes);
  }
  // A missing source creates nothing; a destination that cannot be created leaves nothing open.
  EXPECT_EQ(FILECOPY(str("NEW"), str("NOSRC"), FARPTR(0x6000, 0), 16), 0);
  EXPECT_FALSE(std::filesystem::exists(file("NEW")));
  EXPECT_EQ(FILECOPY(str("NODIR\\NEW"), str("SRC"), FARPTR(0x6000, 0), 16), 0);
  // A full disk shows as a size that differs; the short copy stays.
  write_file("SRC", std::vector<std::uint8_t>(64, 'x'));
  machine::dos::inject_failure(0x40, 2, 0);
  EXPECT_EQ(FILECOPY(str("DST"), str("SRC"), FARPTR(0x6000, 0), 16), 0);
  EXPECT_EQ(read_file("DST").size(), 56u);
  EXPECT_EQ(FILECOPY(str("DST"), str("SRC"), FARPTR(0x6000, 0), 0), 0);  // would never end
  EXPECT_EQ(OPENFILE(str("SRC"), 0), 5);
}

// ---------------------------------------------------------------- memory, strings, numbers

TEST_F(Rtl, MemsetMemcpyTouchExactlyTheirCount) {
  const FARP a = FARPTR(0x7000, 0x10);
  mem::fill(FARPTR(0x7000, 0), 0xCC, 64);
  MEMSET(a, 5, 'x');
  MEMCPY(FPADD(a, 5), str("abc"), 3);
  MEMSET(FPADD(a, 8), 0, 'y');
  std::uint8_t got[10];
  mem::copy_out(FARPTR(0x7000, 0x0F), got, 10);
  const std::uint8_t want[10] = {0xCC, 'x', 'x', 'x', 'x', 'x', 'a', 'b', 'c', 0xCC};
  EXPECT_EQ(std::memcmp(got, want, 10), 0);
}

// MEMCMP ignores the last byte of its count; STRPOS relies on it.
TEST_F(Rtl, MemcmpAnswersEqualityOfAllButTheLastByte) {
  const struct {
    const char* a;
    const char* b;
    sint count;
    sint equal;
  } cases[] = {
      {"abcd", "abcd", 4, 1}, {"xbcd", "abcd", 4, 0}, {"abcx", "abcd", 4, 1},
      {"abxd", "abcd", 4, 0}, {"x", "y", 1, 1},       {"x", "y", 0, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(MEMCMP(str(c.a), str(c.b), c.count), c.equal) << c.a << " " << c.count;
}

TEST_F(Rtl, StringsCountTheirTerminatingZero) {
  EXPECT_EQ(STRLEN(str("")), 1);
  EXPECT_EQ(STRLEN(str("abc")), 4);
  const FARP buf = FARPTR(0x7000, 0);
  mem::fill(buf, 0xCC, 16);
  EXPECT_EQ(STRCPY(buf, str("ab")), buf);
  EXPECT_EQ(STRCAT(buf, str("cd")), buf);
  EXPECT_EQ(read(buf), "abcd");
  EXPECT_EQ(mem::read8(FPADD(buf, 5)), 0xCC);  // one terminating zero, nothing beyond it
}

TEST_F(Rtl, StrposFindsTheFirstOccurrence) {
  const struct {
    const char* text;
    const char* sub;
    sint pos;
  } cases[] = {
      {"hello", "llo", 2}, {"hello", "hello", 0}, {"hi", "high", -1}, {"abab", "ab", 0},
      {"xabab", "ab", 1},  {"hello", "", 0},      {"hello", "lx", -1}, {"", "a", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(STRPOS(str(c.text), str(c.sub)), c.pos) << c.text << " / " << c.sub;
}

TEST_F(Rtl, AtolReadsDigitsSignsAndStops) {
  const struct {
    const char* text;
    sint base;
    slong value;
  } cases[] = {
      {"4-2", 10, -42},  {"12x3", 10, 12}, {"1F", 16, 31},        {"ff", 16, 255},
      {"19", 8, 17},     {" 5", 10, 0},    {"+5", 10, 0},          {"--7", 10, -7},
      {"", 10, 0},       {"1F", 10, 1},    {"4294967297", 10, 1},  {"-2147483648", 10, -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ATOL(str(c.text), c.base), c.value) << c.text;
}

TEST_F(Rtl, LtoaWritesDigitsAndReturnsTheFirstOne) {
  const struct {
    slong n;
    sint radix;
    const char* text;  // from s on
    int first;         // index of the first digit
  } cases[] = {
      {-123, 10, "-123", 1}, {0, 10, "0", 0},        {26, 16, "1:", 0},
      {2147483647, 10, "2147483647", 0}, {5, 2, "101", 0}, {-2147483647 - 1, 10, "-2147483648", 1},
  };
  for (const auto& c : cases) {
    const FARP s = FARPTR(0x7000, 0);
    mem::fill(s, 0xCC, 40);
    EXPECT_EQ(LTOA(s, c.n, c.radix), FPADD(s, c.first)) << c.n;
    EXPECT_EQ(read(s), c.text);
  }
  const FARP s = FARPTR(0x7000, 0);
  mem::fill(s, 0xCC, 40);
  for (sint radix : {0, 1, -10}) {
    EXPECT_EQ(LTOA(s, 77, radix), s);
    EXPECT_EQ(mem::read8(s), 0xCC) << radix;
  }
}

TEST_F(Rtl, RandomFollowsItsSequence) {
  const slong values[] = {1, 68, 6, 20, 23};
  const slong states[] = {1, 12368, 77206, 45920, 60623};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(RANDOM(100), values[i]);
    EXPECT_EQ(mrand, states[i]);
  }
  EXPECT_EQ(RANDOM(0), 0);
  EXPECT_EQ(RANDOM(-5), -5);
  EXPECT_EQ(mrand, 60623);
  mrand = 1573039;  // the last tick before midnight: the first step wraps
  RANDOM(10);
  EXPECT_EQ(mrand, 70997);
}

// ---------------------------------------------------------------- console and keyboard

TEST_F(Rtl, WriteStringWritesUpToTheZeroAndLeavesTheStringAsItWas) {
  const FARP s = str("Memory problems !");
  WRITESTRING(str(""));
  WRITESTRING(s);
  EXPECT_EQ(console(), "Memory problems !");
  EXPECT_EQ(read(s), "Memory problems !");
  EXPECT_EQ(mem::read8(FPADD(s, 17)), 0);
}

TEST_F(Rtl, WriteLongWritesAtMostTenCharacters) {
  const struct {
    slong n;
    const char* text;
  } cases[] = {{0, "0"}, {-5, "-5"}, {2147483647, "2147483647"}, {-2147483647, "-214748364"},
               {-999999999, "-999999999"}};
  for (const auto& c : cases) {
    console_.str("");
    WRITELONG(c.n);
    EXPECT_EQ(console(), c.text);
  }
}

TEST_F(Rtl, AssertFailWritesOneLineInTextModeAndEnds) {
  bios::set_video_mode(bios::kVgaMode);
  const int code = exit_code([&] { ASSERTFAIL(str("x > 0"), str(" failed"), str("graph.c"), 217); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(console(), "x > 0 failed  file:graph.c  line:217");
  EXPECT_EQ(bios::video_mode(), bios::kTextMode);
}

TEST_F(Rtl, KeyCodesFromGetKey1) {
  const struct {
    std::uint8_t scan, character;
    sint code;
  } keys[] = {
      {0x48, 0, -72}, {0x50, 0, -80}, {0x4B, 0, -75}, {0x4D, 0, -77}, {0x3C, 0, -60}, {0x53, 0, -83},
      {0x1C, 13, 13}, {0x01, 27, 27}, {0x0E, 8, 8},   {0x16, 0x81, 129}, {0x28, 0x84, 132}, {0x1E, 'a', 'a'},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(KBHIT1(), 0);
    ASSERT_TRUE(bios::push_key(k.scan, k.character));
    EXPECT_EQ(KBHIT1(), 255);
    EXPECT_EQ(GETKEY1(), k.code);  // an extended key is taken whole
    EXPECT_EQ(KBHIT1(), 0);
  }
  ASSERT_TRUE(bios::push_key(0x48, 0));
  EXPECT_EQ(GETCH(), 0);
  EXPECT_EQ(GETCH(), 0x48);
  // The names the editor compares GETKEY1's codes with.
  const sint named[][2] = {{KEY_UP, -72},   {KEY_DOWN, -80},   {KEY_LEFT, -75}, {KEY_RIGHT, -77},    {KEY_F2, -60},
                           {KEY_DELETE, -83}, {KEY_ENTER, 13}, {KEY_ESC, 27},   {KEY_BACKSPACE, 8}};
  for (const auto& n : named) EXPECT_EQ(n[0], n[1]);
}

}  // namespace
