#pragma once
// The AVX2 versions of the unit scans of PlainSearch.h, 32 bytes a vector, for 8-bit and
// 16-bit units alike. Only called when cpu::hasAvx2(); each gives what the baseline loop
// gives. Defined for char and char16_t units in UnitScanAvx2.cpp.

#include <cstddef>
#include <type_traits>

// On the declarations too: a template takes its target from its first declaration.
#if defined(__x86_64__) || defined(__i386__)
#define QUILLON_AVX2 __attribute__((target("avx2")))
#else
#define QUILLON_AVX2
#endif

namespace quillon::avx2 {

template <typename Char>
QUILLON_AVX2 size_t findUnit(const Char* p, size_t n, std::type_identity_t<Char> c);
template <typename Char>
QUILLON_AVX2 size_t findLineBreak(const Char* p, size_t n);
// The line ends in text[begin, end) with begin >= 1 (text[begin - 1] is read).
template <typename Char>
QUILLON_AVX2 size_t countLineEnds(const Char* text, size_t begin, size_t end);
template <typename Char>
QUILLON_AVX2 size_t countGapsWithLineBreaks(const Char* text, size_t n, const size_t* p,
                                            size_t count);

// The pair scan of PlainSearcher: the starts s from `from` on where hay[s + rare] is c1 and
// hay[s + rare2] is c2, two vectors of starts at a time while at least that many are left
// before lastStart; each is checked against the whole needle, and each start where the
// whole needle sits goes to out, until `room` of them are there.
struct PairScan {
  // Full: room starts found, `at` is the one after the last; SwitchToSkipTable: the skip
  // table takes over at `at`; Continue: fewer than two vectors of starts are left from `at`.
  enum Kind { Full, SwitchToSkipTable, Continue } kind;
  size_t at;
  size_t found;  // starts written to out
};
template <typename Char>
struct PairNeedle {
  const Char* units;
  size_t size;
  size_t rare, rare2;
  bool mayUseSkipTable;
};
// The false candidates since the last match, and where that stretch began: mostly false
// candidates hand the rest over to the skip table.
struct PairMisses {
  size_t falseHits;
  size_t since;
};
template <typename Char>
QUILLON_AVX2 PairScan findPairs(const Char* hay, size_t from, size_t lastStart,
                                const PairNeedle<Char>& needle, PairMisses& misses, size_t* out,
                                size_t room);

}  // namespace quillon::avx2
