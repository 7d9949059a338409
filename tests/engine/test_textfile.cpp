// Loading a found file's text and writing text lists, in both builds.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/ContentHash.h"
#include "engine/MemoryBudget.h"
#include "engine/TextFile.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// Owns one fresh directory for the life of a test and removes it with everything in it.
class TempDir {
public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-textfile-XXXXXX").string();
    // The condition runs first, so tmpl already holds the real name when it is copied. On failure
    // mkdtemp returns null.
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Writes the bytes unchanged: binary mode and an explicit length keep line ends and NULs. The
  // temporary stream closes with its statement, so the file is complete when the path is returned.
  // A second call with the same name replaces the file.
  std::string file(const std::string& name, std::string_view bytes) const {
    const std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::string readBack(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// The build's text from the wide build's expectation or from plain bytes.
template <typename Char>
std::basic_string<Char> asText(std::u16string_view wide, std::string_view bytes) {
  // Only the branch for the build's character type is compiled, which lets the two return
  // different string types.
  if constexpr (sizeof(Char) == 2)
    return std::u16string(wide);
  else
    return std::string(bytes);
}

class TextFileTest : public ::testing::Test {
protected:
  // The code page is state shared by the whole process. Without this reset a test that sets
  // windows-1252 would change how later tests read unmarked files.
  void TearDown() override { setSystemCodePage("UTF-8"); }
  TempDir dir;
};

}  // namespace

// --- loading: the wide build's reading of every form; the 8-bit build's bytes ----------

struct LoadCase {
  const char* name;
  std::string bytes;
  std::u16string wideText;  // the 8-bit build's text is always the bytes
};

// Takes the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would add a second Test base.
class LoadTextCases : public TextFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTextCases, LoadsAsTheBuildReadsIt) {
  const LoadCase& c = GetParam();
  // The false turns file name mode off and 64 is the size limit in MiB, which counts in the 8-bit
  // build alone.
  const LoadedText loaded = loadText(dir.file("f.txt", c.bytes), false, 64);
  EXPECT_EQ(loaded.status, ReadStatus::Ok);
  EXPECT_EQ(loaded.text, asText<TChar>(c.wideText, c.bytes));
}

// sizeof counts NULs inside the literal, at which a plain const char* constructor would stop. It
// also counts the terminator, hence the minus one. Works with literals, not with pointers.
#define BYTES(lit) std::string(lit, sizeof(lit) - 1)
// sizeof gives bytes, two for each unit: u"a\0b\r\n" takes 12 with its terminator, and 12 / 2 - 1
// leaves 5 units.
#define UTEXT(lit) std::u16string(lit, sizeof(lit) / 2 - 1)

// In the wide build a byte that cannot be decoded is kept as 0xDC00 plus its value, so FF becomes
// DCFF and a lone last byte 62 of a UTF-16 file becomes DC62. LF, CR and CR LF each turn into CR
// LF, and LF CR counts as two breaks. A last line without a break gets one, but an empty text
// stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTextCases,
    ::testing::Values(
        LoadCase{"Utf16LittleEndianMark", BYTES("\xFF\xFE" "a\0\n\0b\0"), u"a\r\nb\r\n"},
        LoadCase{"Utf16BigEndianMark", BYTES("\xFE\xFF" "\0a\0\n\0b"), u"a\r\nb\r\n"},
        LoadCase{"Utf16NonAscii", BYTES("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE\r\0\n\0"), u"\u00E9\U0001F600\r\n"},
        LoadCase{"Utf16BigEndianNonAscii", BYTES("\xFE\xFF\x00\xE9\xD8\x3D\xDE\x00\0\r\0\n"), u"\u00E9\U0001F600\r\n"},
        LoadCase{"Utf16OddLengthKeepsLastByte", BYTES("\xFF\xFE" "a\0b"), u"a\xDC62\r\n"},
        LoadCase{"Utf16OddLengthHighByte", BYTES("\xFE\xFF\0a\xE9"), u"a\xDCE9\r\n"},
        LoadCase{"Utf16MarkOnly", BYTES("\xFF\xFE"), u""},
        LoadCase{"Utf16Nul", BYTES("\xFF\xFE" "a\0\0\0b\0"), UTEXT(u"a\0b\r\n")},
        LoadCase{"Utf8Mark", BYTES("\xEF\xBB\xBF" "caf\xC3\xA9\n"), u"caf\u00E9\r\n"},
        LoadCase{"Utf8MarkInvalidByte", BYTES("\xEF\xBB\xBF" "a\xFF"), u"a\xDCFF\r\n"},
        LoadCase{"NoMarkIsCodePageText", BYTES("caf\xC3\xA9"), u"caf\u00E9\r\n"},
        LoadCase{"NoMarkInvalidBytesKept", BYTES("\x80\xFE\xFF!"), u"\xDC80\xDCFE\xDCFF!\r\n"},
        LoadCase{"HalfUtf8MarkIsCodePageText", BYTES("\xEF\xBB"), u"\xDCEF\xDCBB\r\n"},
        LoadCase{"OneByte", BYTES("\xFF"), u"\xDCFF\r\n"},
        LoadCase{"Empty", BYTES(""), u""},
        LoadCase{"Lf", BYTES("one\ntwo\n"), u"one\r\ntwo\r\n"},
        LoadCase{"Cr", BYTES("one\rtwo\r"), u"one\r\ntwo\r\n"},
        LoadCase{"CrLf", BYTES("one\r\ntwo\r\n"), u"one\r\ntwo\r\n"},
        LoadCase{"Mixed", BYTES("a\nb\r\nc\rd\n\re"), u"a\r\nb\r\nc\r\nd\r\n\r\ne\r\n"},
        LoadCase{"NoFinalLineBreak", BYTES("last line"), u"last line\r\n"},
        LoadCase{"EmptyLines", BYTES("\n\n"), u"\r\n\r\n"},
        LoadCase{"NulBytes", BYTES("a\0b\0\nc"), UTEXT(u"a\0b\0\r\nc\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, BigEndianLoadsLikeItsLittleEndianTwin) {
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  const std::u16string text = u"Gr\u00FC\u00DFe\nline \u20AC\r\n\U0001F600 end";
  // Splits each unit into its low and high byte. The emoji is two units; both files keep them in
  // the same order and differ only in the bytes within each.
  for (char16_t u : text) {
    le += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    be += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
  }
  const LoadedText a = loadText(dir.file("le.txt", le), false, 64);
  const LoadedText b = loadText(dir.file("be.txt", be), false, 64);
  // The 8-bit build keeps the raw bytes, which differ between the two files, so there only the
  // status can be compared.
  if constexpr (kWideBuild) {
    EXPECT_EQ(a.text, b.text);
  }
  EXPECT_EQ(a.status, ReadStatus::Ok);
  EXPECT_EQ(b.status, ReadStatus::Ok);
}

// The lone 80 at the end makes the file invalid as UTF-8, so the code page decides for all of it.
// C3 A9, a valid pair taken alone, is therefore read as two windows-1252 characters, and 80 as the
// euro sign.
TEST_F(TextFileTest, WideBuildReadsUnmarkedFilesInTheCodePage) {
  ASSERT_TRUE(setSystemCodePage("windows-1252"));
  const LoadedText t = loadText(dir.file("f.txt", "caf\xC3\xA9 \x80"), false, 64);
  EXPECT_EQ(t.text, asText<TChar>(u"caf\u00C3\u00A9 \u20AC\r\n", "caf\xC3\xA9 \x80"));
}

// A chosen code page: the wide build reads an unmarked file that is valid UTF-8 as UTF-8
// and any other in the code page; the 8-bit build keeps the bytes whatever is chosen.
struct ChosenPageCase {
  const char* name;
  const char* page;
  std::string bytes;
  std::u16string wideText;
};

class ChosenPageCases : public TextFileTest, public ::testing::WithParamInterface<ChosenPageCase> {};

TEST_P(ChosenPageCases, UnmarkedFileReadsByItsBytes) {
  const ChosenPageCase& c = GetParam();
  // The page must be set before the load, which reads it to decode unmarked files.
  ASSERT_TRUE(setSystemCodePage(c.page));
  const LoadedText t = loadText(dir.file("f.txt", c.bytes), false, 64);
  EXPECT_EQ(t.status, ReadStatus::Ok);
  EXPECT_EQ(t.text, asText<TChar>(c.wideText, c.bytes));
}

// Overlong forms, encoded surrogates and a sequence cut off by the end of the file do not count as
// valid UTF-8, so the chosen page reads them. ISO-2022-JP uses only 7-bit bytes and would pass as
// ASCII; its escape sequences must still be decoded, here to two Japanese letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenPageCases,
    ::testing::Values(
        ChosenPageCase{"Utf8UnderWindows1252", "windows-1252", BYTES("caf\xC3\xA9 \xE2\x82\xAC"), u"caf\u00E9 \u20AC\r\n"},
        ChosenPageCase{"Latin1UnderWindows1252", "windows-1252", BYTES("caf\xE9 \x80"), u"caf\u00E9 \u20AC\r\n"},
        ChosenPageCase{"Utf8UnderIso88591", "ISO-8859-1", BYTES("na\xC3\xAFve\n"), u"na\u00EFve\r\n"},
        ChosenPageCase{"Latin1UnderIso88591", "ISO-8859-1", BYTES("na\xEFve\n"), u"na\u00EFve\r\n"},
        ChosenPageCase{"OverlongIsNotUtf8", "windows-1252", BYTES("\xC0\xAF"), u"\u00C0\u00AF\r\n"},
        ChosenPageCase{"SurrogateIsNotUtf8", "windows-1252", BYTES("\xED\xA0\x80"), u"\u00ED\u00A0\u20AC\r\n"},
        ChosenPageCase{"CutSequenceIsNotUtf8", "windows-1252", BYTES("ab\xC3"), u"ab\u00C3\r\n"},
        ChosenPageCase{"Latin1UnderUtf8KeepsBytes", "UTF-8", BYTES("caf\xE9"), u"caf\xDCE9\r\n"},
        ChosenPageCase{"SevenBitPageIsNotTakenForAscii", "ISO-2022-JP", BYTES("a\x1B$B$\"$$\x1B(Bz"), u"a\u3042\u3044z\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every third line ends in CR LF and the others in LF, while the wide text has CR LF throughout.
TEST_F(TextFileTest, LargeFileSpansManyBlocks) {
  // Large enough for the buffers that are given huge pages.
  std::string bytes;
  std::u16string wide;
  for (int i = 0; bytes.size() < (9u << 20); ++i) {
    const std::string line = "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    bytes += line;
    // Cuts off the line's own break, two characters or one, before adding CR LF.
    wide += std::u16string(line.begin(), line.end() - (i % 3 == 0 ? 2 : 1)) + u"\r\n";
  }
  const LoadedText t = loadText(dir.file("big.txt", bytes), false, 64);
  EXPECT_EQ(t.status, ReadStatus::Ok);
  EXPECT_EQ(t.text, asText<TChar>(wide, bytes));
}

// --- what cannot be read --------------------------------------------------------------

struct BadPathCase {
  const char* name;
  // A function and not a ready path, because the directory exists only once the fixture does.
  // Lambdas without captures convert to this pointer type.
  std::string (*make)(const TempDir&);
};

class UnreadableCases : public TextFileTest, public ::testing::WithParamInterface<BadPathCase> {};

// Each path must fail promptly: a device without an end or a FIFO without a writer would otherwise
// hang the test instead of failing it.
TEST_P(UnreadableCases, FailWithEmptyText) {
  const std::string path = GetParam().make(dir);
  const LoadedText t = loadText(path, false, 64);
  EXPECT_EQ(t.status, ReadStatus::Failed);
  EXPECT_TRUE(t.text.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableCases,
    ::testing::Values(
        BadPathCase{"Missing", [](const TempDir& d) { return d.path() + "/none.txt"; }},
        BadPathCase{"Directory", [](const TempDir& d) { return d.path(); }},
        BadPathCase{"UnderAFile",
                    [](const TempDir& d) { return d.file("plain", "x") + "/inner.txt"; }},
        BadPathCase{"DanglingLink",
                    [](const TempDir& d) {
                      const std::string p = d.path() + "/dangling";
                      (void)symlink((d.path() + "/gone").c_str(), p.c_str());
                      return p;
                    }},
        BadPathCase{"LinkLoop",
                    [](const TempDir& d) {
                      const std::string p = d.path() + "/loop";
                      (void)symlink(p.c_str(), p.c_str());
                      return p;
                    }},
        BadPathCase{"EndlessDevice", [](const TempDir&) { return std::string("/dev/zero"); }},
        BadPathCase{"Fifo",  // would block on open if it were opened for reading plainly
                    [](const TempDir& d) {
                      const std::string p = d.path() + "/fifo";
                      (void)mkfifo(p.c_str(), 0600);
                      return p;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Large files are read in blocks: whatever sits on a block's edge (a character of several
// bytes, an ill-formed one, a CR LF) loads as the whole file decoded at once would.
struct StreamedCase {
  const char* name;
  std::string piece;  // repeated until the file is large
  std::string head;   // before the repeats
  std::string tail;   // after them
};

// Makes failure messages show the case name instead of a dump of the struct.
std::ostream& operator<<(std::ostream& os, const StreamedCase& c) { return os << c.name; }

template <typename Char>
void checkStreamed(const std::basic_string<Char>& got, const std::string& bytes) {
  if constexpr (sizeof(Char) == 2) {
    // The mark is not part of the text, so it is cut off before the one-step decoding that gives
    // the expected result.
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::u16string expected =
        marked ? decodeUtf8Lines(std::string_view(bytes).substr(3)) : decodeCodePageLines(bytes);
    ASSERT_EQ(got.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text; the size
    // check above already gives a first hint.
    EXPECT_TRUE(got == expected);
  } else {
    EXPECT_TRUE(got == std::string(bytes.begin(), bytes.end()));
  }
}

class StreamedLoad : public TextFileTest, public ::testing::WithParamInterface<StreamedCase> {};

TEST_P(StreamedLoad, GivesWhatDecodingAtOnceGives) {
  const StreamedCase& c = GetParam();
  std::string bytes = c.head;
  while (bytes.size() < (size_t(9) << 20)) bytes += c.piece;
  // Comes after the size is reached, so it is always the very end of the file: a lone CR that no
  // LF can follow, or E2 82, a character cut short.
  bytes += c.tail;
  const LoadedText t = loadText(dir.file("big.txt", bytes), false, 0);
  ASSERT_EQ(t.status, ReadStatus::Ok);
  checkStreamed(t.text, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamedLoad,
    ::testing::Values(
        // Odd piece lengths put every byte of a sequence on a block edge in turn.
        StreamedCase{"twoByte", "ab\xC3\xA9", "", ""},
        StreamedCase{"threeByte", "a\xE2\x82\xAC", "", "end"},
        StreamedCase{"fourByte", "xy\xF0\x9F\x98\x80z", "", "\r"},
        StreamedCase{"illFormed", "q\xC3\xE2\x82\xF0\x9F", "", "\xE2\x82"},
        StreamedCase{"lineBreaks", "line\r\nbare\nlone\r", "", ""},
        StreamedCase{"marked", "m\xC3\xBC\r\n", "\xEF\xBB\xBF", "last"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 3 MiB file can never fit into a bound of 2 MiB, so it is refused with a reason instead of
// waiting for memory that cannot come free.
TEST_F(TextFileTest, MemoryBoundRefusesAFileLargerThanItAll) {
  const std::string big = dir.file("big.txt", std::string(3 << 20, 'a'));
  const std::string small = dir.file("small.txt", std::string(1000, 'b'));
  auto budget = std::make_shared<MemoryBudget>(int64_t(2) << 20);
  LoadLimits limits;
  limits.budget = budget.get();
  const LoadedText refused = loadText(big, false, 0, {}, limits);
  EXPECT_EQ(refused.status, ReadStatus::Failed);
  EXPECT_TRUE(refused.text.empty());
  EXPECT_NE(refused.failReason.find("bound of 2 MB"), std::string::npos) << refused.failReason;
  EXPECT_EQ(readErrorMessage("/d/big.txt", refused.failReason),
            T("Can not reading file \"/d/big.txt\" (") + fromUtf8(refused.failReason) + T(")."));
  EXPECT_EQ(readErrorMessage("/d/x.txt"), T("Can not reading file \"/d/x.txt\"."));
  {
    const LoadedText ok = loadText(small, false, 0, {}, limits);
    EXPECT_EQ(ok.status, ReadStatus::Ok);
    // The charge follows the file's size: 1000 bytes count as 1000 in the 8-bit build and as 2000
    // in the wide one, at two bytes a unit. The CR LF added to the text is not counted.
    EXPECT_EQ(budget->inUse(), kWideBuild ? 2000 : 1000);
  }
  EXPECT_EQ(budget->inUse(), 0);  // given back with the text
}

TEST_F(TextFileTest, MemoryBoundWaitsForAnotherFilesShare) {
  // 600 KiB is 614,400 bytes, or 1,228,800 once wide. Two wide loads need 2,457,600 and exceed the
  // bound of 2,097,152, so the second must wait; two 8-bit loads fit side by side.
  const std::string f = dir.file("f.txt", std::string(600 << 10, 'c'));
  auto budget = std::make_shared<MemoryBudget>(int64_t(2) << 20);
  LoadLimits limits;
  limits.budget = budget.get();
  // Held by pointer so that the text, and its share of the budget with it, can be dropped at a
  // chosen moment.
  auto first = std::make_unique<LoadedText>(loadText(f, false, 0, {}, limits));
  ASSERT_EQ(first->status, ReadStatus::Ok);
  // The second does not fit beside the first until the first is dropped.
  std::atomic<bool> done{false};
  // The thread uses the test's locals by reference, so it must be joined before they go out of
  // scope.
  std::thread second([&] {
    const LoadedText t = loadText(f, false, 0, {}, limits);
    EXPECT_EQ(t.status, ReadStatus::Ok);
    done = true;
  });
  if constexpr (kWideBuild) {
    // Holds however far the thread has come, because the second load cannot finish while the first
    // still has its share.
    EXPECT_FALSE(done.load());
    first.reset();
  } else {
    first.reset();
  }
  // The second text dies with the lambda, so after the join its share is free again and the whole
  // bound can be taken below.
  second.join();
  EXPECT_TRUE(done.load());
  // A stop ends the wait without a reason to report.
  auto held = budget->take(budget->bound(), nullptr);
  std::atomic<bool> stop{true};
  // With the whole bound held, the load would have to wait, and the flag that is already set ends
  // that wait. The empty reason tells a stop from a refusal.
  limits.stop = &stop;
  const LoadedText stopped = loadText(f, false, 0, {}, limits);
  EXPECT_EQ(stopped.status, ReadStatus::Failed);
  EXPECT_TRUE(stopped.failReason.empty());
}

// The flag is set before the load starts. Unlike a stop through the block callback, which keeps
// the text read so far, this one leaves the text empty.
TEST_F(TextFileTest, StopFlagEndsALoad) {
  const std::string f = dir.file("f.txt", std::string(10 << 20, 'd'));
  std::atomic<bool> stop{true};
  LoadLimits limits;
  limits.stop = &stop;
  const LoadedText t = loadText(f, false, 0, {}, limits);
  EXPECT_EQ(t.status, ReadStatus::Failed);
  EXPECT_TRUE(t.text.empty());
}

TEST_F(TextFileTest, FileWithoutReadPermission) {
  // Permission bits do not hold root back, so the load would succeed there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string p = dir.file("secret.txt", "text");
  // The file can still be removed afterwards, since deleting needs rights on the directory and not
  // on the file.
  chmod(p.c_str(), 0);
  EXPECT_EQ(loadText(p, false, 64).status, ReadStatus::Failed);
}

// --- the 8-bit build's file name mode, size limit and blocks -------------------------

TEST_F(TextFileTest, FileNameModeGivesTheNameWithoutOpening) {
  const std::string missing = dir.path() + "/not there.log";
  const LoadedText t = loadText(missing, true, 64);
  // The 8-bit build answers Ok for a file that does not exist, because in this mode the name alone
  // is the text and the path is not opened.
  if constexpr (kWideBuild) {
    EXPECT_EQ(t.status, ReadStatus::Failed);  // the wide build reads contents only
  } else {
    EXPECT_EQ(t.status, ReadStatus::Ok);
    EXPECT_EQ(t.text, "not there.log");
  }
  // For a file that does exist the 8-bit build still gives the name, while the wide build ignores
  // the mode and gives the contents.
  const LoadedText c = loadText(dir.file("n.txt", "body"), true, 64);
  EXPECT_EQ(c.text, asText<TChar>(u"body\r\n", "n.txt"));
}

struct LimitCase {
  const char* name;
  size_t size;
  int limitMiB;
  // The outcome in the 8-bit build; the wide build applies no size limit and loads each of these
  // files.
  ReadStatus eightBit;
};

class SizeLimitCases : public TextFileTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SizeLimitCases, EightBitBuildSkipsLargerFiles) {
  const LimitCase& c = GetParam();
  const LoadedText t = loadText(dir.file("s.bin", std::string(c.size, 'x')), false, c.limitMiB);
  const ReadStatus expected = kWideBuild ? ReadStatus::Ok : c.eightBit;
  EXPECT_EQ(t.status, expected);
  if (expected == ReadStatus::TooLarge) {
    EXPECT_TRUE(t.text.empty());
  }
  if (expected == ReadStatus::Ok) {
    // The file has no line break, so the wide build adds CR LF, two units.
    EXPECT_EQ(t.text.size(), c.size + (kWideBuild ? 2 : 0));
  }
}

// The limit itself still loads: 1,048,576 bytes pass a limit of 1 MiB and one byte more does not.
// Zero and negative limits switch the check off. The last row's 16,384 MiB is 2^34 bytes, which
// needs more than 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeLimitCases,
    ::testing::Values(LimitCase{"ExactlyTheLimit", 1u << 20, 1, ReadStatus::Ok},
                      LimitCase{"OneByteOver", (1u << 20) + 1, 1, ReadStatus::TooLarge},
                      LimitCase{"TwoMiBOverOne", 2u << 20, 1, ReadStatus::TooLarge},
                      LimitCase{"ZeroMeansNoLimit", (1u << 20) + 1, 0, ReadStatus::Ok},
                      LimitCase{"NegativeMeansNoLimit", (1u << 20) + 1, -5, ReadStatus::Ok},
                      LimitCase{"LargeLimitDoesNotOverflow", (1u << 20) + 1, 1 << 14, ReadStatus::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, EightBitBuildReportsEveryBlock) {
  const std::string p = dir.file("blocks.bin", std::string(3 * kReadBlockSize + 100, 'b'));
  int calls = 0;
  // The callback returns true to go on. Three full blocks and one of 100 bytes make four calls in
  // the 8-bit build; the wide build makes none.
  const LoadedText t = loadText(p, false, 64, [&calls] { return ++calls > 0; });
  EXPECT_EQ(t.status, ReadStatus::Ok);
  EXPECT_EQ(calls, kWideBuild ? 0 : 4);
  int none = 0;
  loadText(dir.file("empty.bin", ""), false, 64, [&none] { return ++none > 0; });
  // An empty file has no block and so causes no call.
  EXPECT_EQ(none, 0);
}

TEST_F(TextFileTest, EightBitBuildStopsWhenTheBlockCallbackSaysSo) {
  const std::string p = dir.file("stop.bin", std::string(5 * kReadBlockSize, 's'));
  int calls = 0;
  // Returns true on the first call and false on the second. A block joins the text before its
  // call, so two whole blocks remain although the status is Failed.
  const LoadedText t = loadText(p, false, 64, [&calls] { return ++calls < 2; });
  if constexpr (kWideBuild) {
    EXPECT_EQ(t.status, ReadStatus::Ok);
  } else {
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(t.status, ReadStatus::Failed);
    EXPECT_EQ(t.text.size(), 2 * kReadBlockSize);  // the text read so far
  }
}

// --- text lists -------------------------------------------------------------------------

TEST_F(TextFileTest, SavedListHasTheBuildsForm) {
  const std::vector<TString> lines = {T("one"), T(""), T("three")};
  ASSERT_TRUE(saveTextList(dir.path() + "/list.txt", lines));
  const std::string bytes = dir.readBack("list.txt");
  if constexpr (kWideBuild)
    EXPECT_EQ(bytes, BYTES("\xFF\xFEo\0n\0e\0\r\0\n\0\r\0\n\0t\0h\0r\0e\0e\0\r\0\n\0"));
  else
    EXPECT_EQ(bytes, "one\r\n\r\nthree\r\n");
}

struct ListCase {
  const char* name;
  // The same lines for each build, matched by index, so both lists must have the same length.
  std::vector<std::u16string> wide;
  std::vector<std::string> bytes;
};

class ListRoundTrip : public TextFileTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListRoundTrip, LoadsBackWhatWasSaved) {
  std::vector<TString> lines;
  const ListCase& c = GetParam();
  for (size_t i = 0; i < c.wide.size(); ++i) lines.push_back(asText<TChar>(c.wide[i], c.bytes[i]));
  const std::string p = dir.path() + "/rt.txt";
  ASSERT_TRUE(saveTextList(p, lines));
  // Starts with an old entry to show that loading replaces the list instead of adding to it.
  std::vector<TString> back = {T("stale")};
  ASSERT_TRUE(loadTextList(p, back));
  EXPECT_EQ(back, lines);
}

// An empty list and a list with one empty line must stay apart: the first saves no line break, the
// second one. For the same reason a trailing empty line survives. Bytes that cannot be decoded
// travel through the wide form as DCFF and DC80.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListRoundTrip,
    ::testing::Values(ListCase{"Empty", {}, {}}, ListCase{"OneEmptyLine", {u""}, {""}},
                      ListCase{"TrailingEmptyLine", {u"a", u""}, {"a", ""}},
                      ListCase{"Plain", {u"first", u"second"}, {"first", "second"}},
                      ListCase{"NonAscii", {u"caf\u00E9", u"\U0001F600"}, {"caf\xC3\xA9", "\xF0\x9F\x98\x80"}},
                      ListCase{"UndecodableBytes", {u"\xDCFF\xDC80"}, {"\xFF\x80"}},
                      ListCase{"Nul", {UTEXT(u"a\0b")}, {BYTES("a\0b")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, ListReadsEitherBuildsForm) {
  std::vector<TString> lines;
  // Written by the wide build (mark, UTF-16LE): both builds read the same lines.
  ASSERT_TRUE(loadTextList(dir.file("w.txt", BYTES("\xFF\xFEo\0k\0\r\0\n\0\xE9\0\r\0\n\0")), lines));
  // The 8-bit build turns the UTF-16 text into UTF-8, so U+00E9 becomes the two bytes C3 A9.
  EXPECT_EQ(lines, (std::vector<TString>{asText<TChar>(u"ok", "ok"), asText<TChar>(u"\u00E9", "\xC3\xA9")}));
  // Written by the 8-bit build, and files with other line ends or no last break.
  ASSERT_TRUE(loadTextList(dir.file("a.txt", "x\r\ny\nz"), lines));
  // A bare LF ends a line too, and "z" counts as a line without any break after it.
  EXPECT_EQ(lines, (std::vector<TString>{T("x"), T("y"), T("z")}));
  ASSERT_TRUE(loadTextList(dir.file("u.txt", "\xEF\xBB\xBFmarked\r\n"), lines));
  EXPECT_EQ(lines, (std::vector<TString>{T("marked")}));
}

TEST_F(TextFileTest, ListErrors) {
  // Saving does not create missing folders.
  EXPECT_FALSE(saveTextList(dir.path() + "/no/such/dir/list.txt", {T("x")}));
  std::vector<TString> lines = {T("stale")};
  EXPECT_FALSE(loadTextList(dir.path() + "/missing.txt", lines));
  // The old entry is gone even though loading failed, so a caller cannot take earlier lines for
  // the file's own.
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(loadTextList(dir.path(), lines));
}

// --- the checksum taken while the bytes are read ---------------------------------------

struct HashedCase {
  const char* name;
  std::string piece;  // repeated to the size
  // The least size, since whole pieces are added until it is reached. With 0 the loop does not
  // run, which the empty piece relies on: it could never reach a larger size.
  size_t size;
};

std::ostream& operator<<(std::ostream& os, const HashedCase& c) { return os << c.name; }

class HashedLoad : public TextFileTest, public ::testing::WithParamInterface<HashedCase> {};

// Whichever way the file is read (one buffer, blocks of a large UTF-8 file with or without
// its mark, a UTF-16 file), the checksum is that of every byte of the file.
TEST_P(HashedLoad, GivesTheChecksumOfTheFilesBytes) {
  const HashedCase& c = GetParam();
  std::string bytes;
  while (bytes.size() < c.size) bytes += c.piece;
  const std::string path = dir.file("h.txt", bytes);
  LoadLimits limits;
  limits.contentHash = true;
  const LoadedText t = loadText(path, false, 0, {}, limits);
  ASSERT_EQ(t.status, ReadStatus::Ok);
  ASSERT_TRUE(t.contentHash.has_value());
  // Taken over the raw bytes, with the mark and the original line ends, and not over the decoded
  // text.
  EXPECT_EQ(*t.contentHash, contentHashOf(bytes));
  EXPECT_FALSE(loadText(path, false, 0).contentHash.has_value());  // only when asked for
}

// The 9 MiB rows are meant for the block-wise reading and the small ones for the single buffer.
// The UTF-16 piece is built with its length, 10, because it contains NULs.
INSTANTIATE_TEST_SUITE_P(
    Forms, HashedLoad,
    ::testing::Values(HashedCase{"small", "line one\r\nline two\n", 100},
                      HashedCase{"empty", "", 0},
                      HashedCase{"largeUtf8", "w\xC3\xBC\xE2\x82\xAC rd\n", size_t(9) << 20},
                      HashedCase{"largeMarked", "\xEF\xBB\xBFmarked\r\n", size_t(9) << 20},
                      HashedCase{"largeUtf16", std::string("\xFF\xFEh\0i\0\r\0\n\0", 10), size_t(9) << 20}),
    [](const auto& info) { return std::string(info.param.name); });

// No value at all, unlike an empty file, which does have a checksum.
TEST_F(TextFileTest, AFileThatCannotBeReadHasNoChecksum) {
  LoadLimits limits;
  limits.contentHash = true;
  const LoadedText t = loadText(dir.path() + "/missing.txt", false, 0, {}, limits);
  EXPECT_EQ(t.status, ReadStatus::Failed);
  EXPECT_FALSE(t.contentHash.has_value());
}
