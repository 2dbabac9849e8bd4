// Skill balancing: one rating up or down, another the other way, the
// team's total kept; and ratings from a foreign Team.cfg handled safely.
#include <cstring>
#include <numeric>

#include "support/machine_fixture.h"

namespace {

using namespace prog;
using prog::uint;  // not the host's

class Skills : public MachineTest {
 protected:
  static void set(int tm, const char* six) { std::memcpy(TEAMS[tm].skills, six, 6); }
  static std::string get(int tm) { return std::string(TEAMS[tm].skills, 6); }
  static int sum(int tm) { return std::accumulate(TEAMS[tm].skills, TEAMS[tm].skills + 6, 0); }
};

TEST_F(Skills, WorkedExamples) {
  enum Op { kInc, kDec };
  const struct {
    int team;
    const char* before;
    Op op;
    int skill;
    const char* after;
  } cases[] = {
      {0, "442233", kInc, 0, "532233"},  // donor is skill 1
      {0, "442233", kInc, 5, "342234"},  // the search wraps from skill 5 to skill 0
      {0, "442233", kDec, 5, "542232"},  // recipient is skill 0 after the wrap
      {2, "543132", kInc, 2, "544122"},  // skill 3 is "1" and is passed over
      {2, "543132", kInc, 0, "633132"},  // "5" may still be raised
      {2, "633132", kInc, 0, "633132"},  // "6" is refused
      {2, "633132", kDec, 5, "643131"},  // skill 0 is "6" and is passed over
      {8, "134334", kDec, 0, "134334"},  // "1" is refused
      {2, "544122", kDec, 2, "543222"},  // a lower after a raise need not undo it
      {3, "111113", kInc, 5, "111113"},  // no other rating can give
      {3, "666664", kDec, 5, "666664"},  // no other rating can take
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + (c.op == kInc ? " inc " : " dec ") + std::to_string(c.skill));
    set(c.team, c.before);
    if (c.op == kInc) INCSKILL(c.team, c.skill);
    else DECSKILL(c.team, c.skill);
    EXPECT_EQ(get(c.team), c.after);
  }
}

TEST_F(Skills, EveryStepOnTheBuiltInTableKeepsTheTotalAndTheRange) {
  for (int tm = 0; tm < 16; ++tm) {
    for (int sk = 0; sk < 6; ++sk) {
      for (bool up : {true, false}) {
        LOADIMAGE(DSREG);
        const std::string before = get(tm);
        if (up) INCSKILL(tm, sk);
        else DECSKILL(tm, sk);
        const std::string after = get(tm);
        SCOPED_TRACE(before + (up ? " inc " : " dec ") + std::to_string(sk) + " -> " + after);
        EXPECT_EQ(sum(tm), 18 + 6 * '0');
        int changed = 0;
        for (int k = 0; k < 6; ++k) {
          EXPECT_GE(after[k], '1');
          EXPECT_LE(after[k], '6');
          changed += after[k] != before[k];
        }
        const bool refused = up ? before[sk] == '6' : before[sk] == '1';
        EXPECT_EQ(changed, refused ? 0 : 2);
        if (!refused) {
          EXPECT_EQ(after[sk], before[sk] + (up ? 1 : -1));
        }
      }
    }
  }
}

// Ratings outside "1".."6" can only come from a file written elsewhere.
// The steps must still end, touch nothing but that team's six ratings,
// keep the total, and never push a rating further out of range.
TEST_F(Skills, ForeignRatingsAreHandledSafely) {
  const char* foreign[] = {
      "000000", "\x7f\x7f\x7f\x7f\x7f\x7f", "\x80\x80\x80\x80\x80\x80", "\xff\x01\x30\x37\x39\x00",
      "011111", "666667", "190000", ("9\x7f\x80" "012"),
  };
  for (const char* six : foreign) {
    for (int sk = 0; sk < 6; ++sk) {
      for (bool up : {true, false}) {
        LOADIMAGE(DSREG);
        set(7, six);
        std::vector<std::uint8_t> before(reinterpret_cast<uchar*>(&DG), reinterpret_cast<uchar*>(&DG) + sizeof(DGROUP));
        if (up) INCSKILL(7, sk);
        else DECSKILL(7, sk);
        const std::vector<std::uint8_t> after(reinterpret_cast<uchar*>(&DG),
                                              reinterpret_cast<uchar*>(&DG) + sizeof(DGROUP));
        SCOPED_TRACE(testing::PrintToString(std::string(six, 6)) + (up ? " inc " : " dec ") + std::to_string(sk));
        const std::size_t first = reinterpret_cast<uchar*>(TEAMS[7].skills) - reinterpret_cast<uchar*>(&DG);
        int total_before = 0, total_after = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
          if (i >= first && i < first + 6) {
            const int b = static_cast<schar>(before[i]), a = static_cast<schar>(after[i]);
            total_before += b;
            total_after += a;
            if (b >= '1' && b <= '6') {
              EXPECT_TRUE(a >= '1' && a <= '6') << i - first;
            } else {
              EXPECT_LE(std::abs(a - '3'), std::abs(b - '3')) << i - first;
            }
          } else if (before[i] != after[i]) {
            ADD_FAILURE() << "byte " << i << " of the data segment changed";
            break;
          }
        }
        EXPECT_EQ(total_after, total_before);
      }
    }
  }
}

}  // namespace
