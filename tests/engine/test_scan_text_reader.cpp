// The scanners' reader: one file after another through kept room, each text exactly what
// loadText gives for the same file, refusals worded as loadText words them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/ContentHash.h"
#include "engine/MemoryBudget.h"
#include "engine/ScanTextReader.h"
#include "engine/TextFile.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

#define BYTES(lit) std::string(lit, sizeof(lit) - 1)

class ScanTextReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "quillon-scanread-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    setSystemCodePage("UTF-8");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string p = dir + "/" + name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return p;
  }
  // What loadText gives for the file, against what the reader gives.
  static void expectSameAsLoadText(const ScanText& got, const std::string& path,
                                   const LoadLimits& limits = {}, int genMax = 0) {
    const LoadedText want = loadText(path, false, genMax, {}, limits);
    EXPECT_EQ(got.status, want.status) << path;
    EXPECT_TRUE(got.text == TStringView(want.text)) << path << ": " << got.text.size() << " units, "
                                                   << want.text.size() << " expected";
    EXPECT_EQ(got.failReason, want.failReason) << path;
    EXPECT_EQ(got.contentHash, want.contentHash) << path;
    EXPECT_EQ(got.stamp.taken, want.stamp.taken) << path;
    EXPECT_EQ(got.stamp.size, want.stamp.size) << path;
    EXPECT_EQ(got.stamp.modifySec, want.stamp.modifySec) << path;
    EXPECT_EQ(got.stamp.modifyNsec, want.stamp.modifyNsec) << path;
  }
  std::string dir;
};

// The build's text of UTF-8 bytes without a mark.
template <typename Char>
std::basic_string<Char> textOfUtf8(const std::string& bytes) {
  if constexpr (sizeof(Char) == 2)
    return decodeUtf8Lines(bytes);
  else
    return bytes;
}

std::string lines(size_t bytes, const std::string& line) {
  std::string s;
  while (s.size() + line.size() <= bytes) s += line;
  s.append(bytes - s.size(), 'q');
  return s;
}

// Contents of every form and size that the reader's kept room and its limits meet.
std::vector<std::string> kContents() {
  const size_t kept = ScanTextReader::kKeptRoom;
  return {
      BYTES(""),
      BYTES("one\ntwo\n"),
      BYTES("a\nb\r\nc\rd\n\re"),
      BYTES("last line"),
      BYTES("a\0b\0\nc"),
      BYTES("\xFF\xFE" "a\0\n\0b\0"),
      BYTES("\xFE\xFF\0a\xE9"),
      BYTES("\xEF\xBB\xBF" "caf\xC3\xA9\n"),
      BYTES("\xEF\xBB\xBF"),
      BYTES("caf\xC3\xA9 \xF0\x9F\x98\x80\r\n"),
      BYTES("\x80\xFE\xFF!"),
      BYTES("\xEF\xBB"),
      lines(10000, "hello world\n"),
      lines(kept / 2 - 10, "x\n"),      // the wide text's most, two units a byte, just fits
      lines(kept / 2 + 10, "word\r\n"),  // it does not: the breaks are counted
      lines(kept / 2 + 10, "\n"),        // nor with them: room of the file's own
      lines(kept - 1, "ab\n"),           // the bytes and the byte after them just fit
      lines(kept, "ab\n"),
      lines(kept + 1, "ab\n"),
      lines(3 * kept, "\xC3\xA9t\xC3\xA9\n"),
      lines((size_t(8) << 20) + 5, "streamed\r\n"),  // read as loadText reads large files
      // Large ASCII without a CR goes undecoded when asked; a CR or a byte from 80 past the
      // first block read, or a mark of UTF-16, has it read again and decoded.
      lines((size_t(20) << 20) + 7, "read whole\n"),
      "\xEF\xBB\xBF" + lines((size_t(9) << 20), "marked\n"),
      lines((size_t(18) << 20), "ab\n") + "late\r\n",
      lines((size_t(18) << 20), "ab\n") + "caf\xC3\xA9\n",
      "\xFF\xFE" + lines((size_t(9) << 20), "a\0"),
  };
}

class ScanTextReaderOrders : public ScanTextReaderTest,
                             public ::testing::WithParamInterface<const char*> {};

// Forwards the files grow, backwards they shrink: either way the kept room only ever gives
// the bytes of the file just read.
TEST_P(ScanTextReaderOrders, EachTextIsWhatLoadTextGives) {
  const std::string codePage = GetParam();
  ASSERT_TRUE(setSystemCodePage(codePage));
  const std::vector<std::string> contents = kContents();
  std::vector<std::string> paths;
  for (size_t i = 0; i < contents.size(); ++i)
    paths.push_back(file("f" + std::to_string(i) + ".txt", contents[i]));
  LoadLimits limits;
  limits.contentHash = true;
  // With the decoding left for later, a UTF-8 text comes as its bytes after the mark, and
  // decode then gives the same text.
  for (const bool backwards : {false, true})
    for (const bool decodeLater : {false, true}) {
      ScanTextReader reader;
      reader.setDecodeLater(decodeLater);
      for (size_t k = 0; k < paths.size(); ++k) {
        const size_t i = backwards ? paths.size() - 1 - k : k;
        ScanText got = reader.load(paths[i], false, 0, {}, limits);
        ASSERT_EQ(got.status, ReadStatus::Ok) << paths[i];
        const std::string& bytes = contents[i];
        const bool marked = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
        const bool utf16 = bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
        const bool small = bytes.size() < (size_t(8) << 20);
        const std::string_view body = std::string_view(bytes).substr(marked ? 3 : 0);
        const bool asciiWithoutCr = std::none_of(body.begin(), body.end(), [](char c) {
          return static_cast<unsigned char>(c) >= 0x80 || c == '\r';
        });
        const bool pending = kWideBuild && decodeLater && !utf16 && (small || asciiWithoutCr) &&
                             (marked || codePage == "UTF-8" || decodesAsUtf8(bytes));
        ASSERT_EQ(got.decodePending, pending) << paths[i];
        if (pending) {
          EXPECT_TRUE(got.undecoded == body) << paths[i];
          EXPECT_TRUE(got.text.empty());
          reader.decode(got);
          EXPECT_FALSE(got.decodePending);
        }
        expectSameAsLoadText(got, paths[i], limits);
        EXPECT_EQ(got.contentHash, contentHashOf(contents[i]));
      }
      // Nothing beyond the bound is kept after the large files.
      EXPECT_LE(reader.keptBytes(), ScanTextReader::kKeptRoom);
      EXPECT_LE(reader.keptUnits(), ScanTextReader::kKeptRoom);
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, ScanTextReaderOrders,
                         ::testing::Values("UTF-8", "windows-1252"),
                         [](const auto& info) { return std::string(info.param) == "UTF-8" ? "Utf8" : "Cp1252"; });

// A search must never see the tail of a longer file read before through the same room.
TEST_F(ScanTextReaderTest, AShorterFileAfterALongerOneShowsNoneOfItsBytes) {
  ScanTextReader reader;
  const ScanText first = reader.load(file("long.txt", std::string(5000, 'a') + "needle\n"));
  ASSERT_EQ(first.status, ReadStatus::Ok);
  const ScanText second = reader.load(file("short.txt", "tiny\n"));
  ASSERT_EQ(second.status, ReadStatus::Ok);
  TString want = T("tiny\n");
  if constexpr (kWideBuild) want = T("tiny\r\n");
  EXPECT_TRUE(second.text == TStringView(want));
  EXPECT_EQ(second.text.find(T("needle")), TStringView::npos);
  const ScanText empty = reader.load(file("empty.txt", ""));
  ASSERT_EQ(empty.status, ReadStatus::Ok);
  EXPECT_TRUE(empty.text.empty());
}

TEST_F(ScanTextReaderTest, SmallFilesReuseTheKeptRoom) {
  ScanTextReader reader;
  const std::string a = file("a.txt", lines(20000, "some text\n"));
  const std::string b = file("b.txt", lines(9000, "other\n"));
  const TChar* first = reader.load(a).text.data();
  const TChar* second = reader.load(b).text.data();
  EXPECT_EQ(first, second);
  EXPECT_GT(reader.keptBytes(), 0u);
}

TEST_F(ScanTextReaderTest, ALargeFileHasRoomOfItsOwnThatGoesWithIt) {
  ScanTextReader reader;
  reader.load(file("small.txt", "small\n"));
  const size_t keptBytes = reader.keptBytes(), keptUnits = reader.keptUnits();
  {
    const ScanText big = reader.load(file("big.txt", lines(3 << 20, "big line\n")));
    ASSERT_EQ(big.status, ReadStatus::Ok);
    EXPECT_EQ(big.text.size(), (3u << 20) + (kWideBuild ? (3u << 20) / 9 + 2 : 0));
  }
  EXPECT_EQ(reader.keptBytes(), keptBytes);
  EXPECT_EQ(reader.keptUnits(), keptUnits);
}

// --- refusals, worded as loadText words them -----------------------------------------

struct LimitCase {
  const char* name;
  size_t size;
  int limitMiB;
  ReadStatus eightBit;
};

class ScanTextReaderLimits : public ScanTextReaderTest,
                             public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ScanTextReaderLimits, TheSizeLimitIsLoadTexts) {
  const LimitCase& c = GetParam();
  const std::string path = file("s.bin", std::string(c.size, 'x'));
  ScanTextReader reader;
  const ScanText t = reader.load(path, false, c.limitMiB);
  EXPECT_EQ(t.status, kWideBuild ? ReadStatus::Ok : c.eightBit);
  if (t.status != ReadStatus::Ok) {
    EXPECT_TRUE(t.text.empty());
  }
  expectSameAsLoadText(t, path, {}, c.limitMiB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTextReaderLimits,
    ::testing::Values(LimitCase{"ExactlyTheLimit", 1u << 20, 1, ReadStatus::Ok},
                      LimitCase{"OneByteOver", (1u << 20) + 1, 1, ReadStatus::TooLarge},
                      LimitCase{"FarOver", 9u << 20, 1, ReadStatus::TooLarge},
                      LimitCase{"NoLimit", (1u << 20) + 1, 0, ReadStatus::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanTextReaderTest, TheMemoryBoundRefusesWithLoadTextsReason) {
  auto budget = std::make_shared<MemoryBudget>(int64_t(2) << 20);
  LoadLimits limits;
  limits.budget = budget.get();
  ScanTextReader reader;
  const std::string big = file("big.txt", std::string(3 << 20, 'a'));
  const ScanText refused = reader.load(big, false, 0, {}, limits);
  EXPECT_EQ(refused.status, ReadStatus::Failed);
  EXPECT_TRUE(refused.text.empty());
  EXPECT_NE(refused.failReason.find("bound of 2 MB"), std::string::npos) << refused.failReason;
  expectSameAsLoadText(refused, big, limits);
  {
    const ScanText ok = reader.load(file("small.txt", std::string(1000, 'b')), false, 0, {}, limits);
    EXPECT_EQ(ok.status, ReadStatus::Ok);
    EXPECT_EQ(budget->inUse(), kWideBuild ? 2000 : 1000);
  }
  EXPECT_EQ(budget->inUse(), 0);  // given back with the text
  // A stop while waiting for room is no refusal to report.
  auto held = budget->take(budget->bound(), nullptr);
  std::atomic<bool> stop{true};
  limits.stop = &stop;
  const ScanText stopped = reader.load(file("c.txt", "c"), false, 0, {}, limits);
  EXPECT_EQ(stopped.status, ReadStatus::Failed);
  EXPECT_TRUE(stopped.failReason.empty());
}

TEST_F(ScanTextReaderTest, AStoppedLoadGivesFailedAndNoText) {
  std::atomic<bool> stop{true};
  LoadLimits limits;
  limits.stop = &stop;
  for (const bool decodeLater : {false, true}) {
    ScanTextReader reader;
    reader.setDecodeLater(decodeLater);
    for (const size_t size : {size_t(100), size_t(10) << 20, size_t(40) << 20}) {
      const ScanText t = reader.load(file("s.txt", std::string(size, 's')), false, 0, {}, limits);
      EXPECT_EQ(t.status, ReadStatus::Failed) << size;
      EXPECT_TRUE(t.text.empty()) << size;
      EXPECT_TRUE(t.failReason.empty()) << size;
      EXPECT_FALSE(t.decodePending) << size;
    }
  }
  // A stop asked for while a large file is read ends the read after that block.
  ScanTextReader reader;
  reader.setDecodeLater(true);
  int blocks = 0;
  const ScanText t = reader.load(file("s.txt", std::string(size_t(40) << 20, 's')), false, 0,
                                 [&] { return ++blocks < 2; }, {});
  EXPECT_EQ(t.status, ReadStatus::Failed);
  EXPECT_FALSE(t.decodePending);
  EXPECT_EQ(blocks, 2);
}

TEST_F(ScanTextReaderTest, WhatCannotBeReadFailsAsInLoadText) {
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ScanTextReader reader;
  reader.load(file("before.txt", "something before\n"));
  for (const std::string& path : {dir + "/none.txt", dir, fifo, std::string("/dev/zero"),
                                  file("plain", "x") + "/inner.txt"}) {
    const ScanText t = reader.load(path);
    EXPECT_EQ(t.status, ReadStatus::Failed) << path;
    EXPECT_TRUE(t.text.empty()) << path;
    EXPECT_TRUE(t.failReason.empty()) << path;
    expectSameAsLoadText(t, path);
  }
}

TEST_F(ScanTextReaderTest, AByNameRuleGetsTheNameInTheEightBitBuild) {
  ScanTextReader reader;
  const ScanText t = reader.load(dir + "/not there.log", true, 64);
  if constexpr (kWideBuild) {
    EXPECT_EQ(t.status, ReadStatus::Failed);  // the wide build reads contents only
  } else {
    EXPECT_EQ(t.status, ReadStatus::Ok);
    EXPECT_EQ(t.text, "not there.log");
    EXPECT_FALSE(t.stamp.taken);
  }
}

TEST_F(ScanTextReaderTest, ProcFilesThatReportNoSizeAreReadWhole) {
  ASSERT_TRUE(setSystemCodePage("UTF-8"));
  for (const char* path : {"/proc/version", "/proc/self/mountinfo"}) {
    if (::access(path, R_OK) != 0) continue;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty()) << path;
    ScanTextReader reader;
    const ScanText t = reader.load(path);
    ASSERT_EQ(t.status, ReadStatus::Ok) << path;
    EXPECT_TRUE(t.text == TStringView(textOfUtf8<TChar>(bytes.str()))) << path;
    EXPECT_TRUE(loadText(path, false, 0).text == t.text) << path;
  }
}

}  // namespace
