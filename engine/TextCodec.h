#pragma once
// Inner loops shared by the code page and the text loader: a UTF-8 decoder with an
// ASCII fast path, a UTF-8 encoder, and the CR LF line joining of the wide loader.
// Callers size the output; the decoders may write up to kSlack units past the end of
// what they produce (block stores), so the output must have that much room beyond.

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon::codec {

inline constexpr size_t kSlack = 16;

// State of the line joining across calls: the last unit was a CR (a following LF is the
// same break) / the output is at the start of a line (no break needed at the end).
struct LineState {
  bool pendingCr = false;
  bool atLineStart = true;
};

// Number of CR and LF bytes: with the input size it bounds the joined output.
size_t countLineBreaks(const unsigned char* in, size_t n);
size_t countLineBreaks(const char16_t* in, size_t n);

template <bool kJoin>
inline char16_t* putBreakOrUnit(char16_t c, char16_t* out, LineState& st) {
  if constexpr (kJoin) {
    if (c == u'\r') {
      out[0] = u'\r';
      out[1] = u'\n';
      st.pendingCr = true;
      st.atLineStart = true;
      return out + 2;
    }
    if (c == u'\n') {
      if (!st.pendingCr) {
        out[0] = u'\r';
        out[1] = u'\n';
        out += 2;
      }
      st.pendingCr = false;
      st.atLineStart = true;
      return out;
    }
    st.pendingCr = false;
    st.atLineStart = false;
  }
  *out = c;
  return out + 1;
}

// The CR LF after a last line that has none.
inline char16_t* finishLines(char16_t* out, LineState& st) {
  if (!st.atLineStart) {
    out[0] = u'\r';
    out[1] = u'\n';
    out += 2;
    st.atLineStart = true;
  }
  return out;
}

// Decodes one UTF-8 sequence starting at in[i] (in[i] >= 0x80). An ill-formed sequence
// yields its first byte as U+DC00 + byte and consumes that byte only.
inline char16_t* decodeUtf8Sequence(const unsigned char* in, size_t n, size_t& i,
                                    char16_t* out) {
  const unsigned c = in[i];
  const size_t left = n - i;
  auto trail = [&](size_t k, unsigned lo, unsigned hi) {
    return k < left && in[i + k] >= lo && in[i + k] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) {
    if (trail(1, 0x80, 0xBF)) {
      *out = static_cast<char16_t>(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
      i += 2;
      return out + 1;
    }
  } else if (c >= 0xE0 && c <= 0xEF) {
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
    const unsigned hi = c == 0xED ? 0x9F : 0xBF;
    if (trail(1, lo, hi) && trail(2, 0x80, 0xBF)) {
      *out = static_cast<char16_t>(((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) |
                                   (in[i + 2] & 0x3F));
      i += 3;
      return out + 1;
    }
  } else if (c >= 0xF0 && c <= 0xF4) {
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
    if (trail(1, lo, hi) && trail(2, 0x80, 0xBF) && trail(3, 0x80, 0xBF)) {
      const uint32_t cp = ((c & 0x07) << 18) | ((in[i + 1] & 0x3F) << 12) |
                          ((in[i + 2] & 0x3F) << 6) | (in[i + 3] & 0x3F);
      out[0] = static_cast<char16_t>(0xD7C0 + (cp >> 10));
      out[1] = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
      i += 4;
      return out + 2;
    }
  }
  *out = static_cast<char16_t>(0xDC00 + c);
  ++i;
  return out + 1;
}

// UTF-8 to UTF-16; with kJoin the line breaks become CR LF (LineState carries over).
// Room needed: n units (plus the breaks' count with kJoin) plus kSlack.
template <bool kJoin>
char16_t* decodeUtf8(const unsigned char* in, size_t n, char16_t* out, LineState& st) {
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
        // A line break, the common stop of ASCII text, is joined here and the vector
        // loop goes on; anything else goes to the unit-by-unit code below.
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
    const unsigned char c = in[i];
    if (c < 0x80) {
      out = putBreakOrUnit<kJoin>(c, out, st);
      ++i;
    } else {
      out = decodeUtf8Sequence(in, n, i, out);
      if constexpr (kJoin) st.pendingCr = false, st.atLineStart = false;
    }
  }
  return out;
}

// UTF-16 to UTF-8. U+DC80..U+DCFF alone stand for their bytes; any other lone surrogate
// becomes U+FFFD. Room needed: 3 bytes per unit.
char* encodeUtf8(const char16_t* in, size_t n, char* out);

// Sizes s to n elements (zero-filled). No huge-page advice: where the kernel compacts
// memory for it on a page fault, a 1 GB text took twice as long to fill.
template <typename Char>
void sizeLarge(std::basic_string<Char>& s, size_t n) {
  s.clear();
  s.reserve(n);
  s.resize(n);
}

// Appends UTF-16 units to out with the line joining (out is grown as needed, once).
void appendJoinedLines(const char16_t* in, size_t n, std::u16string& out, LineState& st);

}  // namespace quillon::codec
