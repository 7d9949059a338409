// The found-file list's texts and exports: row texts and directory groups, the removed
// message, the detailed table's padding and cutting, the CSV, encodings and write errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include "tests/support/TempDir.h"
#include <string>

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "project/FileListExport.h"
#include "project/QtTextConvert.h"
#include "project/ResultsListText.h"
#include "project/RunReport.h"
#include "tests/project/support/ProjectTestUtil.h"

namespace quillon {
namespace {

// Builds found-file records in memory and compares the texts made from them with expected ones, so
// the paths in the records need not exist on disk. Sizes, short dates and known type names are
// taken from the same helpers or the MIME database rather than spelled out, which leaves the
// layout around them as the thing checked. Records marked Removed stay in the list and keep their
// index, but rows and exports pass over them. The last tests let writeExport write into a
// temporary directory and compare raw bytes, whose encoding depends on kWideBuild.
TFoundFileRec rec(const std::string& path, int64_t matches = 1, int64_t size = 10, double date = 0,
                  bool removed = false) {
  TFoundFileRec r;
  r.fullPath = path;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the file
  // name.
  r.fileName = path.substr(path.rfind('/') + 1);
  r.matchCount = matches;
  r.size = size;
  r.modifyDate = date;
  r.Removed = removed;
  r.typeName = "Plain Text";
  return r;
}

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string blanks(size_t n) { return std::string(n, ' '); }

// ---- row texts and groups ----------------------------------------------------------

TEST(ResultsListText, FileRowJoinsTheColumnsEachFollowedByABar) {
  const double date = encodeDateTime(2008, 3, 5, 14, 7, 9);
  TFoundFileRec r = rec("/data/docs/a.txt", 3, 2048, date);
  EXPECT_EQ(fileRowText(r), QStringLiteral("a.txt|3|") + fileSizeText(2048) + QLatin1Char('|') +
                                q(shortDateText(date)) + QStringLiteral("|Plain Text|"));
  // A date of 0 means no date: the column turns empty but its bar stays, which gives the two bars
  // in a row after the size.
  r.modifyDate = 0;
  EXPECT_EQ(fileRowText(r),
            QStringLiteral("a.txt|3|") + fileSizeText(2048) + QStringLiteral("||Plain Text|"));
}

// Bars separate the columns, so a bar inside a field has to be replaced in the row text, here by
// the broken bar U+00A6. Only the text changes; the record's path keeps its real bar, so it still
// names the file.
TEST(ResultsListText, BarInsideANameOrTypeDoesNotMoveTheColumns) {
  TFoundFileRec r = rec("/data/a|b.txt", 2, 10, 0);
  r.typeName = "odd|type";
  const QString text = fileRowText(r);
  const QStringList parts = text.split(QLatin1Char('|'));
  // Five columns, each closed by a bar, split into six parts, the last one empty. A bar left in
  // the name or the type would raise the count and shift the parts checked below.
  ASSERT_EQ(parts.size(), 6) << text.toStdString();
  EXPECT_EQ(parts[0], QString(QStringLiteral("a")) + QChar(0x00A6) + QStringLiteral("b.txt"));
  EXPECT_EQ(parts[1], QStringLiteral("2"));
  EXPECT_EQ(parts[4], QString(QStringLiteral("odd")) + QChar(0x00A6) + QStringLiteral("type"));
  EXPECT_EQ(pathToQString(r.fullPath), QStringLiteral("/data/a|b.txt"));
}

// With both fields empty, the name comes from the part after the last slash and the type from
// shellTypeName on that name. The expected type is looked up too, because its wording belongs to
// the MIME database and need not be the "Plain Text" that rec() fills in.
TEST(ResultsListText, RowWithoutNameOrTypeTakesThemFromThePath) {
  TFoundFileRec r = rec("/data/b.txt");
  r.fileName.clear();
  r.typeName.clear();
  EXPECT_TRUE(fileRowText(r).startsWith(QStringLiteral("b.txt|1|")));
  EXPECT_TRUE(fileRowText(r).endsWith(QLatin1Char('|') + shellTypeName(QStringLiteral("b.txt")) +
                                      QLatin1Char('|')));
}

TEST(ResultsListText, SectionsOfTheList) {
  const QList<QPair<QString, int>> expected{
      {"File", 200}, {"Matches", 80}, {"Size", 80}, {"Modify Date", 150}, {"File Type", 180}};
  EXPECT_EQ(fileListSections(), expected);
  // Columns count from 0, so these are Matches, centred, and Size, aligned to the right.
  EXPECT_EQ(kFileListColumns[1].alignment, Qt::AlignHCenter);
  EXPECT_EQ(kFileListColumns[2].alignment, Qt::AlignRight);
}

// Rows reduced to "G:dir" for a group row and "F:index" for a file row.
QStringList shape(const std::vector<ListRow>& rows) {
  QStringList out;
  for (const ListRow& row : rows) {
    // A group row carries a negative record index and a file row an index of 0 or more; the two
    // marks must agree for every row, whichever test calls this helper.
    EXPECT_EQ(row.group, row.recordIndex < 0);
    out << (row.group ? QStringLiteral("G:") + row.text
                      : QStringLiteral("F:") + QString::number(row.recordIndex));
  }
  return out;
}

// One list of records and the rows it must give, written in the short form of shape().
struct GroupCase {
  const char* name;
  std::vector<std::pair<std::string, bool>> records;  // path, removed
  QStringList expected;
};

class ListRowGroups : public ::testing::TestWithParam<GroupCase> {};

// A group row appears when a shown record's directory differs from that of the shown record before
// it. The list is not sorted or merged, so a directory that comes back later gets a second group
// row.
TEST_P(ListRowGroups, GroupRowWhenTheDirectoryChanges) {
  TFoundFileList list;
  for (const auto& [path, removed] : GetParam().records)
    list.push_back(rec(path, 1, 1, 0, removed));
  EXPECT_EQ(shape(buildListRows(list)), GetParam().expected);
}

// The F numbers index the whole list with removed records counted: when records 1 and 2 are
// removed, /f/d is still F:3. A removed record does not end a group either: with /d/a, a removed
// /e/b and /d/c, the last file follows as F:2 without a second G:/d.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListRowGroups,
    ::testing::Values(
        GroupCase{"Empty", {}, {}},
        GroupCase{"OneDirectory", {{"/d/a", false}, {"/d/b", false}}, {"G:/d", "F:0", "F:1"}},
        GroupCase{"TwoDirectories",
                  {{"/d/a", false}, {"/e/b", false}, {"/e/c", false}},
                  {"G:/d", "F:0", "G:/e", "F:1", "F:2"}},
        GroupCase{"NonAdjacentRecordsOfOneDirectoryGiveTwoGroups",
                  {{"/d/a", false}, {"/e/b", false}, {"/d/c", false}},
                  {"G:/d", "F:0", "G:/e", "F:1", "G:/d", "F:2"}},
        GroupCase{"EveryRecordOfADirectoryRemovedLeavesNoGroup",
                  {{"/d/a", false}, {"/e/b", true}, {"/e/c", true}, {"/f/d", false}},
                  {"G:/d", "F:0", "G:/f", "F:3"}},
        GroupCase{"RemovedRecordBetweenTwoOfOneDirectoryJoinsThem",
                  {{"/d/a", false}, {"/e/b", true}, {"/d/c", false}},
                  {"G:/d", "F:0", "F:2"}},
        GroupCase{"AllRemoved", {{"/d/a", true}, {"/d/b", true}}, {}},
        GroupCase{"SubdirectoryIsAnotherGroup",
                  {{"/d/a", false}, {"/d/sub/b", false}},
                  {"G:/d", "F:0", "G:/d/sub", "F:1"}},
        GroupCase{"FileInTheRoot", {{"/a", false}}, {"G:/", "F:0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows may be built in two steps, with lastDir carrying the directory of the last shown record
// from one call to the next. Without it the second call could not tell whether its first record
// needs a new group row.
TEST(ResultsListText, AppendingRowsDuringARunGivesTheSameRowsAsOneBuild) {
  TFoundFileList list{rec("/d/a"), rec("/d/b"), rec("/e/c", 1, 1, 0, true), rec("/d/d"),
                      rec("/f/e")};
  const QStringList whole = shape(buildListRows(list));
  // Every split is tried, the empty first part and the empty rest included. At split 3 the first
  // call gives G:/d, F:0, F:1 and leaves lastDir at /d, since /e/c is removed; the second starts
  // at record 3 and adds F:3 without a group row, then G:/f and F:4.
  for (int split = 0; split <= int(list.size()); ++split) {
    QString lastDir;
    std::vector<ListRow> first =
        buildListRows(TFoundFileList(list.begin(), list.begin() + split), 0, &lastDir);
    // This call gets the full list and a start index rather than a list of the remaining records,
    // so the indexes in its rows stay valid for the full list.
    std::vector<ListRow> rest = buildListRows(list, split, &lastDir);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(shape(first), whole) << "split at " << split;
  }
}

// A start index past the end is allowed: it gives no rows and leaves lastDir as it was, so a later
// call can go on from the same directory.
TEST(ResultsListText, FromIndexBeyondTheResultsGivesNoRows) {
  TFoundFileList list{rec("/d/a")};
  QString lastDir = QStringLiteral("/d");
  EXPECT_TRUE(buildListRows(list, 5, &lastDir).empty());
  EXPECT_EQ(lastDir, QStringLiteral("/d"));
}

TEST(ResultsListText, RemovedMessageShowsAtMostFourNames) {
  EXPECT_EQ(removedMessage({"a.txt"}),
            QStringLiteral("Selected file(s) \"\na.txt\" is removed from list."));
  EXPECT_EQ(removedMessage({"a", "b", "c", "d"}),
            QStringLiteral("Selected file(s) \"\na\nb\nc\nd\" is removed from list."));
  // A fifth name is replaced by a line of three dots; with exactly four names there are no dots.
  EXPECT_EQ(removedMessage({"a", "b", "c", "d", "e"}),
            QStringLiteral("Selected file(s) \"\na\nb\nc\nd\n...\" is removed from list."));
  // A name that contains a dollar sign must come out letter for letter, not be taken as something
  // to fill in.
  EXPECT_EQ(removedMessage({"$file"}),
            QStringLiteral("Selected file(s) \"\n$file\" is removed from list."));
}

// Exactly one of lookup and expected is set in each case: lookup for extensions the MIME database
// knows, expected for the fixed fallback texts.
struct TypeCase {
  const char* name;
  const char* fileName;
  const char* lookup;    // the pattern whose type is expected, or nullptr
  const char* expected;  // the text expected when lookup is nullptr
};

class ShellTypeNames : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ShellTypeNames, TypeOfStarPlusTheExtension) {
  const TypeCase& c = GetParam();
  QString expected = QString::fromLatin1(c.expected ? c.expected : "");
  if (c.lookup) {
    // MatchExtension goes by the name alone, so no such file has to exist. The description can
    // differ with the installed database and the language, so it is asked for at run time.
    expected = QMimeDatabase()
                   .mimeTypeForFile(QString::fromLatin1(c.lookup), QMimeDatabase::MatchExtension)
                   .comment();
    // An empty description would let the comparison below pass without showing anything, so the
    // test stops here instead.
    ASSERT_FALSE(expected.isEmpty());
  }
  EXPECT_EQ(shellTypeName(QString::fromLatin1(c.fileName)), expected);
}

// Only the part after the last dot of the file name counts, so a.tar.gz is looked up as *.gz and a
// dot in a directory name is ignored. An unknown extension gives its upper-case form plus " File";
// a missing or empty one gives just "File".
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellTypeNames,
    ::testing::Values(TypeCase{"Known", "notes.txt", "*.txt", nullptr},
                      TypeCase{"UpperCaseExtension", "NOTES.TXT", "*.txt", nullptr},
                      TypeCase{"LastDotCounts", "a.tar.gz", "*.gz", nullptr},
                      TypeCase{"WithDirectory", "/x.y/notes.pdf", "*.pdf", nullptr},
                      TypeCase{"Unknown", "data.qqzz", nullptr, "QQZZ File"},
                      TypeCase{"NoExtension", "Makefile", nullptr, "File"},
                      TypeCase{"DotInDirectoryOnly", "/x.y/README", nullptr, "File"},
                      TypeCase{"TrailingDot", "name.", nullptr, "File"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the detailed list ---------------------------------------------------------------

TEST(DetailedList, HeadingIsPaddedToTheColumns) {
  // The columns are 60, 20, 10, 14 and 12 wide with one blank between them: 116 + 4 = 120, the
  // length checked below. The last title begins with a blank because the rows hold a ten-digit
  // count and two blanks there.
  const std::string expected = "File Name" + blanks(51) + " " + "File Type" + blanks(11) + " " +
                               "Size" + blanks(6) + " " + "Modify Date" + blanks(3) + " " +
                               " Match Count";
  EXPECT_EQ(detailedHeading().toStdString(), expected);
  EXPECT_EQ(detailedHeading().size(), 120);
}

struct DetailCase {
  const char* name;
  std::string path;
  std::string type;
  int64_t size;
  int64_t matches;
  double date;
  std::string expected;  // "@DATE" stands for the short date padded to 14
};

class DetailedLines : public ::testing::TestWithParam<DetailCase> {};

// The date's text is put in when the test runs, so the cases need not know its format. The size
// check before the subtraction matters: both values are unsigned, and a date longer than 14 would
// wrap to a huge number of blanks.
TEST_P(DetailedLines, PaddedAndCut) {
  const DetailCase& c = GetParam();
  TFoundFileRec r = rec(c.path, c.matches, c.size, c.date);
  r.typeName = c.type;
  std::string expected = c.expected;
  const size_t at = expected.find("@DATE");
  if (at != std::string::npos) {
    const std::string date = shortDateText(c.date);
    expected.replace(at, 5, date + blanks(date.size() < 14 ? 14 - date.size() : 0));
  }
  EXPECT_EQ(detailedLine(r).toStdString(), expected);
}

// One slash and 59 letters make exactly 60 characters, the full width of the path column, so
// anything appended to it must be cut off.
const std::string kPath60 = "/" + std::string(59, 'p');
const std::string kBigSize = fileSizeText(int64_t(1) << 50).toStdString();

INSTANTIATE_TEST_SUITE_P(
    Cases, DetailedLines,
    ::testing::Values(
        DetailCase{"ShortFieldsArePadded", "/d/a.txt", "Plain Text", 500, 7, 0,
                   "/d/a.txt" + blanks(52) + " " + "Plain Text" + blanks(10) + " " +
                       blanks(10 - fileSizeText(500).size()) + fileSizeText(500).toStdString() +
                       " " + blanks(14) + " " + blanks(9) + "7" + "  "},
        DetailCase{"PathOfExactly60IsKept", kPath60, "T", 1, 1, 0,
                   kPath60 + " " + "T" + blanks(19) + " " + blanks(10 - fileSizeText(1).size()) +
                       fileSizeText(1).toStdString() + " " + blanks(14) + " " + blanks(9) + "1" +
                       "  "},
        DetailCase{"LongerPathKeepsItsFirst60", kPath60 + "/tail.txt", "T", 1, 1, 0,
                   kPath60 + " " + "T" + blanks(19) + " " + blanks(10 - fileSizeText(1).size()) +
                       fileSizeText(1).toStdString() + " " + blanks(14) + " " + blanks(9) + "1" +
                       "  "},
        DetailCase{"LongerTypeKeepsItsFirst20", "/d/a", "An extraordinarily long type name", 1, 1,
                   0,
                   "/d/a" + blanks(56) + " " + "An extraordinarily l" + " " +
                       blanks(10 - fileSizeText(1).size()) + fileSizeText(1).toStdString() + " " +
                       blanks(14) + " " + blanks(9) + "1" + "  "},
        DetailCase{"LongerSizeKeepsItsLast10", "/d/a", "T", int64_t(1) << 50, 1, 0,
                   "/d/a" + blanks(56) + " " + "T" + blanks(19) + " " +
                       kBigSize.substr(kBigSize.size() - 10) + " " + blanks(14) + " " + blanks(9) +
                       "1" + "  "},
        DetailCase{"MatchCountOfTenDigitsFillsItsColumn", "/d/a", "T", 1, 1234567890, 0,
                   "/d/a" + blanks(56) + " " + "T" + blanks(19) + " " +
                       blanks(10 - fileSizeText(1).size()) + fileSizeText(1).toStdString() + " " +
                       blanks(14) + " " + "1234567890" + "  "},
        DetailCase{"LongerMatchCountIsNotCut", "/d/a", "T", 1, 123456789012, 0,
                   "/d/a" + blanks(56) + " " + "T" + blanks(19) + " " +
                       blanks(10 - fileSizeText(1).size()) + fileSizeText(1).toStdString() + " " +
                       blanks(14) + " " + "123456789012" + "  "},
        DetailCase{"DateIsPaddedOnTheRight", "/d/a", "T", 1, 2,
                   encodeDateTime(2008, 3, 5, 14, 7, 9),
                   "/d/a" + blanks(56) + " " + "T" + blanks(19) + " " +
                       blanks(10 - fileSizeText(1).size()) + fileSizeText(1).toStdString() + " " +
                       "@DATE" + " " + blanks(9) + "2" + "  "}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards the case LongerSizeKeepsItsLast10: if this text fitted its column, nothing would be cut
// there, and with fewer than ten characters the start position passed to substr would wrap around.
TEST(DetailedList, SizeTextOfTheLongCaseIsLongerThanItsColumn) {
  EXPECT_GT(kBigSize.size(), size_t(kDetailSizeWidth));
}

TEST(DetailedList, CutNeverSplitsACharacterOfTwoCodeUnits) {
  // 59 letters and then U+1F600 (two UTF-16 code units) at the edge of the column.
  const std::string path = std::string(59, 'p') + "\xF0\x9F\x98\x80" + "tail";
  const QString line = detailedLine(rec(path));
  EXPECT_EQ(line.left(60), QString::fromStdString(std::string(59, 'p')) + QLatin1Char(' '));
  EXPECT_EQ(line.size(), 120);
}

// ---- the line lists ------------------------------------------------------------------

class ExportLines : public ::testing::Test {
 protected:
  // The middle record is removed, so a correct export has to skip an entry between two shown ones
  // and not just stop early.
  TFoundFileList list{rec("/d/a.txt", 2, 5), rec("/d/b.txt", 3, 6, 0, true), rec("/e/c.txt", 4, 7)};
};

TEST_F(ExportLines, NamesAndPathsSkipRemovedRecords) {
  EXPECT_EQ(exportLines(list, ExportKind::NamesOnly), QStringList({"a.txt", "c.txt"}));
  EXPECT_EQ(exportLines(list, ExportKind::FullPaths), QStringList({"/d/a.txt", "/e/c.txt"}));
}

TEST_F(ExportLines, DetailedHasTheHeadingAndOneLinePerShownRecord) {
  EXPECT_EQ(exportLines(list, ExportKind::Detailed),
            QStringList({detailedHeading(), detailedLine(list[0]), detailedLine(list[2])}));
}

// The first field holds the full path although its title is File Name. Every line ends with a
// separator, and the missing date leaves an empty field, seen as two semicolons in a row.
TEST_F(ExportLines, CsvWithOneRemovedRecordHoldsTheHeadingAndTheOthers) {
  const QString size5 = fileSizeText(5), size7 = fileSizeText(7);
  EXPECT_EQ(exportLines(list, ExportKind::Csv),
            QStringList({"File Name;File Type;Size;Modify Date;Match Count;",
                         "/d/a.txt;Plain Text;" + size5 + ";;2;",
                         "/e/c.txt;Plain Text;" + size7 + ";;4;"}));
}

// A field that holds a semicolon or a quote is put in quotes, and each quote inside it is doubled,
// so say "hi".txt is written as say ""hi"".txt. Otherwise a reader would split the path into two
// columns or end the field too soon.
TEST_F(ExportLines, CsvQuotesAFieldWithTheSeparatorOrAQuote) {
  TFoundFileList odd{rec("/d/a;b.txt", 1, 5), rec("/d/say \"hi\".txt", 1, 5)};
  const QStringList lines = exportLines(odd, ExportKind::Csv);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"/d/a;b.txt\";Plain Text;")));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"/d/say \"\"hi\"\".txt\";Plain Text;")));
}

TEST_F(ExportLines, CsvDateIsTheShortDate) {
  const double date = encodeDateTime(2010, 12, 31);
  TFoundFileList dated{rec("/d/a", 1, 5, date)};
  EXPECT_EQ(exportLines(dated, ExportKind::Csv).at(1),
            QStringLiteral("/d/a;Plain Text;") + fileSizeText(5) + QLatin1Char(';') +
                q(shortDateText(date)) + QStringLiteral(";1;"));
}

// ---- names, filters and files --------------------------------------------------------

struct ExtensionCase {
  const char* name;
  const char* input;
  ExportKind kind;
  const char* expected;
};

class ExportExtensions : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExportExtensions, NameWithoutExtensionGetsOne) {
  EXPECT_EQ(withExportExtension(QString::fromUtf8(GetParam().input), GetParam().kind),
            QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportExtensions,
    ::testing::Values(ExtensionCase{"Text", "/o/list", ExportKind::NamesOnly, "/o/list.txt"},
                      ExtensionCase{"Detailed", "/o/list", ExportKind::Detailed, "/o/list.txt"},
                      ExtensionCase{"Csv", "/o/list", ExportKind::Csv, "/o/list.csv"},
                      ExtensionCase{"KeptExtension", "/o/list.lst", ExportKind::Csv, "/o/list.lst"},
                      ExtensionCase{"DotInDirectory", "/o.d/list", ExportKind::FullPaths,
                                    "/o.d/list.txt"},
                      ExtensionCase{"TrailingDot", "/o/list.", ExportKind::Csv, "/o/list.csv"},
                      ExtensionCase{"Empty", "", ExportKind::Csv, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A filter is a row of title and pattern pairs with bars between them. The CSV kind puts its own
// pair first and still offers the text files.
TEST(ExportFilters, TextAndCsvFilters) {
  for (ExportKind k : {ExportKind::NamesOnly, ExportKind::FullPaths, ExportKind::Detailed}) {
    EXPECT_EQ(exportFilter(k), QStringLiteral("Text Files|*.txt|Any File|*.*"));
  }
  EXPECT_EQ(exportFilter(ExportKind::Csv),
            QStringLiteral("CSV Files|*.csv|Text Files|*.txt|Any File|*.*"));
  EXPECT_EQ(exportMenuText(ExportKind::NamesOnly),
            QStringLiteral("Text File (Only file names with out file paths)"));
  EXPECT_EQ(exportMenuText(ExportKind::Csv), QStringLiteral("CSV File (Detailed list)"));
}

class ExportFiles : public ::testing::Test {
 protected:
  // A fatal check in SetUp keeps the test body from running, so no test writes to paths built from
  // a directory that could not be made.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
  test::TempDir dir;
};

// The bytes the build writes for lines of ASCII and Latin-1 text.
std::string expectedBytes(std::initializer_list<std::u16string> lines) {
  std::string out;
  // The wide build starts with the bytes FF FE and stores each code unit low byte first, so U+00E9
  // becomes E9 00. The other build has no mark and uses the system code page in force at the time
  // of the call.
  if constexpr (kWideBuild) {
    out = "\xFF\xFE";
    for (const auto& l : lines) {
      for (char16_t c : l + u"\r\n") {
        out += char(c & 0xFF);
        out += char(c >> 8);
      }
    }
  } else {
    for (const auto& l : lines) out += encodeCodePage(l) + "\r\n";
  }
  return out;
}

TEST_F(ExportFiles, WrittenInTheBuildsEncodingWithCrLfAfterEveryLine) {
  const TFoundFileList list{rec("/d/caf\xC3\xA9.txt"), rec("/d/b.txt", 1, 1, 0, true),
                            rec("/e/c.txt")};
  // The text put in beforehand shows that a successful export clears the message; an untouched
  // string would fail the check below.
  QString error = QStringLiteral("stale");
  ASSERT_TRUE(writeExport(list, ExportKind::NamesOnly, path("names.txt"), &error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(test::readBytes(path("names.txt").toStdString()),
            expectedBytes({u"caf\u00e9.txt", u"c.txt"}));
}

TEST_F(ExportFiles, EightBitBuildWritesTheCodePage) {
  if constexpr (kWideBuild) GTEST_SKIP() << "the wide build always writes UTF-16";
  // The code page is shared by the whole process, so it is saved here and put back before the
  // result is checked. A failed ASSERT returns at once, and with the check first, later tests
  // would run with ISO-8859-1.
  const std::string before = systemCodePage();
  ASSERT_TRUE(setSystemCodePage("ISO-8859-1"));
  const bool ok =
      writeExport({rec("/d/caf\xC3\xA9.txt")}, ExportKind::FullPaths, path("latin.txt"), nullptr);
  setSystemCodePage(before);
  ASSERT_TRUE(ok);
  // In ISO-8859-1 the letter is the single byte E9, while the record's path holds it as the two
  // UTF-8 bytes C3 A9.
  EXPECT_EQ(test::readBytes(path("latin.txt").toStdString()), "/d/caf\xE9.txt\r\n");
}

TEST_F(ExportFiles, EmptyListWritesOnlyTheMarkOrNothing) {
  ASSERT_TRUE(writeExport({}, ExportKind::NamesOnly, path("empty.txt"), nullptr));
  EXPECT_EQ(test::readBytes(path("empty.txt").toStdString()),
            kWideBuild ? std::string("\xFF\xFE") : std::string());
}

TEST_F(ExportFiles, ExistingFileIsReplaced) {
  // The old content is much longer than the new line, so bytes left over from it would show if the
  // file were overwritten without being shortened.
  test::writeBytes(path("old.txt").toStdString(), std::string(1000, 'x'));
  ASSERT_TRUE(writeExport({rec("/d/a")}, ExportKind::NamesOnly, path("old.txt"), nullptr));
  EXPECT_EQ(test::readBytes(path("old.txt").toStdString()), expectedBytes({u"a"}));
}

// Three targets that cannot be written: a path whose folders do not exist, a name taken by a
// directory, and an empty name. Each must return false with a message, and the missing folders
// must not be created on the way.
TEST_F(ExportFiles, WriteErrorGivesAMessageNamingTheFile) {
  const QString missing = path("no/such/folder/list.txt");
  QString error;
  EXPECT_FALSE(writeExport({rec("/d/a")}, ExportKind::NamesOnly, missing, &error));
  EXPECT_TRUE(error.contains(missing)) << error.toStdString();
  EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot create file"))) << error.toStdString();
  EXPECT_FALSE(QFile::exists(missing));

  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("adir")));
  EXPECT_FALSE(writeExport({rec("/d/a")}, ExportKind::NamesOnly, path("adir"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(writeExport({rec("/d/a")}, ExportKind::NamesOnly, QString(), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(ExportFiles, ReadOnlyFolderGivesAMessageAndNoFile) {
  // Permission bits do not hold root back, so the export would succeed and the test would say
  // nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ro")));
  ASSERT_EQ(::chmod(path("ro").toLocal8Bit().constData(), 0555), 0);
  QString error;
  // This is an EXPECT and not an ASSERT, so the test goes on after a failure and the folder gets
  // its write permission back.
  EXPECT_FALSE(writeExport({rec("/d/a")}, ExportKind::Csv, path("ro/list.csv"), &error));
  ::chmod(path("ro").toLocal8Bit().constData(), 0755);
  EXPECT_FALSE(error.isEmpty());
  // The folder must be entirely empty, which also rules out a partly written or temporary file
  // under another name.
  EXPECT_TRUE(QDir(path("ro")).isEmpty());
}

// Writing has to go through the link to its target. An export that put a new file in place of the
// link would leave the old text in target.txt, and link.txt would no longer be a link.
TEST_F(ExportFiles, SymbolicLinkKeepsPointingAtTheRewrittenFile) {
  test::writeBytes(path("target.txt").toStdString(), "old");
  ASSERT_TRUE(QFile::link(path("target.txt"), path("link.txt")));
  ASSERT_TRUE(writeExport({rec("/d/a")}, ExportKind::NamesOnly, path("link.txt"), nullptr));
  EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
  EXPECT_EQ(test::readBytes(path("target.txt").toStdString()), expectedBytes({u"a"}));
}

}  // namespace
}  // namespace quillon
