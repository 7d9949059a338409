#include "engine/AsciiBytePass.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/MatchRecords.h"
#include "engine/PreparedRules.h"
#include "engine/RegexObj.h"
#include "engine/ScanTextReader.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/SimdLevelTest.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

TWordObj rule(const std::string& search) {
  TWordObj w;
  w.SearchText = T(search);
  w.ReplaceText = T("r");
  w.CaseSens = true;
  return w;
}

// A scanner's view of a run's files: each one's bytes read with the decoding left for
// later, the pass over the bytes (or, when it declines, the file pass over the decoded
// text), and the file pass over the decoded text to compare with. Both append the
// extracted words and lines to their own run-wide texts, file after file.
class Harness {
 public:
  Harness() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-bytes-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    settings.tempDir = dir_ + "/";
    settings.extractWords = false;
    settings.extractLines = false;
  }
  ~Harness() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  FilePassContext context() {
    FilePassContext ctx;
    ctx.words = &words;
    ctx.settings = &settings;
    ctx.filePath = dir_ + "/f.txt";
    ctx.active = &active;
    ctx.regex = &regex;
    ctx.prepared = &prepared;
    ctx.positionFiles = false;
    ctx.extractTexts = extractTexts;
    ctx.ruleDetails = false;
    return ctx;
  }

  // What the run keeps: the extracted words, the lines, both or neither.
  void keepExtracted(bool words, bool lines) {
    extractTexts = words || lines;
    settings.extractWords = words;
    settings.extractLines = lines;
  }

  struct Outcome {
    bool fromBytes = false;
    FilePassResult pass;
    int64_t records = 0;
    TString words, lines;  // the run's extracted texts after this file
  };

  // The file's outcome both ways; fromBytes tells whether the byte pass gave it.
  std::pair<Outcome, Outcome> bothWays(const std::string& bytes) {
    const std::string path = dir_ + "/f.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    const FilePassContext ctx = context();
    Outcome fast, full;
    ScanTextReader reader;
    reader.setDecodeLater(pass.accepts(ctx));
    ScanText loaded = reader.load(path);
    EXPECT_EQ(loaded.status, ReadStatus::Ok);
    if (loaded.decodePending) {
      if (std::optional<BytePassResult> r = pass.run(ctx, loaded.undecoded, fastWords, fastLines)) {
        fast.fromBytes = true;
        fast.pass = std::move(r->pass);
        fast.records = r->lineRecords;
      }
      reader.decode(loaded);
    }
    if (!fast.fromBytes) {
      fast.pass = runFilePass(ctx, loaded.text, fastWords, fastLines);
      fast.records =
          fast.pass.matchTotal > 0 ? countLineRecords(loaded.text, fast.pass.matches) : 0;
    }
    PreparedRules own;
    FilePassContext slow = ctx;
    slow.prepared = &own;
    full.pass = runFilePass(slow, loaded.text, fullWords, fullLines);
    full.records = full.pass.matchTotal > 0 ? countLineRecords(loaded.text, full.pass.matches) : 0;
    fast.words = fastWords, fast.lines = fastLines;
    full.words = fullWords, full.lines = fullLines;
    return {fast, full};
  }

  static void expectSame(const Outcome& a, const Outcome& b, const std::string& what) {
    ASSERT_EQ(a.pass.matches.size(), b.pass.matches.size()) << what;
    for (size_t i = 0; i < a.pass.matches.size(); ++i) {
      ASSERT_EQ(a.pass.matches[i].ruleIndex, b.pass.matches[i].ruleIndex) << what << " match " << i;
      ASSERT_EQ(a.pass.matches[i].position, b.pass.matches[i].position) << what << " match " << i;
      ASSERT_EQ(a.pass.matches[i].length, b.pass.matches[i].length) << what << " match " << i;
    }
    EXPECT_EQ(a.pass.matchTotal, b.pass.matchTotal) << what;
    EXPECT_EQ(a.pass.stopRunRequested, b.pass.stopRunRequested) << what;
    EXPECT_EQ(a.pass.outOfMemory, b.pass.outOfMemory) << what;
    EXPECT_EQ(a.records, b.records) << what;
    EXPECT_EQ(toUtf8(a.words), toUtf8(b.words)) << what << ": extracted words";
    EXPECT_EQ(toUtf8(a.lines), toUtf8(b.lines)) << what << ": extracted lines";
  }

  std::string dir_;
  bool extractTexts = false;
  TString fastWords, fastLines, fullWords, fullLines;
  RunSettings settings;
  RegexObj regex;
  std::atomic<bool> active{true};
  std::vector<TWordObj> words;
  PreparedRules prepared;
  AsciiBytePass pass;
};

class BytePassTest : public ::testing::Test, public Harness {};

TEST_F(BytePassTest, TheEightBitBuildNeverTakesIt) {
  if (kWideBuild) GTEST_SKIP() << "the wide build takes it";
  words = {rule("needle")};
  EXPECT_FALSE(pass.accepts(context()));
}

// What a job may hold and still be searched in the bytes, and what makes it decode.
struct JobCase {
  const char* name;
  std::function<void(TWordObj&)> change;
  bool accepted;
};

class BytePassJobs : public ::testing::TestWithParam<JobCase>, public Harness {};

TEST_P(BytePassJobs, TakeTheBytePassOrNot) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
  TWordObj w = rule("needle");
  GetParam().change(w);
  words = {rule("other"), w};
  EXPECT_EQ(pass.accepts(context()), GetParam().accepted);
  // Whatever it decided, the outcome is the file pass's.
  const std::string text = "a needle, NEEDLE.\nneedle\nother needleneedle\nneed\nle needle";
  const auto [fast, full] = bothWays(text);
  EXPECT_EQ(fast.fromBytes, GetParam().accepted);
  expectSame(fast, full, GetParam().name);
  // And so with the extracted words and lines kept.
  Harness extracting;
  extracting.keepExtracted(true, true);
  extracting.words = words;
  EXPECT_EQ(extracting.pass.accepts(extracting.context()), GetParam().accepted);
  const auto [fastTexts, fullTexts] = extracting.bothWays(text);
  EXPECT_EQ(fastTexts.fromBytes, GetParam().accepted);
  expectSame(fastTexts, fullTexts, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BytePassJobs,
    ::testing::Values(
        JobCase{"plain", [](TWordObj&) {}, true},
        JobCase{"caseless", [](TWordObj& w) { w.CaseSens = false; }, true},
        JobCase{"wholeWords", [](TWordObj& w) { w.WholeWords = true; }, true},
        JobCase{"onceInFile", [](TWordObj& w) { w.OnceInFile = true; }, true},
        JobCase{"stopAfterFirstFile", [](TWordObj& w) { w.StopAfterFirstFile = true; }, true},
        JobCase{"literalPattern", [](TWordObj& w) { w.RegExUse = true; }, true},
        JobCase{"emptyRuleTakesNoPart", [](TWordObj& w) { w.SearchText.clear(); }, true},
        JobCase{"otherGroup", [](TWordObj& w) { w.GroupNo = 4; }, true},
        // A dotless i upper-cases to an ASCII I, so the folded needle is ASCII.
        JobCase{"caselessFoldsToAscii",
                [](TWordObj& w) {
                  w.SearchText = fromUtf8("n\u0131");
                  w.CaseSens = false;
                },
                true},
        // Regular expressions that can neither match nor see a line end.
        JobCase{"regex", [](TWordObj& w) { w.SearchText = T("nee+dle"), w.RegExUse = true; },
                true},
        JobCase{"caselessLiteralPattern",
                [](TWordObj& w) { w.RegExUse = true, w.CaseSens = false; }, true},
        JobCase{"regexWithDot", [](TWordObj& w) { w.SearchText = T("nee.le"), w.RegExUse = true; },
                false},
        JobCase{"regexWithAnchor",
                [](TWordObj& w) { w.SearchText = T("needle$"), w.RegExUse = true; }, false},
        JobCase{"brokenRegex", [](TWordObj& w) { w.SearchText = T("nee(dle"), w.RegExUse = true; },
                false},
        JobCase{"nonAsciiNeedle", [](TWordObj& w) { w.SearchText = fromUtf8("n\u00fc"); }, false},
        JobCase{"lineBreakInNeedle", [](TWordObj& w) { w.SearchText = T("needle\nother"); }, false},
        JobCase{"systemVariable", [](TWordObj& w) { w.SearchText = T("@svFILEEX"); }, false},
        JobCase{"scope",
                [](TWordObj& w) {
                  w.FileFormatKind = 1;
                  w.RangeFirst = 1;
                  w.RangeLast = 2;
                },
                false},
        JobCase{"starter", [](TWordObj& w) { w.UseSearchStarter = true; }, false},
        JobCase{"stopper", [](TWordObj& w) { w.UseSearchStopper = true; }, false},
        JobCase{"matchRequired", [](TWordObj& w) { w.MatchRequired = true; }, false},
        JobCase{"noMatchRequired", [](TWordObj& w) { w.NoMatchRequired = true; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BytePassTest, ContextsThatKeepMoreThanMatchesDecode) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
  words = {rule("needle")};
  ASSERT_TRUE(pass.accepts(context()));
  const std::vector<std::pair<const char*, std::function<void(FilePassContext&)>>> cases = {
      {"position files", [](FilePassContext& c) { c.positionFiles = true; }},
      {"rule details", [](FilePassContext& c) { c.ruleDetails = true; }},
      {"a search per match", [](FilePassContext& c) { c.plainStartsPerScan = 1; }}};
  for (const auto& [name, change] : cases) {
    FilePassContext ctx = context();
    change(ctx);
    EXPECT_FALSE(pass.accepts(ctx)) << name;
  }
}

// The extracted words and lines are made by the pass, whichever of them the run keeps.
TEST_F(BytePassTest, ContextsThatExtractTextsTakeIt) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
  words = {rule("needle")};
  for (const auto& [keepWords, keepLines] :
       std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, true}}) {
    keepExtracted(keepWords, keepLines);
    EXPECT_TRUE(pass.accepts(context())) << keepWords << keepLines;
  }
  FilePassContext noSettings = context();
  noSettings.settings = nullptr;  // both texts kept then
  EXPECT_TRUE(pass.accepts(noSettings));
}

// What a file adds to the run's extracted words and lines: each match's text as it stands
// in the file, and each line a rule search touches, once for that search, without its
// line end; every entry ended by CR LF, in the order the rules are searched.
struct ExtractCase {
  const char* name;
  std::vector<TWordObj> rules;
  std::string text;
  std::string words;
  std::string lines;
};

TWordObj changed(TWordObj w, const std::function<void(TWordObj&)>& change) {
  change(w);
  return w;
}

class BytePassExtracts : public ::testing::TestWithParam<ExtractCase>, public Harness {};

TEST_P(BytePassExtracts, WhatTheFilePassExtracts) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
  const ExtractCase& c = GetParam();
  words = c.rules;
  keepExtracted(true, true);
  ASSERT_TRUE(pass.accepts(context()));
  const auto [fast, full] = bothWays(c.text);
  ASSERT_TRUE(fast.fromBytes);
  expectSame(fast, full, c.name);
  EXPECT_EQ(toUtf8(fast.words), c.words);
  EXPECT_EQ(toUtf8(fast.lines), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BytePassExtracts,
    ::testing::Values(
        ExtractCase{"aLineOncePerRuleSearch", {rule("needle")}, "a needle needle\nno\nneedle",
                    "needle\r\nneedle\r\nneedle\r\n", "a needle needle\r\nneedle\r\n"},
        ExtractCase{"eachRuleTakesItsLines", {rule("needle"), rule("a")}, "a needle\nb a",
                    "needle\r\na\r\na\r\n", "a needle\r\na needle\r\nb a\r\n"},
        ExtractCase{"rulesInTheOrderOfTheirGroups",
                    {changed(rule("x"), [](TWordObj& w) { w.GroupNo = 2; }),
                     changed(rule("y"), [](TWordObj& w) { w.GroupNo = 1; }),
                     changed(rule("z"), [](TWordObj& w) { w.GroupNo = 2; })},
                    "y z x\nx",
                    "x\r\nx\r\nz\r\ny\r\n", "y z x\r\nx\r\ny z x\r\ny z x\r\n"},
        ExtractCase{"lastLineWithoutLineFeed", {rule("needle")}, "first\nlast needle",
                    "needle\r\n", "last needle\r\n"},
        ExtractCase{"firstLastAndEmptyLines", {rule("needle")}, "needle\n\n\nneedle\n",
                    "needle\r\nneedle\r\n", "needle\r\nneedle\r\n"},
        ExtractCase{"aLineOfOnlyTheMatch", {rule("needle")}, "x\nneedle\nx",
                    "needle\r\n", "needle\r\n"},
        ExtractCase{"afterTheMark", {rule("needle")}, "\xEF\xBB\xBFneedle x\ny needle",
                    "needle\r\nneedle\r\n", "needle x\r\ny needle\r\n"},
        ExtractCase{"caselessKeepsTheTextsCase",
                    {changed(rule("NEEDLE"), [](TWordObj& w) { w.CaseSens = false; })},
                    "a NeEdLe", "NeEdLe\r\n", "a NeEdLe\r\n"},
        ExtractCase{"regexMatches",
                    {changed(rule("e+d"), [](TWordObj& w) { w.RegExUse = true; })},
                    "needle eeed\nd", "eed\r\neeed\r\n", "needle eeed\r\n"},
        ExtractCase{"onceInFile",
                    {changed(rule("needle"), [](TWordObj& w) { w.OnceInFile = true; })},
                    "x\nneedle needle\nneedle", "needle\r\n", "needle needle\r\n"},
        ExtractCase{"wholeWords",
                    {changed(rule("needle"), [](TWordObj& w) { w.WholeWords = true; })},
                    "needles\nneedle;needles needle\nneedle", "needle\r\nneedle\r\nneedle\r\n",
                    "needle;needles needle\r\nneedle\r\n"},
        ExtractCase{"noMatchAddsNothing", {rule("needle")}, "nothing\nhere", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The run appends file after file, a file that has to decode among them; a run that keeps
// one of the two texts leaves the other empty, and one whose context keeps none makes
// neither, whatever the settings ask.
TEST_F(BytePassTest, TheTextsOfARunsFilesFollowEachOther) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
  words = {rule("needle"), rule("le n")};
  const std::vector<std::pair<std::string, bool>> files = {
      {"one needle\nneedle needle", true},
      {"a needle\r\nneedle\r\n", false},
      {"", true},
      {"caf\xC3\xA9 needle\nneedle", false},
      {"needle needle\n", true}};
  struct Kept {
    bool context, words, lines;
  };
  for (const Kept kept : {Kept{true, true, true}, Kept{true, true, false}, Kept{true, false, true},
                          Kept{false, false, false}, Kept{false, true, true}}) {
    Harness h;
    h.words = words;
    h.keepExtracted(kept.words, kept.lines);
    h.extractTexts = kept.context;
    for (const auto& [text, inBytes] : files) {
      const auto [fast, full] = h.bothWays(text);
      EXPECT_EQ(fast.fromBytes, inBytes) << text;
      expectSame(fast, full, text);
    }
    EXPECT_EQ(h.fastWords.empty(), !(kept.context && kept.words));
    EXPECT_EQ(h.fastLines.empty(), !(kept.context && kept.lines));
  }
}

// A line too long to extract in the memory left gives the file up, and the run's texts
// stand as they were before the file, the word extracted before the line included.
TEST_F(BytePassTest, AFileWhoseTextsDoNotFitIsGivenUpAndTheTextsStay) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address-space limit does not work under a sanitizer";
#else
  words = {rule("needle")};
  keepExtracted(true, true);
  ASSERT_TRUE(pass.accepts(context()));
  const std::string bytes = std::string(size_t(96) << 20, 'x') + " needle";
  EXPECT_EXIT(
      {
        const FilePassContext ctx = context();
        TString extractedWords = T("earlier\r\n");
        TString extractedLines = T("an earlier line\r\n");
        extractedWords.reserve(64);
        extractedLines.reserve(64);
        test::limitAddressSpace(size_t(48) << 20);
        const std::optional<BytePassResult> r =
            pass.run(ctx, bytes, extractedWords, extractedLines);
        const bool given = r && r->pass.outOfMemory && r->pass.matches.empty() &&
                           r->pass.matchTotal == 0 && extractedWords == T("earlier\r\n") &&
                           extractedLines == T("an earlier line\r\n");
        std::_Exit(given ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

// Bytes that are not all ASCII, or hold a CR, are decoded and searched as text.
TEST_F(BytePassTest, OnlyAsciiWithoutCarriageReturnsIsSearchedInTheBytes) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
  words = {rule("needle")};
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a needle\nneedle", true},
      {"", true},
      {"\xEF\xBB\xBFneedle at the mark\nneedle", true},  // positions after the mark
      {"a needle\r\nneedle", false},
      {"a needle\rneedle", false},
      {"caf\xC3\xA9 needle", false},
      {"bad \xE9 needle", false},
      {std::string(200, 'x') + "\r" + "needle", false},  // beyond the first vectors
      {std::string(200, 'x') + "\x80" + "needle", false},
  };
  for (const auto& [text, inBytes] : cases) {
    const auto [fast, full] = bothWays(text);
    EXPECT_EQ(fast.fromBytes, inBytes) << text;
    expectSame(fast, full, text);
  }
}

// A word list is found by one combined pass over the bytes; a needle found more often
// than the starts kept for it goes on with its own search past the last one kept.
TEST_F(BytePassTest, AWordListFindsWhatTheFilePassFindsAlsoPastTheKeptStarts) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
  for (int i = 0; i < 60; ++i) words.push_back(rule("w" + std::to_string(i) + "x"));
  words.push_back(rule("ab"));
  TWordObj caseless = rule("AB");
  caseless.CaseSens = false;
  words.push_back(caseless);
  words.push_back(rule("w7X"));
  words.back().CaseSens = false;
  std::string text;
  for (int i = 0; i < 12000; ++i) text += i % 100 == 0 ? "w7x w42x\n" : "ab ";
  for (const bool extract : {false, true}) {
    keepExtracted(extract, extract);
    const auto [fast, full] = bothWays(text);
    ASSERT_TRUE(fast.fromBytes);
    ASSERT_GT(full.pass.matchTotal, 20000);
    expectSame(fast, full, extract ? "word list, texts extracted" : "word list");
  }
}

// Random jobs of the rules this pass takes (plain texts and regular expressions blind to
// line ends, with the job's modifiers), over random ASCII texts with line feeds, at each
// vector level: the same matches, totals, stop requests and line records as the file
// pass over the decoded text, and the same extracted words and lines, whichever the run
// keeps, appended file after file.
class BytePassLevels : public test::SimdLevelTest {};

TEST_P(BytePassLevels, FindsWhatTheFilePassFindsInTheDecodedText) {
  if (!kWideBuild) GTEST_SKIP() << "a wide-build pass";
  std::mt19937 rng(4242);
  const std::vector<std::string> pieces = {"a",  "b", "A", "B",    " ",   ";", "\n",
                                           "ab", "_", ".", "\n\n", "aba", "x", "1"};
  auto piece = [&] { return pieces[rng() % pieces.size()]; };
  const std::vector<std::string> regexes = {"a+",     "ab|b",  "\\bb", "[;]",  "(ab)+", "a*",
                                            "b{1,2}a", "\\w+", "\\d",  "a b",  "b?",   "[a-b]+;"};
  int taken = 0;
  for (int round = 0; round < 400; ++round) {
    Harness h;  // the prepared rules and the pass serve one rule list
    std::vector<TWordObj>& words = h.words;
    // Both texts, the words, the lines, neither; or neither by the context whatever the
    // settings ask.
    const unsigned keep = rng() % 5;
    h.keepExtracted(keep == 4 || (keep & 1), keep == 4 || (keep & 2));
    if (keep == 4) h.extractTexts = false;
    // Separators with only one of CR and LF tell the ends of lines and of the text apart.
    const TString separators[] = {defaultWordDelimiters(), T(" \n"), T(" \r"), T(" ;")};
    h.settings.wordDelimiters = separators[rng() % 4];
    // The job's modifiers: ungreedy and extended change what a pattern matches.
    h.regex.setModifiers(rng() % 3 != 0, rng() % 2, rng() % 2, rng() % 3 == 0);
    const int count = 1 + int(rng() % 4);
    for (int i = 0; i < count; ++i) {
      TWordObj w = rule("");
      const int n = 1 + int(rng() % 3);
      for (int k = 0; k < n; ++k) {
        std::string p = piece();
        if (p.find('\n') != std::string::npos) p = "b";
        w.SearchText += T(p);
      }
      if (rng() % 3 == 0) {  // patterns blind to line ends, empty matches among them
        w.SearchText = T(regexes[rng() % regexes.size()]);
        w.RegExUse = true;
      }
      w.CaseSens = rng() % 2;
      w.WholeWords = rng() % 3 == 0;
      w.OnceInFile = rng() % 6 == 0;
      w.StopAfterFirstFile = rng() % 6 == 0;
      w.GroupNo = int(rng() % 3);
      words.push_back(w);
    }
    for (int file = 0; file < 3; ++file) {
      std::string text;
      const int len = int(rng() % 300);
      while (int(text.size()) < len) text += piece();
      if (rng() % 4 == 0) text = "\xEF\xBB\xBF" + text;
      const auto [fast, full] = h.bothWays(text);
      ASSERT_TRUE(fast.fromBytes) << "round " << round;
      ++taken;
      Harness::expectSame(fast, full,
                          "round " + std::to_string(round) + " file " + std::to_string(file));
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_EQ(taken, 1200);
}

INSTANTIATE_TEST_SUITE_P(Levels, BytePassLevels,
                         ::testing::Values(test::SimdLevelCase{"sse2", cpu::SimdLevel::Sse2},
                                           test::SimdLevelCase{"avx2", cpu::SimdLevel::Avx2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
