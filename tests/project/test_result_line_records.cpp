// A line record turned back into plain numbered lines, for the printers of results.
#include "project/ResultLineRecords.h"

#include <gtest/gtest.h>

#include "engine/MatchRecords.h"
#include "project/QtTextConvert.h"

using namespace quillon;

namespace {

struct RecordCase {
  const char* name;
  const char* record;
  std::vector<std::pair<int64_t, const char*>> lines;
};

class PlainLines : public ::testing::TestWithParam<RecordCase> {};

TEST_P(PlainLines, OfARecord) {
  const std::vector<NumberedLine> got = plainLinesOfRecord(T(GetParam().record));
  ASSERT_EQ(got.size(), GetParam().lines.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].number, GetParam().lines[i].first) << i;
    EXPECT_EQ(got[i].text, T(GetParam().lines[i].second)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainLines,
    ::testing::Values(
        RecordCase{"OneRun", "7;0,16777215;abc;", {{7, "abc"}}},
        RecordCase{"Runs", "12;0,16777215;a ;255,16777215;b;0,16777215; c;", {{12, "a b c"}}},
        RecordCase{"Escapes", "1;0,16777215;x#59y#46z#44$+35#61#34#39;", {{1, "x;y.z,#=\"'"}}},
        RecordCase{"OverABreak", "3;0,16777215;ab#13#10;255,16777215;cd;", {{3, "ab"}, {4, "cd"}}},
        RecordCase{"EmptyLine", "5;", {{5, ""}}}, RecordCase{"NoNumber", ";0,1;a;", {}},
        RecordCase{"NotANumber", "x;0,1;a;", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever a line holds, the record made of it reads back to it.
TEST(PlainLines, RoundTripThroughTheRecords) {
  const TString text = T("first #;.,=\"' line\r\nsecond\r\n");
  const std::vector<MatchEntry> matches = {MatchEntry{0, 3, 2}};
  const std::vector<TString> records = buildLineRecords(text, matches);
  ASSERT_EQ(records.size(), 1u);
  const std::vector<NumberedLine> lines = plainLinesOfRecord(records[0]);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].number, 1);
  EXPECT_EQ(lines[0].text, T("first #;.,=\"' line"));
}

}  // namespace
