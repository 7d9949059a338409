// A scanner whose job can take the pass over an ASCII file's bytes: every file, whatever
// its form, gives the result that the same job gives when it has to decode each file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CodePage.h"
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

// Over 8 MiB of lines with a needle now and then, and `tail` after them.
std::string largeText(const std::string& tail) {
  std::string s;
  for (int i = 0; s.size() < (size_t(9) << 20); ++i)
    s += i % 1000 == 0 ? "a needle in line " + std::to_string(i) + "\n" : "filler words\n";
  return s + tail;
}

class ScannerBytePass : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.ok());
    settings.tempDir = tree.dir("tmp") + "/";
    settings.programDir = tree.dir("prog") + "/";
  }
  ScannedFile scan(const std::vector<TWordObj>& words, const std::string& path,
                   bool keepExtractedTexts = false) {
    ScanSetup setup;
    setup.words = &words;
    setup.settings = &settings;
    setup.windowNumber = 7;
    setup.keepExtractedTexts = keepExtractedTexts;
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
      // Large files: ASCII read whole as bytes, and one with a CR far in, read again.
      {"large.txt", largeText("")},
      {"largecr.txt", largeText("needle\r\n")},
  };
  // Without the extracted texts, as a hidden run without word or line files scans; with
  // them, as a window run does.
  for (const bool keep : {false, true}) {
    for (const auto& [name, content] : files) {
      const std::string what = std::string(name) + (keep ? ", texts kept" : "");
      const std::string path = tree.file(name, content);
      const ScannedFile want = scan(decoding, path, keep);
      const ScannedFile got = scan(fastRegex, path, keep);
      EXPECT_EQ(toUtf8(got.words), toUtf8(want.words)) << what;
      EXPECT_EQ(toUtf8(got.lines), toUtf8(want.lines)) << what;
      EXPECT_EQ(got.words.empty(), !keep || want.matchTotal == 0) << what;
      EXPECT_EQ(got.matchTotal, want.matchTotal) << what;
      EXPECT_EQ(got.lineRecordCount, want.lineRecordCount) << what;
      EXPECT_EQ(got.readFailed, want.readFailed) << what;
      EXPECT_EQ(got.size, want.size) << what;
      const std::vector<MatchEntry> a = got.matches.entries(), b = want.matches.entries();
      ASSERT_EQ(a.size(), b.size()) << what;
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].ruleIndex, b[i].ruleIndex) << what << " match " << i;
        EXPECT_EQ(a[i].position, b[i].position) << what << " match " << i;
        EXPECT_EQ(a[i].length, b[i].length) << what << " match " << i;
      }
    }
  }
  // The first file's matches as the wide text counts them: CR LF for each line end.
  const ScannedFile lf = scan(fastRegex, tree.path("lf.txt"), true);
  EXPECT_EQ(lf.matchTotal, 5 + 5 + 5);
  // Each rule's words and lines (a line once per rule), repeats dropped by the scanner.
  EXPECT_EQ(toUtf8(lf.words), "needle\r\nedle\r\nneed\r\n");
  EXPECT_EQ(toUtf8(lf.lines), "a needle\r\nneedle needle\r\nneedleneedle\r\n");
  if (kWideBuild) {
    const std::vector<MatchEntry> e = lf.matches.entries();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[1].position, 11);  // "needle" on the second line, after "a needle" CR LF
  }
}

}  // namespace
