// The document logic behind the project window: rules, the single page, source rows.
#include <gtest/gtest.h>

#include "project/ByteTableEscape.h"
#include "project/ProjectDocument.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "tests/project/support/ProjectTestUtil.h"
#include "views/ScriptedDialogs.h"

namespace quillon {
namespace {

using test::tx;

// Counts a signal's emissions and keeps the last int argument.
struct Counter {
  int count = 0;
  // Stays -1 until a signal that carries an argument fires, so a test can tell "never sent" from
  // an argument of 0.
  int last = -1;
};
// The document is both sender and context, so the connection ends with it. The counter is shared
// between the test and the lambda, so neither can be left with a dead one. Test and document live
// in one thread, so Qt calls the lambda directly and the count is up to date as soon as the
// emitting call returns.
template <class Signal>
std::shared_ptr<Counter> watch(ProjectDocument* d, Signal sig) {
  auto c = std::make_shared<Counter>();
  QObject::connect(d, sig, d, [c](auto... args) {
    // The fold below assigns each argument in turn, so last ends up as the final one. With no
    // arguments it expands to nothing and only count moves.
    ++c->count;
    ((c->last = static_cast<int>(args)), ...);
  });
  return c;
}

// Settings reach a document through its constructor, so a test that wants other defaults changes
// them before it calls newDoc. Both members outlive the documents, which are locals of the test
// bodies.
class DocumentTest : public ::testing::Test {
 protected:
  std::unique_ptr<ProjectDocument> newDoc(int mode) {
    auto d = std::make_unique<ProjectDocument>(settings, dialogs);
    d->setMode(mode);
    return d;
  }
  // Builds the text form of one source, as ApplySourceRows takes it. For kind 'F' the masks
  // argument holds the file name. The destination is fixed at /dest/, which lets a test see that
  // it travels from the row to the page.
  static std::string row(const char* path, const char* masks = "*.*", char kind = 'D') {
    TSrcFileSelRec s;
    s.SourcePath = tx(path);
    s.IncludeMasks = tx(masks);
    s.SourceKind = kind;
    s.DestDir = tx("/dest/");
    return makeSourceRow(s, false);
  }
  static TWordObj rule(const char* text) {
    TWordObj w;
    w.SearchText = tx(text);
    return w;
  }
  TAppDefRec settings;
  ScriptedDialogs dialogs;
};

TEST_F(DocumentTest, CreationTakesTheSettings) {
  settings.CaseSensChk = true;
  settings.RegExUseChk = false;
  settings.KeepCaseDefault = true;
  settings.DestDir = tx("/d/");
  auto d = newDoc(kModeSingleReplace);
  EXPECT_TRUE(d->SinglePage.caseSens);
  EXPECT_FALSE(d->SinglePage.regExUse);
  EXPECT_TRUE(d->SinglePage.keepCase);
  // Item 0 is the one for neither on-matched flag.
  EXPECT_EQ(d->SinglePage.onMatchedIndex, 0);
  EXPECT_EQ(d->SinglePage.destDir, tx("/d/"));
  EXPECT_EQ(d->DefaultDestDir, tx("/d/"));
  EXPECT_FALSE(d->ModifiedMark);
  // The second document is a temporary that lives to the end of this statement, so two documents
  // exist at once while their numbers are compared.
  EXPECT_NE(d->windowNumber(), newDoc(1)->windowNumber());
}

// A default rule has no search text. Refusing it must also leave the modified mark alone, since
// nothing changed.
TEST_F(DocumentTest, AddWordRuleRefusesAnEmptySearchText) {
  auto d = newDoc(kModeMultiSearch);
  EXPECT_FALSE(d->AddWordRule(TWordObj{}));
  EXPECT_TRUE(d->Words.empty());
  EXPECT_FALSE(d->ModifiedMark);
}

TEST_F(DocumentTest, MultiModesAppend) {
  auto d = newDoc(kModeMultiReplace);
  // Connected after setMode, so the count of 2 below stands for the two added rules alone, one
  // emission each.
  auto words = watch(d.get(), &ProjectDocument::wordsChanged);
  EXPECT_TRUE(d->AddWordRule(rule("a")));
  EXPECT_TRUE(d->AddWordRule(rule("b")));
  ASSERT_EQ(d->Words.size(), 2u);
  EXPECT_EQ(d->Words[1].SearchText, tx("b"));
  EXPECT_TRUE(d->ModifiedMark);
  EXPECT_EQ(words->count, 2);
}

// The item number combines the two flags: once counts 1 and stop counts 2, so both together give
// item 3.
struct OnMatchedCase {
  const char* name;
  bool once, stop;
  int item;
};

class SingleModeRule : public DocumentTest, public ::testing::WithParamInterface<OnMatchedCase> {};

TEST_P(SingleModeRule, BecomesTheOnlyRuleAndShowsOnThePage) {
  auto d = newDoc(kModeSingleReplace);
  // There must be an older rule first; otherwise the size of 1 below would not show that the new
  // rule replaced it instead of being appended.
  d->AddWordRule(rule("old"));
  TWordObj w = rule("new");
  w.SubMatchText = tx("sub");
  w.ReplaceText = tx("rep");
  w.CaseSens = w.KeepCaseSens = w.WholeWords = w.RegExUse = true;
  w.OnceInFile = GetParam().once;
  w.StopAfterFirstFile = GetParam().stop;
  ASSERT_TRUE(d->AddWordRule(w));
  ASSERT_EQ(d->Words.size(), 1u);
  EXPECT_EQ(d->Words[0], w);
  const SinglePageFields& p = d->SinglePage;
  EXPECT_EQ(p.searchText, tx("new"));
  EXPECT_EQ(p.subMatchText, tx("sub"));
  EXPECT_EQ(p.replaceText, tx("rep"));
  EXPECT_TRUE(p.caseSens && p.keepCase && p.wholeWords && p.regExUse);
  EXPECT_EQ(p.onMatchedIndex, GetParam().item);

  // And back from the page: the same on-matched flags.
  d->Words[0].FileFormatKind = 5;
  // These fields are set straight on the rule because the page does not show them. Taking the rule
  // from the page must carry the format, range and separator over from the old rule, while
  // MatchRequired and GroupNo fall back to false and 0.
  d->Words[0].RangeFirst = 2;
  d->Words[0].CsvSeparator = tx(",");
  d->Words[0].MatchRequired = true;
  d->Words[0].GroupNo = 7;
  d->SinglePage.searchText = tx("line1\r\nline2");
  ASSERT_TRUE(d->takeSingleRuleFromPage());
  const TWordObj& r = d->Words[0];
  EXPECT_EQ(r.SearchText, tx("line1\r\nline2"));
  EXPECT_EQ(r.OnceInFile, GetParam().once);
  EXPECT_EQ(r.StopAfterFirstFile, GetParam().stop);
  EXPECT_EQ(r.FileFormatKind, 5);
  EXPECT_EQ(r.RangeFirst, 2);
  EXPECT_EQ(r.CsvSeparator, tx(","));
  EXPECT_FALSE(r.MatchRequired);
  EXPECT_EQ(r.GroupNo, 0);
}

INSTANTIATE_TEST_SUITE_P(Items, SingleModeRule,
                         ::testing::Values(OnMatchedCase{"Continue", false, false, 0},
                                           OnMatchedCase{"Once", true, false, 1},
                                           OnMatchedCase{"Stop", false, true, 2},
                                           OnMatchedCase{"OnceAndStop", true, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, SingleRuleWithoutAnExistingRule) {
  auto d = newDoc(kModeSingleSearch);
  d->SinglePage.searchText = tx("x");
  ASSERT_TRUE(d->takeSingleRuleFromPage());
  EXPECT_EQ(d->Words[0].FileFormatKind, 0);
  // With no earlier rule to copy the scope from, the separator starts as a semicolon.
  EXPECT_EQ(d->Words[0].CsvSeparator, tx(";"));
  d->SinglePage.searchText.clear();
  EXPECT_FALSE(d->takeSingleRuleFromPage());
  EXPECT_TRUE(d->Words.empty());  // an emptied box leaves no rule behind
}

// Emptying the search box and saving writes no rule; the rule's scope waits for the
// next text.
class SingleModeEmptiedBox : public DocumentTest, public ::testing::WithParamInterface<int> {};

// The scope is put on a real rule first, then the box is emptied. Building the lines takes the
// rule from the page again, so it changes the document: Words goes from one rule to none, and the
// scope has to survive outside the list until a text comes back.
TEST_P(SingleModeEmptiedBox, SavesNoRuleAndKeepsTheScope) {
  auto d = newDoc(GetParam());
  d->SinglePage.searchText = tx("previous");
  ASSERT_TRUE(d->takeSingleRuleFromPage());
  d->Words[0].FileFormatKind = 1;
  d->Words[0].RangeLast = 3;
  d->Words[0].CsvSeparator = tx(",");
  d->SinglePage.searchText.clear();
  const std::vector<TString> lines = d->buildProjectLines();
  ASSERT_FALSE(lines.empty());
  // The section heading is the last line, so no rule line follows it.
  EXPECT_EQ(lines.back(), tx("[Word List]"));
  EXPECT_TRUE(d->Words.empty());
  EXPECT_EQ(d->singlePageScope().FileFormatKind, 1);

  d->SinglePage.searchText = tx("next");
  ASSERT_TRUE(d->takeSingleRuleFromPage());
  ASSERT_EQ(d->Words.size(), 1u);
  EXPECT_EQ(d->Words[0].SearchText, tx("next"));
  EXPECT_EQ(d->Words[0].FileFormatKind, 1);
  EXPECT_EQ(d->Words[0].RangeLast, 3);
  EXPECT_EQ(d->Words[0].CsvSeparator, tx(","));
}

INSTANTIATE_TEST_SUITE_P(Modes, SingleModeEmptiedBox,
                         ::testing::Values(kModeSingleSearch, kModeSingleReplace),
                         [](const auto& info) {
                           return std::string(info.param == kModeSingleSearch ? "SingleSearch"
                                                                              : "SingleReplace");
                         });

TEST_F(DocumentTest, ScopeSetOnAnEmptySinglePageReachesTheRule) {
  auto d = newDoc(kModeSingleSearch);
  TWordObj scope;
  scope.FileFormatKind = 5;
  scope.RangeFirst = 2;
  scope.CsvSeparator = tx("\t");
  // No rule exists yet, so the scope has to be held by the document until the page yields one.
  d->setSinglePageScope(scope);
  EXPECT_TRUE(d->Words.empty());
  d->SinglePage.searchText = tx("x");
  ASSERT_TRUE(d->takeSingleRuleFromPage());
  EXPECT_EQ(d->Words[0].FileFormatKind, 5);
  EXPECT_EQ(d->Words[0].RangeFirst, 2);
  EXPECT_EQ(d->Words[0].CsvSeparator, tx("\t"));
  // With a rule, the scope is the rule's own.
  scope.FileFormatKind = 2;
  // Only the scope fields may be taken over: the record passed in has an empty SearchText, yet the
  // rule must keep "x".
  d->setSinglePageScope(scope);
  EXPECT_EQ(d->Words[0].FileFormatKind, 2);
  EXPECT_EQ(d->Words[0].SearchText, tx("x"));
}

TEST_F(DocumentTest, ThreeFoldersOnASingleSearchAnsweredYes) {
  auto d = newDoc(kModeSingleSearch);
  d->SinglePage.searchText = tx("word");
  auto pages = watch(d.get(), &ProjectDocument::showPageRequested);
  auto modes = watch(d.get(), &ProjectDocument::modeChanged);
  // The answer has to be queued before the call, because the question is asked inside
  // ApplySourceRows.
  dialogs.setNextAnswers({kAnswerYes});
  EXPECT_TRUE(d->ApplySourceRows({row("/a/"), row("/b/"), row("/c/")}));
  EXPECT_EQ(dialogs.asked, QStringList{"This operation requires multi search system. Do yow want to continue?"});
  EXPECT_EQ(d->mode(), kModeMultiSearch);
  ASSERT_EQ(d->Sources.size(), 3u);
  EXPECT_EQ(d->Sources[2].SourcePath, tx("/c/"));
  // The test never takes the rule from the page itself; the change to multi search must do so, or
  // the typed word would be lost.
  ASSERT_EQ(d->Words.size(), 1u);
  EXPECT_EQ(d->Words[0].SearchText, tx("word"));
  EXPECT_EQ(pages->count, 1);
  EXPECT_EQ(pages->last, kPageFileSelectionList);
  EXPECT_EQ(modes->count, 1);
  EXPECT_EQ(modes->last, kModeMultiSearch);
  EXPECT_TRUE(d->ModifiedMark);
}

// No is not a cancel: the call still returns true, the mode stays, and only the first of the three
// rows is used.
TEST_F(DocumentTest, ThreeFoldersOnASingleReplaceAnsweredNo) {
  auto d = newDoc(kModeSingleReplace);
  dialogs.setNextAnswers({kAnswerNo});
  EXPECT_TRUE(d->ApplySourceRows({row("/a/"), row("/b/"), row("/c/")}));
  EXPECT_EQ(d->mode(), kModeSingleReplace);
  ASSERT_EQ(d->Sources.size(), 1u);
  EXPECT_EQ(d->Sources[0].SourcePath, tx("/a/"));
  // The page shows the path, the include masks after the plus, the exclude masks after the minus,
  // and the subfolder setting.
  EXPECT_EQ(d->SinglePage.sourceText, tx("/a/ +(*.*) -() /Sub Dirs=Y"));
  EXPECT_EQ(d->SinglePage.destDir, tx("/dest/"));
}

TEST_F(DocumentTest, MultiSearchQuestionCancelled) {
  auto d = newDoc(kModeSingleSearch);
  // Pushed directly into the list so that the modified mark is still false before the call. After
  // a cancel, both the single old source and the mark must be as they were.
  d->Sources.push_back(TSrcFileSelRec{});
  dialogs.setNextAnswers({kAnswerCancel});
  EXPECT_FALSE(d->ApplySourceRows({row("/a/"), row("/b/")}));
  EXPECT_EQ(d->mode(), kModeSingleSearch);
  EXPECT_EQ(d->Sources.size(), 1u);
  EXPECT_FALSE(d->ModifiedMark);
}

TEST_F(DocumentTest, SingleModeSourceReplacesTheOldOne) {
  auto d = newDoc(kModeSingleSearch);
  d->ApplySourceRows({row("/a/")});
  d->ApplySourceRows({row("/dir/", "file.txt", 'F')});
  ASSERT_EQ(d->Sources.size(), 1u);
  // For a file the page shows just path and name joined, without masks or a subfolder part.
  EXPECT_EQ(d->SinglePage.sourceText, tx("/dir/file.txt"));
  EXPECT_TRUE(dialogs.asked.isEmpty());
}

// A source is identified by path and include masks together. The changed "/a/" with *.txt replaces
// entry 0 in place, while "/a/" with *.c matches nothing and becomes entry 2, after "/b/". The
// signal comes once per call, not once per row, hence 2.
TEST_F(DocumentTest, SamePathAndPatternReplacesTheSource) {
  auto d = newDoc(kModeMultiSearch);
  auto sources = watch(d.get(), &ProjectDocument::sourcesChanged);
  d->ApplySourceRows({row("/a/", "*.txt"), row("/b/")});
  TSrcFileSelRec changed;
  changed.SourcePath = tx("/a/");
  changed.IncludeMasks = tx("*.txt");
  changed.ExcludeMasks = tx("*.bak");
  d->ApplySourceRows({makeSourceRow(changed), row("/a/", "*.c")});
  ASSERT_EQ(d->Sources.size(), 3u);
  EXPECT_EQ(d->Sources[0].ExcludeMasks, tx("*.bak"));
  EXPECT_EQ(d->Sources[2].IncludeMasks, tx("*.c"));
  EXPECT_EQ(sources->count, 2);
}

TEST_F(DocumentTest, RowsAsQtStrings) {
  auto d = newDoc(kModeMultiSearch);
  TSrcFileSelRec s;
  // Letters outside ASCII show whether the overload for Qt strings converts through UTF-8 without
  // loss.
  s.SourcePath = tx("/ünï/");
  d->ApplySourceRows(QStringList{QString::fromUtf8(makeSourceRow(s).c_str())});
  ASSERT_EQ(d->Sources.size(), 1u);
  EXPECT_EQ(d->Sources[0].SourcePath, tx("/ünï/"));
}

TEST_F(DocumentTest, JobCarriesModeRulesAndSources) {
  auto d = newDoc(kModeMultiSearch);
  d->AddWordRule(rule("a"));
  d->ApplySourceRows({row("/a/")});
  SearchJob j = d->job();
  EXPECT_EQ(j.mode, kModeMultiSearch);
  EXPECT_EQ(j.words, d->Words);
  EXPECT_EQ(j.sources, d->Sources);
}

}  // namespace
}  // namespace quillon
