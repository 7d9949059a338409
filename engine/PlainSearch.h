#pragma once
// Fast search for a plain text, comparing code units, and the word separator set of the
// whole-words check.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/QText.h"

namespace quillon {

// Finds a needle by scanning for its two rarest code units at once (a vector compare of
// both at their distances, so that a common unit alone rarely stops the scan) and
// checking each place where both sit; when those places still mostly fail to match, it
// switches to Boyer-Moore-Horspool for the rest of the call. A needle of one unit is a
// plain unit scan. Made for 8-bit and 16-bit units in either build.
template <typename Char>
class BasicPlainSearcher {
 public:
  using View = std::basic_string_view<Char>;

  explicit BasicPlainSearcher(View needle);
  ~BasicPlainSearcher();

  // The first occurrence that lies wholly inside [from, to) of hay, 0-based; npos when
  // there is none. An empty needle finds nothing.
  size_t find(View hay, size_t from, size_t to) const;
  // The occurrences that lie wholly inside [from, to), overlapping ones too, in order: the
  // first `room` of them go to out, and their number is returned. When it is room, the
  // rest begin after the last one given. One scan for many matches, with what find sets
  // up made once.
  size_t findAll(View hay, size_t from, size_t to, size_t* out, size_t room) const;
  size_t size() const { return needle_.size(); }
  View needle() const { return needle_; }

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  size_t findBmh(const Char* hay, size_t from, size_t to) const;
  size_t findPairs(const Char* hay, size_t from, size_t to, size_t* out, size_t room) const;
  size_t findUnits(const Char* hay, size_t from, size_t to, size_t* out, size_t room) const;

  std::basic_string<Char> needle_;
  size_t rare_ = 0;   // index in the needle of the unit to scan for
  size_t rare2_ = 0;  // the second one, at another index (needles of two units and more)
  struct Bmh;
  std::unique_ptr<Bmh> bmh_;
};

extern template class BasicPlainSearcher<char>;
extern template class BasicPlainSearcher<char16_t>;

using PlainSearcher = BasicPlainSearcher<TChar>;

// The scans below take their unit type from the pointer; they are made for char and
// char16_t.

// The first index in [0, n) of p that holds unit c, or n.
template <typename Char>
size_t findUnit(const Char* p, size_t n, std::type_identity_t<Char> c);
// The first index in [0, n) of p that holds a CR or an LF, or n.
template <typename Char>
size_t findLineBreak(const Char* p, size_t n);
// The last index in [0, n) of p that holds a CR or an LF, or n.
template <typename Char>
size_t findLastLineBreak(const Char* p, size_t n);
// The line breaks that end in text[begin, end): every CR, and every LF that does not
// follow a CR (text[begin - 1] is looked at too), so CR LF, lone CR and lone LF count once.
template <typename Char>
size_t countLineEnds(const Char* text, size_t begin, size_t end);
// Of the ascending, distinct positions p[0, count), each below n: the number of gaps
// [p[k - 1], p[k]) that hold a line break (as countLineEnds counts them). The text past a
// gap's end is read up to a vector's width, never past n.
template <typename Char>
size_t countGapsWithLineBreaks(const Char* text, size_t n, const size_t* p, size_t count);

// The word separators of the whole-words check: a table for the first 256 units and a
// sorted list for the rest.
class WordSeparators {
 public:
  explicit WordSeparators(TStringView separators);
  bool contains(TChar c) const {
    if constexpr (sizeof(TChar) == 1) {
      return low_[static_cast<unsigned char>(c)];
    } else {
      if (static_cast<uint32_t>(c) < 256u) return low_[static_cast<uint32_t>(c)];
      return containsHigh(c);
    }
  }

 private:
  bool containsHigh(TChar c) const;
  std::array<bool, 256> low_{};
  std::vector<TChar> high_;
};

}  // namespace quillon
