#include "engine/LineBlindPattern.h"

#include <cstdint>

namespace quillon {

namespace {

bool isLetterOrDigit(uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Printable ASCII that is neither a letter nor a digit: escaped, it stands for itself.
bool isPunctuation(uint32_t c) { return c > 0x20 && c < 0x7F && !isLetterOrDigit(c); }

// After a backslash: the digit and word classes, word boundaries, escaped punctuation.
bool isBlindEscape(uint32_t c, bool inClass) {
  if (c == 'd' || c == 'w') return true;
  if (!inClass && (c == 'b' || c == 'B')) return true;
  return isPunctuation(c);
}

}  // namespace

bool isLineBlindPattern(TStringView pattern) {
  bool inClass = false, classStart = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const auto c = static_cast<uint32_t>(static_cast<std::make_unsigned_t<TChar>>(pattern[i]));
    if (c < 0x20 || c >= 0x7F) return false;  // control characters, beyond ASCII
    if (c == '\\') {
      if (++i == pattern.size()) return false;
      const auto e = static_cast<uint32_t>(static_cast<std::make_unsigned_t<TChar>>(pattern[i]));
      if (!isBlindEscape(e, inClass)) return false;
      classStart = false;
      continue;
    }
    if (inClass) {
      // Not negated, no POSIX class, no "]" taken as a member.
      if (classStart && (c == '^' || c == ']')) return false;
      classStart = false;
      if (c == '[') return false;
      if (c == ']') inClass = false;
      continue;
    }
    switch (c) {
      case '.':
      case '^':
      case '$':
      case '#':  // a comment with the extended modifier
        return false;
      case '[':
        inClass = classStart = true;
        break;
      case '(':  // no options, look-arounds, named groups or verbs
        if (i + 1 < pattern.size() && (pattern[i + 1] == TChar('?') || pattern[i + 1] == TChar('*')))
          return false;
        break;
      default:
        break;
    }
  }
  return !inClass;
}

}  // namespace quillon
