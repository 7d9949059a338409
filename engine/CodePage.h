#pragma once
// The system code page: the locale's character set (UTF-8 on a usual desktop, a plain
// C locale counts as UTF-8), changeable by the setting "CodePage". Decoding never loses
// a byte: a byte that is not valid in the code page becomes one lone low surrogate,
// U+DC00 + byte (so U+DC80..U+DCFF for the bytes 80..FF, the only ones UTF-8 can reject),
// and encoding turns such a unit back into the same byte. encode(decode(b)) == b for
// every byte string b.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/QText.h"

namespace quillon {

// The unit that stands for an undecodable byte, and back.
inline constexpr char16_t byteEscape(unsigned char b) {
  return static_cast<char16_t>(0xDC00 + b);
}
inline constexpr bool isByteEscape(char16_t u) {
  return u >= 0xDC00 && u <= 0xDCFF;
}
inline constexpr unsigned char escapedByte(char16_t u) {
  return static_cast<unsigned char>(u - 0xDC00);
}

// Selects the code page by ICU converter name ("UTF-8", "windows-1252", ...).
// An empty or unknown name selects the locale's character set. Returns false for an
// unknown name (the locale's set is then in use). Safe to call from any thread.
bool setSystemCodePage(const std::string& name);
// The ICU name of the code page in use ("UTF-8", "ibm-5348_P100-1997", ...).
std::string systemCodePage();
bool systemCodePageIsUtf8();
// Whether ICU knows the name as a code page (without selecting it).
bool isKnownCodePage(const std::string& name);

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing
// above U+10FFFF, no sequence cut off at the end.
bool isValidUtf8(std::string_view bytes);
// How the wide build reads a file without a byte-order mark: as UTF-8 when the code page
// is UTF-8, or when the bytes hold some byte from 80 on and are valid UTF-8 (a UTF-8 file
// reads the same whatever code page is chosen); else in the code page.
bool readsAsUtf8(std::string_view bytes);
// Whether the wide build's text of the bytes (no byte-order mark) is what UTF-8 decoding
// gives: where readsAsUtf8 says so, and for bytes all below 80 in a single-byte code page
// that reads each of them as that unit (windows-1252, ISO-8859-1; not EBCDIC). Only for
// the decoding: a replacement still writes in the encoding readsAsUtf8 names.
bool decodesAsUtf8(std::string_view bytes);
// Counts up on every change, so that caches built from the code page can notice.
uint32_t systemCodePageGeneration();

std::u16string decodeCodePage(std::string_view bytes);
std::string encodeCodePage(std::u16string_view text);

// Decoding in the wide loader's form: every CR, LF and CR LF becomes CR LF and a last line
// without a break gets one; an empty input stays empty. One pass, output reserved once.
std::u16string decodeCodePageLines(std::string_view bytes);
std::u16string decodeUtf8Lines(std::string_view bytes);

// UTF-8 (file names, Qt) to and from the build's text type. In the 8-bit build the text
// is the bytes in the system code page.
TString fromUtf8(std::string_view utf8);
std::string toUtf8(TStringView text);

// Lossless UTF-16 <-> UTF-8 for file names (lone surrogates U+DC80..U+DCFF stand for bytes).
// A lone surrogate outside that range cannot be written in UTF-8 and becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace quillon
