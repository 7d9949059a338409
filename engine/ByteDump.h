#pragma once
// The two byte layouts of the result viewers: the hexadecimal dump (16 bytes a line) and
// the 80-column text. Both are plain ASCII, each line followed by CR LF.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

inline constexpr size_t kHexBytesPerLine = 16;
inline constexpr size_t kHexCharColumn = 62;  // where the characters start on a dump line
inline constexpr size_t kColumnTextWidth = 80;

// One line per 16 bytes: ";" and the offset of the line's first byte in five or more
// lower-case hexadecimal digits, two blanks, each byte as two upper-case digits and a
// blank with one more blank after every fourth byte, blanks up to column 62, the bytes as
// characters (below 32 or above 126 as "."), CR LF. 80 positions a line while the offset
// fits in seven digits (below 256 MiB); past that the characters follow the digits' blanks.
// No bytes give no lines.
std::string hexDumpText(std::string_view bytes);

// Appends the dump line of the (at most 16) bytes whose first one is at offset, without
// its line break.
void appendHexDumpLine(std::string& out, size_t offset, std::string_view lineBytes);

// Where, on the dump line of the bytes from lineOffset, the two digits of the byte in
// column c (0 to 15) start, and where the characters start.
size_t hexDumpDigitColumn(size_t lineOffset, size_t c);
size_t hexDumpCharColumn(size_t lineOffset);

// One line per 80 bytes: the bytes as characters, those below 32 or above 126 and every
// "{" and "}" as ".", then CR LF.
std::string columnDumpText(std::string_view bytes);

}  // namespace quillon
