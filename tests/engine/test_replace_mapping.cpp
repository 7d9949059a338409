// Replacements mapped back onto a file's bytes at the end of a UTF-16 file: a last byte
// that is no whole unit loads as its escape unit and must go back as the one byte it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/ReplaceStage.h"
#include "engine/TextFile.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-rm-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string path() const { return path_; }

 private:
  std::string path_;
};

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TString loadBack(const std::string& path, const std::string& bytes) {
  writeBytes(path, bytes);
  return loadText(path, false, 0).text;
}

// The unit the loaded text holds for a byte that is no unit of its own.
TChar unitOfLoneByte(unsigned char b) {
  if constexpr (kWideBuild) return static_cast<TChar>(byteEscape(b));
  return static_cast<TChar>(b);
}

struct TailCase {
  const char* name;
  std::string bytes;
  size_t coveredUnits;   // units replaced, the last one before the loader's added break
  bool identity;         // the replacement is the covered text itself
  std::string ascii;     // else: this text ...
  int loneByte;          // ... then the unit of this lone byte (-1: none)
  bool keepCase;
  std::string wideBytes; // the wide build's changed file (empty: the bytes themselves)
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class OddUtf16Tail : public ::testing::TestWithParam<TailCase> {};

TEST_P(OddUtf16Tail, LastByteStaysOneByte) {
  const TailCase& c = GetParam();
  TempDir temp;
  const std::string path = temp.path() + "/t.txt";
  const TString text = loadBack(path, c.bytes);
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == TChar('\r') || text[end - 1] == TChar('\n'))) --end;
  ASSERT_GE(end, c.coveredUnits);
  const size_t from = end - c.coveredUnits;

  TextReplacement r;
  r.position = static_cast<int64_t>(from) + 1;
  r.length = static_cast<int64_t>(c.coveredUnits);
  r.keepCase = c.keepCase;
  if (c.identity) {
    r.text = text.substr(from, c.coveredUnits);
  } else {
    r.text = T(c.ascii);
    if (c.loneByte >= 0) r.text += unitOfLoneByte(static_cast<unsigned char>(c.loneByte));
  }
  const ApplyResult applied = applyReplacements(c.bytes, {r});
  ASSERT_TRUE(applied.ok) << applied.reason;
  EXPECT_EQ(applied.applied, 1);
  if (kWideBuild) {
    const std::string& want = c.wideBytes.empty() ? c.bytes : c.wideBytes;
    EXPECT_EQ(applied.bytes, want) << "size " << applied.bytes.size() << ", want " << want.size();
  } else if (c.identity) {
    EXPECT_EQ(applied.bytes, c.bytes);
  }
  // Loaded again, the copy is the loaded text with the replacement made.
  const TString expected = text.substr(0, from) + r.text + text.substr(end);
  EXPECT_EQ(loadBack(path, applied.bytes), expected);
}

const std::string kLe = "\xFF\xFE";
const std::string kBe = "\xFE\xFF";

INSTANTIATE_TEST_SUITE_P(
    ApplyReplacements, OddUtf16Tail,
    ::testing::Values(
        TailCase{"LeLoneByteItself", kLe + std::string("a\0b\0\x41", 5), 1, true, "", -1, false, ""},
        TailCase{"LeUnitAndLoneByte", kLe + std::string("a\0b\0\x41", 5), 2, true, "", -1, false, ""},
        TailCase{"LeHighLoneByte", kLe + std::string("a\0\xE9", 3), 1, true, "", -1, false, ""},
        TailCase{"BeLoneByte", kBe + std::string("\0a\0b\x80", 5), 2, true, "", -1, false, ""},
        TailCase{"MarkAndLoneByteOnly", kLe + "\x7F", 1, true, "", -1, false, ""},
        TailCase{"KeepCaseLoneByte", kLe + std::string("a\0b\0\x41", 5), 2, true, "", -1, true, ""},
        TailCase{"LoneByteReplacedByText", kLe + std::string("a\0b\0\x41", 5), 1, false, "Z", -1,
                 false, kLe + std::string("a\0b\0Z\0", 6)},
        TailCase{"TextThenLoneByteKept", kLe + std::string("a\0b\0\x41", 5), 2, false, "XY", 0x41,
                 false, kLe + std::string("a\0X\0Y\0\x41", 7)},
        // An even file whose last unit is a lone low surrogate: a whole unit, kept whole.
        TailCase{"EvenLastUnitStaysUnit", kLe + std::string("a\0\x41\xDC", 4), 1, true, "", -1,
                 false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
