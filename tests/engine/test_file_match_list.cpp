// The packed match list of a result gives back exactly the matches it was made from, in
// their order, whatever their rules, positions and lengths.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/FileMatchList.h"

using namespace quillon;

namespace {

bool sameEntries(const std::vector<MatchEntry>& a, const std::vector<MatchEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ruleIndex != b[i].ruleIndex || a[i].position != b[i].position ||
        a[i].length != b[i].length)
      return false;
  return true;
}

struct PackCase {
  std::string name;
  std::vector<MatchEntry> matches;
};

class FileMatchListRoundTrip : public ::testing::TestWithParam<PackCase> {};

TEST_P(FileMatchListRoundTrip, GivesBackEveryMatchInOrder) {
  const std::vector<MatchEntry>& in = GetParam().matches;
  const FileMatchList list(in);
  EXPECT_EQ(bool(list), !in.empty());
  EXPECT_EQ(list.size(), in.size());
  EXPECT_TRUE(sameEntries(list.entries(), in));
  std::vector<MatchEntry> seen;
  list.forEach([&](const MatchEntry& m) { seen.push_back(m); });
  EXPECT_TRUE(sameEntries(seen, in));
}

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, FileMatchListRoundTrip,
    ::testing::Values(
        PackCase{"Empty", {}},
        PackCase{"One", {{0, 1, 6}}},
        PackCase{"OneRuleAscending", {{0, 10, 5}, {0, 17, 5}, {0, 400, 5}, {0, 100000, 5}}},
        PackCase{"RulesInTurnGoingBack", {{0, 50, 3}, {0, 90, 3}, {1, 2, 8}, {1, 60, 8}, {0, 5, 3}}},
        PackCase{"SamePositionOtherRuleAndLength", {{0, 7, 2}, {3, 7, 9}, {3, 7, 1}}},
        PackCase{"LengthsChangeRuleStays", {{2, 1, 1}, {2, 2, 100}, {2, 200, 0}, {2, 300, 7}}},
        PackCase{"FarApart", {{0, 1, 1}, {0, int64_t(1) << 40, 3}, {0, 2, 3}}},
        PackCase{"ExtremeValues", {{0, kMax, kMax}, {-1, kMin, kMin}, {7, 0, -5}, {0, kMax, 1}}},
        PackCase{"RuleNumbersLarge", {{65535, 3, 2}, {1 << 30, 4, 2}, {0, 5, 2}}}),
    [](const ::testing::TestParamInfo<PackCase>& info) { return info.param.name; });

TEST(FileMatchListTest, RandomListsRoundTrip) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<MatchEntry> in(rng() % 300);
    for (MatchEntry& m : in) {
      m.ruleIndex = int(rng() % 5);
      m.position = int64_t(rng() % 5 == 0 ? rng() : rng() % 100000);
      m.length = int64_t(rng() % 3 == 0 ? rng() % 1000 : 6);
    }
    EXPECT_TRUE(sameEntries(FileMatchList(in).entries(), in)) << "round " << round;
  }
}

// Lists packed one after another on one thread, long ones with the widest numbers (more
// than the room packing starts with) between short ones: each is its own matches only.
TEST(FileMatchListTest, LongAndShortListsInTurnRoundTrip) {
  std::mt19937_64 rng(11);
  for (const size_t size : {size_t(5000), size_t(2), size_t(70000), size_t(1), size_t(4097),
                            size_t(3)}) {
    std::vector<MatchEntry> in(size);
    for (MatchEntry& m : in) {
      m.ruleIndex = int(rng());
      m.position = int64_t(rng());
      m.length = int64_t(rng());
    }
    const FileMatchList list(in);
    EXPECT_EQ(list.size(), size);
    EXPECT_TRUE(sameEntries(list.entries(), in)) << size;
  }
}

TEST(FileMatchListTest, RulePositionsOfOneRuleInOrder) {
  const FileMatchList list({{0, 50, 3}, {1, 2, 8}, {0, 90, 3}, {1, 60, 8}});
  const auto positions = rulePositions(list, 1);
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0], std::make_pair(int64_t(2), int64_t(8)));
  EXPECT_EQ(positions[1], std::make_pair(int64_t(60), int64_t(8)));
  EXPECT_TRUE(rulePositions(FileMatchList(), 0).empty());
}

// Matches a few lines apart, as a run over many results has them, take a few bytes each.
TEST(FileMatchListTest, NearbyMatchesTakeFewBytes) {
  std::vector<MatchEntry> in;
  for (int i = 0; i < 1000; ++i) in.push_back({0, 1 + int64_t(i) * 160, 7});
  const FileMatchList list(in);
  EXPECT_LE(list.packedBytes(), in.size() * 3);
}

}  // namespace
