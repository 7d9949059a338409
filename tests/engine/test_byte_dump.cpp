// The hexadecimal dump and the 80-column text of the result viewers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/ByteDump.h"

using namespace quillon;

namespace {

// Checks two text layouts of raw bytes: hexadecimal lines of sixteen bytes with the characters at
// the right, and plain text broken every eighty bytes. A table of small inputs is compared whole
// with both layouts, while larger inputs are checked at chosen positions. The column functions are
// then tested against a line laid out at the same offset.
struct DumpCase {
  const char* name;
  std::string bytes;
  std::string hex;
  std::string columns;
};

class ByteDumpCases : public ::testing::TestWithParam<DumpCase> {};

TEST_P(ByteDumpCases, LaysTheBytesOut) {
  const DumpCase& c = GetParam();
  EXPECT_EQ(hexDumpText(c.bytes), c.hex);
  EXPECT_EQ(columnDumpText(c.bytes), c.columns);
}

// The blanks added to a short line bring its characters to column 62, where a full line has them:
// for AB{ and a line feed that is 8 positions for the offset, 12 for four bytes and 42 blanks. The
// brace becomes a dot only in the column text.
INSTANTIATE_TEST_SUITE_P(
    Known, ByteDumpCases,
    ::testing::Values(
        DumpCase{"Empty", "", "", ""},
        DumpCase{"ShortLine", "AB{\n", ";00000  41 42 7B 0A " + std::string(42, ' ') + "AB{.\r\n",
                 "AB..\r\n"},
        DumpCase{
            "FullLineAndOneMore", "0123456789abcdef\xff",
            ";00000  30 31 32 33  34 35 36 37  38 39 61 62  63 64 65 66    0123456789abcdef\r\n"
            ";00010  FF " +
                std::string(51, ' ') + ".\r\n",
            "0123456789abcdef.\r\n"},
        DumpCase{"ControlAndHighBytes", std::string("\x00\x1f\x7f~ ", 5),
                 ";00000  00 1F 7F 7E  20 " + std::string(38, ' ') + "...~ \r\n", "...~ \r\n"}),
    [](const ::testing::TestParamInfo<DumpCase>& info) { return std::string(info.param.name); });

TEST(ByteDump, EveryFullHexLineTakesEightyPositions) {
  const std::string bytes(16 * 5, 'x');
  const std::string dump = hexDumpText(bytes);
  ASSERT_EQ(dump.size(), 5u * 80);
  for (size_t r = 0; r < 5; ++r) {
    EXPECT_EQ(dump.substr(r * 80 + 78, 2), "\r\n");
    EXPECT_EQ(dump[r * 80 + kHexCharColumn], 'x');
  }
  EXPECT_EQ(dump.substr(80, 8), ";00010  ");
}

TEST(ByteDump, LongOffsetsKeepTheCharactersApart) {
  const std::string bytes((1u << 20) + 16, 'y');
  const std::string dump = hexDumpText(bytes);
  // The data holds no semicolon, so the last one found starts the last line, whose offset 0x100000
  // has six digits instead of five.
  const std::string last = dump.substr(dump.rfind(";"));
  EXPECT_EQ(last.substr(0, 10), ";100000  7");
  EXPECT_EQ(last.substr(kHexCharColumn, 16), std::string(16, 'y'));
}

// The viewer places its marks with the column functions: they must agree with the line
// laid out, whatever the offset's width.
TEST(ByteDump, ColumnsAgreeWithTheLineForEveryOffsetWidth) {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes += static_cast<char>('a' + i);
  for (size_t offset : {size_t(0x10), size_t(0x100000), size_t(0x1000000), size_t(0x10000000)}) {
    std::string line;
    appendHexDumpLine(line, offset, bytes);
    const size_t chars = hexDumpCharColumn(offset);
    // Taking everything from the column to the end also proves that no line break follows the
    // characters.
    EXPECT_EQ(line.substr(chars), bytes) << offset;
    EXPECT_EQ(line[chars - 1], ' ') << offset;
    for (size_t c = 0; c < 16; ++c) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(bytes[c]));
      EXPECT_EQ(line.substr(hexDumpDigitColumn(offset, c), 2), digits) << offset << " " << c;
    }
    // Up to seven digits (below 256 MiB) a full line keeps its 78 characters.
    if (offset < 0x10000000) {
      EXPECT_EQ(line.size(), kHexCharColumn + 16) << offset;
    }
  }
  // A short line puts its characters in the same column as a full one.
  std::string shortLine;
  appendHexDumpLine(shortLine, 0x10000000, "xy");
  EXPECT_EQ(shortLine.substr(hexDumpCharColumn(0x10000000)), "xy");
}

TEST(ByteDump, ColumnTextBreaksEveryEightyBytes) {
  // 84 bytes give a line of 80 and a rest of 4, which gets its own line end; the closing brace
  // turns into a dot.
  const std::string bytes = std::string(80, 'a') + std::string(3, 'b') + "}";
  EXPECT_EQ(columnDumpText(bytes), std::string(80, 'a') + "\r\nbbb.\r\n");
}

}  // namespace
