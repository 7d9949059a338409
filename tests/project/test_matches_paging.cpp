// Paging of the matches window: pages of at most 1000 line records, file by file.
#include <gtest/gtest.h>

#include "project/MatchesPaging.h"

namespace quillon {
namespace {

struct PagingCase {
  const char* name;
  std::vector<MatchesPagingInput> results;
  std::vector<MatchesPage> pages;
};

MatchesPagingInput lines(int n) { return {false, n}; }
MatchesPagingInput removed(int n) { return {true, n}; }

class MatchesPagingTest : public ::testing::TestWithParam<PagingCase> {};

TEST_P(MatchesPagingTest, PageTable) {
  const PagingCase& c = GetParam();
  const std::vector<MatchesPage> pages = buildMatchesPages(c.results);
  ASSERT_EQ(pages.size(), c.pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_EQ(pages[i].firstResult, c.pages[i].firstResult);
    EXPECT_EQ(pages[i].firstLine, c.pages[i].firstLine);
    EXPECT_EQ(pages[i].lastResult, c.pages[i].lastResult);
    EXPECT_EQ(pages[i].lastLine, c.pages[i].lastLine);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchesPagingTest,
    ::testing::Values(
        PagingCase{"NoResults", {}, {}}, PagingCase{"OnlyEmptyResults", {lines(0), lines(0)}, {}},
        PagingCase{"OnlyRemovedResults", {removed(5)}, {}},
        PagingCase{"OneSmallResult", {lines(7)}, {{0, 0, 0, 7}}},
        // Page 1: all 600 of the first and lines 1..400 of the second; page 2: 401..600
        // of the second and the 10 of the third.
        PagingCase{"SixHundredSixHundredTen",
                   {lines(600), lines(600), lines(10)},
                   {{0, 0, 1, 400}, {1, 401, 2, 10}}},
        PagingCase{"OneResultOverThreePages",
                   {lines(2500)},
                   {{0, 0, 0, 1000}, {0, 1001, 0, 2000}, {0, 2001, 0, 2500}}},
        PagingCase{"ExactlyOnePage", {lines(1000)}, {{0, 0, 0, 1000}}},
        PagingCase{"TwoFullPagesOfOneResult", {lines(2000)}, {{0, 0, 0, 1000}, {0, 1001, 0, 2000}}},
        // The full page ends with the first result; the second starts at the next one's
        // start instead of ending the first page on its line 0.
        PagingCase{
            "FullPageThenNextResult", {lines(1000), lines(5)}, {{0, 0, 0, 1000}, {1, 0, 1, 5}}},
        PagingCase{
            "RemovedResultTakesNoLine", {lines(600), removed(600), lines(10)}, {{0, 0, 2, 10}}},
        PagingCase{"RemovedResultBetweenPages",
                   {lines(900), removed(300), lines(200)},
                   {{0, 0, 2, 100}, {2, 101, 2, 200}}},
        // Trailing results without lines do not stretch the last page.
        PagingCase{"LastPageEndsAtLastResultWithLines",
                   {lines(3), lines(4), lines(0), removed(9)},
                   {{0, 0, 1, 4}}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST(MatchesPaging, NoPageHoldsMoreThanItsLimit) {
  std::vector<MatchesPagingInput> results;
  for (int n : {999, 2, 1500, 1, 0, 3000, 7}) results.push_back(lines(n));
  const std::vector<MatchesPage> pages = buildMatchesPages(results);
  int total = 0;
  for (const MatchesPage& p : pages) {
    int onPage = 0;
    for (int r = p.firstResult; r <= p.lastResult; ++r) {
      const int from = r == p.firstResult ? std::max(p.firstLine, 1) : 1;
      const int to = r == p.lastResult ? p.lastLine : results[size_t(r)].lineCount;
      onPage += std::max(0, to - from + 1);
    }
    EXPECT_LE(onPage, kMatchesPageLines);
    EXPECT_GT(onPage, 0);
    total += onPage;
  }
  EXPECT_EQ(total, 999 + 2 + 1500 + 1 + 3000 + 7);
}

}  // namespace
}  // namespace quillon
