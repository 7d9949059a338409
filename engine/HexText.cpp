// The hexadecimal conversions of the hex data entry.
#include "engine/CodePage.h"
#include "engine/Formats.h"

#include <type_traits>

namespace quillon {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

template <typename Ch>
int hexValue(Ch c) {
  if (c >= Ch('0') && c <= Ch('9')) return static_cast<int>(c - Ch('0'));
  if (c >= Ch('A') && c <= Ch('F')) return static_cast<int>(c - Ch('A')) + 10;
  // Lower-case digits are as common as upper-case ones (dumps, copied byte lists).
  if (c >= Ch('a') && c <= Ch('f')) return static_cast<int>(c - Ch('a')) + 10;
  return -1;  // everything else is dropped
}

template <typename Ch>
std::string pairsToBytes(std::basic_string_view<Ch> hex) {
  std::string out;
  out.reserve(hex.size() / 2 + 1);
  int high = -1;
  for (Ch c : hex) {
    int v = hexValue(c);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  if (high >= 0) out += static_cast<char>(high);
  return out;
}

// The bytes of a text: the code page's in the wide build, the text itself otherwise.
template <typename Ch>
std::string bytesOf(std::basic_string_view<Ch> text) {
  if constexpr (std::is_same_v<Ch, char16_t>) {
    return encodeCodePage(text);
  } else {
    return std::string(text);
  }
}

template <typename Ch>
std::basic_string<Ch> textOf(const std::string& bytes) {
  if constexpr (std::is_same_v<Ch, char16_t>) {
    return decodeCodePage(bytes);
  } else {
    return bytes;
  }
}

}  // namespace

std::string bytesToHex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    unsigned char b = static_cast<unsigned char>(ch);
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
  }
  return out;
}

std::string hexToBytes(std::string_view hex) { return pairsToBytes(hex); }

TString textToHex(TStringView text) { return T(bytesToHex(bytesOf(text))); }

TString hexToText(TStringView hex) { return textOf<TChar>(pairsToBytes(hex)); }

}  // namespace quillon
