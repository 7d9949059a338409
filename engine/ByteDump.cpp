// The hexadecimal dump and the 80-column text of a file's bytes.
#include "engine/ByteDump.h"

#include <cstdio>

namespace quillon {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

char shownByte(unsigned char b) { return (b < 32 || b > 126) ? '.' : static_cast<char>(b); }

}  // namespace

std::string hexDumpText(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() / kHexBytesPerLine + 1) * 80);
  for (size_t lineStart = 0; lineStart < bytes.size(); lineStart += kHexBytesPerLine) {
    const size_t lineBegin = out.size();
    char offset[32];
    const int n = std::snprintf(offset, sizeof offset, ";%.5zx  ", lineStart);
    out.append(offset, static_cast<size_t>(n));
    const std::string_view line = bytes.substr(lineStart, kHexBytesPerLine);
    for (size_t c = 0; c < line.size(); ++c) {
      const auto b = static_cast<unsigned char>(line[c]);
      out += kUpperHex[b >> 4];
      out += kUpperHex[b & 15];
      out += ' ';
      if (c % 4 == 3) out += ' ';
    }
    // Offsets of seven digits and more (16 MiB on) would reach column 62: one blank then.
    const size_t used = out.size() - lineBegin;
    out.append(used < kHexCharColumn ? kHexCharColumn - used : 1, ' ');
    for (char ch : line) out += shownByte(static_cast<unsigned char>(ch));
    out += "\r\n";
  }
  return out;
}

std::string columnDumpText(std::string_view bytes) {
  std::string out;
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
