/*
 * Reads and writes files as raw bytes and builds texts with exact encodings and line breaks, so
 * tests control every byte the code under test sees.
 */
#include "tests/project/support/ProjectTestUtil.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/CodePage.h"

namespace quillon::test {

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, not an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

TString tx(const char* utf8) { return fromUtf8(utf8); }

std::string utf16Bytes(const std::string& utf8, bool bigEndian) {
  std::string out;
  for (char16_t c : utf8ToUtf16(utf8)) {
    // Splits each unit by shifting: ü (0x00FC) becomes FC 00 in little endian and 00 FC in big
    // endian.
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  }
  return out;
}

std::string crlfJoin(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

}  // namespace quillon::test
