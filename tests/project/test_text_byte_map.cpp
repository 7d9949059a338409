// Units of a loaded text tied to the bytes they came from: both readings, the marks of
// the wide loader, the inserted line break units, and the conversions of ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "project/TextByteMap.h"

namespace quillon {
namespace {

struct MapCase {
  const char* name;
  std::string bytes;
  TextReading reading;
  std::u16string units;
  std::vector<uint32_t> starts;  // one per unit plus the end
};

std::ostream& operator<<(std::ostream& os, const MapCase& c) { return os << c.name; }

class TextByteMapTest : public ::testing::TestWithParam<MapCase> {
 protected:
  void SetUp() override { setSystemCodePage("UTF-8"); }
  void TearDown() override { setSystemCodePage(""); }
};

TEST_P(TextByteMapTest, UnitsAndTheirByteStarts) {
  const MapCase& c = GetParam();
  TextByteMap map;
  ASSERT_TRUE(map.build(c.bytes, c.reading));
  EXPECT_EQ(map.text(), c.units);
  ASSERT_EQ(c.starts.size(), c.units.size() + 1);
  for (size_t i = 0; i < c.starts.size(); ++i) EXPECT_EQ(map.byteAt(i), c.starts[i]) << "unit " << i;
}

const TextReading kBytes = TextReading::CodePageBytes;
const TextReading kWide = TextReading::WideLoader;

INSTANTIATE_TEST_SUITE_P(
    Readings, TextByteMapTest,
    ::testing::Values(
        MapCase{"AsciiAsItStands", "ab\ncd", kBytes, u"ab\ncd", {0, 1, 2, 3, 4, 5}},
        MapCase{"Utf8TwoAndThreeBytes", "\xC3\xA4x\xE2\x82\xAC", kBytes, u"\u00E4x\u20AC",
                {0, 2, 3, 6}},
        MapCase{"Utf8FourBytesGiveAPairFromOneStart", "\xF0\x9F\x98\x80z", kBytes,
                u"\U0001F600z", {0, 0, 4, 5}},
        MapCase{"InvalidByteIsItsEscape", "a\xFF" "b", kBytes, u"a\xDCFF" "b", {0, 1, 2, 3}},
        MapCase{"MarkIsNotReadIn8BitForm", "\xEF\xBB\xBFz", kBytes, u"\uFEFFz", {0, 3, 4}},
        MapCase{"WideLfGetsAnInsertedCr", "a\nb", kWide, u"a\r\nb\r\n", {0, 1, 1, 2, 3, 3, 3}},
        MapCase{"WideLoneCrGetsAnInsertedLf", "a\rb", kWide, u"a\r\nb\r\n", {0, 1, 2, 2, 3, 3, 3}},
        MapCase{"WideCrLfKept", "a\r\n", kWide, u"a\r\n", {0, 1, 2, 3}},
        MapCase{"WideEmptyStaysEmpty", "", kWide, u"", {0}},
        MapCase{"WideUtf8Mark", "\xEF\xBB\xBF\xC3\xA4\n", kWide, u"\u00E4\r\n", {3, 5, 5, 6}},
        MapCase{"WideUtf16Le", std::string("\xFF\xFE" "a\0\n\0b\0", 8), kWide, u"a\r\nb\r\n",
                {2, 4, 4, 6, 8, 8, 8}},
        MapCase{"WideUtf16BeOddLastByte", std::string("\xFE\xFF\0a\x7F", 5), kWide,
                u"a\xDC7F\r\n", {2, 4, 5, 5, 5}}));

TEST(TextByteMap, RangesBetweenUnitsAndBytes) {
  setSystemCodePage("UTF-8");
  TextByteMap map;
  // "ää\nb": units ä ä CR LF b CR LF; bytes C3 A4 C3 A4 0A 62.
  ASSERT_TRUE(map.build("\xC3\xA4\xC3\xA4\nb", TextReading::WideLoader));
  EXPECT_EQ(map.bytesOfUnits(4, 1), std::make_pair(uint64_t(5), uint64_t(1)));  // b
  EXPECT_EQ(map.bytesOfUnits(0, 2), std::make_pair(uint64_t(0), uint64_t(4)));  // ää
  EXPECT_EQ(map.bytesOfUnits(2, 1).second, 0u);                                  // inserted CR
  EXPECT_EQ(map.bytesOfUnits(2, 2), std::make_pair(uint64_t(4), uint64_t(1)));  // CR LF: the LF

  ASSERT_TRUE(map.build("\xC3\xA4x\xF0\x9F\x98\x80", TextReading::CodePageBytes));
  EXPECT_EQ(map.unitsOfBytes(0, 2), std::make_pair(size_t(0), size_t(1)));  // ä
  EXPECT_EQ(map.unitsOfBytes(1, 1), std::make_pair(size_t(0), size_t(1)));  // its trail byte
  EXPECT_EQ(map.unitsOfBytes(2, 1), std::make_pair(size_t(1), size_t(1)));  // x
  EXPECT_EQ(map.unitsOfBytes(3, 4), std::make_pair(size_t(2), size_t(2)));  // the pair
  EXPECT_EQ(map.unitsOfBytes(4, 1), std::make_pair(size_t(2), size_t(2)));  // inside it
  EXPECT_EQ(map.unitsOfBytes(2, 0).second, 0u);
  setSystemCodePage("");
}

TEST(TextByteMap, SingleByteCodePage) {
  ASSERT_TRUE(setSystemCodePage("windows-1252"));
  TextByteMap map;
  ASSERT_TRUE(map.build("\x80x\n", TextReading::WideLoader));
  EXPECT_EQ(map.text(), u"\u20ACx\r\n");
  EXPECT_EQ(map.bytesOfUnits(1, 1), std::make_pair(uint64_t(1), uint64_t(1)));
  setSystemCodePage("");
}

// The wide loader reads an unmarked valid UTF-8 file as UTF-8 whatever the code page, so
// the map does too: one unit of two bytes, not two units of one.
TEST(TextByteMap, ValidUtf8UnderAnotherCodePageIsUtf8) {
  ASSERT_TRUE(setSystemCodePage("windows-1252"));
  TextByteMap map;
  ASSERT_TRUE(map.build("\xC3\xA9x\n", TextReading::WideLoader));
  EXPECT_EQ(map.text(), u"\u00E9x\r\n");
  EXPECT_EQ(map.byteAt(1), 2u);
  // The code page's reading of the same bytes, as they stand.
  ASSERT_TRUE(map.build("\xC3\xA9x\n", TextReading::CodePageBytes));
  EXPECT_EQ(map.text(), u"\u00C3\u00A9x\n");
  setSystemCodePage("");
}

TEST(TextByteMap, DoubleByteCodePage) {
  if (!setSystemCodePage("Shift_JIS")) GTEST_SKIP() << "no Shift_JIS converter";
  TextByteMap map;
  // "\x82\xA0" is one character of two bytes.
  ASSERT_TRUE(map.build("a\x82\xA0z", TextReading::CodePageBytes));
  ASSERT_EQ(map.text().size(), 3u);
  EXPECT_EQ(map.byteAt(1), 1u);
  EXPECT_EQ(map.byteAt(2), 3u);
  EXPECT_EQ(map.unitsOfBytes(3, 1), std::make_pair(size_t(2), size_t(1)));
  setSystemCodePage("");
}

TEST(TextByteMap, StatefulCodePageIsRefused) {
  if (!setSystemCodePage("ISO-2022-JP")) GTEST_SKIP() << "no ISO-2022-JP converter";
  TextByteMap map;
  // ESC $ B switches to JIS X 0208 for two characters: encoded one by one, each would
  // carry its own switches, so the bytes cannot be shared out between them.
  EXPECT_FALSE(map.build("a\x1B$B$\"$$\x1B(Bz", TextReading::CodePageBytes));
  EXPECT_TRUE(map.text().empty());
  setSystemCodePage("");
}

}  // namespace
}  // namespace quillon
