// The UTF-8 to UTF-16 loops of TextCodec.h: the SSE2 baseline, which widens runs of ASCII
// and leaves the vector loop at every break, and an AVX2 loop for the common text (ASCII,
// a break every few dozen bytes) that keeps the breaks inside the vector loop. Bytes from
// 80 up go to the unit-by-unit code that both share, so both write the same units.
#include "engine/CpuFeatures.h"
#include "engine/TextCodec.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLON_X86_VECTORS 1
#endif

namespace quillon::codec {

namespace {

// One step of the unit-by-unit decoding at in[i]: a byte below 80 (with kJoin a break is
// joined), or one UTF-8 sequence.
template <bool kJoin>
inline char16_t* decodeOne(const unsigned char* in, size_t n, size_t& i, char16_t* out,
                           LineState& st) {
  const unsigned char c = in[i];
  if (c < 0x80) {
    out = putBreakOrUnit<kJoin>(c, out, st);
    ++i;
    return out;
  }
  out = decodeUtf8Sequence(in, n, i, out);
  if constexpr (kJoin) st.pendingCr = false, st.atLineStart = false;
  return out;
}

// The baseline: SSE2 widens runs of ASCII and stops at every break, which is then joined
// one unit at a time.
template <bool kJoin>
char16_t* decodeBaseline(const unsigned char* in, size_t n, char16_t* out, LineState& st) {
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (n - i >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
      if constexpr (kJoin) {
        const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
        const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
        mask |= static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(cr, lf)));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
      if (mask == 0) {
        i += 16;
        out += 16;
        if constexpr (kJoin) st.pendingCr = false, st.atLineStart = false;
        continue;
      }
      const unsigned k = static_cast<unsigned>(__builtin_ctz(mask));
      if (k > 0) {
        i += k;
        out += k;
        if constexpr (kJoin) st.pendingCr = false, st.atLineStart = false;
      }
      if constexpr (kJoin) {
        if (in[i] == '\r' || in[i] == '\n') {
          out = putBreakOrUnit<true>(in[i], out, st);
          ++i;
          continue;
        }
      }
      break;
    }
    if (i >= n) break;
#endif
    out = decodeOne<kJoin>(in, n, i, out, st);
  }
  return out;
}

#if defined(QUILLON_X86_VECTORS)

// For each set of doubled places among 8 bytes: the shuffle that spreads the 8 bytes
// (indices 0-7) over 16 and puts CR LF (indices 8 and 9 of the shuffled vector) where a
// doubled byte was, and how many units that adds.
struct SpreadTable {
  alignas(16) std::array<std::array<unsigned char, 16>, 256> shuffle{};
  std::array<unsigned char, 256> added{};
};

constexpr SpreadTable makeSpreadTable() {
  SpreadTable t;
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned j = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if (mask & (1u << k)) {
        t.shuffle[mask][j++] = 8;
        t.shuffle[mask][j++] = 9;
        ++t.added[mask];
      } else {
        t.shuffle[mask][j++] = static_cast<unsigned char>(k);
      }
    }
    for (; j < 16; ++j) t.shuffle[mask][j] = 0x80;
  }
  return t;
}

constexpr SpreadTable kSpread = makeSpreadTable();

// Widens the first `len` of 8 bytes (the low half of x; CR LF at bytes 8 and 9) with the
// places of `doubled` made CR LF. Writes 16 units.
__attribute__((target("avx2"), always_inline)) inline char16_t* spreadHalf(__m128i x,
                                                                           unsigned doubled,
                                                                           unsigned len,
                                                                           char16_t* out) {
  const __m128i control =
      _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.shuffle[doubled].data()));
  const __m128i y = _mm_shuffle_epi8(x, control);
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(y, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(y, zero));
  return out + len + kSpread.added[doubled];
}

// Joins and widens the first `len` bytes of v, all below 80, given where its CRs and LFs
// are (bits below len only). A CR with no LF after it and an LF with no CR before it both
// become CR LF: bit len - 1 may be a CR only when the byte after v's part is no LF, and
// the byte before v is never a CR whose LF is v's first byte (the callers see to both).
__attribute__((target("avx2"), always_inline)) inline char16_t* joinAscii(__m128i v, unsigned cr,
                                                                          unsigned lf, unsigned len,
                                                                          char16_t* out) {
  const unsigned doubled = (lf & ~(cr << 1)) | (cr & ~(lf >> 1));
  const __m128i crLf = _mm_setr_epi8('\r', '\n', 0, 0, 0, 0, 0, 0, '\r', '\n', 0, 0, 0, 0, 0, 0);
  out = spreadHalf(_mm_unpacklo_epi64(v, crLf), doubled & 0xFF, len < 8 ? len : 8, out);
  if (len > 8) out = spreadHalf(_mm_unpackhi_epi64(v, crLf), (doubled >> 8) & 0xFF, len - 8, out);
  return out;
}

struct BlockMasks {
  __m128i v;
  unsigned high, cr, lf;
};

__attribute__((target("avx2"), always_inline)) inline BlockMasks masksOf(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return {v, static_cast<unsigned>(_mm_movemask_epi8(v)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))};
}

// The 16 bytes at p (p[16] readable) are ASCII and do not end in the CR of a CR LF.
inline bool wholeBlock(const BlockMasks& m, const unsigned char* p) {
  return (m.high | ((m.cr >> 15) & (p[16] == '\n'))) == 0;
}

// The block at p that is not whole: joins what comes before its first byte from 80 up, or
// its first 15 bytes when the last is the CR of a CR LF. Returns the bytes taken (0 when
// p[0] is from 80 up); fewer than 15 means a byte from 80 up is next.
__attribute__((target("avx2"), always_inline)) inline unsigned joinPartBlock(const BlockMasks& m,
                                                                             char16_t*& out) {
  unsigned len = 15;
  if (m.high != 0) {
    len = static_cast<unsigned>(__builtin_ctz(m.high));
    if (len == 0) return 0;
  }
  const unsigned keep = (1u << len) - 1;
  out = joinAscii(m.v, m.cr & keep, m.lf & keep, len, out);
  return len;
}

// Where the unit loop would leave the line state after the ASCII bytes up to in[i - 1],
// all joined by the vector loops.
inline void stateAfterAscii(const unsigned char* in, size_t start, size_t i, LineState& st) {
  if (i == start) return;
  const unsigned char last = in[i - 1];
  st.pendingCr = last == '\r';
  st.atLineStart = last == '\r' || last == '\n';
}

// The places in a block of ASCII that become two units: a CR with no LF after it and an
// LF with no CR before it both become CR LF.
inline uint64_t doubledPlaces(uint64_t cr, uint64_t lf) {
  return (lf & ~(cr << 1)) | (cr & ~(lf >> 1));
}

inline void putCrLf(char16_t* out) {
  out[0] = u'\r';
  out[1] = u'\n';
}

// Joins blocks of 16 from in[i] on while more than 32 bytes are left; stops before a byte
// from 80 up. Most blocks of ordinary text have at most one break that needs a second
// unit: the block is widened once, CR LF put at the break, and the bytes after the break
// widened again one unit further on (when there is none, that lands past the block and is
// overwritten by the next). Blocks with more go through the shuffle table.
__attribute__((target("avx2"), always_inline)) inline void joinBlocks(const unsigned char* in,
                                                                      size_t n, size_t& i,
                                                                      char16_t*& out) {
  const __m128i zero = _mm_setzero_si128();
  while (n - i > 32) {
    const BlockMasks m = masksOf(in + i);
    const unsigned doubled = static_cast<unsigned>(doubledPlaces(m.cr, m.lf));
    if (wholeBlock(m, in + i) && (doubled & (doubled - 1)) == 0) {
      const unsigned k = static_cast<unsigned>(__builtin_ctz(doubled | 0x10000u));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(m.v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(m.v, zero));
      putCrLf(out + k);
      const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k + 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 2), _mm_unpacklo_epi8(after, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 10), _mm_unpackhi_epi8(after, zero));
      out += 16 + (doubled != 0);
      i += 16;
      continue;
    }
    if (wholeBlock(m, in + i)) {
      out = joinAscii(m.v, m.cr, m.lf, 16, out);
      i += 16;
      continue;
    }
    const unsigned took = joinPartBlock(m, out);
    i += took;
    if (took < 15) return;
  }
  while (n - i > 16) {
    const BlockMasks m = masksOf(in + i);
    if (wholeBlock(m, in + i)) {
      out = joinAscii(m.v, m.cr, m.lf, 16, out);
      i += 16;
      continue;
    }
    const unsigned took = joinPartBlock(m, out);
    i += took;
    if (took < 15) return;
  }
}

// Widens the 16 bytes at p into 16 units at out.
__attribute__((target("avx2"), always_inline)) inline void widen16(const unsigned char* p,
                                                                    char16_t* out) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

// For each place in `bits` (in order; `added` units added before them): CR LF there and
// the 16 bytes after it widened behind it. Returns the units added in all.
__attribute__((target("avx2"), always_inline)) inline size_t fixBreaks(const unsigned char* p,
                                                                        uint32_t bits,
                                                                        size_t added,
                                                                        char16_t* out) {
  while (bits != 0) {
    const size_t k = static_cast<size_t>(__builtin_ctz(bits));
    putCrLf(out + k + added);
    widen16(p + k + 1, out + k + added + 2);
    ++added;
    bits &= bits - 1;
  }
  return added;
}

// At most four places in `bits`: a block of code or prose has a few short lines, and more
// breaks than that are done faster through the shuffle table.
inline bool fewBreaks(uint32_t bits) {
  for (int k = 0; k < 4; ++k) bits &= bits - 1;
  return bits == 0;
}

// The places of the 32 bytes v at p (p[-1] and p[32] readable) that become two units: an
// LF whose byte before is no CR, a CR whose byte after is no LF.
__attribute__((target("avx2"), always_inline)) inline uint32_t doubledPlaces32(
    const unsigned char* p, __m256i v) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i crBefore =
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1)), cr);
  const __m256i lfAfter =
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), lf);
  return static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_or_si256(_mm256_andnot_si256(crBefore, _mm256_cmpeq_epi8(v, lf)),
                      _mm256_andnot_si256(lfAfter, _mm256_cmpeq_epi8(v, cr)))));
}

// Blocks of 32 of ASCII from `from` on while it is below limit (limit + 64 and from[-1]
// readable), each widened with plain stores: the first 16 bytes at their place, the next
// 16 one unit further on for each break among the first, and at each place that becomes
// two units CR LF put there and the 16 bytes after it widened again behind it. A block
// with one such place or none takes the same steps without a branch on where it is or
// whether there is one (with none, the second widening lands past the block and the next
// block overwrites it): that branch would follow the lines, mispredict once a line and
// stall the loads of text just read. kLfOnly is the run over text without CR, where every
// LF is such a place; it stops at a CR, and must not start at the LF of a CR LF. The
// other finds the places with the bytes around them and widens a block whose breaks are
// all CR LF pairs alone (in CR LF text that branch always goes the same way). Both stop
// at a byte from 80 up and at a block with more than four places.
template <bool kLfOnly>
__attribute__((target("avx2"), always_inline)) inline void joinRun(const unsigned char*& from,
                                                                    const unsigned char* limit,
                                                                    char16_t*& to) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const unsigned char* p = from;
  char16_t* out = to;
  for (; p < limit; p += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    uint32_t doubled;
    if constexpr (kLfOnly) {
      if (_mm256_movemask_epi8(_mm256_or_si256(v, _mm256_cmpeq_epi8(v, cr))) != 0) break;
      doubled = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)));
    } else {
      if (_mm256_movemask_epi8(v) != 0) break;
      doubled = doubledPlaces32(p, v);
      if (doubled == 0) {
        widen16(p, out);
        widen16(p + 16, out + 16);
        out += 32;
        continue;
      }
    }
    if ((doubled & (doubled - 1)) != 0) {
      if (!fewBreaks(doubled)) break;
      widen16(p, out);
      const size_t added = fixBreaks(p, doubled & 0xFFFFu, 0, out);
      widen16(p + 16, out + 16 + added);
      out += 32 + fixBreaks(p, doubled & 0xFFFF0000u, added, out);
      continue;
    }
    // 32 without a place, from a bit past the block rather than a test, which the
    // compiler would make the branch on the breaks.
    const size_t k = static_cast<size_t>(__builtin_ctzll(doubled | (uint64_t(1) << 32)));
    widen16(p, out);
    widen16(p + 16, out + 16 + (k < 16));
    putCrLf(out + k);
    widen16(p + k + 1, out + k + 2);
    out += 33 - (k >> 5);
  }
  from = p;
  to = out;
}

// Whether the 32 bytes at p hold a CR.
__attribute__((target("avx2"), always_inline)) inline bool hasCr32(const unsigned char* p) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))) != 0;
}

// Runs of blocks of 32 while more than 64 bytes are left, what they leave through the
// blocks of 16, the last bytes through joinBlocks and the unit loop. The first byte of a
// call goes through the unit loop, so that the byte before a block is always there to
// read. A run may stop inside a CR LF (its CR the last byte of a block): the LF is put
// there then, so the loops after it never start inside a CR LF.
__attribute__((target("avx2"))) char16_t* decodeJoinedAvx2(const unsigned char* in, size_t n,
                                                           char16_t* out, LineState& st) {
  size_t i = 0;
  // Finishes a CR LF that a block of 32 ended inside.
  auto finishPair = [&] {
    if (in[i - 1] == '\r' && in[i] == '\n') {
      *out++ = u'\n';
      ++i;
    }
  };
  while (i < n) {
    if (i > 0 && !(st.pendingCr && in[i] == '\n')) {
      const size_t start = i;
      while (n - i > 64) {
        const unsigned char* p = in + i;
        joinRun<true>(p, in + n - 64, out);
        if (p < in + n - 64 && hasCr32(p)) joinRun<false>(p, in + n - 64, out);
        i = static_cast<size_t>(p - in);
        if (n - i <= 64) break;
        finishPair();
        // What the runs leave (a byte from 80 up, many breaks) goes through the blocks of
        // 16: the block of 32 they stopped at, and on for as long as the blocks hold two
        // breaks or more.
        const size_t stoppedEnd = i + 32;
        unsigned took, breaks;
        do {
          const BlockMasks m = masksOf(in + i);
          breaks = m.cr | m.lf;
          if (wholeBlock(m, in + i)) {
            out = joinAscii(m.v, m.cr, m.lf, 16, out);
            took = 16;
          } else {
            took = joinPartBlock(m, out);
          }
          i += took;
        } while (took >= 15 && (i < stoppedEnd || (breaks & (breaks - 1)) != 0) && n - i > 64);
        if (took < 15) break;
      }
      finishPair();
      if (i + 16 < n && in[i] < 0x80) joinBlocks(in, n, i, out);
      stateAfterAscii(in, start, i, st);
      // The last bytes, too few for the vectors, in a loop of their own.
      if (n - i <= 16) {
        while (i < n && in[i] < 0x80) out = putBreakOrUnit<true>(in[i++], out, st);
      }
      if (i >= n) break;
    }
    // Unit by unit on while a byte from 80 up is here or next (the words of a script
    // beyond ASCII, one space or break between them): the vector loops would take nothing.
    do {
      out = decodeOne<true>(in, n, i, out, st);
    } while (i < n && (in[i] >= 0x80 || (i + 1 < n && in[i + 1] >= 0x80)));
  }
  return out;
}

__attribute__((target("avx2"))) char16_t* decodeUnjoinedAvx2(const unsigned char* in, size_t n,
                                                             char16_t* out) {
  LineState unused;
  size_t i = 0;
  while (i < n) {
    while (n - i >= 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
      const unsigned high = static_cast<unsigned>(_mm256_movemask_epi8(v));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                          _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16),
                          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
      if (high == 0) {
        i += 32;
        out += 32;
        continue;
      }
      const unsigned k = static_cast<unsigned>(__builtin_ctz(high));
      i += k;
      out += k;
      break;
    }
    if (i >= n) break;
    if (n - i < 32) return decodeBaseline<false>(in + i, n - i, out, unused);
    out = decodeOne<false>(in, n, i, out, unused);
  }
  return out;
}

#endif  // QUILLON_X86_VECTORS

}  // namespace

char16_t* decodeUtf8Joined(const unsigned char* in, size_t n, char16_t* out, LineState& st) {
#if defined(QUILLON_X86_VECTORS)
  switch (cpu::simdLevel()) {
    case cpu::SimdLevel::Avx2:
      return decodeJoinedAvx2(in, n, out, st);
    case cpu::SimdLevel::Ssse3:  // the shuffles alone lose to the baseline's runs of ASCII
    case cpu::SimdLevel::Sse2:
      break;
  }
#endif
  return decodeBaseline<true>(in, n, out, st);
}

char16_t* decodeUtf8Unjoined(const unsigned char* in, size_t n, char16_t* out) {
#if defined(QUILLON_X86_VECTORS)
  if (cpu::hasAvx2()) return decodeUnjoinedAvx2(in, n, out);
#endif
  LineState unused;
  return decodeBaseline<false>(in, n, out, unused);
}

}  // namespace quillon::codec
