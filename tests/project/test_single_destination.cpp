// The Single Replace page's destination field: what the user types there is where the
// one source's changed copies go and what the project file keeps for the source, even
// when it was typed after the source was chosen. The window marks the typing.
#include <gtest/gtest.h>

#include <algorithm>

#include "project/ByteTableEscape.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFile.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "tests/project/support/ProjectTestUtil.h"
#include "views/ScriptedDialogs.h"

namespace quillon {
namespace {

using test::tx;

struct DestinationCase {
  const char* name;
  int mode;
  const char* field;     // the destination field at the time of the run
  bool typed;            // the user typed it (else something else filled it in)
  const char* expected;  // the source's destination the run gets
};

class SingleDestination : public ::testing::TestWithParam<DestinationCase> {
 protected:
  std::unique_ptr<ProjectDocument> chosenSource(int mode) {
    auto d = std::make_unique<ProjectDocument>(settings, dialogs);
    d->setMode(mode);
    TSrcFileSelRec s;
    s.SourcePath = tx("/src/");
    s.IncludeMasks = tx("*");
    s.SourceKind = 'D';
    s.DestDir = tx("/chosen/");
    d->ApplySourceRows({makeSourceRow(s, false)});
    d->SinglePage.searchText = tx("needle");
    d->SinglePage.replaceText = tx("pin");
    return d;
  }
  TAppDefRec settings;
  ScriptedDialogs dialogs;
};

TEST_P(SingleDestination, TheRunTakesTheFieldAsItStands) {
  const DestinationCase& c = GetParam();
  auto d = chosenSource(c.mode);
  ASSERT_EQ(d->SinglePage.destDir, tx("/chosen/"));
  d->SinglePage.destDir = tx(c.field);
  d->SinglePage.destTyped = c.typed;
  ASSERT_TRUE(d->takeSingleRuleFromPage());
  const SearchJob job = d->job();
  ASSERT_EQ(job.sources.size(), 1u);
  EXPECT_EQ(job.sources.front().DestDir, tx(c.expected));
}

TEST_P(SingleDestination, TheProjectFileKeepsItForTheSource) {
  const DestinationCase& c = GetParam();
  auto d = chosenSource(c.mode);
  d->SinglePage.destDir = tx(c.field);
  d->SinglePage.destTyped = c.typed;
  const std::vector<TString> lines = d->buildProjectLines();
  TSrcFileSelRec s;
  s.SourcePath = tx("/src/");
  s.IncludeMasks = tx("*");
  s.SourceKind = 'D';
  s.DestDir = tx(c.expected);
  EXPECT_NE(std::find(lines.begin(), lines.end(), formatSourceLine(s)), lines.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleDestination,
    ::testing::Values(
        DestinationCase{"TypedAfterTheSource", kModeSingleReplace, "/typed/", true, "/typed/"},
        DestinationCase{"WithoutTrailingSlash", kModeSingleReplace, "/typed", true, "/typed/"},
        DestinationCase{"EmptiedKeepsTheSources", kModeSingleReplace, "", true, "/chosen/"},
        DestinationCase{"NotTypedKeepsTheSources", kModeSingleReplace, "/other/", false,
                        "/chosen/"},
        DestinationCase{"SearchHasNoDestination", kModeSingleSearch, "/typed/", true,
                        "/chosen/"}),
    [](const ::testing::TestParamInfo<DestinationCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace quillon
