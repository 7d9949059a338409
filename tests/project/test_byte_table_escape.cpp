// Source rows: the byte-table escape, its decoder and the row reader.
#include <gtest/gtest.h>

#include "engine/Formats.h"
#include "project/ByteTableEscape.h"
#include "project/ProjectFile.h"
#include "tests/project/support/ProjectTestUtil.h"

namespace quillon {
namespace {

using test::tx;

TEST(ByteTableEscape, EscapesEveryByteAsTheTableSays) {
  for (int b = 0; b < 256; ++b) {
    std::string in(1, static_cast<char>(b));
    std::string out = byteTableEscape(in);
    // Control characters, ASCII punctuation and byte 255 are escaped. The space, digits, letters
    // and bytes 128 to 254 stay as they are.
    bool escaped = b <= 31 || (b >= 33 && b <= 47) || (b >= 58 && b <= 64) ||
                   (b >= 91 && b <= 96) || (b >= 123 && b <= 127) || b == 255;
    SCOPED_TRACE(b);
    if (!escaped) {
      EXPECT_EQ(out, in);
      continue;
    }
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], '#');
    // An escape has exactly two digits, so 123 to 127 and 255 cannot be written as themselves.
    // They borrow the numbers 65 to 69 and 99, which are free because letters are never escaped: }
    // is 125 and becomes #67.
    int v = (out[1] - '0') * 10 + (out[2] - '0');
    if (b >= 123 && b <= 127)
      EXPECT_EQ(v, b - 123 + 65);
    else if (b == 255)
      EXPECT_EQ(v, 99);
    else
      EXPECT_EQ(v, b);
    // And the decoder gives the byte back.
    EXPECT_EQ(decodeSourceField(out), in);
  }
}

TEST(ByteTableEscape, KnownForms) {
  EXPECT_EQ(byteTableEscape("C:\\Out"), "C#58#92Out");
  EXPECT_EQ(byteTableEscape("a#b"), "a#35b");
  EXPECT_EQ(byteTableEscape("/home/u/a b.txt"), "#47home#47u#47a b#46txt");
  EXPECT_EQ(byteTableEscape("{|}~\x7f"), "#65#66#67#68#69");
}

// The texts are std::string because some cases hold a zero byte, where a C string would end.
struct DecodeCase {
  const char* name;
  std::string in;
  std::string out;
};

class DecodeSourceField : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeSourceField, Decodes) { EXPECT_EQ(decodeSourceField(GetParam().in), GetParam().out); }

// Decoding takes the two characters after a # whatever they are. In ##46 these are #4, read
// leniently as 4, and the 6 stays as text. In a$+35b the $+ stands for #, so #35 follows and gives
// # again.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeSourceField,
    ::testing::Values(DecodeCase{"DollarPlus35", "a$+35b", "a#b"},
                      DecodeCase{"RunTextEscapes", "a#59b#46c#44#61", "a;b.c,="},
                      DecodeCase{"Zero", "#00x", std::string("\0x", 2)},
                      DecodeCase{"ZeroNotDigits", "#ab", "#ab"},
                      DecodeCase{"ZeroSingleDigit", "#0", "#0"},
                      DecodeCase{"HashAtEnd", "ab#", "ab#"},
                      DecodeCase{"HashOneCharLeft", "ab#5", "ab#5"},
                      DecodeCase{"Braces", "#65#69", "{\x7f"},
                      DecodeCase{"Byte255", "#99", "\xff"},
                      DecodeCase{"LenientDigit", "#4x", std::string("\x04", 1)},
                      DecodeCase{"Negative", "#-5", "#-5"},
                      DecodeCase{"HashHash", "##46", std::string("\x04" "6")},
                      DecodeCase{"Plain", "plain text", "plain text"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SourceRow, RoundTripsEveryField) {
  TSrcFileSelRec s;
  s.SourcePath = tx("/data/a;b.c/#x=y 'q\"/");
  s.DestDir = tx("/out dir/");
  s.IncludeMasks = tx("*.txt;*.c");
  s.ExcludeMasks = tx("~*");
  s.SourceKind = 'F';
  s.SubDirs = 'N';
  s.MinSize = 12;
  s.MaxSize = 6000000000LL;  // beyond 32 bits
  s.SourceOption = 3;
  s.ModifiedFrom = encodeDateTime(2008, 3, 5, 14, 7, 9);
  // 0 means no date and is written as the blank mask of underscores expected at the end of this
  // test.
  s.ModifiedTo = 0;
  s.ByFileName = true;
  std::string row = makeSourceRow(s);
  EXPECT_EQ(row.find('.'), row.find("05.03.2008") + 2);  // the only dots are the date's
  TSrcFileSelRec back = readSourceRow(row);
  EXPECT_EQ(back, s);
  EXPECT_NE(row.find(";05.03.2008 14:07:09;__.__._______:__:__;Y;"), std::string::npos) << row;
}

TEST(SourceRow, NonAsciiPathsSurvive) {
  TSrcFileSelRec s;
  s.SourcePath = tx("/tmp/Ünïcødé ü/");
  EXPECT_EQ(readSourceRow(makeSourceRow(s)).SourcePath, s.SourcePath);
}

// With false the row ends before the twelfth field, so the flag set here is lost and reading gives
// false.
TEST(SourceRow, ImportRowOfElevenFieldsHasNoFileNameFlag) {
  TSrcFileSelRec s;
  s.ByFileName = true;
  std::string row = makeSourceRow(s, false);
  EXPECT_FALSE(readSourceRow(row).ByFileName);
}

TEST(SourceRow, LenientFields) {
  // Only the first character of Fx and Yes counts. The comma in 1,5 is a decimal sign; numbers and
  // dates that cannot be read become 0.
  TSrcFileSelRec s = readSourceRow("p;d;i;e;Fx;Yes;1,5;-7;abc;0;garbage;y;");
  EXPECT_EQ(s.SourcePath, tx("p"));
  EXPECT_EQ(s.SourceKind, 'F');
  EXPECT_EQ(s.SubDirs, 'Y');
  EXPECT_EQ(s.MinSize, 2);  // 1.5 rounds half to even
  EXPECT_EQ(s.MaxSize, -7);
  EXPECT_EQ(s.SourceOption, 0);
  EXPECT_EQ(s.ModifiedFrom, 0);
  EXPECT_EQ(s.ModifiedTo, 0);
  EXPECT_TRUE(s.ByFileName);

  // Fields the row does not have get defaults: kind D, no subfolders, no file name flag.
  TSrcFileSelRec t = readSourceRow("only");
  EXPECT_EQ(t.SourcePath, tx("only"));
  EXPECT_EQ(t.SourceKind, 'D');
  EXPECT_EQ(t.SubDirs, 'N');
  EXPECT_FALSE(t.ByFileName);
  EXPECT_EQ(readSourceRow("a;b;c;d;f;y;").SourceKind, 'D');  // case-sensitive
  // A small y is not accepted for SubDirs, although the file name flag above takes it.
  EXPECT_EQ(readSourceRow("a;b;c;d;f;y;").SubDirs, 'N');
}

// A semicolon ends a field rather than separating two: x; is one field and an empty row has none.
// A last field without a semicolon still counts, and an empty one in the middle is kept.
TEST(SplitFields, CutsFromTheLeft) {
  auto f = splitFields<char>("a;;b;c");
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0], "a");
  EXPECT_EQ(f[1], "");
  EXPECT_EQ(f[2], "b");
  EXPECT_EQ(f[3], "c");
  EXPECT_EQ(splitFields<char>("x;").size(), 1u);
  EXPECT_TRUE(splitFields<char>("").empty());
}

}  // namespace
}  // namespace quillon
