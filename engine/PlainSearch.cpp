#include "engine/PlainSearch.h"

#include "engine/CodePage.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

namespace {

using UChar = std::make_unsigned_t<TChar>;

// Rough frequency of a code unit in ordinary text (higher = more common): the unit of
// the needle with the lowest score gives the fewest false hits to check.
int unitFrequency(TChar c) {
  const auto u = static_cast<UChar>(c);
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

size_t findUnit(const TChar* p, size_t n, TChar c) {
  if constexpr (sizeof(TChar) == 1) {
    const void* hit = std::memchr(p, static_cast<unsigned char>(c), n);
    return hit ? static_cast<size_t>(static_cast<const TChar*>(hit) - p) : n;
  } else {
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

size_t findLineBreak(const TChar* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  if constexpr (sizeof(TChar) == 1) {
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
    if (p[i] == TChar('\r') || p[i] == TChar('\n')) return i;
  return n;
}

// Horspool's skip table over the low byte of each unit; units that share a low byte
// share the smallest skip, which keeps the search exact.
struct PlainSearcher::Bmh {
  std::array<size_t, 256> skip{};
};

PlainSearcher::PlainSearcher(TStringView needle) : needle_(needle) {
  const size_t m = needle_.size();
  int best = 1 << 30;
  for (size_t i = 0; i < m; ++i) {
    const int f = unitFrequency(needle_[i]);
    if (f < best) {
      best = f;
      rare_ = i;
    }
  }
  if (m >= 4) {
    bmh_ = std::make_unique<Bmh>();
    bmh_->skip.fill(m);
    for (size_t i = 0; i + 1 < m; ++i)
      bmh_->skip[static_cast<UChar>(needle_[i]) & 0xFF] = m - 1 - i;
  }
}

PlainSearcher::~PlainSearcher() = default;

size_t PlainSearcher::findBmh(const TChar* hay, size_t from, size_t to) const {
  const size_t m = needle_.size();
  const TChar* n = needle_.data();
  const TChar last = n[m - 1];
  size_t pos = from;
  while (pos + m <= to) {
    const TChar t = hay[pos + m - 1];
    if (t == last && std::memcmp(hay + pos, n, (m - 1) * sizeof(TChar)) == 0) return pos;
    pos += bmh_->skip[static_cast<UChar>(t) & 0xFF];
  }
  return npos;
}

size_t PlainSearcher::find(TStringView hay, size_t from, size_t to) const {
  const size_t m = needle_.size();
  to = std::min(to, hay.size());
  if (m == 0 || from >= to || to - from < m) return npos;
  const TChar* h = hay.data();
  const TChar r = needle_[rare_];
  if (m == 1) {
    const size_t k = findUnit(h + from, to - from, r);
    return from + k < to ? from + k : npos;
  }
  size_t pos = from + rare_;           // where the rare unit may sit
  const size_t last = to - m + rare_;  // its last possible place
  size_t falseHits = 0;
  while (pos <= last) {
    const size_t k = findUnit(h + pos, last + 1 - pos, r);
    if (k > last - pos) return npos;
    const size_t cand = pos + k - rare_;
    if (std::memcmp(h + cand, needle_.data(), m * sizeof(TChar)) == 0) return cand;
    pos += k + 1;
    // Mostly false hits (a common unit): the skip table does better from here on.
    if (bmh_ && ++falseHits > 64 && pos - from < falseHits * 32) return findBmh(h, cand + 1, to);
  }
  return npos;
}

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
