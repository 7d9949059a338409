#pragma once
// Inner loops shared by the code page and the text loader: a UTF-8 decoder with an
// ASCII fast path, a UTF-8 encoder, and the CR LF line joining of the wide loader.
// Callers size the output: the decoders store whole vectors, so beyond the most units the
// input can give (one per byte, two per line break when joining) they may write up to
// kSlack units more; the output must have that much room.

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
// Room needed: n units (plus the breaks' count with kJoin) plus kSlack. The loops pick
// the widest vectors the machine has (cpu::simdLevel()); every level writes the same units.
char16_t* decodeUtf8Joined(const unsigned char* in, size_t n, char16_t* out, LineState& st);
char16_t* decodeUtf8Unjoined(const unsigned char* in, size_t n, char16_t* out);

template <bool kJoin>
char16_t* decodeUtf8(const unsigned char* in, size_t n, char16_t* out, LineState& st) {
  if constexpr (kJoin) {
    return decodeUtf8Joined(in, n, out, st);
  } else {
    (void)st;
    return decodeUtf8Unjoined(in, n, out);
  }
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
