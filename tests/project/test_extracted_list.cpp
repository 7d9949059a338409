// The compact extracted list against a plain model of it: every line once (compared
// without case), in the order first seen, whatever the lines' lengths and number.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/CaseFold.h"
#include "project/ExtractedList.h"

using namespace quillon;

namespace {

TString asciiUpper(TStringView s) {
  TString out(s);
  for (TChar& c : out)
    if (c >= TChar('a') && c <= TChar('z')) c = TChar(c - 32);
  return out;
}

struct ListCase {
  std::string name;
  int lines;
  size_t minLength;
  size_t maxLength;
  int distinct;  // lines drawn from this many different texts
};

class ExtractedListModel : public ::testing::TestWithParam<ListCase> {};

TEST_P(ExtractedListModel, KeepsWhatAPlainSetKeeps) {
  const ListCase& c = GetParam();
  std::mt19937 rng(42);
  std::vector<TString> pool;
  for (int i = 0; i < c.distinct; ++i) {
    const size_t len = c.minLength + rng() % (c.maxLength - c.minLength + 1);
    TString t;
    for (size_t k = 0; k < len; ++k) t.push_back(TChar('a' + rng() % 3));
    t += T(std::to_string(i));
    pool.push_back(t);
  }
  ExtractedList list;
  std::set<TString> seen;
  std::vector<TString> expected;
  for (int i = 0; i < c.lines; ++i) {
    TString line = pool[rng() % pool.size()];
    if (rng() % 2) line = asciiUpper(line);  // the same line in another case
    const bool fresh = seen.insert(asciiUpper(line)).second;
    if (fresh) expected.push_back(line);
    EXPECT_EQ(list.addLine(line), fresh) << i;
  }
  ASSERT_EQ(list.size(), expected.size());
  EXPECT_EQ(list.lines(), expected);
  size_t i = 0;
  for (TStringView l : list) EXPECT_EQ(TString(l), expected[i++]);
  EXPECT_EQ(i, expected.size());
  for (size_t k = 0; k < expected.size(); k += 97) EXPECT_EQ(TString(list.line(k)), expected[k]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractedListModel,
    ::testing::Values(ListCase{"ShortLinesManyRepeats", 20000, 1, 8, 500},
                      ListCase{"AllDifferent", 50000, 10, 80, 50000},
                      // Lines longer than a block of the list, and lines that fill one.
                      ListCase{"LongerThanABlock", 60, 200000, 700000, 40},
                      ListCase{"MixedLengths", 3000, 1, 40000, 1500}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// The lines stay what they were while the list grows around them.
TEST(ExtractedListTest, EarlierLinesStayWhileTheListGrows) {
  ExtractedList list;
  ASSERT_TRUE(list.addLine(T("first line")));
  for (int i = 0; i < 200000; ++i) list.addLine(T("filler ") + T(std::to_string(i)));
  EXPECT_EQ(TString(list.line(0)), T("first line"));
  EXPECT_FALSE(list.addLine(T("FIRST LINE")));
  EXPECT_EQ(TString(list.line(list.size() - 1)), T("filler 199999"));
}

TEST(ExtractedListTest, ClearedListTakesLinesAgain) {
  ExtractedList list;
  EXPECT_EQ(list.addText(T("a\r\nb\r\nA\r\n")), 2);
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_EQ(list.addText(T("B\r\na\r\n")), 2);
  EXPECT_EQ(list.joined(), T("B\r\na\r\n"));
}

}  // namespace
