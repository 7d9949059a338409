/*
 * Pins down how matched stretches of a text become one record per line, and how those records are
 * escaped, counted and saved. Lists of MatchEntry go through buildLineRecords and are compared
 * with literal records: a line number, then pairs of attribute and escaped run text, every field
 * closed by a semicolon. Hand-made cases fix one rule each, while random ones compare the engine
 * with slow, plain models kept here. countLineRecords and writeMatchesFile are held to the same
 * answer as buildLineRecords, so a change of format touches the literals, the models and the file
 * checks together. Entry positions count from 1.
 */
#include "engine/MatchRecords.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <string>
#include <vector>

#include "engine/TextFile.h"
#include "engine/TextUtil.h"

using namespace quillon;

namespace {

// ---- escape scheme -------------------------------------------------------------

struct EscapeRow {
  // Ends up in the generated test's name through the lambda that closes the table, so it must be
  // unique and hold only letters, digits or underscores.
  const char* name;
  std::string plain;
  // Most special characters turn into a hash and their decimal code, so "1.5" gives "1", "#46",
  // "5". The hash itself takes the form "$+35", because a hash in escaped text already opens an
  // escape.
  std::string escaped;
};

class EscapeTest : public ::testing::TestWithParam<EscapeRow> {};

// Both directions are compared with the table, not just with each other: two functions that were
// wrong in the same way would still undo one another.
TEST_P(EscapeTest, EscapesAndComesBack) {
  const EscapeRow& r = GetParam();
  EXPECT_EQ(escapeRunText(T(r.plain)), T(r.escaped));
  EXPECT_EQ(unescapeRunText(T(r.escaped)), T(r.plain));
}

// EscapeLookalike is the delicate row: "$+3546" must come back as "#46" and stop there. Reading
// the restored hash again together with the 46 would turn it into a point.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeTest,
    ::testing::Values(EscapeRow{"Hash", "a#b", "a$+35b"}, EscapeRow{"Point", "1.5", "1#465"},
                      EscapeRow{"Comma", "a,b", "a#44b"}, EscapeRow{"LineBreak", "\r\n", "#13#10"},
                      EscapeRow{"Semicolon", "x;y", "x#59y"},
                      EscapeRow{"DoubleQuote", "\"q\"", "#34q#34"},
                      EscapeRow{"Apostrophe", "it's", "it#39s"},
                      EscapeRow{"Equals", "a=b", "a#61b"},
                      EscapeRow{"EscapeLookalike", "#46", "$+3546"},
                      EscapeRow{"HashBeforeDigits", "#59;", "$+3559#59"},
                      EscapeRow{"All", "#.,\r\n;\"'=", "$+35#46#44#13#10#59#34#39#61"},
                      EscapeRow{"Plain", "abc XYZ 123", "abc XYZ 123"}, EscapeRow{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The scheme loses information in this one case. Neither "$" nor "+" is escaped, so a text that
// already holds "$+35" passes unchanged and is then read back as a hash.
TEST(EscapeTest, DollarEscapeInOriginalComesBackAsHash) {
  EXPECT_EQ(escapeRunText(T("a$+35b")), T("a$+35b"));
  EXPECT_EQ(unescapeRunText(escapeRunText(T("a$+35b"))), T("a#b"));
}

// An escape counts only when it is whole and known: "#4" is too short, the last hash of "#46#" has
// nothing after it, and "#99" has the right shape but no entry in the scheme.
TEST(EscapeTest, UnescapeLeavesIncompleteEscapes) {
  EXPECT_EQ(unescapeRunText(T("#4")), T("#4"));
  EXPECT_EQ(unescapeRunText(T("#46#")), T(".#"));
  EXPECT_EQ(unescapeRunText(T("#99")), T("#99"));
}

TEST(EscapeTest, NonAsciiCharactersPassThrough) {
  TString s;
  s += TChar(0xE9);
  s += TChar(';');
  s += TChar(0xFC);
  TString e = escapeRunText(s);
  // Two characters stay as they are and the semicolon grows to the three of "#59", which makes
  // five.
  EXPECT_EQ(e.size(), 5u);
  EXPECT_EQ(unescapeRunText(e), s);
}

// ---- line records ----------------------------------------------------------------

int64_t positionOf(const std::string& text, const std::string& needle, size_t from = 0) {
  size_t i = text.find(needle, from);
  EXPECT_NE(i, std::string::npos) << needle;
  // The added 1 turns an offset into an entry position. A missing needle only records a failure
  // and goes on: npos becomes -1, the result is 0, and the records ignore that position.
  return static_cast<int64_t>(i) + 1;
}

MatchEntry entry(int rule, int64_t pos, int64_t len) { return MatchEntry{rule, pos, len}; }

std::vector<TString> records(const std::string& text, const std::vector<MatchEntry>& m) {
  return buildLineRecords(T(text), m);
}

std::vector<TString> lines(std::initializer_list<const char*> l) {
  std::vector<TString> out;
  for (const char* s : l) out.push_back(T(s));
  return out;
}

// Every line ends in CR LF, so line breaks take up two positions: "ab cd" starts at 9, "cd" at 12
// and "xyz" at 28.
const std::string kSeven = "l1\r\nl2\r\nab cd\r\nl4\r\nl5\r\nl6\r\nxyz\r\n";

// Lines without a match leave no record, which is why the numbers jump from 3 to 7. Within a
// record the unmatched text is kept too, as runs of colour 0, so the whole line can be rebuilt.
TEST(LineRecordsTest, MatchesOnLinesThreeAndSeven) {
  auto got = records(kSeven,
                     {entry(0, positionOf(kSeven, "cd"), 2), entry(1, positionOf(kSeven, "y"), 1)});
  EXPECT_EQ(got, lines({"3;0,16777215;ab ;16711680,16777215;cd;",
                        "7;0,16777215;x;8388736,16777215;y;0,16777215;z;"}));
}

// A match that fills its line must not leave empty runs before or after it.
TEST(LineRecordsTest, WholeLineIsOneRun) {
  auto got = records(kSeven, {entry(2, positionOf(kSeven, "ab cd"), 5)});
  EXPECT_EQ(got, lines({"3;255,16777215;ab cd;"}));
}

TEST(LineRecordsTest, SeveralMatchesOfOneLineShareTheRecord) {
  auto got =
      records(kSeven, {entry(0, positionOf(kSeven, "a"), 1), entry(3, positionOf(kSeven, "d"), 1)});
  EXPECT_EQ(got, lines({"3;16711680,16777215;a;0,16777215;b c;8421376,16777215;d;"}));
}

TEST(LineRecordsTest, EntriesAreTakenByPositionNotByOrderAdded) {
  auto got = records(kSeven,
                     {entry(1, positionOf(kSeven, "y"), 1), entry(0, positionOf(kSeven, "cd"), 2)});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].substr(0, 2), T("3;"));
  EXPECT_EQ(got[1].substr(0, 2), T("7;"));
}

// All three entries start at 9. The first in the list, two characters long, is kept and the others
// are dropped whole, so " cd" stays unmatched although the second entry would have covered it.
TEST(LineRecordsTest, EqualPositionsFirstAddedWins) {
  int64_t p = positionOf(kSeven, "ab");
  auto got = records(kSeven, {entry(2, p, 2), entry(0, p, 5), entry(1, p, 1)});
  EXPECT_EQ(got, lines({"3;255,16777215;ab;0,16777215; cd;"}));
}

// The later start wins only for its own length. Afterwards the colour of the longer match resumes,
// which splits that match into the runs "a" and "cde".
TEST(LineRecordsTest, LaterMatchInsideLongerOneColoursOverIt) {
  auto got = records("abcde", {entry(0, 1, 5), entry(1, 2, 1)});
  EXPECT_EQ(got, lines({"1;16711680,16777215;a;8388736,16777215;b;16711680,16777215;cde;"}));
}

// Positions refer to the text before escaping: the "b" is at 3, even though "a#59" stands in front
// of it in the record.
TEST(LineRecordsTest, SemicolonInRunIsEscaped) {
  auto got = records("a;b", {entry(0, 3, 1)});
  ASSERT_EQ(got, lines({"1;0,16777215;a#59;16711680,16777215;b;"}));
  EXPECT_EQ(unescapeRunText(T("a#59")), T("a;"));
}

TEST(LineRecordsTest, RulesZeroAndEightShareTheColour) {
  auto a = records("xx", {entry(0, 1, 1)});
  auto b = records("xx", {entry(8, 1, 1)});
  EXPECT_EQ(a, b);
  EXPECT_EQ(records("xx", {entry(15, 1, 1)}), lines({"1;32768,16777215;x;0,16777215;x;"}));
}

struct ColourRow {
  int rule;
  int colour;
};

class MarkColourTest : public ::testing::TestWithParam<ColourRow> {};

// The table goes past 7 to show the wrap: rule 17 leaves 1 when divided by 8 and so has the colour
// of rule 1.
TEST_P(MarkColourTest, RuleIndexModEightPicksColour) {
  auto got = records("z", {entry(GetParam().rule, 1, 1)});
  EXPECT_EQ(got,
            std::vector<TString>{T("1;" + std::to_string(GetParam().colour) + ",16777215;z;")});
}

INSTANTIATE_TEST_SUITE_P(Table, MarkColourTest,
                         ::testing::Values(ColourRow{0, 16711680}, ColourRow{1, 8388736},
                                           ColourRow{2, 255}, ColourRow{3, 8421376},
                                           ColourRow{4, 8388608}, ColourRow{5, 11425318},
                                           ColourRow{6, 16711935}, ColourRow{7, 32768},
                                           ColourRow{8, 16711680}, ColourRow{17, 8388736}));

// The first match covers positions 2 to 6, from "b" to "d", so record 1 takes in the second line.
// The entry on "d" still opens record 2 for its own line, and there "c" has colour 0: marks are
// not carried from one record to the next.
TEST(LineRecordsTest, MatchAcrossLineEndExtendsTheRecord) {
  const std::string text = "ab\r\ncd\r\nef\r\n";
  auto got = records(text, {entry(0, 2, 5), entry(1, positionOf(text, "d"), 1),
                            entry(2, positionOf(text, "e"), 1)});
  EXPECT_EQ(got, lines({"1;0,16777215;a;16711680,16777215;b#13#10cd;",
                        "2;0,16777215;c;8388736,16777215;d;", "3;255,16777215;e;0,16777215;f;"}));
}

// The match ends on "c" at position 5. Record 1 therefore grows by one line, to the end of "cd",
// and "ef" stays out.
TEST(LineRecordsTest, ExtensionStopsOnceTheMatchFits) {
  const std::string text = "ab\r\ncd\r\nef";
  auto got = records(text, {entry(0, 2, 4)});
  EXPECT_EQ(got, lines({"1;0,16777215;a;16711680,16777215;b#13#10c;0,16777215;d;"}));
}

TEST(LineRecordsTest, MatchOfTheLineBreakItself) {
  auto got = records("ab\r\ncd", {entry(0, 3, 2)});
  EXPECT_EQ(got, lines({"1;0,16777215;ab;16711680,16777215;#13#10;0,16777215;cd;"}));
}

// Lines are counted by the breaks before the match. The CR at 3 has already raised the number to
// 2, but the start of the line moves on only after the LF, so the record bears number 2 and yet
// begins at "ab".
TEST(LineRecordsTest, MatchStartingAtTheLineFeedCountsTheCarriageReturnBeforeIt) {
  auto got = records("ab\r\ncd", {entry(0, 4, 1)});
  EXPECT_EQ(got, lines({"2;0,16777215;ab#13;16711680,16777215;#10;0,16777215;cd;"}));
}

TEST(LineRecordsTest, LastLineWithoutLineEnd) {
  auto got = records("ab\r\ncd", {entry(0, 6, 1)});
  EXPECT_EQ(got, lines({"2;0,16777215;c;16711680,16777215;d;"}));
}

// Position 4 is the CR of the empty second line. Even a match of length 0 earns its line a record,
// here just the number and its semicolon.
TEST(LineRecordsTest, EmptyLineHasNoRuns) {
  auto got = records("a\r\n\r\nb", {entry(0, 4, 0)});
  EXPECT_EQ(got, lines({"2;"}));
}

TEST(LineRecordsTest, LineFeedOnlyTextKeepsItsLines) {
  const std::string text = "ab\ncd\nef";
  auto got =
      records(text, {entry(0, positionOf(text, "c"), 1), entry(1, positionOf(text, "e"), 1)});
  EXPECT_EQ(got,
            lines({"2;16711680,16777215;c;0,16777215;d;", "3;8388736,16777215;e;0,16777215;f;"}));
}

TEST(LineRecordsTest, LoneCarriageReturnEndsALine) {
  auto got = records("ab\rcd", {entry(0, 4, 1)});
  EXPECT_EQ(got, lines({"2;16711680,16777215;c;0,16777215;d;"}));
}

// An entry is judged by its start alone: one past the end, 0 and negative positions are all
// dropped, and in an empty text no position is valid.
TEST(LineRecordsTest, NoMatchesOrOnlyOutsideTextGiveNoRecords) {
  EXPECT_TRUE(records(kSeven, {}).empty());
  EXPECT_TRUE(records("abc", {entry(0, 4, 1), entry(0, 0, 1), entry(0, -3, 2)}).empty());
  EXPECT_TRUE(records("", {entry(0, 1, 1)}).empty());
}

TEST(LineRecordsTest, MatchLongerThanTextIsCutAtItsEnd) {
  auto got = records("ab\r\ncd", {entry(0, 5, 100)});
  EXPECT_EQ(got, lines({"2;16711680,16777215;cd;"}));
}

// The number is written without padding or grouping; 1500 lines come before the hit, hence "1501".
TEST(LineRecordsTest, ManyLinesGiveDecimalLineNumbers) {
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "line\r\n";
  text += "hit\r\n";
  auto got = records(text, {entry(0, positionOf(text, "hit"), 3)});
  EXPECT_EQ(got, lines({"1501;16711680,16777215;hit;"}));
}

// Random texts with every kind of line break and random, overlapping entries: the
// records keep strictly rising line numbers and their runs give back text of the file.
TEST(LineRecordsTest, RandomEntriesKeepTheInvariants) {
  std::mt19937 rng(12345);
  // Without "$" and "+" in the alphabet no text can contain "$+35" by itself, so unescaping gives
  // back exactly the original characters. The check at the end of each record relies on that.
  const char alphabet[] = {'a', 'b', ';', '#', '.', '\r', '\n', ' '};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int len = static_cast<int>(rng() % 60);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % sizeof alphabet];
    std::vector<MatchEntry> m;
    int count = static_cast<int>(rng() % 8);
    // Positions run from -1 to len + 1, so some entries fall outside the text at either end.
    for (int i = 0; i < count; ++i)
      m.push_back(entry(static_cast<int>(rng() % 20), static_cast<int>(rng() % (len + 3)) - 1,
                        static_cast<int>(rng() % 10)));
    std::vector<TString> got = records(text, m);
    long lastLine = 0;
    for (const TString& rec : got) {
      size_t semi = rec.find(TChar(';'));
      ASSERT_NE(semi, TString::npos);
      long line = std::stol(std::string(rec.begin(), rec.begin() + semi));
      // Strictly greater, so a second record for the same line fails as well as one out of order.
      EXPECT_GT(line, lastLine) << text;
      lastLine = line;
      // Fields after the line number come in pairs: attribute, run text.
      TString lineText;
      size_t pos = semi + 1;
      int field = 0;
      while (pos < rec.size()) {
        // Cutting at plain semicolons works because those of the text are written as "#59". The
        // last field is closed too, so a search that finds nothing means a broken record.
        size_t next = rec.find(TChar(';'), pos);
        ASSERT_NE(next, TString::npos);
        if (field++ % 2 == 1) lineText += unescapeRunText(TStringView(rec).substr(pos, next - pos));
        pos = next + 1;
      }
      EXPECT_NE(T(text).find(lineText), TString::npos) << text;
    }
  }
}

// The records as one mark per character would make them, the plain way: the walk must
// give exactly these.
std::vector<TString> referenceRecords(const TString& t, const std::vector<MatchEntry>& matches) {
  // A CR LF pair is one break, placed at the CR. The LF counts by itself only when no CR stands
  // before it.
  auto isBreakAt = [&](size_t i) {
    return t[i] == TChar('\r') || (t[i] == TChar('\n') && (i == 0 || t[i - 1] != TChar('\r')));
  };
  // Started on the LF of a pair, this doesn't stop there but runs on to the end of the following
  // line, as the record for a match starting at that LF requires.
  auto lineEndFrom = [&](size_t from) {
    size_t i = from;
    while (i < t.size() && !isBreakAt(i)) ++i;
    return i;
  };
  std::vector<const MatchEntry*> order;
  for (const MatchEntry& m : matches)
    if (m.position >= 1 && size_t(m.position) <= t.size()) order.push_back(&m);
  // The sort must be stable: entries with equal positions keep the order in which they were added,
  // and the unique step below keeps the first of each group.
  std::stable_sort(order.begin(), order.end(),
                   [](auto a, auto b) { return a->position < b->position; });
  order.erase(std::unique(order.begin(), order.end(),
                          [](auto a, auto b) { return a->position == b->position; }),
              order.end());
  std::vector<TString> out;
  // -1 means that no record is open yet, so the first call of emit writes nothing.
  int64_t lineNo = -1;
  size_t start = 0, end = 0;
  // marks[k] belongs to t[start + k]: 0 for unmatched, otherwise the rule index modulo 8, plus 1.
  // Keeping the colour rather than the rule lets touching matches of rules 0 and 8 merge into one
  // run.
  std::vector<int> marks;
  auto emit = [&] {
    if (lineNo < 0) return;
    TString rec = T(std::to_string(lineNo + 1) + ";");
    for (size_t i = start; i < end;) {
      size_t j = i + 1;
      while (j < end && marks[j - start] == marks[i - start]) ++j;
      const int m = marks[i - start];
      rec += T(std::to_string(m ? kMarkColours[(m - 1) % 8] : 0) + ",16777215;");
      rec += escapeRunText(TStringView(t).substr(i, j - i));
      rec += TChar(';');
      i = j;
    }
    out.push_back(rec);
  };
  for (const MatchEntry* m : order) {
    const size_t p = size_t(m->position - 1);
    // The line is counted from the start of the text for each match. That is slow, but it shares
    // no state with the previous match that could hide an error.
    int64_t line = 0;
    size_t ls = 0;
    for (size_t i = 0; i < p; ++i) {
      if (t[i] == TChar('\r')) {
        // The number rises at the CR at once, while the line start waits for the LF if one
        // follows. The LF branch then moves the start without counting again.
        ++line;
        if (!(i + 1 < t.size() && t[i + 1] == TChar('\n'))) ls = i + 1;
      } else if (t[i] == TChar('\n')) {
        if (!(i > 0 && t[i - 1] == TChar('\r'))) ++line;
        ls = i + 1;
      }
    }
    // A match on the same line keeps the open record, including any lines an earlier match has
    // added to it. Only a new line number closes the record and starts clean marks.
    if (line != lineNo) {
      emit();
      lineNo = line;
      start = ls;
      end = lineEndFrom(p);
      marks.assign(end - start, 0);
    }
    // A negative length counts as 0, and the end is cut at the end of the text.
    const size_t e = std::min(t.size(), p + size_t(std::max<int64_t>(0, m->length)));
    // Adds whole lines until the match fits. For "ab\r\ncd\r\nef" with position 2 and length 4, e
    // is 5 and end is 2; stepping over CR LF moves end to 6, which is enough. Every turn steps
    // over a break, so the loop ends.
    while (e > end && end < t.size()) {
      end = lineEndFrom(end + ((t[end] == TChar('\r') && end + 1 < t.size() && t[end + 1] == TChar('\n')) ? 2 : 1));
      marks.resize(end - start, 0);
    }
    // Matches come in rising order of position, so overwriting lets the later one colour over the
    // earlier.
    for (size_t i = p; i < e; ++i) marks[i - start] = (m->ruleIndex % 8) + 1;
  }
  // The last record has no successor whose new line number would close it.
  emit();
  return out;
}

TEST(LineRecordsTest, RandomEntriesGiveWhatOneMarkPerCharacterGives) {
  std::mt19937 rng(4242);
  const char alphabet[] = {'a', 'b', ';', '#', '.', '\r', '\n', ' ', '=', '$'};
  for (int round = 0; round < 2000; ++round) {
    TString text;
    const int len = static_cast<int>(rng() % 80);
    for (int i = 0; i < len; ++i) text += TChar(alphabet[rng() % sizeof alphabet]);
    std::vector<MatchEntry> m;
    const int count = static_cast<int>(rng() % 12);
    // Lengths up to 24 often reach over several short lines, so the extension of records is tried
    // along with overlaps.
    for (int i = 0; i < count; ++i)
      m.push_back(entry(static_cast<int>(rng() % 20), static_cast<int>(rng() % (len + 3)) - 1,
                        static_cast<int>(rng() % 25)));
    const std::vector<TString> expected = referenceRecords(text, m);
    ASSERT_EQ(buildLineRecords(text, m), expected) << round;
    ASSERT_EQ(countLineRecords(text, m), int64_t(expected.size())) << round;
  }
}

// The escapes done one after the other, as the scheme states them.
TString escapeInTurn(TString s) {
  // The hash has to go first, since every later pair brings in new hashes: done last, it would
  // turn the "#46" made from a point into "$+3546".
  const char* pairs[][2] = {{"#", "$+35"}, {".", "#46"}, {",", "#44"}, {"\r", "#13"}, {"\n", "#10"},
                            {";", "#59"},  {"\"", "#34"}, {"'", "#39"}, {"=", "#61"}};
  for (auto& p : pairs) replaceAll(s, T(p[0]), T(p[1]));
  return s;
}
// "$+35" must come last, or "$+3546" would become "#46" and then a point. The other replacements
// produce neither a hash nor a digit, so none of them can complete another escape.
TString unescapeInTurn(TString s) {
  const char* pairs[][2] = {{"#46", "."}, {"#44", ","}, {"#13", "\r"}, {"#10", "\n"}, {"#59", ";"},
                            {"#34", "\""}, {"#39", "'"}, {"#61", "="},  {"$+35", "#"}};
  for (auto& p : pairs) replaceAll(s, T(p[0]), T(p[1]));
  return s;
}

TEST(EscapeTest, OnePassGivesWhatTheEscapesInTurnGive) {
  std::mt19937 rng(99);
  // Made mostly of the pieces of escapes, so that whole, cut off and adjoining ones turn up often.
  // Unescaping is tried on these raw strings, not only on what escaping yields.
  const std::string alphabet = "#$+3546104913=;.,\r\n\"'x";
  for (int round = 0; round < 5000; ++round) {
    TString s;
    const int len = static_cast<int>(rng() % 14);
    for (int i = 0; i < len; ++i) s += TChar(alphabet[rng() % alphabet.size()]);
    ASSERT_EQ(escapeRunText(s), escapeInTurn(s));
    ASSERT_EQ(unescapeRunText(s), unescapeInTurn(s));
  }
}

// ---- matches file ------------------------------------------------------------------

class MatchesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qmatchesXXXXXX").string();
    // mkdtemp writes the unique name over the X's in the string's own buffer, so each test gets a
    // folder that no other run shares.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl + "/";
  }
  void TearDown() override {
    std::error_code ec;
    // The form with an error code doesn't throw, so a failed clean-up can't turn into a test
    // failure.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string bytesOf(const std::string& path) {
    // Binary mode keeps line ends and the byte order mark as they are on disk. A file that can't
    // be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

// The file number is padded to six digits and keeps only its last six: 1234567 gives 234567, so
// numbers a million apart share a name. A folder without a closing slash gets one.
TEST_F(MatchesFileTest, NameHasWindowAndSixDigitFileNumber) {
  EXPECT_EQ(matchesFileName("/t/", 3, 42), "/t/matches3_000042.tmp");
  EXPECT_EQ(matchesFileName("/t/", 12, 0), "/t/matches12_000000.tmp");
  EXPECT_EQ(matchesFileName("/t/", 1, 1234567), "/t/matches1_234567.tmp");
  EXPECT_EQ(matchesFileName("/t", 3, 42), "/t/matches3_000042.tmp");
}

TEST_F(MatchesFileTest, WritesRecordsInTheBuildsEncoding) {
  const std::string text = "a;b\r\nxy\r\n";
  int n = writeMatchesFile(dir_, 2, 7, T(text), {entry(0, 3, 1), entry(1, 6, 2)});
  EXPECT_EQ(n, 2);
  const std::string lines = "1;0,16777215;a#59;16711680,16777215;b;\r\n2;8388736,16777215;xy;\r\n";
  std::string expected;
  // The wide build writes a byte order mark and then two bytes per unit, low byte first. The
  // expected text is ASCII, so every high byte is zero.
  if constexpr (kWideBuild) {
    expected = "\xFF\xFE";
    for (char c : lines) {
      expected += c;
      expected += '\0';
    }
  } else {
    expected = lines;
  }
  std::string path = matchesFileName(dir_, 2, 7);
  EXPECT_EQ(bytesOf(path), expected);
  std::vector<TString> back;
  ASSERT_TRUE(loadTextList(path, back));
  EXPECT_EQ(back, buildLineRecords(T(text), {entry(0, 3, 1), entry(1, 6, 2)}));
}

// The leftover file has to go, or a reader would take the records of an earlier search for the
// current ones.
TEST_F(MatchesFileTest, NoRecordsDeletesAnEarlierFile) {
  std::string path = matchesFileName(dir_, 1, 5);
  std::ofstream(path) << "old";
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(writeMatchesFile(dir_, 1, 5, T("abc"), {}), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // And nothing is created when there was none.
  EXPECT_EQ(writeMatchesFile(dir_, 1, 6, T("abc"), {entry(0, 9, 1)}), 0);
  EXPECT_FALSE(std::filesystem::exists(matchesFileName(dir_, 1, 6)));
}

TEST_F(MatchesFileTest, LongLinesAreWrittenAsTheRecordsAre) {
  // Records longer than the writer's pieces and buffers, some matches running over lines.
  TString text;
  std::vector<MatchEntry> m;
  for (int line = 0; line < 6; ++line) {
    const size_t at = text.size();
    // The lines grow from 700,000 to 4,200,000 units, and every second one consists of semicolons,
    // which escaping makes three times as long.
    text += TString(size_t(700000) * (line + 1), TChar(line % 2 ? ';' : 'q'));
    text += T("\r\n");
    m.push_back(entry(line % 3, int64_t(at) + 5, line == 2 ? 2000000 : 7));
  }
  const int n = writeMatchesFile(dir_, 4, 9, text, m);
  std::vector<TString> back;
  ASSERT_TRUE(loadTextList(matchesFileName(dir_, 4, 9), back));
  EXPECT_EQ(back, buildLineRecords(text, m));
  EXPECT_EQ(n, int(back.size()));
}

// The stop is already set when the call begins. The result -1 tells a stopped run from 0, which
// means no records; matches at both ends of the text would otherwise give one record.
TEST_F(MatchesFileTest, StopLeavesNoFile) {
  TString text(size_t(20) << 20, TChar('a'));
  std::atomic<bool> stop{true};
  EXPECT_EQ(writeMatchesFile(dir_, 1, 2, text, {entry(0, 1, 1), entry(0, int64_t(text.size()), 1)},
                             &stop),
            -1);
  EXPECT_FALSE(std::filesystem::exists(matchesFileName(dir_, 1, 2)));
  EXPECT_EQ(countLineRecords(text, {entry(0, 1, 1), entry(0, int64_t(text.size()), 1)}, &stop), -1);
}

// The return value counts the records that were made, not those that reached the disk, so a folder
// that doesn't exist still yields 1.
TEST_F(MatchesFileTest, UnwritableFolderStillCountsRecords) {
  EXPECT_EQ(writeMatchesFile(dir_ + "missing/", 1, 1, T("abc"), {entry(0, 1, 1)}), 1);
}

}  // namespace
