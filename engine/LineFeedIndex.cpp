#include "engine/LineFeedIndex.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "engine/CpuFeatures.h"

namespace quillon {

namespace {

constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kHigh = 0x8080808080808080ull;
constexpr uint64_t kFeeds = 0x0A0A0A0A0A0A0A0Aull;
constexpr uint64_t kReturns = 0x0D0D0D0D0D0D0D0Dull;

inline uint64_t load8(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The high bit of each byte of w that is zero (exact for every byte).
inline uint64_t zeroBytes(uint64_t w) { return ~(((w & kLow7) + kLow7) | w) & kHigh; }

// The line feeds among eight bytes: their marks summed by one multiply (no popcount
// instruction needed on the baseline).
inline size_t feedsIn(uint64_t w) {
  return static_cast<size_t>(((zeroBytes(w ^ kFeeds) >> 7) * 0x0101010101010101ull) >> 56);
}

// Eight bytes at a time; from `i` on, with `feeds` line feeds before it. Without a table
// (before null) the bytes are only checked, here and in the vector loops.
bool buildWords(const unsigned char* p, size_t n, size_t i, uint32_t feeds, uint32_t* before) {
  for (; i < n; i += LineFeedIndex::kBlock) {
    if (before) before[i / LineFeedIndex::kBlock] = feeds;
    const size_t end = i + LineFeedIndex::kBlock < n ? i + LineFeedIndex::kBlock : n;
    size_t k = i;
    for (; k + 8 <= end; k += 8) {
      const uint64_t w = load8(p + k);
      if ((w & kHigh) != 0 || zeroBytes(w ^ kReturns) != 0) return false;
      feeds += static_cast<uint32_t>(feedsIn(w));
    }
    for (; k < end; ++k) {
      if (p[k] >= 0x80 || p[k] == '\r') return false;
      feeds += p[k] == '\n';
    }
  }
  if (before && n % LineFeedIndex::kBlock == 0) before[n / LineFeedIndex::kBlock] = feeds;
  return true;
}

#if defined(__x86_64__) || defined(__i386__)
// The line feeds among 64 bytes, as a bit mask.
__attribute__((target("avx2"))) inline uint64_t feedBits(__m256i a, __m256i b, __m256i lf) {
  return uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)))) |
         uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)))) << 32;
}

// A CR compares to all ones, so one test of the high bits finds it and the bytes from 80.
__attribute__((target("avx2,popcnt"))) bool buildAvx2(const unsigned char* p, size_t n,
                                                      uint32_t* before) {
  static_assert(LineFeedIndex::kBlock == 128);
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  __m256i bad = _mm256_setzero_si256();
  uint32_t feeds = 0;
  size_t i = 0;
  uint32_t* entry = before;
  for (unsigned steps = 0; i + LineFeedIndex::kBlock <= n; i += LineFeedIndex::kBlock) {
    if (before) *entry++ = feeds;
    const auto* q = reinterpret_cast<const __m256i*>(p + i);
    const __m256i a = _mm256_loadu_si256(q), b = _mm256_loadu_si256(q + 1);
    const __m256i c = _mm256_loadu_si256(q + 2), d = _mm256_loadu_si256(q + 3);
    const __m256i crs =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(b, cr)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(c, cr), _mm256_cmpeq_epi8(d, cr)));
    bad = _mm256_or_si256(
        bad, _mm256_or_si256(crs, _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d))));
    if (before)
      feeds += static_cast<uint32_t>(_mm_popcnt_u64(feedBits(a, b, lf)) +
                                     _mm_popcnt_u64(feedBits(c, d, lf)));
    if (++steps % 8 == 0 && _mm256_movemask_epi8(bad) != 0) return false;  // every 1 KiB
  }
  if (_mm256_movemask_epi8(bad) != 0) return false;
  return buildWords(p, n, i, feeds, before);
}

// The line feeds in the 128 bytes from p up to (not with) p[count], count below 128.
__attribute__((target("avx2,popcnt"))) size_t feedsInBlockAvx2(const unsigned char* p,
                                                               size_t count) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const auto* q = reinterpret_cast<const __m256i*>(p);
  const uint64_t low = feedBits(_mm256_loadu_si256(q), _mm256_loadu_si256(q + 1), lf);
  const uint64_t high = feedBits(_mm256_loadu_si256(q + 2), _mm256_loadu_si256(q + 3), lf);
  if (count < 64) return size_t(_mm_popcnt_u64(low & ((uint64_t(1) << count) - 1)));
  const uint64_t rest = count == 64 ? 0 : high & ((uint64_t(1) << (count - 64)) - 1);
  return size_t(_mm_popcnt_u64(low) + _mm_popcnt_u64(rest));
}

bool buildSse2(const unsigned char* p, size_t n, uint32_t* before) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  __m128i bad = _mm_setzero_si128();
  uint32_t feeds = 0;
  size_t i = 0;
  for (; i + LineFeedIndex::kBlock <= n; i += LineFeedIndex::kBlock) {
    if (before) before[i / LineFeedIndex::kBlock] = feeds;
    // Each lane counts its line feeds down from zero (eight at most); one sum of the lanes
    // per block.
    __m128i lanes = _mm_setzero_si128();
    for (size_t k = 0; k < LineFeedIndex::kBlock; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + k));
      bad = _mm_or_si128(bad, _mm_or_si128(v, _mm_cmpeq_epi8(v, cr)));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    feeds += static_cast<uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    if ((i & 1023) == 1024 - LineFeedIndex::kBlock && _mm_movemask_epi8(bad) != 0) return false;
  }
  if (_mm_movemask_epi8(bad) != 0) return false;
  return buildWords(p, n, i, feeds, before);
}
#endif

}  // namespace

bool LineFeedIndex::isAsciiWithoutCr(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
#if defined(__x86_64__) || defined(__i386__)
  if (cpu::hasAvx2()) return buildAvx2(p, bytes.size(), nullptr);
  return buildSse2(p, bytes.size(), nullptr);
#else
  return buildWords(p, bytes.size(), 0, 0, nullptr);
#endif
}

bool LineFeedIndex::build(std::string_view bytes) {
  if (bytes.size() >= (uint64_t(1) << 32)) return false;
  bytes_ = bytes;
  before_.resize(bytes.size() / kBlock + 1);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
#if defined(__x86_64__) || defined(__i386__)
  if (cpu::hasAvx2()) return buildAvx2(p, bytes.size(), before_.data());
  return buildSse2(p, bytes.size(), before_.data());
#else
  return buildWords(p, bytes.size(), 0, 0, before_.data());
#endif
}

size_t LineFeedIndex::feedsBefore(size_t pos) const {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
  size_t k = pos / kBlock * kBlock;
  size_t feeds = before_[pos / kBlock];
#if defined(__x86_64__) || defined(__i386__)
  if (k + kBlock <= bytes_.size() && cpu::hasAvx2())
    return feeds + feedsInBlockAvx2(p + k, pos - k);
#endif
  for (; k + 8 <= pos; k += 8) feeds += feedsIn(load8(p + k));
  for (; k < pos; ++k) feeds += p[k] == '\n';
  return feeds;
}

}  // namespace quillon
