// The key notation of --keys and code page 437.
#include "common/cp437.h"
#include "host/keys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using host::KeyItem;

struct KeyCase {
  const char* notation;
  std::uint8_t scan;
  std::uint8_t character;
};

TEST(KeyNotation, EachKeyGivesTheEntryOfAPcKeyboard) {
  const KeyCase cases[] = {
      {"{Enter}", 0x1C, 0x0D},  {"{Esc}", 0x01, 0x1B}, {"{Backspace}", 0x0E, 0x08}, {"{Tab}", 0x0F, 0x09},
      {"{Up}", 0x48, 0},        {"{Down}", 0x50, 0},   {"{Left}", 0x4B, 0},        {"{Right}", 0x4D, 0},
      {"{Home}", 0x47, 0},      {"{End}", 0x4F, 0},    {"{Ins}", 0x52, 0},         {"{Del}", 0x53, 0},
      {"{F1}", 0x3B, 0},        {"{F2}", 0x3C, 0},     {"{F10}", 0x44, 0},         {"{F11}", 0x85, 0},
      {"{F12}", 0x86, 0},       {"{enter}", 0x1C, 0x0D},  // names in any case
      {"a", 0x1E, 'a'},         {"A", 0x1E, 'A'},      {"s", 0x1F, 's'},           {"B", 0x30, 'B'},
      {"q", 0x10, 'q'},         {"m", 0x32, 'm'},      {"1", 0x02, '1'},           {"0", 0x0B, '0'},
      {"!", 0x02, '!'},         {" ", 0x39, ' '},      {"-", 0x0C, '-'},           {"?", 0x35, '?'},
      {"\t", 0x0F, 0x09},       {"{{", 0x1A, '{'},     {"}", 0x1B, '}'},
      {"\xC3\xA4", 0x28, 0x84},  // ä
      {"\xC3\x84", 0x28, 0x8E},  // Ä
      {"\xC3\xB6", 0x27, 0x94},  // ö
      {"\xC3\xBC", 0x1A, 0x81},  // ü
      {"\xC3\x9C", 0x1A, 0x9A},  // Ü
      {"\xC3\x9F", 0x0C, 0xE1},  // ß
      {"\xC3\xA9", 0x00, 0x82},  // é: no key of its own
      {"\xE2\x96\x91", 0x00, 0xB0},  // ░
  };
  for (const KeyCase& c : cases) {
    std::string error;
    const auto items = host::parse_keys(c.notation, error);
    ASSERT_TRUE(items) << c.notation << ": " << error;
    ASSERT_EQ(items->size(), 1u) << c.notation;
    EXPECT_EQ(items->front().kind, KeyItem::Kind::kKey) << c.notation;
    EXPECT_EQ(items->front().scan, c.scan) << c.notation;
    EXPECT_EQ(items->front().character, c.character) << c.notation;
  }
}

TEST(KeyNotation, SequencesKeepTheirOrderAndScreenshotsTheirPlace) {
  std::string error;
  const auto items = host::parse_keys("{Right}x\n{Shot:out/one.png}{Shot:b.png}{F2}\r\n{{}", error);
  ASSERT_TRUE(items) << error;
  ASSERT_EQ(items->size(), 7u);
  EXPECT_EQ((*items)[0].scan, 0x4D);
  EXPECT_EQ((*items)[1].character, 'x');
  EXPECT_EQ((*items)[2].kind, KeyItem::Kind::kShot);
  EXPECT_EQ((*items)[2].path, "out/one.png");
  EXPECT_EQ((*items)[3].path, "b.png");
  EXPECT_EQ((*items)[4].scan, 0x3C);
  EXPECT_EQ((*items)[5].character, '{');
  EXPECT_EQ((*items)[6].character, '}');
  EXPECT_TRUE(host::parse_keys("", error)->empty());
}

TEST(KeyNotation, MouseItemsTakeTheirPlaceAmongTheKeys) {
  using machine::mouse::Button;
  using Kind = KeyItem::Kind;
  std::string error;
  const auto items = host::parse_keys(
      "a{Move:0,0}{LeftDown}{leftup}{RightDown}{RightUp}{MiddleDown}{MiddleUp}{Move:319,199}{click:12,34}b", error);
  ASSERT_TRUE(items) << error;
  const struct {
    Kind kind;
    int x, y;
    Button button;
    bool down;
  } want[] = {
      {Kind::kKey, 0, 0, Button::kLeft, false},      {Kind::kMove, 0, 0, Button::kLeft, false},
      {Kind::kButton, 0, 0, Button::kLeft, true},    {Kind::kButton, 0, 0, Button::kLeft, false},
      {Kind::kButton, 0, 0, Button::kRight, true},   {Kind::kButton, 0, 0, Button::kRight, false},
      {Kind::kButton, 0, 0, Button::kMiddle, true},  {Kind::kButton, 0, 0, Button::kMiddle, false},
      {Kind::kMove, 319, 199, Button::kLeft, false}, {Kind::kMove, 12, 34, Button::kLeft, false},
      {Kind::kButton, 0, 0, Button::kLeft, true},    {Kind::kButton, 0, 0, Button::kLeft, false},
      {Kind::kKey, 0, 0, Button::kLeft, false},
  };
  ASSERT_EQ(items->size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const KeyItem& k = (*items)[i];
    EXPECT_EQ(k.kind, want[i].kind) << i;
    EXPECT_EQ(std::make_pair(k.x, k.y), std::make_pair(want[i].x, want[i].y)) << i;
    EXPECT_EQ(k.button, want[i].button) << i;
    EXPECT_EQ(k.down, want[i].down) << i;
  }
  EXPECT_EQ((*items)[0].character, 'a');
  EXPECT_EQ((*items)[12].character, 'b');
}

// A wait is N retraces of a 70.086 Hz display (14,268,440 ns each) or N ms.
TEST(KeyNotation, WaitsInRetracesOrMilliseconds) {
  const struct {
    const char* notation;
    std::uint64_t ns;
  } cases[] = {{"{Wait:1}", 14'268'440},        {"{wait:4}", 4 * 14'268'440ull}, {"{Wait:1ms}", 1'000'000},
               {"{Wait:250MS}", 250'000'000},   {"{Wait:1000000}", 14'268'440'000'000ull},
               {"{Wait:1000000ms}", 1'000'000'000'000ull}};
  for (const auto& c : cases) {
    std::string error;
    const auto items = host::parse_keys(std::string("a") + c.notation + "b", error);
    ASSERT_TRUE(items) << c.notation << ": " << error;
    ASSERT_EQ(items->size(), 3u) << c.notation;
    EXPECT_EQ((*items)[1].kind, KeyItem::Kind::kWait) << c.notation;
    EXPECT_EQ((*items)[1].wait_ns, c.ns) << c.notation;
    EXPECT_EQ((*items)[2].character, 'b') << c.notation;
  }
}

TEST(KeyNotation, BadNamesAndCharactersAreRefused) {
  const char* bad[] = {
      "{Move:320,0}", "{Move:0,200}", "{Move:-1,5}", "{Click:5,-1}", "{Click:400,300}",  // off the picture
      "{Move:1}", "{Move:a,b}", "{Move:1,2,3}", "{Move:}", "{Click:}", "{Move:12345,1}", "{Move: 1,2}",
      "{LeftDn}", "{Left Down}",
      "{Wait:}", "{Wait:0}", "{Wait:0ms}", "{Wait:ms}", "{Wait:-1}", "{Wait:1000001}", "{Wait:5s}", "{Wait:1.5}",
      "{Wait: 5}", "{Wait:99999999999999999999}",
      "{Foo}", "{F13}", "{F0}", "{}", "{Enter", "abc{", "{Shot:}", "{ Enter}",
      "\xE2\x82\xAC",        // € is not in code page 437
      "\x01", "\x1B", "\x7F",  // control characters
      "\xC3",                // cut short
      "\xE2\x96",            // cut short
      "\xC0\x80",            // overlong
      "\xED\xA0\x80",        // a surrogate
      "\xFF",
      "{En\nter}", "{\x1B[2J}",  // a name that would break the line or reach the terminal
      "{Move:0,0\x0E}", "{Click:\x1B[2J}",  // a position that would
  };
  for (const char* notation : bad) {
    std::string error;
    EXPECT_FALSE(host::parse_keys(notation, error)) << notation;
    EXPECT_FALSE(error.empty()) << notation;
    for (char c : error) EXPECT_TRUE(c < 0 || c >= 0x20) << "one line of text: " << error;
  }
  std::string error;
  host::parse_keys("{En\nter}", error);
  EXPECT_NE(error.find("{En\\nter}"), std::string::npos) << error;
}

TEST(CodePage437, EveryByteRoundTripsThroughUnicodeAndUtf8) {
  std::set<char32_t> seen;
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cp437::to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(u).second) << b;
    EXPECT_EQ(cp437::from_unicode(u), b) << b;
    all += static_cast<char>(b);
  }
  EXPECT_EQ(cp437::from_utf8(cp437::to_utf8(all)), all);
  EXPECT_FALSE(cp437::from_unicode(0x20AC));
  EXPECT_FALSE(cp437::from_utf8("\xE2\x82\xAC"));
}

TEST(CodePage437, KnownCharacters) {
  const struct {
    std::uint8_t byte;
    char32_t unicode;
  } cases[] = {{'A', U'A'},        {0x0D, 0x0D},      {0x81, U'\u00FC'}, {0x84, U'\u00E4'}, {0x8E, U'\u00C4'},
               {0x94, U'\u00F6'}, {0x99, U'\u00D6'}, {0x9A, U'\u00DC'}, {0xE1, U'\u00DF'}, {0x9E, U'\u20A7'},
               {0xB0, U'\u2591'}, {0xDB, U'\u2588'}, {0xE0, U'\u03B1'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'}};
  for (const auto& c : cases) EXPECT_EQ(cp437::to_unicode(c.byte), c.unicode) << int(c.byte);
  EXPECT_EQ(cp437::to_utf8("D\x84nemark\r\n"), "D\xC3\xA4nemark\r\n");
}

// The encoder at the edges of each length, against the bytes UTF-8 prescribes.
TEST(Utf8, EachLengthAtItsEdges) {
  const struct {
    char32_t u;
    const char* bytes;
  } cases[] = {{0x00, ""},           {0x7F, "\x7F"},             {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
               {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
               {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& c : cases) {
    std::string out;
    cp437::encode_utf8(c.u, out);
    EXPECT_EQ(out, c.u == 0 ? std::string(1, '\0') : std::string(c.bytes)) << std::hex << static_cast<std::uint32_t>(c.u);
    std::size_t pos = 0;
    EXPECT_EQ(cp437::decode_utf8(out, pos), c.u) << std::hex << static_cast<std::uint32_t>(c.u);
  }
}

}  // namespace
