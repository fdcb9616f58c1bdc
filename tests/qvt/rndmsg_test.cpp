// Idle tips: which messages RNDMSG picks and how evenly.
#include "qvt/state/rndmsg.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Over many draws every tip of the range comes up about equally often and nothing outside it.
TEST(Rndmsg, DrawsEveryTipOfItsRangeEvenly) {
  struct Case {
    int16_t help_flag;
    int low;
  };
  for (const Case& c : {Case{0, 23}, Case{-1, 24}}) {
    qvt::SeedRandom(12345);
    constexpr int kDraws = 20000;
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) ++counts[qvt::RNDMSG(c.help_flag)];
    ASSERT_EQ(counts.begin()->first, c.low) << "help flag " << c.help_flag;
    ASSERT_EQ(counts.rbegin()->first, 27) << "help flag " << c.help_flag;
    ASSERT_EQ(counts.size(), size_t(28 - c.low));
    const double expected = double(kDraws) / double(28 - c.low);
    for (auto [tip, count] : counts) {
      EXPECT_GT(count, expected * 0.9) << "tip " << tip;
      EXPECT_LT(count, expected * 1.1) << "tip " << tip;
    }
  }
}

TEST(Rndmsg, SameSeedSameTips) {
  auto draw = [](uint32_t seed) {
    qvt::SeedRandom(seed);
    std::vector<int16_t> tips;
    for (int i = 0; i < 50; ++i) tips.push_back(qvt::RNDMSG(0));
    return tips;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

}  // namespace
