#include "engine/PlainSearch.h"

#include "engine/CodePage.h"
#include "engine/CpuFeatures.h"
#include "engine/UnitScanAvx2.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#define QUILLON_HAS_AVX2_SCANS 1
#endif

namespace quillon {

namespace {

template <typename Char>
using Unsigned = std::make_unsigned_t<Char>;

// Rough frequency of a code unit in ordinary text (higher = more common): the unit of
// the needle with the lowest score gives the fewest false hits to check.
template <typename Char>
int unitFrequency(Char c) {
  const auto u = static_cast<Unsigned<Char>>(c);
  if (u >= 128) return 60;
  static const std::array<unsigned char, 128> table = [] {
    std::array<unsigned char, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = i < 32 ? 20 : 110;  // controls, punctuation
    const char* common = "etaoinsrhldcumfpgwybvkxjqz";       // most common first
    for (int i = 0; common[i]; ++i) {
      const int score = 230 - 5 * i;
      t[static_cast<unsigned char>(common[i])] = static_cast<unsigned char>(score);
      t[static_cast<unsigned char>(common[i] - 'a' + 'A')] = static_cast<unsigned char>(score - 10);
    }
    for (char d = '0'; d <= '9'; ++d) t[static_cast<unsigned char>(d)] = 150;
    t[' '] = 255;
    t['\r'] = t['\n'] = 180;
    t[','] = t['.'] = 170;
    return t;
  }();
  return table[u];
}

}  // namespace

template <typename Char>
size_t findUnit(const Char* p, size_t n, std::type_identity_t<Char> c) {
  if constexpr (sizeof(Char) == 1) {
    const void* hit = std::memchr(p, static_cast<unsigned char>(c), n);
    return hit ? static_cast<size_t>(static_cast<const Char*>(hit) - p) : n;
  } else {
#if defined(QUILLON_HAS_AVX2_SCANS)
    if (cpu::hasAvx2()) return avx2::findUnit(p, n, c);
#endif
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi16(static_cast<short>(c));
    for (; i + 16 <= n; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
      const unsigned mask =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(a, want))) |
          (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(b, want))) << 16);
      if (mask) return i + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
    }
#endif
    for (; i < n; ++i)
      if (p[i] == c) return i;
    return n;
  }
}

template <typename Char>
size_t findLineBreak(const Char* p, size_t n) {
#if defined(QUILLON_HAS_AVX2_SCANS)
  if (cpu::hasAvx2()) return avx2::findLineBreak(p, n);
#endif
  size_t i = 0;
#if defined(__SSE2__)
  if constexpr (sizeof(Char) == 1) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const unsigned mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
      if (mask) return i + static_cast<unsigned>(__builtin_ctz(mask));
    }
  } else {
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    for (; i + 8 <= n; i += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const unsigned mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))));
      if (mask) return i + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
    }
  }
#endif
  for (; i < n; ++i)
    if (p[i] == Char('\r') || p[i] == Char('\n')) return i;
  return n;
}

template <typename Char>
size_t findLastLineBreak(const Char* p, size_t n) {
  size_t i = n;
#if defined(__SSE2__)
  constexpr size_t kLanes = 16 / sizeof(Char);
  __m128i cr, lf;
  if constexpr (sizeof(Char) == 1) {
    cr = _mm_set1_epi8('\r');
    lf = _mm_set1_epi8('\n');
  } else {
    cr = _mm_set1_epi16('\r');
    lf = _mm_set1_epi16('\n');
  }
  for (; i >= kLanes; i -= kLanes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - kLanes));
    const __m128i hit = sizeof(Char) == 1
                            ? _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))
                            : _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask) return i - kLanes + (31u - static_cast<unsigned>(__builtin_clz(mask))) / sizeof(Char);
  }
#endif
  while (i > 0) {
    --i;
    if (p[i] == Char('\r') || p[i] == Char('\n')) return i;
  }
  return n;
}

template <typename Char>
size_t countLineEnds(const Char* text, size_t begin, size_t end) {
  size_t count = 0;
  size_t i = begin;
  auto one = [text](size_t k) -> size_t {
    return text[k] == Char('\r') ||
           (text[k] == Char('\n') && (k == 0 || text[k - 1] != Char('\r')));
  };
  if (i < end && i == 0) count += one(i++);
#if defined(QUILLON_HAS_AVX2_SCANS)
  if (i < end && cpu::hasAvx2()) return count + avx2::countLineEnds(text, i, end);
#endif
#if defined(__SSE2__)
  constexpr size_t kLanes = 16 / sizeof(Char);
  __m128i cr, lf;
  if constexpr (sizeof(Char) == 1) {
    cr = _mm_set1_epi8('\r');
    lf = _mm_set1_epi8('\n');
  } else {
    cr = _mm_set1_epi16('\r');
    lf = _mm_set1_epi16('\n');
  }
  const __m128i zero = _mm_setzero_si128();
  auto counted = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at - 1));
    if constexpr (sizeof(Char) == 1) {
      const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(v, lf));
      return _mm_or_si128(_mm_cmpeq_epi8(v, cr), lone);
    } else {
      const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi16(before, cr), _mm_cmpeq_epi16(v, lf));
      return _mm_or_si128(_mm_cmpeq_epi16(v, cr), lone);
    }
  };
  // Each counted unit adds 1 to the bytes of its lane (two bytes for a 16-bit unit); the
  // bytes are summed before they can overflow (at most 252 vectors, four at a step).
  size_t blocks = (end - i) / kLanes;
  while (blocks > 0) {
    const size_t steps = std::min<size_t>(blocks, 252) / 4;
    if (steps == 0) break;
    __m128i acc = zero;
    for (size_t k = 0; k < steps; ++k, i += 4 * kLanes) {
      const __m128i a = _mm_add_epi8(counted(i), counted(i + kLanes));
      const __m128i b = _mm_add_epi8(counted(i + 2 * kLanes), counted(i + 3 * kLanes));
      acc = _mm_sub_epi8(acc, _mm_add_epi8(a, b));
    }
    blocks -= 4 * steps;
    const __m128i sums = _mm_sad_epu8(acc, zero);
    const size_t bytes = static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                         static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    count += bytes / sizeof(Char);
  }
#endif
  for (; i < end; ++i) count += one(i);
  return count;
}

template <typename Char>
size_t countGapsWithLineBreaks(const Char* text, size_t n, const size_t* p, size_t count) {
#if defined(QUILLON_HAS_AVX2_SCANS)
  if (cpu::hasAvx2()) return avx2::countGapsWithLineBreaks(text, n, p, count);
#endif
  // The first CR or LF from the gap's start (past an LF that ends a CR LF begun before
  // it) serves every following gap that begins before it.
  size_t gaps = 0;
  size_t known = 0;  // a CR or LF with none in [the start it was searched from, known)
  bool haveKnown = false;
  for (size_t k = 1; k < count; ++k) {
    size_t a = p[k - 1];
    const size_t b = p[k];
    if (!haveKnown || known < a) {
      if (text[a] == Char('\n') && a > 0 && text[a - 1] == Char('\r')) ++a;
      // Searched to the gap's end; a break found past it is the first one all the same.
      const size_t reach = std::min(n, b + 64 / sizeof(Char));
      known = a + findLineBreak(text + a, reach - a);
      haveKnown = known < reach;
    }
    gaps += haveKnown && known < b;
  }
  return gaps;
}

// Horspool's skip table over the low byte of each unit; units that share a low byte
// share the smallest skip, which keeps the search exact.
template <typename Char>
struct BasicPlainSearcher<Char>::Bmh {
  std::array<size_t, 256> skip{};
};

template <typename Char>
BasicPlainSearcher<Char>::BasicPlainSearcher(View needle) : needle_(needle) {
  const size_t m = needle_.size();
  int best = 1 << 30, second = 1 << 30;
  for (size_t i = 0; i < m; ++i) {
    const int f = unitFrequency(needle_[i]);
    if (f < best) {
      second = best;
      rare2_ = rare_;
      best = f;
      rare_ = i;
    } else if (f < second) {
      second = f;
      rare2_ = i;
    }
  }
  if (m >= 4) {
    bmh_ = std::make_unique<Bmh>();
    bmh_->skip.fill(m);
    for (size_t i = 0; i + 1 < m; ++i)
      bmh_->skip[static_cast<Unsigned<Char>>(needle_[i]) & 0xFF] = m - 1 - i;
  }
}

template <typename Char>
BasicPlainSearcher<Char>::~BasicPlainSearcher() = default;

template <typename Char>
size_t BasicPlainSearcher<Char>::findBmh(const Char* hay, size_t from, size_t to) const {
  const size_t m = needle_.size();
  const Char* n = needle_.data();
  const Char last = n[m - 1];
  size_t pos = from;
  while (pos + m <= to) {
    const Char t = hay[pos + m - 1];
    if (t == last && std::memcmp(hay + pos, n, (m - 1) * sizeof(Char)) == 0) return pos;
    pos += bmh_->skip[static_cast<Unsigned<Char>>(t) & 0xFF];
  }
  return npos;
}

// Candidates are the starts where both rare units sit at their places, found a vector of
// starts at a time; each is checked in full. Mostly false candidates (two common units
// since the last match) hand the range over to the skip table until its next match.
template <typename Char>
size_t BasicPlainSearcher<Char>::findPairs(const Char* h, size_t from, size_t to, size_t* out,
                                           size_t room) const {
  const size_t m = needle_.size();
  const size_t lastStart = to - m;
  const Char c1 = needle_[rare_], c2 = needle_[rare2_];
  const Char* n = needle_.data();
  size_t found = 0;
  size_t s = from;
  avx2::PairMisses misses{0, from};
  // A match: false when out is full.
  auto take = [&](size_t at) {
    out[found++] = at;
    misses = {0, at + 1};
    return found < room;
  };
  auto switchesToSkipTable = [&](size_t scannedTo) {
    return bmh_ && misses.falseHits > 64 && scannedTo - misses.since < misses.falseHits * 32;
  };
  // The skip table from `at` to its next match; false when the search is over.
  auto skipTableFrom = [&](size_t at) {
    const size_t k = findBmh(h, at, to);
    if (k == npos || !take(k)) return false;
    s = k + 1;
    return true;
  };
  while (s <= lastStart) {
#if defined(QUILLON_HAS_AVX2_SCANS)
    if (cpu::hasAvx2()) {
      const avx2::PairScan r =
          avx2::findPairs<Char>(h, s, lastStart, {n, m, rare_, rare2_, bmh_ != nullptr}, misses,
                                out + found, room - found);
      found += r.found;
      if (r.kind == avx2::PairScan::Full) return found;
      if (r.kind == avx2::PairScan::SwitchToSkipTable) {
        if (!skipTableFrom(r.at)) return found;
        continue;
      }
      s = r.at;
    }
#endif
#if defined(__SSE2__)
    constexpr size_t kLanes = 16 / sizeof(Char);
    const Char* p1 = h + rare_;
    const Char* p2 = h + rare2_;
    __m128i want1, want2;
    if constexpr (sizeof(Char) == 1) {
      want1 = _mm_set1_epi8(static_cast<char>(c1));
      want2 = _mm_set1_epi8(static_cast<char>(c2));
    } else {
      want1 = _mm_set1_epi16(static_cast<short>(c1));
      want2 = _mm_set1_epi16(static_cast<short>(c2));
    }
    auto both = [&](size_t at) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2 + at));
      return sizeof(Char) == 1
                 ? _mm_and_si128(_mm_cmpeq_epi8(a, want1), _mm_cmpeq_epi8(b, want2))
                 : _mm_and_si128(_mm_cmpeq_epi16(a, want1), _mm_cmpeq_epi16(b, want2));
    };
    auto maskOf = [](__m128i hit) { return static_cast<unsigned>(_mm_movemask_epi8(hit)); };
    enum class Next { Scan, Full, SkipTable };
    // The candidates of one vector of starts from `at`.
    auto check = [&](unsigned mask, size_t at) {
      while (mask) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
        const size_t cand = at + bit / sizeof(Char);
        mask &= sizeof(Char) == 1 ? mask - 1 : ~(3u << bit);
        if (std::memcmp(h + cand, n, m * sizeof(Char)) != 0) {
          ++misses.falseHits;
        } else if (!take(cand)) {
          s = cand + 1;
          return Next::Full;
        }
      }
      return switchesToSkipTable(at + kLanes) ? Next::SkipTable : Next::Scan;
    };
    // Every load stays inside [from, to): the last lane of a block is a start <= lastStart.
    // Two vectors a step, one test for both: the common case is no candidate at all.
    Next next = Next::Scan;
    size_t skipAt = 0;
    // A full check moves s to after its last match.
    while (next == Next::Scan && s <= lastStart && lastStart - s >= 2 * kLanes - 1) {
      const size_t block = s;
      s += 2 * kLanes;
      const __m128i h0 = both(block), h1 = both(block + kLanes);
      if (maskOf(_mm_or_si128(h0, h1)) == 0) continue;
      for (const auto& [mask, at] :
           {std::pair{maskOf(h0), block}, std::pair{maskOf(h1), block + kLanes}}) {
        next = check(mask, at);
        skipAt = at + kLanes;
        if (next != Next::Scan) break;
      }
    }
    while (next == Next::Scan && s <= lastStart && lastStart - s >= kLanes - 1) {
      const size_t block = s;
      s += kLanes;
      next = check(maskOf(both(block)), block);
      skipAt = block + kLanes;
    }
    if (next == Next::Full) return found;
    if (next == Next::SkipTable) {
      if (!skipTableFrom(skipAt)) return found;
      continue;
    }
#endif
    for (; s <= lastStart; ++s) {
      if (h[s + rare_] != c1 || h[s + rare2_] != c2) continue;
      if (std::memcmp(h + s, n, m * sizeof(Char)) == 0) {
        if (!take(s)) return found;
        continue;
      }
      ++misses.falseHits;
      if (switchesToSkipTable(s + 1)) break;
    }
    if (s > lastStart || !skipTableFrom(s + 1)) return found;
  }
  return found;
}

// A needle of one unit: a unit scan from each match on.
template <typename Char>
size_t BasicPlainSearcher<Char>::findUnits(const Char* h, size_t from, size_t to, size_t* out,
                                           size_t room) const {
  size_t found = 0;
  while (found < room && from < to) {
    const size_t k = from + findUnit(h + from, to - from, needle_[0]);
    if (k >= to) break;
    out[found++] = k;
    from = k + 1;
  }
  return found;
}

template <typename Char>
size_t BasicPlainSearcher<Char>::findAll(View hay, size_t from, size_t to, size_t* out,
                                         size_t room) const {
  const size_t m = needle_.size();
  to = std::min(to, hay.size());
  if (m == 0 || room == 0 || from >= to || to - from < m) return 0;
  return m == 1 ? findUnits(hay.data(), from, to, out, room)
                : findPairs(hay.data(), from, to, out, room);
}

template <typename Char>
size_t BasicPlainSearcher<Char>::find(View hay, size_t from, size_t to) const {
  size_t at = npos;
  return findAll(hay, from, to, &at, 1) == 1 ? at : npos;
}

template class BasicPlainSearcher<char>;
template class BasicPlainSearcher<char16_t>;

template size_t findUnit<char>(const char*, size_t, char);
template size_t findUnit<char16_t>(const char16_t*, size_t, char16_t);
template size_t findLineBreak<char>(const char*, size_t);
template size_t findLineBreak<char16_t>(const char16_t*, size_t);
template size_t findLastLineBreak<char>(const char*, size_t);
template size_t findLastLineBreak<char16_t>(const char16_t*, size_t);
template size_t countLineEnds<char>(const char*, size_t, size_t);
template size_t countLineEnds<char16_t>(const char16_t*, size_t, size_t);
template size_t countGapsWithLineBreaks<char>(const char*, size_t, const size_t*, size_t);
template size_t countGapsWithLineBreaks<char16_t>(const char16_t*, size_t, const size_t*, size_t);

namespace {

using UChar = std::make_unsigned_t<TChar>;

}  // namespace

WordSeparators::WordSeparators(TStringView separators) {
  // In a UTF-8 code page a byte from 80 up is part of a character, never one of its
  // own: a separator byte such as B4 (the Latin-1 acute accent) would make the second
  // byte of "ô" a separator.
  const bool utf8Bytes = sizeof(TChar) == 1 && systemCodePageIsUtf8();
  for (TChar c : separators) {
    const auto u = static_cast<UChar>(c);
    if (utf8Bytes && u >= 0x80) continue;
    if constexpr (sizeof(TChar) == 1)
      low_[u] = true;
    else if (static_cast<uint32_t>(c) < 256u)
      low_[u] = true;
    else
      high_.push_back(c);
  }
  std::sort(high_.begin(), high_.end());
}

bool WordSeparators::containsHigh(TChar c) const {
  return std::binary_search(high_.begin(), high_.end(), c);
}

}  // namespace quillon
