// A scanner whose job can take the pass over an ASCII file's bytes: every file, whatever
// its form, gives the result that the same job gives when it has to decode each file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempTree.h"
#include "workers/FileScanner.h"
#include "workers/RunToken.h"

using namespace quillon;
using quillon::test::TempTree;

namespace {

TWordObj rule(const char* text, bool caseSens = true) {
  TWordObj w;
  w.SearchText = T(text);
  w.ReplaceText = w.SearchText;
  w.CaseSens = caseSens;
  return w;
}

class ScannerBytePass : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.ok());
    settings.tempDir = tree.dir("tmp") + "/";
    settings.programDir = tree.dir("prog") + "/";
  }
  ScannedFile scan(const std::vector<TWordObj>& words, const std::string& path) {
    ScanSetup setup;
    setup.words = &words;
    setup.settings = &settings;
    setup.windowNumber = 7;
    setup.keepExtractedTexts = false;
    FileScanner scanner(setup);
    std::optional<ScannedFile> out = scanner.scan(WorkItem{3, FoundFile{path, "", false}}, token);
    EXPECT_TRUE(out.has_value());
    return out ? std::move(*out) : ScannedFile{};
  }
  TempTree tree;
  RunSettings settings;
  RunToken token;
};

TEST_F(ScannerBytePass, EachFileGivesWhatTheDecodingScannerGives) {
  // The same rules, and a regular expression that finds nothing but keeps the job from
  // the byte pass: every file is decoded then.
  const std::vector<TWordObj> fast = {rule("needle"), rule("EDLE", false), rule("nee+d")};
  std::vector<TWordObj> decoding = fast;
  decoding.push_back(rule("zz.q"));
  decoding.back().RegExUse = true;
  decoding[2].RegExUse = true;
  std::vector<TWordObj> fastRegex = fast;
  fastRegex[2].RegExUse = true;
  const std::vector<std::pair<const char*, std::string>> files = {
      {"lf.txt", "a needle\nneedle needle\n\nneedleneedle"},
      {"marked.txt", "\xEF\xBB\xBFneedle\nthe needle\n"},
      {"crlf.txt", "a needle\r\nneedle\r\n"},
      {"cr.txt", "a needle\rneedle"},
      {"utf8.txt", "caf\xC3\xA9 needle\nneedle"},
      {"latin1.txt", "caf\xE9 needle\nneedle"},
      {"utf16.txt", std::string("\xFF\xFEn\0e\0e\0d\0l\0e\0", 14)},
      {"none.txt", "nothing here\n"},
      {"empty.txt", ""},
  };
  for (const auto& [name, content] : files) {
    const std::string path = tree.file(name, content);
    const ScannedFile want = scan(decoding, path);
    const ScannedFile got = scan(fastRegex, path);
    EXPECT_EQ(got.matchTotal, want.matchTotal) << name;
    EXPECT_EQ(got.lineRecordCount, want.lineRecordCount) << name;
    EXPECT_EQ(got.readFailed, want.readFailed) << name;
    EXPECT_EQ(got.size, want.size) << name;
    const std::vector<MatchEntry> a = got.matches.entries(), b = want.matches.entries();
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].ruleIndex, b[i].ruleIndex) << name << " match " << i;
      EXPECT_EQ(a[i].position, b[i].position) << name << " match " << i;
      EXPECT_EQ(a[i].length, b[i].length) << name << " match " << i;
    }
  }
  // The first file's matches as the wide text counts them: CR LF for each line end.
  const ScannedFile lf = scan(fastRegex, tree.path("lf.txt"));
  EXPECT_EQ(lf.matchTotal, 5 + 5 + 5);
  if (kWideBuild) {
    const std::vector<MatchEntry> e = lf.matches.entries();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[1].position, 11);  // "needle" on the second line, after "a needle" CR LF
  }
}

}  // namespace
