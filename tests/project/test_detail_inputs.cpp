// The detail viewer's inputs: rule position files read into match lists, the view-0 text
// with its completed line breaks, the byte views, and the positions carried between the
// loaded text and the file's bytes in each build.
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/MatchEngine.h"
#include "project/DetailInputs.h"
#include "project/QtTextConvert.h"
#include "tests/project/support/ProjectTestUtil.h"

namespace quillon {
namespace {

using Matches = std::vector<std::pair<int64_t, int64_t>>;
constexpr int kWindow = 3;
constexpr int kFileNumber = 7;

std::string le32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

class DetailInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setSystemCodePage("UTF-8");
    tempDir_ = dir_.path().toStdString() + "/";
    rules_.assign(2, TWordObj{});
    for (TWordObj& r : rules_) r.SearchText = T("x");
  }
  void TearDown() override { setSystemCodePage(""); }

  std::string path(const std::string& name) const { return tempDir_ + name; }

  TFoundFileRec fileRec(const std::string& bytes, const std::string& name = "file.txt") {
    test::writeBytes(path(name), bytes);
    TFoundFileRec r;
    r.fullPath = r.textFile = path(name);
    r.fileName = name;
    r.fileNumber = kFileNumber;
    r.size = static_cast<int64_t>(bytes.size());
    return r;
  }

  void writePositions(int ruleIndex, const Matches& records, const std::string& tail = {}) {
    std::string data;
    for (const auto& [pos, len] : records) data += le32(static_cast<int32_t>(pos)) + le32(static_cast<int32_t>(len));
    test::writeBytes(rulePositionFileName(tempDir_, kWindow, kFileNumber, ruleIndex), data + tail);
  }

  std::optional<DetailInputs> gather(const TFoundFileRec& r, int view, int genMax = 0) {
    error_.clear();
    return gatherDetailInputs(r, rules_, tempDir_, kWindow, view, genMax, &error_);
  }

  // Where a view-0 match offset lands in the completed text.
  static int64_t shownIndex(const DetailInputs& in, int64_t offset) {
    const int64_t i = offset - 1;
    return i + (std::upper_bound(in.insertList.begin(), in.insertList.end(), i) - in.insertList.begin());
  }
  static QString shownMatch(const DetailInputs& in, std::pair<int64_t, int64_t> m) {
    const int64_t a = shownIndex(in, m.first);
    const int64_t z = shownIndex(in, m.first + m.second - 1) + 1;
    return in.text.mid(a, z - a);
  }

  test::TempDir dir_;
  std::string tempDir_;
  std::vector<TWordObj> rules_;
  QString error_;
};

// ---- position files ------------------------------------------------------------------

TEST_F(DetailInputsTest, PositionFilesGiveOneSortedListPerRule) {
  const TFoundFileRec r = fileRec("one two three four\r\n");
  // Records without a positive length or position are skipped; a partial last one too.
  writePositions(0, {{9, 5}, {1, 3}, {5, 0}, {0, 2}, {-4, 1}}, std::string("\x01\x00", 2));
  writePositions(1, {{5, 3}});
  auto in = gather(r, kDetailNormal);
  ASSERT_TRUE(in) << error_.toStdString();
  ASSERT_EQ(in->matchLists.size(), 2u);
  EXPECT_EQ(in->matchLists[0], (Matches{{1, 3}, {9, 5}}));
  EXPECT_EQ(in->matchLists[1], (Matches{{5, 3}}));
  EXPECT_TRUE(in->matchNote.isEmpty());
  EXPECT_EQ(in->fileName, pathToQString(r.fullPath));
}

// The run's folders and files may carry a byte that is not UTF-8 in their names.
TEST_F(DetailInputsTest, NamesThatAreNotUtf8AreRead) {
  tempDir_ += "t\xE9mp/";
  ASSERT_TRUE(std::filesystem::create_directory(tempDir_));
  const TFoundFileRec r = fileRec("one two\r\n", "caf\xE9.txt");
  writePositions(0, {{5, 3}});
  for (int view : {int(kDetailNormal), int(kDetailHex)}) {
    auto in = gather(r, view);
    ASSERT_TRUE(in) << error_.toStdString();
    EXPECT_EQ(in->matchLists[0], (Matches{{5, 3}})) << view;
  }
}

TEST_F(DetailInputsTest, MissingFileOrEmptySearchTextGivesNoMatches) {
  const TFoundFileRec r = fileRec("alpha beta\r\n");
  writePositions(1, {{1, 5}});
  rules_[1].SearchText.clear();  // a rule that was never searched
  auto in = gather(r, kDetailNormal);
  ASSERT_TRUE(in);
  ASSERT_EQ(in->matchLists.size(), 2u);
  EXPECT_TRUE(in->matchLists[0].empty());
  EXPECT_TRUE(in->matchLists[1].empty());
}

TEST_F(DetailInputsTest, MatchesBeyondTheTextAreDroppedOrCut) {
  const TFoundFileRec r = fileRec("abcdef\r\n");  // 8 units in both builds
  writePositions(0, {{7, 5}, {20, 1}});
  auto in = gather(r, kDetailNormal);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->matchLists[0], (Matches{{7, 2}}));
}

// ---- view 0 --------------------------------------------------------------------------

TEST_F(DetailInputsTest, LfOnlyFileShiftsAMatchByTheBreaksBeforeIt) {
  const TFoundFileRec r = fileRec("ab\ncd\nxy");
  // Where the run found "xy": bytes in the 8-bit build, units of the CR LF text in the wide one.
  const int64_t at = kWideBuild ? 9 : 7;
  writePositions(0, {{at, 2}});
  auto in = gather(r, kDetailNormal);
  ASSERT_TRUE(in);
  ASSERT_EQ(in->matchLists[0].size(), 1u);
  EXPECT_EQ(shownMatch(*in, in->matchLists[0][0]), QStringLiteral("xy"));
  if constexpr (!kWideBuild) {
    EXPECT_EQ(in->text, QStringLiteral("ab\r\ncd\r\nxy"));
    EXPECT_EQ(in->insertList, (std::vector<int64_t>{2, 5}));
    // Two breaks before it: two positions further on than its byte offset.
    EXPECT_EQ(shownIndex(*in, at), at - 1 + 2);
  } else {
    EXPECT_EQ(in->text, QStringLiteral("ab\r\ncd\r\nxy\r\n"));
    EXPECT_TRUE(in->insertList.empty());
  }
}

struct CompletionCase {
  const char* name;
  const char* text;
  const char* completed;
  std::vector<int64_t> inserts;
};

class LineBreakCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(LineBreakCompletion, InsertsWhatIsMissing) {
  const CompletionCase& c = GetParam();
  std::vector<int64_t> inserts{99};
  EXPECT_EQ(completeLineBreaks(QString::fromUtf8(c.text), inserts), QString::fromUtf8(c.completed));
  EXPECT_EQ(inserts, c.inserts);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakCompletion,
    ::testing::Values(CompletionCase{"CompleteTextUnchanged", "a\r\nb\r\n", "a\r\nb\r\n", {}},
                      CompletionCase{"LoneLf", "a\nb", "a\r\nb", {1}},
                      CompletionCase{"LeadingLf", "\nb", "\r\nb", {0}},
                      CompletionCase{"LoneCr", "a\rb", "a\r\nb", {2}},
                      CompletionCase{"CrAtTheEnd", "a\r", "a\r\n", {2}},
                      CompletionCase{"LfCrBecomesTwoBreaks", "a\n\rb", "a\r\n\r\nb", {1, 3}},
                      CompletionCase{"LeadingBraceGetsABlank", "{x}", " {x}", {0}},
                      CompletionCase{"LeadingClosingBrace", "}\n", " }\r\n", {0, 1}},
                      CompletionCase{"RichTextHeaderIsLeftForTheViewerToMask", "{\\RtF1 x",
                                     "{\\RtF1 x", {}},
                      CompletionCase{"Empty", "", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetailInputsTest, RichTextFileKeepsItsFirstBytesForTheViewer) {
  const TFoundFileRec r = fileRec("{\\rtf1 hello\r\n");
  writePositions(0, {{8, 5}});
  auto in = gather(r, kDetailNormal);
  ASSERT_TRUE(in);
  EXPECT_TRUE(in->text.startsWith(QStringLiteral("{\\rtf1 hello")));
  EXPECT_TRUE(in->insertList.empty());
  EXPECT_EQ(shownMatch(*in, in->matchLists[0][0]), QStringLiteral("hello"));
}

TEST_F(DetailInputsTest, MultibyteTextIsShownDecodedWithTheMatchOnItsCharacters) {
  // "grün ärger": ü and ä take two bytes each in UTF-8.
  const TFoundFileRec r = fileRec("gr\xC3\xBCn \xC3\xA4rger\r\n");
  // "ärger": bytes 7..12 in the 8-bit build, units 6..10 in the wide one.
  writePositions(0, {kWideBuild ? std::pair<int64_t, int64_t>{6, 5} : std::pair<int64_t, int64_t>{7, 6}});
  auto in = gather(r, kDetailNormal);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->text, QString::fromUtf8("gr\xC3\xBCn \xC3\xA4rger\r\n"));
  ASSERT_EQ(in->matchLists[0].size(), 1u);
  EXPECT_EQ(shownMatch(*in, in->matchLists[0][0]), QString::fromUtf8("\xC3\xA4rger"));
}

TEST_F(DetailInputsTest, FoundByNameShowsTheNameIn8BitBuild) {
  TFoundFileRec r = fileRec("content of the file\r\n", "report-2024.txt");
  r.byFileName = true;
  writePositions(0, {{8, 4}});
  auto in = gather(r, kDetailNormal);
  ASSERT_TRUE(in);
  if constexpr (kWideBuild) {
    // The wide loader searched the contents, so they are what is shown.
    EXPECT_EQ(in->text, QStringLiteral("content of the file\r\n"));
  } else {
    EXPECT_EQ(in->text, QStringLiteral("report-2024.txt"));
    EXPECT_EQ(shownMatch(*in, in->matchLists[0][0]), QStringLiteral("2024"));
    auto hex = gather(r, kDetailHex);
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->bytes, QByteArray("report-2024.txt"));
    EXPECT_EQ(hex->matchLists[0], (Matches{{8, 4}}));
  }
}

// ---- views 1 and 3 -------------------------------------------------------------------

TEST_F(DetailInputsTest, ByteViewsGetTheFileBytesUnchanged) {
  const std::string bytes("a\0b\nc\r\n\xFF", 8);
  const TFoundFileRec r = fileRec(bytes);
  for (int view : {kDetailHex, kDetail80Columns}) {
    auto in = gather(r, view);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->view, view);
    EXPECT_EQ(in->bytes, QByteArray(bytes.data(), 8));
    EXPECT_TRUE(in->text.isEmpty());
    EXPECT_EQ(in->matchLists.size(), 2u);
  }
}

TEST_F(DetailInputsTest, HexViewMatchesAreByteOffsets) {
  // ä and ö take two bytes; the LF gets a CR in the wide loader's text.
  const TFoundFileRec r = fileRec("\xC3\xA4\xC3\xA4\nb\xC3\xB6");
  if constexpr (kWideBuild) {
    // Units: ä1 ä2 CR3 LF4 b5 ö6 CR7 LF8.
    writePositions(0, {{1, 1}, {5, 2}, {7, 2}});
    writePositions(1, {{3, 1}, {3, 2}});
  } else {
    writePositions(0, {{1, 2}, {6, 3}});
    writePositions(1, {{5, 1}});
  }
  auto in = gather(r, kDetailHex);
  ASSERT_TRUE(in) << error_.toStdString();
  EXPECT_TRUE(in->matchNote.isEmpty());
  // The first ä, "bö", and nothing for the loader's own last line break.
  EXPECT_EQ(in->matchLists[0], (Matches{{1, 2}, {6, 3}}));
  // The inserted CR alone has no byte; CR LF is the file's LF.
  EXPECT_EQ(in->matchLists[1], (Matches{{5, 1}}));
}

TEST_F(DetailInputsTest, WideBuildUtf16FileMapsUnitsToTheirTwoBytes) {
  if constexpr (!kWideBuild) GTEST_SKIP() << "the 8-bit build reads the bytes as they stand";
  // Units: a1 CR2 LF3 b4, the odd last byte as its escape 5, the added CR6 LF7.
  const TFoundFileRec r = fileRec(std::string("\xFF\xFE" "a\0\n\0b\0A", 9));
  writePositions(0, {{1, 1}, {4, 2}});
  auto in = gather(r, kDetailHex);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->matchLists[0], (Matches{{3, 2}, {7, 3}}));
}

TEST_F(DetailInputsTest, ConvertedDocumentShowsItsBytesWithoutMarks) {
  TFoundFileRec r = fileRec("%PDF-1.4 binary", "doc.pdf");
  test::writeBytes(path("doc.txt"), "the converted text\r\n");
  r.textFile = path("doc.txt");
  writePositions(0, {{5, 9}});
  auto hex = gather(r, kDetailHex);
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->bytes, QByteArray("%PDF-1.4 binary"));
  EXPECT_TRUE(hex->matchLists[0].empty());
  EXPECT_FALSE(hex->matchNote.isEmpty());
  // The text view shows the converted text that was searched, with its mark.
  auto text = gather(r, kDetailNormal);
  ASSERT_TRUE(text);
  EXPECT_EQ(shownMatch(*text, text->matchLists[0][0]), QStringLiteral("converted"));
}

TEST_F(DetailInputsTest, StatefulCodePageLeavesOutWhatCannotBePlaced) {
  if (!setSystemCodePage("ISO-2022-JP")) GTEST_SKIP() << "no ISO-2022-JP converter";
  const TFoundFileRec r = fileRec("a\x1B$B$\"$$\x1B(Bz\r\n");
  writePositions(0, {{1, 1}});
  auto text = gather(r, kDetailNormal);
  auto hex = gather(r, kDetailHex);
  ASSERT_TRUE(text);
  ASSERT_TRUE(hex);
  // The wide build shows the decoded text as loaded; the 8-bit build shows the bytes'
  // characters but cannot tie them to byte positions. For the bytes, the other way round.
  EXPECT_EQ(text->matchNote.isEmpty(), kWideBuild);
  EXPECT_EQ(text->matchLists[0].empty(), !kWideBuild);
  EXPECT_EQ(hex->matchNote.isEmpty(), !kWideBuild);
  EXPECT_EQ(hex->matchLists[0].empty(), kWideBuild);
  EXPECT_TRUE(text->text.startsWith(u'a'));
  EXPECT_EQ(text->text.size(), 6);  // a, two characters, z, CR LF
}

// ---- errors --------------------------------------------------------------------------

TEST_F(DetailInputsTest, UnreadableFileGivesAnError) {
  TFoundFileRec r = fileRec("x");
  r.fullPath = r.textFile = path("missing.txt");
  for (int view : {kDetailNormal, kDetailHex, kDetail80Columns}) {
    EXPECT_FALSE(gather(r, view));
    EXPECT_TRUE(error_.startsWith(QStringLiteral("Can not reading file \""))) << error_.toStdString();
    EXPECT_TRUE(error_.contains(QStringLiteral("missing.txt")));
  }
  // A folder is no file either.
  r.fullPath = r.textFile = tempDir_;
  EXPECT_FALSE(gather(r, kDetailHex));
  EXPECT_FALSE(error_.isEmpty());
}

TEST_F(DetailInputsTest, UnknownViewIsRefused) {
  const TFoundFileRec r = fileRec("x");
  EXPECT_FALSE(gather(r, 2));
  EXPECT_FALSE(error_.isEmpty());
}

TEST_F(DetailInputsTest, SizeLimitOf8BitBuildAndTheViewLimit) {
  const TFoundFileRec big = fileRec(std::string((size_t(1) << 20) + 1, 'a'), "big.txt");
  auto in = gather(big, kDetailNormal, 1);
  if constexpr (kWideBuild) {
    EXPECT_TRUE(in);  // the wide loader has no size limit
  } else {
    EXPECT_FALSE(in);
    EXPECT_TRUE(error_.contains(QStringLiteral("too large")));
  }
  // A file without blocks behind it: its size is refused before anything is read.
  TFoundFileRec huge = fileRec("b", "huge.bin");
  ASSERT_EQ(::truncate(huge.fullPath.c_str(), kDetailMaxBytes + 1), 0);
  EXPECT_FALSE(gather(huge, kDetailHex));
  EXPECT_TRUE(error_.contains(QStringLiteral("too large")));
}

// Above the old limits of 4 MB (bytes) and 16 M units (text), a file opens.
TEST_F(DetailInputsTest, FilesAboveTheOldLimitsOpen) {
  const TFoundFileRec bytes = fileRec(std::string((size_t(4) << 20) + 1, 'b'), "five.bin");
  EXPECT_TRUE(gather(bytes, kDetailHex)) << error_.toStdString();
  if constexpr (kWideBuild) {
    const TFoundFileRec text = fileRec(std::string((size_t(16) << 20) + 1, 'c'), "text.txt");
    EXPECT_TRUE(gather(text, kDetailNormal)) << error_.toStdString();
  }
}

struct MemoryCase {
  int view;
  int64_t fileBytes;
  int64_t available;
  bool refused;
};

class DetailMemoryTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(DetailMemoryTest, RefusesWhatTheMemoryCannotHold) {
  const MemoryCase c = GetParam();
  const QString why = detailMemoryRefusal(QStringLiteral("/d/f.txt"), c.view, c.fileBytes, c.available);
  EXPECT_EQ(!why.isEmpty(), c.refused) << why.toStdString();
  if (c.refused) {
    EXPECT_TRUE(why.contains(QStringLiteral("\"/d/f.txt\" is too large"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("MB are available"))) << why.toStdString();
  }
}

constexpr int64_t kMiB = int64_t(1) << 20;
INSTANTIATE_TEST_SUITE_P(
    Views, DetailMemoryTest,
    ::testing::Values(MemoryCase{kDetailNormal, 50 * kMiB, 8192 * kMiB, false},
                      MemoryCase{kDetailNormal, 50 * kMiB, 100 * kMiB, true},
                      MemoryCase{kDetailHex, 50 * kMiB, 1000 * kMiB, true},
                      MemoryCase{kDetailHex, 5 * kMiB, 1000 * kMiB, false},
                      MemoryCase{kDetail80Columns, 50 * kMiB, 1000 * kMiB, false},
                      // Memory that cannot be told refuses nothing.
                      MemoryCase{kDetailNormal, 400 * kMiB, 0, false}));

TEST(DetailMemory, AvailableMemoryIsToldOnLinux) { EXPECT_GT(availableMemoryBytes(), 0); }

}  // namespace
}  // namespace quillon
