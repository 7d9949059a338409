#pragma once
// The AVX2 versions of the unit scans of PlainSearch.h, 32 bytes a vector, for units of
// either build. Only called when cpu::hasAvx2(); each gives what the baseline loop gives.

#include <cstddef>

#include "engine/QText.h"

namespace quillon::avx2 {

size_t findUnit(const TChar* p, size_t n, TChar c);
size_t findLineBreak(const TChar* p, size_t n);
// The line ends in text[begin, end) with begin >= 1 (text[begin - 1] is read).
size_t countLineEnds(const TChar* text, size_t begin, size_t end);

// The pair scan of PlainSearcher: the starts s from `from` on where hay[s + rare] is c1 and
// hay[s + rare2] is c2, two vectors of starts at a time while at least that many are left
// before lastStart; each is checked against the whole needle.
struct PairScan {
  enum Kind { Found, SwitchToSkipTable, Continue } kind;
  size_t at;  // the match; where the skip table takes over; where the caller goes on
};
struct PairNeedle {
  const TChar* units;
  size_t size;
  size_t rare, rare2;
  bool mayUseSkipTable;
};
PairScan findPair(const TChar* hay, size_t from, size_t lastStart, const PairNeedle& needle,
                  size_t& falseHits);

}  // namespace quillon::avx2
