// The hexadecimal dump and the 80-column text of a file's bytes.
#include "engine/ByteDump.h"

#include <algorithm>
#include <cstdio>

namespace quillon {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr size_t kMinOffsetDigits = 5;

char shownByte(unsigned char b) { return (b < 32 || b > 126) ? '.' : static_cast<char>(b); }

// ";", the offset's digits and two blanks.
size_t prefixLength(size_t offset) {
  // One digit per four bits, and zero still takes one, to agree with the %.5zx of
  // appendHexDumpLine. Offset 0x100000 has six, so the prefix is 9 long, not 8.
  size_t digits = 1;
  for (size_t v = offset >> 4; v > 0; v >>= 4) ++digits;
  return 1 + std::max(digits, kMinOffsetDigits) + 2;
}

}  // namespace

size_t hexDumpDigitColumn(size_t lineOffset, size_t c) {
  // With a five-digit offset, byte 5 starts at 8 + 15 + 1 = 24; the 1 is the extra blank after the
  // first four bytes.
  return prefixLength(lineOffset) + 3 * c + c / 4;
}

// Column 16, one past the last byte, gives a full line's width: 60 with five offset digits, 63
// with eight, where it passes kHexCharColumn.
size_t hexDumpCharColumn(size_t lineOffset) {
  // A full line's digits end with blanks, so the characters never touch them.
  return std::max(kHexCharColumn, hexDumpDigitColumn(lineOffset, kHexBytesPerLine));
}

void appendHexDumpLine(std::string& out, size_t offset, std::string_view line) {
  line = line.substr(0, kHexBytesPerLine);
  const size_t lineBegin = out.size();
  char digits[32];
  const int n = std::snprintf(digits, sizeof digits, ";%.5zx  ", offset);
  out.append(digits, static_cast<size_t>(n));
  for (size_t c = 0; c < line.size(); ++c) {
    const auto b = static_cast<unsigned char>(line[c]);
    out += kUpperHex[b >> 4];
    out += kUpperHex[b & 15];
    out += ' ';
    if (c % 4 == 3) out += ' ';
  }
  // Counted from lineBegin, since out may already hold earlier lines.
  const size_t used = out.size() - lineBegin;
  const size_t charColumn = hexDumpCharColumn(offset);
  if (used < charColumn) out.append(charColumn - used, ' ');
  for (char ch : line) out += shownByte(static_cast<unsigned char>(ch));
}

std::string hexDumpText(std::string_view bytes) {
  std::string out;
  // 62 columns, 16 characters and CR LF make 80; the added line covers a partial one.
  out.reserve((bytes.size() / kHexBytesPerLine + 1) * 80);
  for (size_t lineStart = 0; lineStart < bytes.size(); lineStart += kHexBytesPerLine) {
    appendHexDumpLine(out, lineStart, bytes.substr(lineStart, kHexBytesPerLine));
    out += "\r\n";
  }
  return out;
}

std::string columnDumpText(std::string_view bytes) {
  std::string out;
  // Two more bytes a line for CR LF, a partial last line included.
  out.reserve(bytes.size() + (bytes.size() / kColumnTextWidth + 1) * 2);
  for (size_t lineStart = 0; lineStart < bytes.size(); lineStart += kColumnTextWidth) {
    for (char ch : bytes.substr(lineStart, kColumnTextWidth)) {
      const char shown = shownByte(static_cast<unsigned char>(ch));
      out += (shown == '{' || shown == '}') ? '.' : shown;
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace quillon
