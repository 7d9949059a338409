#pragma once
// The system code page: the locale's character set (UTF-8 on a usual desktop, a plain
// C locale counts as UTF-8), changeable by the setting "CodePage". Decoding never loses
// a byte: a byte that is not valid in the code page becomes U+DC80 + byte, and encoding
// turns such a unit back into the same byte.

#include <string>
#include <string_view>

#include "engine/QText.h"

namespace quillon {

// Selects the code page by ICU converter name ("UTF-8", "windows-1252", ...).
// An empty or unknown name selects the locale's character set. Returns false for an
// unknown name (the locale's set is then in use).
bool setSystemCodePage(const std::string& name);
std::string systemCodePage();

std::u16string decodeCodePage(std::string_view bytes);
std::string encodeCodePage(std::u16string_view text);

// UTF-8 (file names, Qt) to and from the build's text type. In the 8-bit build the text
// is the bytes in the system code page.
TString fromUtf8(std::string_view utf8);
std::string toUtf8(TStringView text);

// Lossless UTF-16 <-> UTF-8 for file names (lone surrogates U+DC80..U+DCFF stand for bytes).
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace quillon
