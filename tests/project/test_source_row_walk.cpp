// The walk options of a source in its rows and in project files: stored only when one is
// set, so files and rows of sources without them keep their old form.
#include <gtest/gtest.h>

#include "engine/QText.h"
#include "project/ByteTableEscape.h"
#include "project/ProjectFile.h"

using namespace quillon;

namespace {

struct WalkFlagCase {
  const char* name;
  // A pointer to member lets one test body set a different flag per case: s.*field writes
  // FollowLinks in one run and SkipHidden in another.
  bool TSrcFileSelRec::*field;
};

class WalkFlagRow : public ::testing::TestWithParam<WalkFlagCase> {};

TEST_P(WalkFlagRow, RoundTripsInRowsAndProjectLines) {
  TSrcFileSelRec s;
  s.SourcePath = T("/data/");
  s.DestDir = T("/out/");
  s.*(GetParam().field) = true;
  // The source must read back equal whether or not the row was asked to carry the by-file-name
  // field.
  for (bool withByFileName : {true, false}) {
    EXPECT_EQ(readSourceRow(makeSourceRow(s, withByFileName)), s) << withByFileName;
  }
  // A project file's source line is read back as a row.
  const TString line = formatSourceLine(s);
  // The line is a TString while readSourceRow() takes bytes. The cast keeps one byte per unit,
  // which loses nothing for the ASCII text used here.
  std::string bytes;
  for (TChar c : line) bytes.push_back(static_cast<char>(c));
  EXPECT_EQ(readSourceRow(bytes), s);
}

INSTANTIATE_TEST_SUITE_P(Flags, WalkFlagRow,
                         ::testing::Values(WalkFlagCase{"FollowLinks", &TSrcFileSelRec::FollowLinks},
                                           WalkFlagCase{"SkipBinary", &TSrcFileSelRec::SkipBinary},
                                           WalkFlagCase{"SkipHidden", &TSrcFileSelRec::SkipHidden},
                                           WalkFlagCase{"UseIgnoreFiles",
                                                        &TSrcFileSelRec::UseIgnoreFiles}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WalkFlagRow, WithoutThemRowsAndLinesKeepTheirFieldCount) {
  TSrcFileSelRec s;
  s.SourcePath = T("/data/");
  s.ByFileName = true;
  // Each field ends in a semicolon, so counting semicolons counts fields.
  auto fields = [](const std::string& row) { return std::count(row.begin(), row.end(), ';'); };
  EXPECT_EQ(fields(makeSourceRow(s, true)), 12);
  EXPECT_EQ(fields(makeSourceRow(s, false)), 11);
  const TString line = formatSourceLine(s);
  EXPECT_EQ(std::count(line.begin(), line.end(), TChar(';')), 12);
  s.SkipHidden = true;
  // One set flag brings in the whole tail: 11 fields become 16, by-file-name and four flags, even
  // though by-file-name was not asked for.
  EXPECT_EQ(fields(makeSourceRow(s, false)), 16);
  const TString longer = formatSourceLine(s);
  EXPECT_EQ(std::count(longer.begin(), longer.end(), TChar(';')), 16);
  // The tail holds ByFileName as Y, then the four flags, with SkipHidden third among them.
  EXPECT_EQ(longer.substr(longer.size() - 10), T("Y;N;N;Y;N;"));
}

TEST(WalkFlagRow, OldLinesReadWithEveryFlagOff) {
  // This line has 12 fields and stops at the by-file-name Y, so the four flags have nothing to be
  // read from and must come out off.
  const TSrcFileSelRec s =
      readSourceRow("/d/;/o/;*.*;;D;Y;0;0;0;__.__._______:__:__;__.__._______:__:__;Y;");
  EXPECT_TRUE(s.ByFileName);
  EXPECT_FALSE(hasWalkFlags(s));
}

}  // namespace
