#include "engine/MultiLiteralSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "engine/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLON_X86 1
#endif

namespace quillon {

namespace {

inline constexpr int kBuckets = 8;
inline constexpr int kPrint = 3;  // units of a needle's fingerprint

// The byte a unit is fingerprinted as: an 8-bit unit itself; for a 16-bit unit what a
// signed-saturating pack makes of it (below 0 gives 0, above 255 gives 255), so that the
// vector loops and the tables agree.
template <typename Char>
inline uint8_t printByte(Char c) {
  if constexpr (sizeof(Char) == 1) {
    return static_cast<uint8_t>(c);
  } else {
    const auto s = static_cast<int16_t>(c);
    return s < 0 ? 0 : s > 255 ? 255 : static_cast<uint8_t>(s);
  }
}

}  // namespace

void MultiLiteralHits::reset(size_t needles) {
  starts_.resize(needles);
  for (std::vector<size_t>& s : starts_) {
    s.clear();
    if (s.capacity() > kKeptStarts) s = std::vector<size_t>();  // a big file's room goes
  }
  capped_.assign(needles, 0);
  finished_ = false;
}

// Bucket bits per fingerprint position: by low nibble, by high nibble, and by byte.
struct Filter {
  alignas(16) uint8_t lo[kPrint][16] = {};
  alignas(16) uint8_t hi[kPrint][16] = {};
  uint8_t exact[kPrint][256] = {};

  template <typename Char>
  void add(uint8_t bit, const std::basic_string<Char>& needle, size_t offset) {
    for (int j = 0; j < kPrint; ++j) {
      if (offset + j < needle.size()) {
        const uint8_t u = printByte(needle[offset + j]);
        lo[j][u & 15] |= bit;
        hi[j][u >> 4] |= bit;
        exact[j][u] |= bit;
      } else {  // past a short needle's end any unit fits
        for (int x = 0; x < 16; ++x) lo[j][x] |= bit, hi[j][x] |= bit;
        for (int x = 0; x < 256; ++x) exact[j][x] |= bit;
      }
    }
  }
  void remove(uint8_t bit) {
    const auto keep = static_cast<uint8_t>(~bit);
    for (int j = 0; j < kPrint; ++j) {
      for (int x = 0; x < 16; ++x) lo[j][x] &= keep, hi[j][x] &= keep;
      for (int x = 0; x < 256; ++x) exact[j][x] &= keep;
    }
  }
};

template <typename Char>
struct BasicMultiLiteralSearch<Char>::Tables {
  Filter filter;
  std::array<std::vector<uint32_t>, kBuckets> buckets;
  std::vector<uint8_t> bucketOf;  // per needle (empty needles: none)
  // Where in each needle the fingerprint is taken: the offset, below the shortest
  // needle's length less three, whose units tell the needles apart best (a word list
  // with one common beginning would wake every bucket at each place it occurs).
  size_t offset = 0;
};

// One call of findAll: the text, the hits and how many needles still take starts.
template <typename Char>
struct BasicMultiLiteralSearch<Char>::Scan {
  const std::vector<String>& needles;
  const Tables& tables;
  const Char* text;
  size_t n;
  const Char* print;  // text + the fingerprint offset: position s there is a start s
  size_t printN;      // units from print on
  size_t cap;
  MultiLiteralHits& hits;
  size_t live;  // needles neither empty nor capped
  // The filter of this pass: a capped needle leaves it, so that a frequent word does not
  // keep waking its bucket for nothing (the vector loops load it at each candidate block).
  Filter filter;

  void dropCapped(uint32_t id) {
    const int b = tables.bucketOf[id];
    const auto bit = static_cast<uint8_t>(1u << b);
    filter.remove(bit);
    for (uint32_t other : tables.buckets[b])
      if (!hits.capped_[other]) filter.add(bit, needles[other], tables.offset);
  }

  // Compares the needles of the buckets in bits at position p; false once every needle
  // is capped (nothing more to find).
  bool check(size_t p, unsigned bits) {
    while (bits) {
      const int b = __builtin_ctz(bits);
      bits &= bits - 1;
      for (uint32_t id : tables.buckets[b]) {
        if (hits.capped_[id]) continue;
        const String& w = needles[id];
        const size_t m = w.size();
        if (m > n - p || text[p + m - 1] != w[m - 1] ||
            std::memcmp(text + p, w.data(), m * sizeof(Char)) != 0)
          continue;
        std::vector<size_t>& s = hits.starts_[id];
        s.push_back(p);
        if (s.size() >= cap) {
          hits.capped_[id] = 1;
          if (--live == 0) return false;
          dropCapped(id);
        }
      }
    }
    return true;
  }

  // Positions [from, to) one at a time on the exact tables.
  bool scalar(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      unsigned bits = filter.exact[0][printByte(print[i])];
      if (!bits) continue;
      if (i + 1 < printN) bits &= filter.exact[1][printByte(print[i + 1])];
      if (i + 2 < printN) bits &= filter.exact[2][printByte(print[i + 2])];
      if (bits && !check(i, bits)) return false;
    }
    return true;
  }

  bool ssse3(size_t& i, size_t to);
  bool avx2(size_t& i, size_t to);
};

#if defined(QUILLON_X86)

namespace {

// Sixteen fingerprint bytes of the positions p .. p + 15.
template <typename Char>
__attribute__((target("ssse3"))) inline __m128i printBytes16(const Char* p) {
  if constexpr (sizeof(Char) == 1) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  } else {
    return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
  }
}

template <typename Char>
__attribute__((target("avx2"))) inline __m256i printBytes32(const Char* p) {
  if constexpr (sizeof(Char) == 1) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  } else {
    // The pack works per 128-bit lane; the permute puts the positions back in order.
    const __m256i packed =
        _mm256_packus_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16)));
    return _mm256_permute4x64_epi64(packed, 0xD8);
  }
}

__attribute__((target("ssse3"))) inline void loadFilter16(const Filter& f, __m128i* lo,
                                                          __m128i* hi) {
  for (int j = 0; j < kPrint; ++j) {
    lo[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(f.lo[j]));
    hi[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(f.hi[j]));
  }
}

// The tables in both 128-bit lanes: pshufb looks up within each lane.
__attribute__((target("avx2"))) inline void loadFilter32(const Filter& f, __m256i* lo,
                                                         __m256i* hi) {
  for (int j = 0; j < kPrint; ++j) {
    lo[j] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(f.lo[j])));
    hi[j] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(f.hi[j])));
  }
}

// The first block of positions from at on (while at + width <= to and its units lie
// before end) where some bucket fits; returns its start, or the first position not done
// when none is found (mask 0). Nothing is called inside, so that the tables and blocks
// stay in registers. For 16-bit units each block is packed once and its shifted
// neighbours are cut from it and the next block (carried in next).
struct BlockHit16 {
  size_t at;
  unsigned mask;  // 0: no block with a candidate
  __m128i bits;   // the bucket bits of each position of the block
};
struct BlockHit32 {
  size_t at;
  uint32_t mask;
  __m256i bits;
};

template <typename Char>
__attribute__((target("ssse3"))) BlockHit16 nextBlock16(const Filter& f, const Char* p, size_t at,
                                                        size_t to, size_t end, __m128i& next) {
  constexpr size_t kWidth = 16;
  constexpr bool kPacked = sizeof(Char) > 1;
  const size_t reach = kPacked ? 2 * kWidth : kWidth + kPrint - 1;  // units read per block
  const __m128i nibble = _mm_set1_epi8(0x0F);
  __m128i lo[kPrint], hi[kPrint];
  loadFilter16(f, lo, hi);
  const __m128i lo0 = lo[0], lo1 = lo[1], lo2 = lo[2], hi0 = hi[0], hi1 = hi[1], hi2 = hi[2];
  while (at + kWidth <= to && at + reach <= end) {
    __m128i v0, v1, v2;
    if constexpr (kPacked) {
      v0 = next;
      next = printBytes16(p + at + kWidth);
      v1 = _mm_alignr_epi8(next, v0, 1);
      v2 = _mm_alignr_epi8(next, v0, 2);
    } else {
      v0 = printBytes16(p + at);
      v1 = printBytes16(p + at + 1);
      v2 = printBytes16(p + at + 2);
    }
    const __m128i r0 =
        _mm_and_si128(_mm_shuffle_epi8(lo0, _mm_and_si128(v0, nibble)),
                      _mm_shuffle_epi8(hi0, _mm_and_si128(_mm_srli_epi16(v0, 4), nibble)));
    const __m128i r1 =
        _mm_and_si128(_mm_shuffle_epi8(lo1, _mm_and_si128(v1, nibble)),
                      _mm_shuffle_epi8(hi1, _mm_and_si128(_mm_srli_epi16(v1, 4), nibble)));
    const __m128i r2 =
        _mm_and_si128(_mm_shuffle_epi8(lo2, _mm_and_si128(v2, nibble)),
                      _mm_shuffle_epi8(hi2, _mm_and_si128(_mm_srli_epi16(v2, 4), nibble)));
    const __m128i r = _mm_and_si128(r0, _mm_and_si128(r1, r2));
    const unsigned mask =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(r, _mm_setzero_si128()))) & 0xFFFFu;
    if (mask) return {at, mask, r};
    at += kWidth;
  }
  return {at, 0, _mm_setzero_si128()};
}

template <typename Char>
__attribute__((target("avx2"))) BlockHit32 nextBlock32(const Filter& f, const Char* p, size_t at,
                                                       size_t to, size_t end, __m256i& next) {
  constexpr size_t kWidth = 32;
  constexpr bool kPacked = sizeof(Char) > 1;
  const size_t reach = kPacked ? 2 * kWidth : kWidth + kPrint - 1;
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i lo[kPrint], hi[kPrint];
  loadFilter32(f, lo, hi);
  const __m256i lo0 = lo[0], lo1 = lo[1], lo2 = lo[2], hi0 = hi[0], hi1 = hi[1], hi2 = hi[2];
  while (at + kWidth <= to && at + reach <= end) {
    __m256i v0, v1, v2;
    if constexpr (kPacked) {
      v0 = next;
      next = printBytes32(p + at + kWidth);
      // alignr shifts within each 128-bit lane: its upper source is the lane that follows.
      const __m256i follow = _mm256_permute2x128_si256(v0, next, 0x21);
      v1 = _mm256_alignr_epi8(follow, v0, 1);
      v2 = _mm256_alignr_epi8(follow, v0, 2);
    } else {
      v0 = printBytes32(p + at);
      v1 = printBytes32(p + at + 1);
      v2 = printBytes32(p + at + 2);
    }
    const __m256i r0 = _mm256_and_si256(
        _mm256_shuffle_epi8(lo0, _mm256_and_si256(v0, nibble)),
        _mm256_shuffle_epi8(hi0, _mm256_and_si256(_mm256_srli_epi16(v0, 4), nibble)));
    const __m256i r1 = _mm256_and_si256(
        _mm256_shuffle_epi8(lo1, _mm256_and_si256(v1, nibble)),
        _mm256_shuffle_epi8(hi1, _mm256_and_si256(_mm256_srli_epi16(v1, 4), nibble)));
    const __m256i r2 = _mm256_and_si256(
        _mm256_shuffle_epi8(lo2, _mm256_and_si256(v2, nibble)),
        _mm256_shuffle_epi8(hi2, _mm256_and_si256(_mm256_srli_epi16(v2, 4), nibble)));
    const __m256i r = _mm256_and_si256(r0, _mm256_and_si256(r1, r2));
    const auto mask =
        ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, _mm256_setzero_si256())));
    if (mask) return {at, mask, r};
    at += kWidth;
  }
  return {at, 0, _mm256_setzero_si256()};
}

}  // namespace

// Blocks of sixteen (or thirty-two) positions while all their units lie inside the text
// and the block inside [i, to); i is left at the first position not done.
template <typename Char>
__attribute__((target("ssse3"))) bool BasicMultiLiteralSearch<Char>::Scan::ssse3(size_t& i,
                                                                                 size_t to) {
  constexpr size_t kWidth = 16;
  __m128i next = _mm_setzero_si128();
  if (sizeof(Char) > 1 && i + 2 * kWidth <= printN) next = printBytes16(print + i);
  alignas(16) uint8_t lanes[kWidth];
  for (;;) {
    BlockHit16 hit = nextBlock16(filter, print, i, to, printN, next);
    i = hit.at;
    if (!hit.mask) return true;
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), hit.bits);
    for (unsigned mask = hit.mask; mask; mask &= mask - 1) {
      const int k = __builtin_ctz(mask);
      if (!check(i + k, lanes[k])) return false;
    }
    i += kWidth;
  }
}

template <typename Char>
__attribute__((target("avx2"))) bool BasicMultiLiteralSearch<Char>::Scan::avx2(size_t& i,
                                                                               size_t to) {
  constexpr size_t kWidth = 32;
  __m256i next = _mm256_setzero_si256();
  if (sizeof(Char) > 1 && i + 2 * kWidth <= printN) next = printBytes32(print + i);
  alignas(32) uint8_t lanes[kWidth];
  for (;;) {
    BlockHit32 hit = nextBlock32(filter, print, i, to, printN, next);
    i = hit.at;
    if (!hit.mask) return true;
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), hit.bits);
    for (uint32_t mask = hit.mask; mask; mask &= mask - 1) {
      const int k = __builtin_ctz(mask);
      if (!check(i + k, lanes[k])) return false;
    }
    i += kWidth;
  }
}

#else

template <typename Char>
bool BasicMultiLiteralSearch<Char>::Scan::ssse3(size_t&, size_t) {
  return true;
}
template <typename Char>
bool BasicMultiLiteralSearch<Char>::Scan::avx2(size_t&, size_t) {
  return true;
}

#endif

template <typename Char>
BasicMultiLiteralSearch<Char>::BasicMultiLiteralSearch(std::vector<String> needles)
    : needles_(std::move(needles)), tables_(std::make_unique<Tables>()) {
  std::vector<uint32_t> order;
  size_t shortest = static_cast<size_t>(-1);
  for (uint32_t i = 0; i < needles_.size(); ++i)
    if (!needles_[i].empty()) {
      order.push_back(i);
      shortest = std::min(shortest, needles_[i].size());
    }
  Tables& t = *tables_;
  t.bucketOf.assign(needles_.size(), 0);
  auto printOf = [&](uint32_t id, size_t offset) {
    std::array<int, kPrint> p{};
    for (int j = 0; j < kPrint; ++j)
      p[j] = offset + j < needles_[id].size() ? printByte(needles_[id][offset + j]) : -1;
    return p;
  };
  if (!order.empty() && shortest > kPrint) {
    size_t best = 0;
    for (size_t offset = 0; offset + kPrint <= shortest; ++offset) {
      std::vector<std::array<int, kPrint>> prints;
      for (uint32_t id : order) prints.push_back(printOf(id, offset));
      std::sort(prints.begin(), prints.end());
      const size_t distinct = size_t(std::unique(prints.begin(), prints.end()) - prints.begin());
      if (distinct > best) {
        best = distinct;
        t.offset = offset;
      }
    }
  }
  // Needles with like fingerprints share a bucket, so that a candidate position mostly
  // wakes one bucket.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return printOf(a, t.offset) < printOf(b, t.offset);
  });
  for (size_t k = 0; k < order.size(); ++k) {
    const int b = static_cast<int>(k * kBuckets / order.size());
    const uint32_t id = order[k];
    t.buckets[b].push_back(id);
    t.bucketOf[id] = static_cast<uint8_t>(b);
    t.filter.add(static_cast<uint8_t>(1u << b), needles_[id], t.offset);
  }
}

template <typename Char>
BasicMultiLiteralSearch<Char>::~BasicMultiLiteralSearch() = default;
template <typename Char>
BasicMultiLiteralSearch<Char>::BasicMultiLiteralSearch(BasicMultiLiteralSearch&&) noexcept =
    default;
template <typename Char>
BasicMultiLiteralSearch<Char>& BasicMultiLiteralSearch<Char>::operator=(
    BasicMultiLiteralSearch&&) noexcept = default;

template <typename Char>
void BasicMultiLiteralSearch<Char>::findAll(View text, size_t cap,
                                            const std::function<bool()>& going,
                                            MultiLiteralHits& hits) const {
  hits.reset(needles_.size());
  size_t live = 0;
  for (const String& w : needles_) live += !w.empty();
  if (live == 0) {
    hits.finished_ = true;
    return;
  }
  const size_t offset = tables_->offset;
  if (text.size() <= offset) {  // every needle is longer than the text
    hits.finished_ = true;
    return;
  }
  Scan scan{needles_,
            *tables_,
            text.data(),
            text.size(),
            text.data() + offset,
            text.size() - offset,
            std::max<size_t>(cap, 1),
            hits,
            live,
            tables_->filter};
  const cpu::SimdLevel level = cpu::simdLevel();
  const size_t n = scan.printN;
  size_t from = 0;
  while (from < n) {
    const size_t to = n - from > kPiece ? from + kPiece : n;
    size_t i = from;
    bool more = true;
    if (level >= cpu::SimdLevel::Avx2) more = scan.avx2(i, to);
    if (more && level >= cpu::SimdLevel::Ssse3) more = scan.ssse3(i, to);
    if (more) more = scan.scalar(i, to);
    if (!more) break;  // every needle capped: the hits say so already
    from = to;
    if (from < n && going && !going()) return;
  }
  hits.finished_ = true;
}

template class BasicMultiLiteralSearch<char>;
template class BasicMultiLiteralSearch<char16_t>;

}  // namespace quillon
