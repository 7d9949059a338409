/*
 * Counts CR and LF units, writes UTF-16 as UTF-8, and appends text with its line breaks rewritten.
 * The counters take vectors where the processor has them and finish the remainder one unit at a
 * time, with the same result either way. appendJoinedLines() uses that count to size its output
 * before writing. Both writers go through a raw pointer without checking for room, so the space
 * must be there beforehand: encodeUtf8() leaves that to its caller, while appendJoinedLines()
 * makes its own.
 */
#include "engine/TextCodec.h"

#include "engine/CpuFeatures.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quillon::codec {

namespace {

// CR and LF units of in[0, n), a vector at a time: each hit adds 1 to the bytes of its lane
// (both bytes of a 16-bit unit), and the byte counters are summed before they can wrap.
template <typename Unit>
size_t countCrLf(const Unit* in, size_t n) {
  size_t count = 0;
  size_t i = 0;
#if defined(__SSE2__)
  constexpr size_t kLanes = 16 / sizeof(Unit);
  const __m128i cr = sizeof(Unit) == 1 ? _mm_set1_epi8('\r') : _mm_set1_epi16('\r');
  const __m128i lf = sizeof(Unit) == 1 ? _mm_set1_epi8('\n') : _mm_set1_epi16('\n');
  const __m128i zero = _mm_setzero_si128();
  auto hit = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    return sizeof(Unit) == 1 ? _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))
                             : _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf));
  };
  // At most 252 vectors (four at a step) per sum, so that no byte counter wraps.
  size_t blocks = (n - i) / kLanes;
  while (blocks >= 4) {
    const size_t steps = std::min<size_t>(blocks, 252) / 4;
    __m128i acc = zero;
    for (size_t k = 0; k < steps; ++k, i += 4 * kLanes) {
      const __m128i a = _mm_add_epi8(hit(i), hit(i + kLanes));
      const __m128i b = _mm_add_epi8(hit(i + 2 * kLanes), hit(i + 3 * kLanes));
      // A matching byte is 0xFF, which is -1, so subtracting the sum counts upwards. No unit is
      // both CR and LF, so a step adds at most 4 to a byte, and 63 steps at most 252.
      acc = _mm_sub_epi8(acc, _mm_add_epi8(a, b));
    }
    blocks -= 4 * steps;
    // Adds up each half's eight byte counters into one number. A single LF in 16-bit text has
    // marked two bytes, so the total of 2 is divided by the unit size to give 1.
    const __m128i sums = _mm_sad_epu8(acc, zero);
    count += (static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)))) /
             sizeof(Unit);
  }
#endif
  for (; i < n; ++i) count += (in[i] == Unit('\r')) + (in[i] == Unit('\n'));
  return count;
}

#if defined(__x86_64__) || defined(__i386__)
// The same count 32 bytes a vector.
template <typename Unit>
__attribute__((target("avx2"))) size_t countCrLfAvx2(const Unit* in, size_t n) {
  constexpr size_t kLanes = 32 / sizeof(Unit);
  const __m256i cr = sizeof(Unit) == 1 ? _mm256_set1_epi8('\r') : _mm256_set1_epi16('\r');
  const __m256i lf = sizeof(Unit) == 1 ? _mm256_set1_epi8('\n') : _mm256_set1_epi16('\n');
  const __m256i zero = _mm256_setzero_si256();
  size_t count = 0;
  size_t i = 0;
  size_t blocks = n / kLanes;
  while (blocks >= 4) {
    const size_t steps = std::min<size_t>(blocks, 252) / 4;
    __m256i acc = zero;
    for (size_t k = 0; k < steps; ++k, i += 4 * kLanes) {
      __m256i sum = zero;
      for (size_t b = 0; b < 4; ++b) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + b * kLanes));
        const __m256i hit =
            sizeof(Unit) == 1
                ? _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf))
                : _mm256_or_si256(_mm256_cmpeq_epi16(v, cr), _mm256_cmpeq_epi16(v, lf));
        sum = _mm256_add_epi8(sum, hit);
      }
      acc = _mm256_sub_epi8(acc, sum);
    }
    blocks -= 4 * steps;
    const __m256i sums = _mm256_sad_epu8(acc, zero);
    const uint64_t bytes = static_cast<uint64_t>(_mm256_extract_epi64(sums, 0)) +
                           static_cast<uint64_t>(_mm256_extract_epi64(sums, 1)) +
                           static_cast<uint64_t>(_mm256_extract_epi64(sums, 2)) +
                           static_cast<uint64_t>(_mm256_extract_epi64(sums, 3));
    count += static_cast<size_t>(bytes) / sizeof(Unit);
  }
  // Fewer than four vectors are left, under 128 bytes, and the narrower counter takes them.
  return count + countCrLf(in + i, n - i);
}
#endif

template <typename Unit>
size_t countBreaks(const Unit* in, size_t n) {
#if defined(__x86_64__) || defined(__i386__)
  // The test must come first: on a processor without AVX2 the wider version would stop the program
  // with an illegal instruction.
  if (cpu::hasAvx2()) return countCrLfAvx2(in, n);
#endif
  return countCrLf(in, n);
}

}  // namespace

// A CR LF pair counts as two, so "a\r\nb\n" gives 3. The result is a number of units, not of
// lines.
size_t countLineBreaks(const unsigned char* in, size_t n) { return countBreaks(in, n); }

size_t countLineBreaks(const char16_t* in, size_t n) { return countBreaks(in, n); }

// Returns the end of what was written and adds no terminating zero. The caller needs room for 3
// bytes a unit: that is the most a single unit takes, and a surrogate pair makes 4 bytes from two.
char* encodeUtf8(const char16_t* in, size_t n, char* out) {
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (n - i >= 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      // A lane becomes all ones where its unit is below 0x80, so a mask of 0xFFFF means that all
      // eight are ASCII and can be packed to one byte each. Otherwise the code below encodes one
      // character and the vector loop is tried again.
      const __m128i nonAscii = _mm_cmpeq_epi16(_mm_and_si128(v, high), zero);
      if (_mm_movemask_epi8(nonAscii) != 0xFFFF) break;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
      i += 8;
      out += 8;
    }
    // The vector loop may have used up the input, and in[i] would then lie past its end.
    if (i >= n) break;
#endif
    const uint32_t u = in[i];
    // The order of the tests matters. A valid pair is taken before the lone surrogates, so a low
    // half such as 0xDC80 after a high one is part of a character; standing alone it becomes the
    // byte 0x80. The output is therefore not always valid UTF-8.
    if (u < 0x80) {
      *out++ = static_cast<char>(u);
      ++i;
    } else if (u < 0x800) {
      *out++ = static_cast<char>(0xC0 | (u >> 6));
      *out++ = static_cast<char>(0x80 | (u & 0x3F));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 &&
               in[i + 1] <= 0xDFFF) {
      // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
      const uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      *out++ = static_cast<char>(0xF0 | (cp >> 18));
      *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
      i += 2;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      *out++ = static_cast<char>(u - 0xDC00);  // an undecodable byte, back as it was
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      *out++ = static_cast<char>(0xEF);  // U+FFFD: UTF-8 has no form for a lone surrogate
      *out++ = static_cast<char>(0xBF);
      *out++ = static_cast<char>(0xBD);
      ++i;
    } else {
      *out++ = static_cast<char>(0xE0 | (u >> 12));
      *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (u & 0x3F));
      ++i;
    }
  }
  return out;
}

void appendJoinedLines(const char16_t* in, size_t n, std::u16string& out, LineState& st) {
  const size_t old = out.size();
  // Makes room first, because the loop writes through a bare pointer: "a\r\nb" gets 4 + 2 + 2 = 8
  // units. The pointer is taken only afterwards, since resizing may move the buffer.
  out.resize(old + n + countLineBreaks(in, n) + 2);
  char16_t* p = out.data() + old;
  // st belongs to the caller and is updated across units, so text that comes in pieces must be
  // passed in order with the same st.
  for (size_t i = 0; i < n; ++i) p = putBreakOrUnit<true>(in[i], p, st);
  // Cuts off the room not used; what out held before the call stays in front.
  out.resize(static_cast<size_t>(p - out.data()));
}

}  // namespace quillon::codec
