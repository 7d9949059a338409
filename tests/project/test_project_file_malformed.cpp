// Project files of any content are read without a crash and end in the reader's messages.
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include <random>

#include "engine/CodePage.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFile.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "tests/project/support/ProjectTestUtil.h"
#include "views/ScriptedDialogs.h"

namespace quillon {
namespace {

using test::crlfJoin;
using test::tx;

const char* magic() { return kWideBuild ? "Unicode Quillon File" : "Quillon File"; }

std::string encoded(const std::string& utf8Text) {
  if constexpr (kWideBuild) return "\xFF\xFE" + test::utf16Bytes(utf8Text, false);
  return utf8Text;
}

class MalformedTest : public ::testing::Test {
 protected:
  // Reads bytes into a new window; checks that only the reader's own texts appeared.
  std::unique_ptr<ProjectDocument> read(const std::string& bytes, bool throughFile = false) {
    auto d = std::make_unique<ProjectDocument>(settings, dialogs);
    if (throughFile) {
      std::string p = dir.filePath("m.uqvf").toStdString();
      test::writeBytes(p, bytes);
      d->ProjectFileName = QString::fromStdString(p);
      d->ReadProjectFile();
    } else {
      d->ProjectFileName = "m.uqvf";
      d->ReadProjectData(bytes);
    }
    for (const QString& m : dialogs.messages) EXPECT_EQ(m, "Bad file format !");
    for (const QString& q : dialogs.asked) {
      EXPECT_TRUE(q == "File version error. Do you want to continue?" ||
                  q == "This operation requires multi search system. Do yow want to continue?")
          << q.toStdString();
    }
    EXPECT_EQ(d->Title, d->ProjectFileName);
    EXPECT_FALSE(d->ModifiedMark);
    dialogs.messages.clear();
    dialogs.asked.clear();
    return d;
  }
  test::TempDir dir;
  TAppDefRec settings;
  ScriptedDialogs dialogs;
};

std::string validText() {
  return crlfJoin({magic(), "FileVer 1.0", "Type=Multi Replace", "destination directory=/out/", "[File List]",
                   "/a$+35b/;/d/;*#46*;;D;Y;10;20;3;05.03.2008 14:07:09;__.__._______:__:__;Y;",
                   "/c/;;x.txt;;F;N;0;0;0;0;0;N;", "[Word List]",
                   "one#59;s;r;Y;N;Y;N;Y;N;Y;N;4;1;2;3;4;#44;Y;12;N;Y;", "two;;;N;N;N;N;N;N;N;N;0;0;0;0;0;;N;0;Y;N;",
                   "[Removed Files]", "/a/b.txt"});
}

TEST_F(MalformedTest, EveryTruncation) {
  std::string full = encoded(validText());
  auto whole = read(full);
  ASSERT_EQ(whole->Words.size(), 2u);
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    auto d = read(full.substr(0, n));
    // A cut header is an ordinary line of the section before it.
    EXPECT_LE(d->Words.size(), 3u);
    EXPECT_LE(d->Sources.size(), 3u);
  }
}

TEST_F(MalformedTest, RandomBytes) {
  std::mt19937 rng(12345);
  std::string header = encoded(crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]"}));
  for (int i = 0; i < 400; ++i) {
    std::string bytes(rng() % 3000, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    // Half of them behind a valid head, so that the sections are read too.
    if (i % 2) bytes = header + bytes;
    if (i % 5 == 0 && kWideBuild) bytes.insert(0, i % 10 ? "\xFE\xFF" : "\xEF\xBB\xBF");
    dialogs.setNextAnswers({kAnswerYes, kAnswerNo});
    read(bytes, i % 40 == 0);
  }
}

TEST_F(MalformedTest, OddLengthUtf16) {
  if constexpr (!kWideBuild) GTEST_SKIP() << "the 8-bit build reads bytes";
  std::string bytes = encoded(validText()) + "X";
  auto d = read(bytes, true);
  EXPECT_EQ(d->Words.size(), 2u);
  EXPECT_EQ(d->RemovedNames, std::vector<std::string>{"/a/b.txt"});
  std::string be = "\xFE\xFF" + test::utf16Bytes(validText(), true) + "\x01";
  EXPECT_EQ(read(be, true)->Words.size(), 2u);
}

TEST_F(MalformedTest, MegabyteLines) {
  std::string big(1 << 20, 'x');
  std::string text = crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]",
                               "/" + big + "/;;*.*;;D;Y;0;0;0;0;0;N;", "[Word List]", big + ";Y;", big,
                               "[Removed Files]", "/" + big});
  auto d = read(encoded(text), true);
  ASSERT_EQ(d->Words.size(), 2u);
  EXPECT_EQ(d->Words[0].SearchText.size(), big.size());
  EXPECT_TRUE(d->Words[0].CaseSens);
  ASSERT_EQ(d->Sources.size(), 1u);
  EXPECT_EQ(d->Sources[0].SourcePath.size(), big.size() + 2);
  ASSERT_EQ(d->RemovedNames.size(), 1u);
}

TEST_F(MalformedTest, ThousandsOfFieldsAndLines) {
  std::string manyFields;
  for (int i = 0; i < 10000; ++i) manyFields += "Y;";
  std::vector<std::string> lines = {magic(), "FileVer 1.0", "Type=Multi Search", "[File List]"};
  for (int i = 0; i < 20000; ++i) lines.push_back("/s" + std::to_string(i) + "/;;*.*;");
  for (int i = 0; i < 50; ++i) lines.push_back("/f" + std::to_string(i) + "/;" + manyFields);
  lines.push_back("[Word List]");
  for (int i = 0; i < 20000; ++i) lines.push_back("w" + std::to_string(i) + ";Y;");
  for (int i = 0; i < 50; ++i) lines.push_back("m" + std::to_string(i) + ";" + manyFields);
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  auto d = read(encoded(text));
  EXPECT_EQ(d->Sources.size(), 20050u);
  ASSERT_EQ(d->Words.size(), 20050u);
  const TWordObj& w = d->Words[20005];
  EXPECT_TRUE(w.CaseSens && w.UseSearchStopper);
  EXPECT_EQ(w.FileFormatKind, 0);
}

struct FieldCase {
  const char* name;
  std::string sourceLine;
  std::string wordLine;
};

class WrongFields : public MalformedTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(WrongFields, ReadLeniently) {
  std::string text = crlfJoin({magic(), "FileVer 1.0", "Type=Multi Search", "[File List]", GetParam().sourceLine,
                               "[Word List]", GetParam().wordLine});
  auto d = read(encoded(text));
  ASSERT_EQ(d->Sources.size(), 1u);
  ASSERT_EQ(d->Words.size(), 1u);
  const TWordObj& w = d->Words[0];
  EXPECT_GE(w.FileFormatKind, 0);
  EXPECT_LE(w.FileFormatKind, 7);
  EXPECT_GE(w.GroupNo, 0);
  EXPECT_LE(w.GroupNo, kMaxGroupNo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongFields,
    ::testing::Values(
        FieldCase{"DatesOutOfRange", "/s/;;*.*;;D;Y;0;0;0;99.99.9999 99:99:99;32.13.2008 25:61:61;N;",
                  "w;N;N;N;N;N;N;N;N;8;x;y;z;;;N;-1;N;N;"},
        FieldCase{"DatesOfLetters", "/s/;;*.*;;D;Y;0;0;0;ab.cd.efgh;-;N;", "w;N;N;N;N;N;N;N;N;-1;;;;;;N;99999;N;N;"},
        FieldCase{"HugeNumbers", "/s/;;*.*;;D;Y;99999999999999999999999;-99999999999999999999;12345678901;0;0;N;",
                  "w;N;N;N;N;N;N;N;N;99999999999999999999;99999999999;-99999999999;0;0;;N;0;N;N;"},
        FieldCase{"Fractions", "/s/;;*.*;;D;Y;1,5;2,5;-0,5;1;1,5;N;", "w;N;N;N;N;N;N;N;N;2,5;1,49;0,51;;;;N;3,5;N;N;"},
        FieldCase{"ControlBytes", std::string("/s\x01\x7f/;#00;#;##;F;Y;\t;\v;\f;\x1b;\x7f;\x01;"),
                  std::string("w\x01#00;\x02;N;N;N;N;N;N;N;4\x03;;;;;\x7f;N;0;N;N;")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon
