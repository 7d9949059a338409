/*
 * Turns a file name mask into a list of items, one per character, star or set, and tests names
 * against it without backtracking. Masks and names are decoded to code points first, so "?" takes
 * one whole code point, however many bytes it has. A MaskList cuts its text at ";" with
 * splitMaskList, builds one matcher per piece and accepts a name as soon as one of them does.
 * Matching writes only to per-thread buffers, so the matcher itself stays unchanged.
 */
#include "workers/MaskMatcher.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace quillon {

namespace {

// One code point folds to exactly one, so items and name positions stay in step.
char32_t fold(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
  return static_cast<char32_t>(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
}

void decodeInto(std::string_view s, std::u32string& out);

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

std::u32string decodeUtf8Lenient(std::string_view s) {
  std::u32string out;
  decodeInto(s, out);
  return out;
}

namespace {

void decodeInto(std::string_view s, std::u32string& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
    }
    // A sequence cut off by the end of the text fails here, before a byte past it is read.
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (ok) {
      out.push_back(cp);
      i += len;
    } else {
      // Only one byte is consumed, so those after it get their own reading: E2 82 41 becomes
      // U+DD62, U+DD02, "A". Encoded surrogates are refused above, so these values never collide
      // with a decoded character.
      out.push_back(0xDC80 + b);
      ++i;
    }
  }
}

}  // namespace

MaskMatcher::MaskMatcher(std::string_view utf8Pattern) {
  std::u32string p = decodeUtf8Lenient(utf8Pattern);
  int stars = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    Item it;
    char32_t c = p[i];
    if (c == U'*') {
      // A run of stars is one star.
      if (!items_.empty() && items_.back().kind == Item::Star) continue;
      it.kind = Item::Star;
      if (++stars > kMaskMaxStars) broken_ = true;
    } else if (c == U'?') {
      it.kind = Item::Any;
    } else if (c == U'[') {
      size_t j = i + 1;
      Item set;
      set.kind = Item::Set;
      if (j < p.size() && p[j] == U'!') {
        set.negate = true;
        ++j;
      }
      bool closed = false;
      while (j < p.size()) {
        if (p[j] == U']') {
          closed = true;
          break;
        }
        char32_t lo = p[j];
        // A "-" makes a range only between two characters: "[a-]" holds "a" and "-", and "[z-a]"
        // is turned round to a-z.
        if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
          char32_t hi = p[j + 2];
          set.ranges.emplace_back(std::min(lo, hi), std::max(lo, hi));
          j += 3;
        } else {
          set.ranges.emplace_back(lo, lo);
          ++j;
        }
      }
      if (closed) {
        items_.push_back(std::move(set));
        i = j;
        continue;
      }
      // An unclosed "[" stands for itself.
      it.kind = Item::Literal;
      it.ch = fold(c);
    } else {
      it.kind = Item::Literal;
      it.ch = fold(c);
    }
    items_.push_back(std::move(it));
  }
}

bool MaskMatcher::matches(std::string_view utf8Name) const {
  if (broken_) return false;
  // Per-thread buffers: the walk matches every name it lists.
  thread_local std::u32string name;
  thread_local std::vector<char> reach, next;
  decodeInto(utf8Name, name);
  const size_t n = name.size();
  // reach[j]: the items so far can match exactly name[0, j).
  reach.assign(n + 1, 0);
  next.resize(n + 1);
  reach[0] = 1;
  for (const Item& it : items_) {
    // After the swap next holds an older row, which must not leak into this one.
    std::fill(next.begin(), next.end(), 0);
    // A star keeps each reachable length and all longer ones: for "a*" and "abc" the row goes
    // 1000, 0100, 0111, and the last cell accepts.
    if (it.kind == Item::Star) {
      char any = 0;
      for (size_t j = 0; j <= n; ++j) {
        any |= reach[j];
        next[j] = any;
      }
    } else {
      for (size_t j = 0; j < n; ++j)
        if (reach[j] && itemMatches(it, name[j])) next[j + 1] = 1;
    }
    reach.swap(next);
  }
  return reach[n] != 0;
}

bool MaskMatcher::itemMatches(const Item& it, char32_t c) {
  if (it.kind == Item::Any) return true;
  if (it.kind == Item::Literal) return fold(c) == it.ch;
  const char32_t fc = fold(c);
  const char32_t uc = static_cast<char32_t>(u_toupper(UChar32(c)));
  bool ok = false;
  for (const auto& [lo, hi] : it.ranges) {
    // The range is tried against several case forms, so "[A-Z]" takes "q" through its upper case
    // "Q".
    if ((c >= lo && c <= hi) || (fc >= lo && fc <= hi) || (uc >= lo && uc <= hi) ||
        (fc >= fold(lo) && fc <= fold(hi))) {
      ok = true;
      break;
    }
  }
  // Negation comes after the case forms were tried, so "[!a]" refuses "A" too.
  return it.negate ? !ok : ok;
}

std::vector<std::string> splitMaskList(std::string_view list) {
  std::vector<std::string> out;
  size_t start = 0;
  // With "<=" a list ending in ";" yields one more, empty piece, which the blank test drops; start
  // then passes size() and ends the loop.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view piece = list.substr(start, end - start);
    if (std::any_of(piece.begin(), piece.end(), [](char c) { return !isBlank(c); }))
      out.emplace_back(piece);
    start = end + 1;
  }
  return out;
}

MaskList::MaskList(std::string_view utf8List) {
  for (const auto& p : splitMaskList(utf8List)) masks_.emplace_back(p);
}

bool MaskList::matches(std::string_view utf8Name) const {
  return std::any_of(masks_.begin(), masks_.end(),
                     [&](const MaskMatcher& m) { return m.matches(utf8Name); });
}

}  // namespace quillon
