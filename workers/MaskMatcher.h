#pragma once
// File name patterns: "*" for any run of characters (at most kMaskMaxStars of them in a
// pattern; a pattern with more is broken and matches nothing), "?" for one character, "[...]" for
// one character of a set (ranges with "-", a leading "!" negates), every other character for
// itself; compared without case. A list is ";"-separated; a piece that is blank after trimming is
// ignored, the others keep their blanks.

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr int kMaskMaxStars = 30;

class MaskMatcher {
 public:
  MaskMatcher() = default;
  explicit MaskMatcher(std::string_view utf8Pattern);
  // Matches a file name (UTF-8; bytes that are not UTF-8 stand for themselves).
  bool matches(std::string_view utf8Name) const;

 private:
  struct Item {
    enum Kind { Literal, Any, Star, Set } kind = Literal;
    char32_t ch = 0;  // Literal, folded
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // Set
  };
  static bool itemMatches(const Item& it, char32_t c);
  std::vector<Item> items_;
  bool broken_ = false;
};

class MaskList {
 public:
  MaskList() = default;
  explicit MaskList(std::string_view utf8List);
  bool empty() const { return masks_.empty(); }
  // True when one pattern matches; an empty list matches nothing.
  bool matches(std::string_view utf8Name) const;

 private:
  std::vector<MaskMatcher> masks_;
};

// The pieces of a ";"-separated list that take part (blank pieces dropped, blanks kept).
std::vector<std::string> splitMaskList(std::string_view utf8List);

// Decodes UTF-8 to code points; a byte that is not part of valid UTF-8 becomes
// U+DC80 + byte, so every name has one reading.
std::u32string decodeUtf8Lenient(std::string_view utf8);

}  // namespace quillon
