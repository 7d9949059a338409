#include "engine/CaseFold.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/CodePage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {
namespace {

inline unsigned char upperAscii(unsigned char c) {
  return static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26u ? 0x20 : 0));
}

// --- wide build ------------------------------------------------------------------------

// u_toupper for every BMP unit, built once: the per-unit work becomes one load.
const char16_t* bmpUpperTable() {
  static const std::unique_ptr<char16_t[]> table = [] {
    std::unique_ptr<char16_t[]> t(new char16_t[0x10000]);
    for (UChar32 c = 0; c < 0x10000; ++c) {
      const UChar32 u = U_IS_SURROGATE(c) ? c : u_toupper(c);
      t[c] = static_cast<char16_t>(u <= 0xFFFF && !U_IS_SURROGATE(u) ? u : c);
    }
    return t;
  }();
  return table.get();
}

[[maybe_unused]] void upperRange(char16_t* p, size_t n) {
  const char16_t* table = bmpUpperTable();
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i beforeA = _mm_set1_epi16('a' - 1);
    const __m128i afterZ = _mm_set1_epi16('z' + 1);
    const __m128i caseBit = _mm_set1_epi16(0x20);
    while (n - i >= 8) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF) break;
      const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(v, beforeA), _mm_cmplt_epi16(v, afterZ));
      v = _mm_sub_epi16(v, _mm_and_si128(lower, caseBit));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
      i += 8;
    }
    if (i >= n) break;
#endif
    const char16_t c = p[i];
    if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(p[i + 1])) {
      const UChar32 u = u_toupper(U16_GET_SUPPLEMENTARY(c, p[i + 1]));
      if (u > 0xFFFF) {  // always so; a mapping into the BMP would change the length
        p[i] = U16_LEAD(u);
        p[i + 1] = U16_TRAIL(u);
      }
      i += 2;
    } else {
      p[i] = table[c];
      ++i;
    }
  }
}

// --- 8-bit build -----------------------------------------------------------------------

enum class ByteMode { Utf8, Table, AsciiSkipTrail };

struct ByteFold {
  ByteMode mode = ByteMode::Utf8;
  std::array<unsigned char, 256> upper{};
  std::array<bool, 256> lead{};
};

std::u16string decodeBytes(std::initializer_list<unsigned char> bytes) {
  std::string s;
  for (unsigned char b : bytes) s.push_back(static_cast<char>(b));
  return decodeCodePage(s);
}

std::shared_ptr<const ByteFold> buildByteFold() {
  auto f = std::make_shared<ByteFold>();
  for (int b = 0; b < 256; ++b) f->upper[b] = upperAscii(static_cast<unsigned char>(b));
  if (systemCodePageIsUtf8()) return f;  // per character, see upperUtf8
  // A lead byte is one that makes a single character with a usual trail byte.
  bool anyLead = false;
  for (int b = 0x80; b < 256; ++b)
    for (unsigned char t : {0x41, 0x61, 0xA1}) {
      const std::u16string u = decodeBytes({static_cast<unsigned char>(b), t});
      if (u.size() == 1 && !isByteEscape(u[0])) f->lead[b] = anyLead = true;
    }
  if (anyLead) {
    f->mode = ByteMode::AsciiSkipTrail;
    return f;
  }
  f->mode = ByteMode::Table;
  for (int b = 0; b < 256; ++b) {
    const std::u16string u = decodeBytes({static_cast<unsigned char>(b)});
    if (u.size() != 1 || isByteEscape(u[0])) continue;
    const UChar32 up = u_toupper(u[0]);
    if (up == u[0] || up > 0xFFFF) continue;
    const std::u16string upper(1, static_cast<char16_t>(up));
    const std::string back = encodeCodePage(upper);
    if (back.size() == 1 && decodeCodePage(back) == upper)
      f->upper[b] = static_cast<unsigned char>(back[0]);
  }
  return f;
}

std::mutex gFoldMutex;
std::shared_ptr<const ByteFold> gFold;  // guarded by gFoldMutex
uint32_t gFoldGeneration = 0;           // guarded by gFoldMutex

const ByteFold& byteFold() {
  thread_local std::shared_ptr<const ByteFold> local;
  thread_local uint32_t localGeneration = 0;
  const uint32_t generation = systemCodePageGeneration();
  if (!local || localGeneration != generation) {
    std::lock_guard lock(gFoldMutex);
    if (!gFold || gFoldGeneration != generation) {
      gFold = buildByteFold();
      gFoldGeneration = generation;
    }
    local = gFold;
    localGeneration = generation;
  }
  return *local;
}

// Upper case of the code points U+0080..U+07FF whose upper case is again two bytes long
// in UTF-8 (else the point itself), built once.
const char16_t* twoByteUpperTable() {
  static const std::unique_ptr<char16_t[]> table = [] {
    std::unique_ptr<char16_t[]> t(new char16_t[0x800]);
    for (UChar32 c = 0; c < 0x800; ++c) {
      const UChar32 u = u_toupper(c);
      t[c] = static_cast<char16_t>(c >= 0x80 && u >= 0x80 && u < 0x800 ? u : c);
    }
    return t;
  }();
  return table.get();
}

// The length of a well-formed UTF-8 sequence at p[i] (a byte from 80 up), or 0.
size_t utf8SequenceLength(const unsigned char* p, size_t i, size_t n) {
  const unsigned c = p[i];
  const size_t left = n - i;
  auto trail = [&](size_t k, unsigned lo, unsigned hi) {
    return k < left && p[i + k] >= lo && p[i + k] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return trail(1, 0x80, 0xBF) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
    const unsigned hi = c == 0xED ? 0x9F : 0xBF;
    return trail(1, lo, hi) && trail(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
    return trail(1, lo, hi) && trail(2, 0x80, 0xBF) && trail(3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// A UTF-8 code page: each character through the simple mapping when its upper case has
// the same length in bytes (so ü becomes Ü, but the dotless i, whose capital I is one
// byte, stays); ill-formed bytes stay as they are.
void upperUtf8(unsigned char* p, size_t n) {
  const char16_t* two = twoByteUpperTable();
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    while (n - i >= 16) {
      // Signed compares: bytes from 80 up are negative and never count as letters.
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, beforeA), _mm_cmplt_epi8(v, afterZ));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                       _mm_sub_epi8(v, _mm_and_si128(lower, caseBit)));
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      if (high != 0) {
        i += static_cast<unsigned>(__builtin_ctz(high));
        break;
      }
      i += 16;
    }
    if (i >= n) break;
#endif
    const unsigned char c = p[i];
    if (c < 0x80) {
      p[i++] = upperAscii(c);
      continue;
    }
    const size_t len = utf8SequenceLength(p, i, n);
    if (len == 2) {
      const unsigned cp = ((c & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
      const unsigned u = two[cp];
      p[i] = static_cast<unsigned char>(0xC0 | (u >> 6));
      p[i + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else if (len == 3) {
      const unsigned cp = ((c & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
      const unsigned u = bmpUpperTable()[cp];
      if (u >= 0x800) {  // the table keeps surrogates, which UTF-8 never holds, as they are
        p[i] = static_cast<unsigned char>(0xE0 | (u >> 12));
        p[i + 1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
        p[i + 2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      }
    } else if (len == 4) {
      const UChar32 cp = static_cast<UChar32>(((c & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) |
                                              ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu));
      const UChar32 u = u_toupper(cp);
      if (u >= 0x10000) {
        p[i] = static_cast<unsigned char>(0xF0 | (u >> 18));
        p[i + 1] = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
        p[i + 2] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
        p[i + 3] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      }
    }
    i += len == 0 ? 1 : len;
  }
}

[[maybe_unused]] void upperRange(char* text, size_t n) {
  auto* p = reinterpret_cast<unsigned char*>(text);
  const ByteFold& f = byteFold();
  switch (f.mode) {
    case ByteMode::Utf8:
      upperUtf8(p, n);
      break;
    case ByteMode::Table:
      for (size_t i = 0; i < n; ++i) p[i] = f.upper[p[i]];
      break;
    case ByteMode::AsciiSkipTrail:
      for (size_t i = 0; i < n; ++i) {
        if (f.lead[p[i]])
          ++i;  // the trail byte may look like an ASCII letter
        else
          p[i] = upperAscii(p[i]);
      }
      break;
  }
}

}  // namespace

void upperCaseRange(TChar* text, size_t length) {
  upperRange(text, length);  // the overload of the build's character type
}

void upperCaseCopy(const TChar* source, TChar* target, size_t length) {
  // Copy and fold in cache-sized pieces: one pass over memory instead of two. A piece
  // never ends inside a character, which folds as a whole.
  constexpr size_t kPiece = 16 * 1024;
  bool wholeText = false;
  if constexpr (!kWideBuild) wholeText = byteFold().mode == ByteMode::AsciiSkipTrail;
  size_t at = 0;
  while (at < length) {
    size_t len = wholeText ? length - at : std::min(kPiece, length - at);
    if (at + len < length) {
      if constexpr (kWideBuild) {
        if (U16_IS_LEAD(source[at + len - 1])) --len;
      } else {
        // A UTF-8 trail byte (10xxxxxx) belongs with what comes before it.
        for (int k = 0; k < 3 && len > 1 &&
                        (static_cast<unsigned char>(source[at + len]) & 0xC0) == 0x80;
             ++k)
          --len;
      }
    }
    std::memcpy(target + at, source + at, len * sizeof(TChar));
    upperRange(target + at, len);
    at += len;
  }
}

void upperCaseInPlace(TString& text) { upperCaseRange(text.data(), text.size()); }

void upperCaseAsciiCopy(const char* source, char* target, size_t length) {
  for (size_t i = 0; i < length; ++i)
    target[i] = static_cast<char>(upperAscii(static_cast<unsigned char>(source[i])));
}

TString upperCase(TStringView text) {
  TString out(text);
  upperCaseInPlace(out);
  return out;
}

}  // namespace quillon
