// Text copies of documents: names, kinds, and real conversions with pdftotext and
// LibreOffice, including hostile file names, missing, failing and hanging converters.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ChildProcess.h"
#include "engine/CodePage.h"
#include "engine/Documents.h"
#include "engine/TextFile.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// mkdtemp replaces the six X's in place, so tmpl is both the pattern and the result. A failure
// gives an empty string, which callers must check; they also remove the folder.
std::string makeTempDir(const char* prefix) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Replaces an existing file. The stream is a temporary and closes at the end of the statement, so
// the file is complete before the next call reads or runs it.
void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string. Reading to the end instead of asking for the
// size also suits files in /proc, which report a size of 0.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The execute bit is needed for the script to be started as a program. It is set after writeFile
// has closed the file, since Linux refuses to run a file that is still open for writing.
void writeScript(const std::string& path, const std::string& body) {
  writeFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

// The copy as the build's loader reads it, in UTF-8 for comparing.
std::string loadedCopy(const std::string& path) {
  const LoadedText t = loadText(path, false, 64);
  return t.status == ReadStatus::Ok ? toUtf8(t.text) : std::string("<unreadable>");
}

// Gone, or dead and waiting only for its new parent to collect it. A killed process
// takes a moment to die, so this waits a little.
bool processGone(pid_t pid) {
  // Polls up to 300 times, 10 ms apart, so about 3 seconds. Signal 0 only asks whether the process
  // exists, and ESRCH means it does not.
  for (int i = 0; i < 300; ++i) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may itself contain blanks or ')', so the search
    // is for the last one. The state letter is two places on: in "812 (sleep) Z" the ')' is at
    // index 10 and the Z at 12.
    const size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The two markers differ, so the text of one fixture cannot pass for that of the other.
constexpr const char* kWriterMarker = "Quillon writer marker 4711";
constexpr const char* kPdfMarker = "Quillon pdf marker 0815";
constexpr int kOfficeTimeoutMs = 120000;  // a first start of LibreOffice may be slow

// Fixture documents made once per test program by LibreOffice itself, from text we
// write; shared by every suite below and removed at exit.
class Fixtures {
public:
  // Made at the first call, so a run that selects none of the document tests never starts
  // LibreOffice. The static is destroyed at normal program exit, which removes the folder.
  static Fixtures& get() {
    static Fixtures f;
    return f;
  }
  bool ok() const { return ok_; }
  std::string path(const char* name) const { return dir_ + "/" + name; }

private:
  // Leaving early keeps ok_ false, and SetUp then fails each test with a message. The three
  // conversions run in turn and the first failure stops the rest.
  Fixtures() : dir_(makeTempDir("quillon-docs")) {
    const std::string soffice = findProgram("soffice", "");
    if (dir_.empty() || soffice.empty()) return;
    writeFile(path("writer.txt"), std::string(kWriterMarker) + "\nsecond line caf\xC3\xA9\n");
    writeFile(path("pdfsrc.txt"), std::string(kPdfMarker) + "\n");
    writeFile(path("calc.csv"), "name;value\nalpha;4242\n");
    // A profile of its own keeps this run apart from the user's settings and from a LibreOffice
    // that is already open, which would otherwise take over the request.
    const std::string profile = "-env:UserInstallation=file://" + dir_ + "/profile";
    // Runs one conversion of src into dir_. An empty infilter leaves the option out, so
    // LibreOffice detects the input type itself. The source file goes last, after all options.
    auto office = [&](const std::string& filter, const char* src, const char* infilter) {
      std::vector<std::string> argv = {soffice, profile, "--headless", "--norestore"};
      if (*infilter) argv.push_back(std::string("--infilter=") + infilter);
      for (const std::string& a : {std::string("--convert-to"), filter, std::string("--outdir"), dir_, path(src)})
        argv.push_back(a);
      return runChild(argv, kOfficeTimeoutMs).succeeded();
    };
    // The input filter for the CSV starts with 59, the code of the ';' that separates the fields
    // of calc.csv. The output files take the base name of their source, so writer.txt gives
    // writer.docx. They are looked for as well, because a zero exit code does not prove that a
    // file was written.
    ok_ = office("docx:MS Word 2007 XML", "writer.txt", "") && office("pdf", "pdfsrc.txt", "") &&
          office("xlsx:Calc MS Excel 2007 XML", "calc.csv", "Text - txt - csv (StarCalc):59,34,76,1") &&
          fs::exists(path("writer.docx")) && fs::exists(path("pdfsrc.pdf")) && fs::exists(path("calc.xlsx"));
  }
  ~Fixtures() {
    // The error_code form does not throw on a failed removal; an exception leaving a destructor
    // would end the program.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string dir_;
  bool ok_ = false;
};

class DocumentsTest : public ::testing::Test {
protected:
  // A failed ASSERT here skips the test body, but TearDown still runs, possibly with work_ still
  // empty.
  void SetUp() override {
    ASSERT_TRUE(Fixtures::get().ok()) << "LibreOffice (soffice) could not make the fixtures";
    work_ = makeTempDir("quillon-docs-work");
    ASSERT_FALSE(work_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(work_, ec);
  }
  static std::string fixture(const char* name) { return Fixtures::get().path(name); }
  // Has the form documentCopyName gives for window 1 and count 0. It lies in work_, so each test
  // starts without a copy.
  std::string dest() const { return work_ + "/prcs1_000000.txt"; }

  // A new folder for each test. Several tests also pass it as the program folder, where a fake
  // converter placed in it is found before the system's.
  std::string work_;
};



}  // namespace

// --- which files need a copy, and its name ---------------------------------------------

struct KindCase {
  const char* name;
  const char* path;
  // The two settings act separately: usePdf switches the Pdf kind, useOle both office kinds. A
  // file whose setting is off counts as needing no copy.
  bool usePdf;
  bool useOle;
  DocumentKind kind;
};

class DocumentKindCases : public ::testing::TestWithParam<KindCase> {};

TEST_P(DocumentKindCases, ByContainmentInTheLowerCaseExtension) {
  const KindCase& c = GetParam();
  EXPECT_EQ(documentKind(c.path, c.usePdf, c.useOle), c.kind);
}

// The extension is what follows the last dot of the file name, and it only has to contain a known
// part: "mydocs" contains "doc". So a.pdf.txt is plain text, and a dot in a folder name does not
// count. A file named just ".pdf" is a PDF here, while std::filesystem would report no extension
// for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentKindCases,
    ::testing::Values(
        KindCase{"Pdf", "/d/a.pdf", true, true, DocumentKind::Pdf},
        KindCase{"PdfUpperCase", "/d/A.PDF", true, true, DocumentKind::Pdf},
        KindCase{"PdfSettingOff", "/d/a.pdf", false, true, DocumentKind::None},
        KindCase{"Xls", "/d/a.xls", true, true, DocumentKind::Spreadsheet},
        KindCase{"Xlsx", "/d/a.xlsx", true, true, DocumentKind::Spreadsheet},
        KindCase{"XlsmContainsXls", "/d/a.XLSM", true, true, DocumentKind::Spreadsheet},
        KindCase{"Doc", "/d/a.doc", true, true, DocumentKind::WordProcessor},
        KindCase{"Docx", "/d/a.docx", true, true, DocumentKind::WordProcessor},
        KindCase{"Dotm", "/d/a.dotm", true, true, DocumentKind::WordProcessor},
        KindCase{"Wpd", "/d/a.wpd", true, true, DocumentKind::WordProcessor},
        KindCase{"Wps", "/d/a.wps", true, true, DocumentKind::WordProcessor},
        KindCase{"Rtf", "/d/a.Rtf", true, true, DocumentKind::WordProcessor},
        KindCase{"AnyExtensionContainingDoc", "/d/a.mydocs", true, true, DocumentKind::WordProcessor},
        KindCase{"AutomationOff", "/d/a.docx", true, false, DocumentKind::None},
        KindCase{"SpreadsheetAutomationOff", "/d/a.xlsx", true, false, DocumentKind::None},
        KindCase{"PlainText", "/d/a.txt", true, true, DocumentKind::None},
        KindCase{"OnlyTheLastExtension", "/d/a.pdf.txt", true, true, DocumentKind::None},
        KindCase{"DotInTheFolderOnly", "/d/x.pdf/readme", true, true, DocumentKind::None},
        KindCase{"NoExtension", "/d/pdf", true, true, DocumentKind::None},
        KindCase{"HiddenFileName", "/d/.pdf", true, true, DocumentKind::Pdf},
        KindCase{"NameWithoutFolder", "a.Pdf", true, true, DocumentKind::Pdf},
        KindCase{"BothSettingsOff", "/d/a.pdf", false, false, DocumentKind::None},
        KindCase{"LongExtension", "/d/a.archive-of-many-things-that-are-PDF-files-really", true,
                 true, DocumentKind::Pdf},
        KindCase{"LongExtensionWithoutAName", "/d/a.0123456789012345678901234567890123456789",
                 true, true, DocumentKind::None},
        KindCase{"TrailingDot", "/d/a.", true, true, DocumentKind::None}),
    [](const auto& info) { return std::string(info.param.name); });

struct CopyNameCase {
  const char* name;
  const char* dir;
  int window;
  int count;
  const char* expected;
};

class CopyNameCases : public ::testing::TestWithParam<CopyNameCase> {};

TEST_P(CopyNameCases, SixDigitCount) {
  const CopyNameCase& c = GetParam();
  EXPECT_EQ(documentCopyName(c.dir, c.window, c.count), c.expected);
}

// The count is padded to six digits and longer ones keep only the last six: 1234567 gives 234567.
// Counts a million apart therefore share a name. A folder without its final slash gets one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyNameCases,
    ::testing::Values(CopyNameCase{"Padded", "/t/", 1, 42, "/t/prcs1_000042.txt"},
                      CopyNameCase{"Zero", "/t/", 3, 0, "/t/prcs3_000000.txt"},
                      CopyNameCase{"SixDigits", "/t/", 12, 999999, "/t/prcs12_999999.txt"},
                      CopyNameCase{"LongerKeepsLastDigits", "/t/", 2, 1234567, "/t/prcs2_234567.txt"},
                      CopyNameCase{"FolderWithoutSlash", "/t", 1, 7, "/t/prcs1_000007.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- real conversions -----------------------------------------------------------------

// The converters' private folder is made in the folder given (the locked per-process one),
// and made again when it was cleaned away between two conversions.
TEST_F(DocumentsTest, ConversionFolderSitsInTheBaseGiven) {
  ASSERT_FALSE(findProgram("pdftotext", "").empty()) << "pdftotext is needed";
  const std::string base = work_ + "/process";
  ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
  // The base stays set beyond this test, so it is reset below before the first ASSERT. An early
  // return would leave later conversions pointing at a folder that TearDown has removed.
  setConversionFolderBase(base);
  auto convertFolders = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(base)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  };
  const bool first = convertDocument(DocumentKind::Pdf, fixture("pdfsrc.pdf"), dest(), work_);
  const std::vector<std::string> made = convertFolders();
  // Takes away what the first conversion left in the base, so the second can succeed only by
  // making its folder again.
  for (const std::string& n : made) std::filesystem::remove_all(base + "/" + n);
  const bool second = convertDocument(DocumentKind::Pdf, fixture("pdfsrc.pdf"), dest(), work_);
  setConversionFolderBase("");
  EXPECT_TRUE(first);
  // Has to be an ASSERT, since the next line reads made[0]. It also shows that the folder outlives
  // the conversion and that there is just one.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].rfind("quillon-convert-", 0), 0u) << made[0];
  EXPECT_TRUE(second) << "no folder to convert in once the first was cleaned away";
  EXPECT_NE(loadedCopy(dest()).find(kPdfMarker), std::string::npos);
}

TEST_F(DocumentsTest, PdfThroughPdftotext) {
  ASSERT_FALSE(findProgram("pdftotext", "").empty()) << "pdftotext is needed";
  // work_ is given as the program folder but holds no converter, so the search goes on to the
  // system's pdftotext.
  ASSERT_TRUE(convertDocument(DocumentKind::Pdf, fixture("pdfsrc.pdf"), dest(), work_));
  EXPECT_NE(loadedCopy(dest()).find(kPdfMarker), std::string::npos);
  // The wide build's copy carries the UTF-8 mark, the 8-bit build's is code page text.
  EXPECT_EQ(readFile(dest()).rfind("\xEF\xBB\xBF", 0) == 0, kWideBuild);
}

TEST_F(DocumentsTest, WordProcessorThroughLibreOffice) {
  ASSERT_TRUE(convertDocument(DocumentKind::WordProcessor, fixture("writer.docx"), dest(), "",
                              kOfficeTimeoutMs));
  const std::string text = loadedCopy(dest());
  EXPECT_NE(text.find(kWriterMarker), std::string::npos) << text;
  // The é comes from the second line of writer.txt. It must survive in both builds, as loadedCopy
  // turns the text back into UTF-8.
  EXPECT_NE(text.find("caf\xC3\xA9"), std::string::npos) << text;
}

TEST_F(DocumentsTest, SpreadsheetThroughLibreOffice) {
  ASSERT_TRUE(convertDocument(DocumentKind::Spreadsheet, fixture("calc.xlsx"), dest(), "",
                              kOfficeTimeoutMs));
  const std::string text = loadedCopy(dest());
  // The cells of a row are separated by a tab in the copy, so "alpha;4242" from the CSV comes out
  // as "alpha\t4242".
  EXPECT_NE(text.find("alpha\t4242"), std::string::npos) << text;
}

TEST_F(DocumentsTest, EightBitCopyIsInTheCodePage) {
  if constexpr (kWideBuild) GTEST_SKIP() << "8-bit build only";
  else {
    ASSERT_TRUE(setSystemCodePage("windows-1252"));
    const bool ok = convertDocument(DocumentKind::WordProcessor, fixture("writer.docx"), dest(), "",
                                    kOfficeTimeoutMs);
    // This fixture does not restore the code page itself, so it is set back before an ASSERT can
    // leave the test.
    setSystemCodePage("UTF-8");
    ASSERT_TRUE(ok);
    // Reads the raw bytes, since loadedCopy would hide the encoding. In windows-1252 the é is the
    // single byte E9.
    EXPECT_NE(readFile(dest()).find("caf\xE9"), std::string::npos);
  }
}

// Names a shell would take apart; each must reach the converter as one argument.
const char* const kHostileNames[] = {"with blanks.pdf", "quote\"d 'single'.pdf",
                                     "$(touch pwned) `touch pwned2`.pdf", "semi;colon&amp|pipe.pdf"};

// Each name is a real copy of the PDF, so finding the marker shows that the converter opened
// exactly this file. The checks after the loop look for files that a shell would have created by
// running the commands in the names.
TEST_F(DocumentsTest, HostileFileNamesReachPdftotextWhole) {
  for (const char* name : kHostileNames) {
    const std::string src = work_ + "/" + name;
    fs::copy_file(fixture("pdfsrc.pdf"), src);
    ASSERT_TRUE(convertDocument(DocumentKind::Pdf, src, dest(), "")) << name;
    EXPECT_NE(loadedCopy(dest()).find(kPdfMarker), std::string::npos) << name;
  }
  EXPECT_FALSE(fs::exists(work_ + "/pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(DocumentsTest, LeadingDashIsNoOption) {
  fs::copy_file(fixture("pdfsrc.pdf"), work_ + "/-v.pdf");
  fs::copy_file(fixture("writer.docx"), work_ + "/--help.docx");
  // The names must be passed without a folder, because a full path starts with '/' and not with a
  // dash. That needs work_ as the current folder, which belongs to the whole process, so it is
  // changed back before any check.
  const fs::path before = fs::current_path();
  fs::current_path(work_);
  const bool pdf = convertDocument(DocumentKind::Pdf, "-v.pdf", dest(), "");
  // Read now, because the second conversion writes to the same destination.
  const std::string pdfText = loadedCopy(dest());
  const bool doc = convertDocument(DocumentKind::WordProcessor, "--help.docx", dest(), "", kOfficeTimeoutMs);
  const std::string docText = loadedCopy(dest());
  fs::current_path(before);
  EXPECT_TRUE(pdf);
  EXPECT_NE(pdfText.find(kPdfMarker), std::string::npos);
  EXPECT_TRUE(doc);
  EXPECT_NE(docText.find(kWriterMarker), std::string::npos);
}

TEST_F(DocumentsTest, HostileNameThroughLibreOffice) {
  const std::string src = work_ + "/it's $(x) \"q\" -x.docx";
  fs::copy_file(fixture("writer.docx"), src);
  ASSERT_TRUE(convertDocument(DocumentKind::WordProcessor, src, dest(), "", kOfficeTimeoutMs));
  EXPECT_NE(loadedCopy(dest()).find(kWriterMarker), std::string::npos);
}

// --- converters that are missing, fail or hang -----------------------------------------

TEST_F(DocumentsTest, ProgramDirConverterComesFirstAndGetsPlainArguments) {
  // The fake pdftotext writes each argument on a line of its own into this file. Its second loop
  // does nothing but leave the last argument in $last, which is the output path, and it puts its
  // text there.
  const std::string args = work_ + "/args";
  writeScript(work_ + "/pdftotext",
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args + "'\n"
              "for last in \"$@\"; do :; done\nprintf 'fake text\\n' > \"$last\"\n");
  const std::string src = work_ + "/a $(b) \"c\".pdf";
  writeFile(src, "%PDF-1.4 not really");
  ASSERT_TRUE(convertDocument(DocumentKind::Pdf, src, dest(), work_));
  EXPECT_NE(loadedCopy(dest()).find("fake text"), std::string::npos);
  const std::string got = readFile(args);
  // Everything before the source name must be exactly these three arguments. If the name is
  // missing, find gives npos, substr returns the whole text and the comparison fails.
  EXPECT_EQ(got.substr(0, got.find(src)), "-q\n-enc\nUTF-8\n");
  // A newline on both sides proves that the name, with its blanks, quotes and $(), arrived as a
  // single argument.
  EXPECT_NE(got.find("\n" + src + "\n"), std::string::npos) << got;
}

struct BadConverterCase {
  const char* name;
  DocumentKind kind;
  const char* program;
  const char* script;  // empty: no converter at all
};

class BadConverterCases : public DocumentsTest, public ::testing::WithParamInterface<BadConverterCase> {};

TEST_P(BadConverterCases, GiveNoCopy) {
  const BadConverterCase& c = GetParam();
  const std::string bin = work_ + "/bin";
  fs::create_directory(bin);
  if (*c.script) writeScript(bin + "/" + c.program, c.script);
  const std::string src = work_ + "/doc.pdf";
  writeFile(src, "%PDF-1.4");
  // An old copy is already in place. It must be gone after a failed conversion, or it could be
  // taken for the new result.
  writeFile(dest(), "an old copy");
  const char* oldPath = std::getenv("PATH");
  const std::string keep = oldPath ? oldPath : "";
  // With only bin on the PATH, a missing converter is really missing. The scripts still work, as
  // /bin/sh is named by its full path and they use only commands built into the shell. The old
  // value was copied first because setenv may invalidate the pointer from getenv.
  setenv("PATH", bin.c_str(), 1);  // nothing of the system's converters
  const bool ok = convertDocument(c.kind, src, dest(), bin, 2000);
  setenv("PATH", keep.c_str(), 1);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(fs::exists(dest()));
}

// Neither sign of success is enough alone: NonZeroExit leaves a partial file, while NoOutput and
// OfficeWritesNothing exit with 0 but write no file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConverterCases,
    ::testing::Values(
        BadConverterCase{"MissingPdftotext", DocumentKind::Pdf, "pdftotext", ""},
        BadConverterCase{"MissingLibreOffice", DocumentKind::WordProcessor, "soffice", ""},
        BadConverterCase{"NonZeroExit", DocumentKind::Pdf, "pdftotext",
                         "for last in \"$@\"; do :; done\necho partial > \"$last\"\nexit 3\n"},
        BadConverterCase{"NoOutput", DocumentKind::Pdf, "pdftotext", "exit 0\n"},
        BadConverterCase{"OfficeWritesNothing", DocumentKind::Spreadsheet, "soffice", "exit 0\n"},
        BadConverterCase{"Crashes", DocumentKind::Pdf, "pdftotext", "kill -SEGV $$\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentsTest, OfficeConversionsTakeTurns) {
  // A fake LibreOffice that notes when it runs and writes into its --outdir.
  const std::string log = work_ + "/log";
  // The script finds its output folder by remembering the previous argument until that is
  // --outdir. The pause between the two notes gives a second run time to overlap, which would show
  // as two starts in a row. Its output is named x.txt although the source is a.docx, so the result
  // must be found whatever its name.
  writeScript(work_ + "/soffice",
              "out=''; prev=''\nfor a in \"$@\"; do [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"; done\n"
              "echo start >> '" + log + "'\nsleep 0.3\necho end >> '" + log + "'\n"
              "printf 'converted\\n' > \"$out/x.txt\"\n");
  const std::string src = work_ + "/a.docx";
  writeFile(src, "x");
  bool first = false, second = false;
  // second is written by this thread and read only after join. Nothing in between may leave the
  // test, because destroying a thread that was not joined ends the program.
  std::thread other([&] {
    second = convertDocument(DocumentKind::WordProcessor, src, work_ + "/b.txt", work_, 20000);
  });
  first = convertDocument(DocumentKind::WordProcessor, src, dest(), work_, 20000);
  other.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(readFile(log), "start\nend\nstart\nend\n");
  EXPECT_NE(loadedCopy(dest()).find("converted"), std::string::npos);
}

TEST_F(DocumentsTest, CancelledBeforeTheStart) {
  const std::atomic<bool> cancel{true};
  EXPECT_FALSE(convertDocument(DocumentKind::Pdf, fixture("pdfsrc.pdf"), dest(), "", 30000, &cancel));
  EXPECT_FALSE(fs::exists(dest()));
}

// Three sources that cannot be converted: a file that does not exist, a folder, and a real PDF
// with the kind None.
TEST_F(DocumentsTest, MissingSourceGivesNoCopy) {
  EXPECT_FALSE(convertDocument(DocumentKind::Pdf, work_ + "/none.pdf", dest(), ""));
  EXPECT_FALSE(convertDocument(DocumentKind::Pdf, work_, dest(), ""));
  EXPECT_FALSE(convertDocument(DocumentKind::None, fixture("pdfsrc.pdf"), dest(), ""));
  EXPECT_FALSE(fs::exists(dest()));
}

struct HangCase {
  const char* name;
  DocumentKind kind;
  const char* program;
  // True ends the converter through the cancel flag, false through the time limit.
  bool byCancel;
};

class HangingConverterCases : public DocumentsTest, public ::testing::WithParamInterface<HangCase> {};

TEST_P(HangingConverterCases, IsKilledWithEverythingItStarted) {
  const HangCase& c = GetParam();
  // The script writes both ids to a temporary name and then renames it, so once this file exists
  // it is complete. The canceller relies on that.
  const std::string pids = work_ + "/pids";
  // The script and a child of its own both record their ids, then wait for long.
  writeScript(work_ + "/" + c.program,
              "sleep 60 &\necho $$ $! > '" + pids + ".tmp'\nmv '" + pids + ".tmp' '" + pids + "'\nwait\n");
  // The kind is taken from the case and passed on directly, so the extension plays no part here.
  const std::string src = work_ + "/slow.doc";
  writeFile(src, "x");
  std::atomic<bool> cancel{false};
  std::thread canceller;
  // Waits at most 1000 times 10 ms, about 10 seconds, for the script. It cancels even if the
  // script never appeared, so the test cannot hang.
  if (c.byCancel)
    canceller = std::thread([&cancel, &pids] {
      // Cancel once the script is running with its child (or after a long while).
      for (int i = 0; i < 1000 && !fs::exists(pids); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      cancel = true;
    });
  const auto start = std::chrono::steady_clock::now();
  // The cancel cases get a limit of 60 seconds, so it cannot be the limit that ends them within
  // the 15 seconds allowed below. The others must end through their limit of 2 seconds.
  const bool ok = convertDocument(c.kind, src, dest(), work_, c.byCancel ? 60000 : 2000, &cancel);
  const auto took = std::chrono::steady_clock::now() - start;
  // Joined before the first check, since an ASSERT that returned with the thread still joinable
  // would end the program.
  if (canceller.joinable()) canceller.join();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(fs::exists(dest()));
  EXPECT_LT(took, std::chrono::seconds(15));
  std::ifstream in(pids);
  pid_t script = 0, child = 0;
  // Without both ids the checks below would ask about process 0. The child is checked as well as
  // the script, because killing only the shell would leave its sleep running.
  ASSERT_TRUE(in >> script >> child) << "the script did not start";
  EXPECT_TRUE(processGone(script));
  EXPECT_TRUE(processGone(child));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HangingConverterCases,
    ::testing::Values(HangCase{"PdfTimeout", DocumentKind::Pdf, "pdftotext", false},
                      HangCase{"OfficeTimeout", DocumentKind::WordProcessor, "soffice", false},
                      HangCase{"PdfCancelled", DocumentKind::Pdf, "pdftotext", true},
                      HangCase{"OfficeCancelled", DocumentKind::Spreadsheet, "soffice", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the child process runner itself ----------------------------------------------------

TEST(ChildProcessTest, Outcomes) {
  EXPECT_EQ(runChild({"/bin/true"}, 5000).outcome, ChildOutcome::Exited);
  EXPECT_TRUE(runChild({"/bin/true"}, 5000).succeeded());
  const ChildResult f = runChild({"/bin/sh", "-c", "exit 7"}, 5000);
  EXPECT_EQ(f.outcome, ChildOutcome::Exited);
  EXPECT_EQ(f.exitCode, 7);
  // A program that cannot be started must be told apart from one that ran and failed. An empty
  // argument list counts as not started too.
  EXPECT_EQ(runChild({"/no/such/program"}, 5000).outcome, ChildOutcome::NotStarted);
  EXPECT_EQ(runChild({}, 5000).outcome, ChildOutcome::NotStarted);
  // The shell kills itself, so the process ends by a signal and not with an exit code. In the next
  // check the limit of 100 ms runs out long before the 30 seconds of sleep.
  EXPECT_EQ(runChild({"/bin/sh", "-c", "kill -KILL $$"}, 5000).outcome, ChildOutcome::Crashed);
  EXPECT_EQ(runChild({"/bin/sleep", "30"}, 100).outcome, ChildOutcome::TimedOut);
}

TEST(ChildProcessTest, FindProgram) {
  EXPECT_FALSE(findProgram("sh", "").empty());
  EXPECT_TRUE(findProgram("no-such-program-quillon", "").empty());
  // A name with a folder part finds nothing; only plain program names are looked up.
  EXPECT_TRUE(findProgram("../sh", "").empty());
}
