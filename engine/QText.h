#pragma once
// The one place where the two programs differ in their text type.
// QuillonUni (QUILLON_WIDE) works on UTF-16 code units, QuillonAnsi on bytes in
// the system code page. Code that differs by build tests kWideBuild.

#include <string>
#include <string_view>

namespace quillon {

#if defined(QUILLON_WIDE)
inline constexpr bool kWideBuild = true;
using TChar = char16_t;
#else
inline constexpr bool kWideBuild = false;
using TChar = char;
#endif

using TString = std::basic_string<TChar>;
using TStringView = std::basic_string_view<TChar>;

// ASCII literal to TString; for the fixed texts of the program only.
inline TString T(std::string_view ascii) {
  return TString(ascii.begin(), ascii.end());
}

}  // namespace quillon
