#pragma once
// The byte-order marks that the loaders recognise and the wide build's writers put first.

#include <string_view>

namespace quillon {

inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

inline bool startsWithMark(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

}  // namespace quillon
