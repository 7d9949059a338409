/*
 * Searches and counts over text by comparing whole vectors with wanted units and turning the
 * result into a bit mask, whose lowest set bit gives the first hit. The small helpers hide the
 * unit width, so each scan is written once for one-byte and two-byte units. Four of the scans
 * finish the units too few for a vector in a plain loop; findPairs instead returns where it
 * stopped, and its caller goes on from there. Nothing is kept between calls except the PairMisses
 * that the caller passes in again.
 */
#include "engine/UnitScanAvx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillon::avx2 {

namespace {

// Units in a vector: 32 for char, 16 for char16_t.
template <typename Char>
constexpr size_t kLanesOf = 32 / sizeof(Char);

template <typename Char>
QUILLON_AVX2 inline __m256i load(const Char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

template <typename Char>
QUILLON_AVX2 inline __m256i splat(Char c) {
  if constexpr (sizeof(Char) == 1)
    return _mm256_set1_epi8(static_cast<char>(c));
  else
    return _mm256_set1_epi16(static_cast<short>(c));
}

// The compare has to be as wide as the unit: bytewise, the 16-bit unit 0x010A would half match LF
// (0x000A) and set a bit.
template <typename Char>
QUILLON_AVX2 inline __m256i equal(__m256i a, __m256i b) {
  if constexpr (sizeof(Char) == 1)
    return _mm256_cmpeq_epi8(a, b);
  else
    return _mm256_cmpeq_epi16(a, b);
}

// One bit per byte: a unit of two bytes has two.
QUILLON_AVX2 inline unsigned bitsOf(__m256i hit) {
  return static_cast<unsigned>(_mm256_movemask_epi8(hit));
}

// bits must not be 0, for which __builtin_ctz is undefined. With 16-bit units a hit in lane 3 sets
// bits 6 and 7, and 6 / 2 gives 3.
template <typename Char>
inline size_t firstUnit(unsigned bits) {
  return static_cast<unsigned>(__builtin_ctz(bits)) / sizeof(Char);
}

// Clears the bits of the lowest unit in bits.
template <typename Char>
inline unsigned withoutFirstUnit(unsigned bits) {
  // Both bits of a 16-bit unit have to go, or the next round would yield the same unit again:
  // 0b1100 becomes 0, not 0b1000.
  if constexpr (sizeof(Char) == 1)
    return bits & (bits - 1);
  else
    return bits & ~(3u << __builtin_ctz(bits));
}

}  // namespace

// Returns the index of the first c, or n when there is none. Long stretches without a hit cost one
// test per four vectors; only a step with a hit looks at its vectors singly.
template <typename Char>
QUILLON_AVX2 size_t findUnit(const Char* p, size_t n, std::type_identity_t<Char> c) {
  constexpr size_t kLanes = kLanesOf<Char>;
  const __m256i want = splat(c);
  size_t i = 0;
  for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
    const __m256i a = equal<Char>(load(p + i), want);
    const __m256i b = equal<Char>(load(p + i + kLanes), want);
    const __m256i c2 = equal<Char>(load(p + i + 2 * kLanes), want);
    const __m256i d = equal<Char>(load(p + i + 3 * kLanes), want);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c2, d));
    if (_mm256_testz_si256(any, any)) continue;
    size_t at = i;
    // In text order, so that the first vector with a hit holds the lowest index.
    for (const __m256i& hit : {a, b, c2, d}) {
      if (const unsigned bits = bitsOf(hit)) return at + firstUnit<Char>(bits);
      at += kLanes;
    }
  }
  for (; i + kLanes <= n; i += kLanes)
    if (const unsigned bits = bitsOf(equal<Char>(load(p + i), want)))
      return i + firstUnit<Char>(bits);
  for (; i < n; ++i)
    if (p[i] == c) return i;
  return n;
}

// Returns the index of the first CR or LF, or n when there is none; for a CR LF that is the CR.
template <typename Char>
QUILLON_AVX2 size_t findLineBreak(const Char* p, size_t n) {
  constexpr size_t kLanes = kLanesOf<Char>;
  const __m256i cr = splat(Char('\r'));
  const __m256i lf = splat(Char('\n'));
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const __m256i v = load(p + i);
    if (const unsigned bits = bitsOf(_mm256_or_si256(equal<Char>(v, cr), equal<Char>(v, lf))))
      return i + firstUnit<Char>(bits);
  }
  for (; i < n; ++i)
    if (p[i] == Char('\r') || p[i] == Char('\n')) return i;
  return n;
}

// Counts each CR, and each LF with no CR before it, so a CR LF counts once, at its CR. A range
// that begins at the LF of a pair does not count it, which lets the counts of adjoining ranges be
// added up.
template <typename Char>
QUILLON_AVX2 size_t countLineEnds(const Char* text, size_t begin, size_t end) {
  constexpr size_t kLanes = kLanesOf<Char>;
  const __m256i cr = splat(Char('\r'));
  const __m256i lf = splat(Char('\n'));
  const __m256i zero = _mm256_setzero_si256();
  size_t count = 0;
  size_t i = begin;
  // Each counted unit adds 1 to the bytes of its lane; the bytes are summed before they can
  // overflow (at most 252 vectors, four at a step).
  size_t blocks = (end - i) / kLanes;
  while (blocks >= 4) {
    const size_t steps = std::min<size_t>(blocks, 252) / 4;
    __m256i acc = zero;
    for (size_t k = 0; k < steps; ++k, i += 4 * kLanes) {
      __m256i sum = zero;
      for (size_t b = 0; b < 4; ++b) {
        const Char* at = text + i + b * kLanes;
        const __m256i v = load(at);
        // The load one unit back lines up each unit's predecessor with it, also across vector
        // borders.
        const __m256i lone = _mm256_andnot_si256(equal<Char>(load(at - 1), cr), equal<Char>(v, lf));
        sum = _mm256_add_epi8(sum, _mm256_or_si256(equal<Char>(v, cr), lone));
      }
      // A compare hit is -1 in each byte, so sum holds negative counts, and subtracting it makes
      // acc grow upwards.
      acc = _mm256_sub_epi8(acc, sum);
    }
    blocks -= 4 * steps;
    // Adds up each group of 8 bytes into a 64-bit sum, four sums in all.
    const __m256i sums = _mm256_sad_epu8(acc, zero);
    const unsigned long long bytes =
        static_cast<unsigned long long>(_mm256_extract_epi64(sums, 0)) +
        static_cast<unsigned long long>(_mm256_extract_epi64(sums, 1)) +
        static_cast<unsigned long long>(_mm256_extract_epi64(sums, 2)) +
        static_cast<unsigned long long>(_mm256_extract_epi64(sums, 3));
    // A 16-bit unit was counted in both of its bytes: 3 line ends give 6, and 6 / 2 is 3.
    count += static_cast<size_t>(bytes) / sizeof(Char);
  }
  for (; i < end; ++i)
    count += text[i] == Char('\r') || (text[i] == Char('\n') && text[i - 1] != Char('\r'));
  return count;
}

// Counts the k for which a line break lies in [p[k - 1], p[k]). The positions must ascend. A
// search may find a break beyond its own gap; it is kept in known and answers the later gaps up to
// it without reading the text again.
template <typename Char>
QUILLON_AVX2 size_t countGapsWithLineBreaks(const Char* text, size_t n, const size_t* p,
                                            size_t count) {
  constexpr size_t kLanes = kLanesOf<Char>;
  const __m256i cr = splat(Char('\r'));
  const __m256i lf = splat(Char('\n'));
  size_t gaps = 0;
  size_t known = 0;  // a CR or LF with none in [the start it was searched from, known)
  bool haveKnown = false;
  for (size_t k = 1; k < count; ++k) {
    size_t a = p[k - 1];
    const size_t b = p[k];
    if (!haveKnown || known < a) {
      // An LF that ends a CR LF begun before the gap breaks no line in it.
      if (text[a] == Char('\n') && a > 0 && text[a - 1] == Char('\r')) ++a;
      haveKnown = false;
      size_t i = a;
      // Two vectors a step while both fit: most lines end within a few vectors.
      for (; i < b && i + 2 * kLanes <= n; i += 2 * kLanes) {
        const __m256i v0 = load(text + i), v1 = load(text + i + kLanes);
        // The second vector takes the upper 32 bits, so one count of trailing zeros covers both:
        // with 16-bit units bit 38 is unit 19, lane 3 of the second vector.
        const uint64_t bits =
            uint64_t(bitsOf(_mm256_or_si256(equal<Char>(v0, cr), equal<Char>(v0, lf)))) |
            uint64_t(bitsOf(_mm256_or_si256(equal<Char>(v1, cr), equal<Char>(v1, lf)))) << 32;
        if (bits) {
          known = i + static_cast<size_t>(__builtin_ctzll(bits)) / sizeof(Char);
          haveKnown = true;
          break;
        }
      }
      for (; !haveKnown && i < b && i + kLanes <= n; i += kLanes) {
        const __m256i v = load(text + i);
        if (const unsigned bits = bitsOf(_mm256_or_si256(equal<Char>(v, cr), equal<Char>(v, lf)))) {
          known = i + firstUnit<Char>(bits);
          haveKnown = true;
          break;
        }
      }
      // Reached with units left only near the end of the text, where no whole vector fits before
      // n.
      for (; !haveKnown && i < b; ++i) {
        if (text[i] == Char('\r') || text[i] == Char('\n')) {
          known = i;
          haveKnown = true;
        }
      }
    }
    // The break found may lie at or past b, and then this gap has none.
    gaps += haveKnown && known < b;
  }
  return gaps;
}

// Both lastStart and from are starts, lastStart included. Matches may overlap, as the scan goes on
// one unit after each. room must be at least 1, because a start is written before the count is
// compared with it.
template <typename Char>
QUILLON_AVX2 PairScan findPairs(const Char* h, size_t from, size_t lastStart,
                                const PairNeedle<Char>& needle, PairMisses& misses, size_t* out,
                                size_t room) {
  constexpr size_t kLanes = kLanesOf<Char>;
  // Shifted by the offset in the needle, so that lane j of both loads speaks for the same start s
  // + j: with rare 2, start 10 is tested at h[12].
  const Char* p1 = h + needle.rare;
  const Char* p2 = h + needle.rare2;
  const __m256i want1 = splat(needle.units[needle.rare]);
  const __m256i want2 = splat(needle.units[needle.rare2]);
  const size_t bytes = needle.size * sizeof(Char);
  // A needle of a vector at most is checked by one compare where a whole vector of hay is
  // left from the candidate (no call, so the scan's registers stay where they are).
  const bool inVector = needle.size <= kLanes;
  Char padded[kLanes] = {};
  if (inVector) std::memcpy(padded, needle.units, bytes);
  const __m256i whole = load(padded);
  // Only the needle's own bytes count, not the zero padding: three 16-bit units give 0x3F. A full
  // 32 bytes is a case apart, since shifting a 32-bit value by 32 is undefined.
  const unsigned wholeBits = bytes >= 32 ? ~0u : (1u << bytes) - 1;
  const size_t hayEnd = lastStart + needle.size;
  // No call on the way (memcmp would have the scan's vectors saved around it at every
  // candidate).
  auto matchesAt = [&](size_t cand) QUILLON_AVX2 {
    if (inVector && cand + kLanes <= hayEnd)
      return (bitsOf(equal<Char>(load(h + cand), whole)) & wholeBits) == wholeBits;
    // For needles longer than a vector, and for candidates so near the end of the hay that a whole
    // vector would read past it.
    for (size_t k = 0; k < needle.size; ++k)
      if (h[cand + k] != needle.units[k]) return false;
    return true;
  };
  size_t found = 0;
  size_t s = from;
  // Every load stays inside the hay: the last lane of a step is a start <= lastStart.
  for (; s <= lastStart && lastStart - s >= 2 * kLanes - 1; s += 2 * kLanes) {
    const __m256i h0 =
        _mm256_and_si256(equal<Char>(load(p1 + s), want1), equal<Char>(load(p2 + s), want2));
    const __m256i h1 = _mm256_and_si256(equal<Char>(load(p1 + s + kLanes), want1),
                                        equal<Char>(load(p2 + s + kLanes), want2));
    const __m256i any = _mm256_or_si256(h0, h1);
    if (_mm256_testz_si256(any, any)) continue;
    // The switch is weighed only after a half is used up, so resuming at at + kLanes skips no
    // candidate. With 65 false hits it happens when they came within fewer than 65 * 32 = 2080
    // units.
    for (size_t half = 0; half < 2; ++half) {
      const size_t at = s + half * kLanes;
      for (unsigned bits = bitsOf(half == 0 ? h0 : h1); bits != 0;
           bits = withoutFirstUnit<Char>(bits)) {
        const size_t cand = at + firstUnit<Char>(bits);
        if (!matchesAt(cand)) {
          ++misses.falseHits;
          continue;
        }
        out[found++] = cand;
        // A match starts a new stretch, so only false hits after it count towards the switch.
        misses = {0, cand + 1};
        // Candidates left in this vector are dropped here; a scan resumed at cand + 1 finds them
        // again.
        if (found == room) return {PairScan::Full, cand + 1, found};
      }
      // Mostly false candidates: the skip table does better on the rest.
      if (needle.mayUseSkipTable && misses.falseHits > 64 &&
          at + kLanes - misses.since < misses.falseHits * 32)
        return {PairScan::SwitchToSkipTable, at + kLanes, found};
    }
  }
  return {PairScan::Continue, s, found};
}

// The templates are defined only in this source file, so each unit type used elsewhere needs its
// instantiation here to link.
template size_t findUnit<char>(const char*, size_t, char);
template size_t findUnit<char16_t>(const char16_t*, size_t, char16_t);
template size_t findLineBreak<char>(const char*, size_t);
template size_t findLineBreak<char16_t>(const char16_t*, size_t);
template size_t countLineEnds<char>(const char*, size_t, size_t);
template size_t countLineEnds<char16_t>(const char16_t*, size_t, size_t);
template size_t countGapsWithLineBreaks<char>(const char*, size_t, const size_t*, size_t);
template size_t countGapsWithLineBreaks<char16_t>(const char16_t*, size_t, const size_t*, size_t);
template PairScan findPairs<char>(const char*, size_t, size_t, const PairNeedle<char>&, PairMisses&,
                                  size_t*, size_t);
template PairScan findPairs<char16_t>(const char16_t*, size_t, size_t, const PairNeedle<char16_t>&,
                                      PairMisses&, size_t*, size_t);

}  // namespace quillon::avx2

#endif
