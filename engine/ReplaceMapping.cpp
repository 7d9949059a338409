// Applying replacements to a file's bytes: positions of the loaded text mapped back onto
// the bytes as they stand, in the file's own encoding and line breaks.
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/ByteOrderMarks.h"
#include "engine/CodePage.h"
#include "engine/ReplaceStage.h"
#include "engine/SysVars.h"
#include "engine/TextCodec.h"

namespace quillon {
namespace {

enum class Encoding { Utf16Le, Utf16Be, Utf8, CodePage };

// One accepted replacement with its place in the bytes.
struct Placed {
  int64_t start = 0;  // 0-based unit of the loaded text
  int64_t end = 0;    // one past the last unit
  const TextReplacement* source = nullptr;
  size_t byteStart = 0;
  size_t byteEnd = 0;
  bool startSeen = false;
  std::u16string matched;  // wide build: the units of the match
};

// Follows the units of the loaded text as the scanner produces them, each with the
// bytes it came from, and notes where every replacement begins and ends.
class UnitMapper {
 public:
  UnitMapper(std::vector<Placed>& edits, std::u16string* all) : edits_(edits), all_(all) {}

  bool done() const { return !all_ && next_ >= edits_.size(); }
  // Units that can pass before the next replacement begins (0 inside one, or when every
  // unit is collected): the scanner may count them without looking at each.
  int64_t freeUnits() const {
    if (all_ || next_ >= edits_.size()) return 0;
    const int64_t start = edits_[next_].start;
    return start > pos_ ? start - pos_ : 0;
  }
  void skip(int64_t units) { pos_ += units; }
  bool allPlaced() const { return next_ >= edits_.size(); }
  int64_t units() const { return pos_; }

  void unit(char16_t u, size_t b0, size_t b1) {
    if (all_) all_->push_back(u);
    while (next_ < edits_.size()) {
      Placed& e = edits_[next_];
      if (pos_ < e.start) break;
      if (!e.startSeen) {
        e.byteStart = b0;
        e.startSeen = true;
      }
      if (e.source->keepCase || e.source->subMatchRule) e.matched.push_back(u);
      if (pos_ == e.end - 1) {
        e.byteEnd = b1;
        ++next_;
      }
      break;
    }
    ++pos_;
  }

 private:
  std::vector<Placed>& edits_;
  std::u16string* all_;
  size_t next_ = 0;
  int64_t pos_ = 0;
};

// The loader's line joining over decoded characters: a CR and an LF that follows it are
// one break; a lone CR or LF gets its missing half, which covers no byte; a last line
// without a break gets one at the end. decode(i, buf) decodes the character at byte i
// into buf (one or two units) and advances i.
// skip(i, m) may pass over units before the next replacement (counting them in m);
// what it passes holds no line break, so the last line is not at its start after it.
struct NoSkip {
  void operator()(size_t&, UnitMapper&) const {}
};

template <class Decode, class Skip = NoSkip>
void scanLines(size_t begin, size_t end, Decode&& decode, UnitMapper& m, Skip&& skip = {}) {
  size_t i = begin;
  bool atLineStart = true;
  char16_t buf[2];
  char16_t peek[2];
  while (i < end && !m.done()) {
    const size_t before = i;
    skip(i, m);
    if (i != before) atLineStart = false;
    if (i >= end) break;
    const size_t b0 = i;
    const int n = decode(i, buf);
    if (n == 1 && buf[0] == u'\r') {
      m.unit(u'\r', b0, i);
      size_t j = i;
      if (j < end && decode(j, peek) == 1 && peek[0] == u'\n') {
        m.unit(u'\n', i, j);
        i = j;
      } else {
        m.unit(u'\n', i, i);
      }
      atLineStart = true;
    } else if (n == 1 && buf[0] == u'\n') {
      m.unit(u'\r', b0, b0);
      m.unit(u'\n', b0, i);
      atLineStart = true;
    } else {
      // Both units of a pair stand for the whole character.
      for (int k = 0; k < n; ++k) m.unit(buf[k], b0, i);
      atLineStart = false;
    }
  }
  if (i >= end && !atLineStart && !m.done()) {
    m.unit(u'\r', end, end);
    m.unit(u'\n', end, end);
  }
}

template <bool kBigEndian>
void scanUtf16(const std::string& bytes, size_t begin, UnitMapper& m) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  auto unitAt = [p](size_t i) {
    return kBigEndian ? static_cast<char16_t>((p[i] << 8) | p[i + 1])
                      : static_cast<char16_t>(p[i] | (p[i + 1] << 8));
  };
  scanLines(
      begin, n,
      [p, n, unitAt](size_t& i, char16_t* out) {
        if (i + 1 < n) {
          out[0] = unitAt(i);
          i += 2;
        } else {
          out[0] = byteEscape(p[i]);  // the odd last byte, as the loader keeps it
          i += 1;
        }
        return 1;
      },
      m,
      [n, unitAt](size_t& i, UnitMapper& mapper) {
        // Far from the next replacement, units other than CR and LF are only counted.
        const int64_t room = mapper.freeUnits();
        int64_t k = 0;
        while (k < room && i + 1 < n) {
          const char16_t u = unitAt(i);
          if (u == u'\r' || u == u'\n') break;
          i += 2;
          ++k;
        }
        mapper.skip(k);
      });
}

// True when the 8 bytes are ASCII and none is a CR or LF: each is one unit of its own.
inline bool plainAscii8(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  auto hasByte = [](uint64_t x, uint64_t b) { return ((x ^ b) - kOnes) & ~(x ^ b) & kHigh; };
  return (v & kHigh) == 0 && !hasByte(v, kOnes * '\r') && !hasByte(v, kOnes * '\n');
}

void scanUtf8(const std::string& bytes, size_t begin, UnitMapper& m) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  scanLines(
      begin, n,
      [p, n](size_t& i, char16_t* out) {
        if (p[i] < 0x80) {
          out[0] = p[i++];
          return 1;
        }
        return static_cast<int>(codec::decodeUtf8Sequence(p, n, i, out) - out);
      },
      m,
      [p, n](size_t& i, UnitMapper& mapper) {
        // Far from the next replacement, runs of plain ASCII are only counted.
        int64_t room = mapper.freeUnits();
        while (room >= 8 && n - i >= 8 && plainAscii8(p + i)) {
          i += 8;
          room -= 8;
          mapper.skip(8);
        }
      });
}

// Other code pages: each line (up to a CR or LF byte) decoded as a whole, then every
// character's bytes found by encoding it again. The caller compares the text produced
// with the loader's, so a code page where this does not hold is refused, not guessed.
bool scanCodePage(const std::string& bytes, UnitMapper& m) {
  std::u16string units;
  std::vector<size_t> charStart;  // per unit: the first byte of its character
  std::vector<size_t> charEnd;
  units.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == pos) end = pos + 1;
    if (end == std::string::npos) end = bytes.size();
    const std::u16string line = decodeCodePage(std::string_view(bytes).substr(pos, end - pos));
    size_t at = pos;
    for (size_t k = 0; k < line.size();) {
      const size_t len =
          (U16_IS_LEAD(line[k]) && k + 1 < line.size() && U16_IS_TRAIL(line[k + 1])) ? 2 : 1;
      const std::string enc = encodeCodePage(std::u16string_view(line).substr(k, len));
      if (enc.empty() || bytes.compare(at, enc.size(), enc) != 0) return false;
      for (size_t u = 0; u < len; ++u) {
        units.push_back(line[k + u]);
        charStart.push_back(at);
        charEnd.push_back(at + enc.size());
      }
      at += enc.size();
      k += len;
    }
    if (at != end) return false;
    pos = end;
  }
  // Replays the units in byte order: a character's units share one byte range.
  size_t next = 0;
  std::vector<size_t> unitAtByte(bytes.size() + 1, SIZE_MAX);
  for (size_t u = 0; u < units.size(); ++u)
    if (unitAtByte[charStart[u]] == SIZE_MAX) unitAtByte[charStart[u]] = u;
  scanLines(
      0, bytes.size(),
      [&](size_t& i, char16_t* out) {
        next = unitAtByte[i];
        int n = 0;
        const size_t s = charStart[next];
        while (next < units.size() && charStart[next] == s && n < 2) out[n++] = units[next++];
        i = charEnd[next - 1];
        return n;
      },
      m);
  return true;
}

Encoding encodingOf(const std::string& bytes, size_t& bodyStart) {
  std::string_view b = bytes;
  bodyStart = 0;
  if (startsWithMark(b, kUtf16LeMark)) return bodyStart = kUtf16LeMark.size(), Encoding::Utf16Le;
  if (startsWithMark(b, kUtf16BeMark)) return bodyStart = kUtf16BeMark.size(), Encoding::Utf16Be;
  if (startsWithMark(b, kUtf8Mark)) return bodyStart = kUtf8Mark.size(), Encoding::Utf8;
  // As the loader read it.
  return readsAsUtf8(b) ? Encoding::Utf8 : Encoding::CodePage;
}

// Templates so that the branch of the other build is never instantiated.
template <typename Char>
std::string encodeAsT(Encoding enc, std::basic_string_view<Char> text) {
  if constexpr (sizeof(Char) == 2) {
    switch (enc) {
      case Encoding::Utf16Le:
      case Encoding::Utf16Be: {
        std::string out;
        out.reserve(text.size() * 2);
        for (char16_t u : text) {
          const char lo = static_cast<char>(u & 0xFF);
          const char hi = static_cast<char>(u >> 8);
          out.push_back(enc == Encoding::Utf16Le ? lo : hi);
          out.push_back(enc == Encoding::Utf16Le ? hi : lo);
        }
        return out;
      }
      case Encoding::Utf8:
        return utf16ToUtf8(text);
      case Encoding::CodePage:
        return encodeCodePage(text);
    }
    return {};
  } else {
    return std::string(text);
  }
}

std::string encodeAs(Encoding enc, TStringView text) { return encodeAsT<TChar>(enc, text); }

// The byte of a UTF-16 file with an odd number of bytes after its mark that is no unit:
// the loader keeps it as its escape unit. SIZE_MAX when there is none.
size_t oddTrailingByte(const std::string& original, Encoding enc) {
  if (!kWideBuild || (enc != Encoding::Utf16Le && enc != Encoding::Utf16Be)) return SIZE_MAX;
  const size_t body = 2;  // the mark
  if (original.size() <= body || (original.size() - body) % 2 == 0) return SIZE_MAX;
  return original.size() - 1;
}

// A replacement that covers the odd trailing byte and ends with an escape unit (the
// byte put back, or another one): that unit was one byte in the file and is written as
// one byte again, not as a whole unit, so the copy does not grow by a byte.
void putBackOddTrailingByte(std::string& out, size_t replacementStart, Encoding enc) {
  if (out.size() < replacementStart + 2) return;
  const auto a = static_cast<unsigned char>(out[out.size() - 2]);
  const auto b = static_cast<unsigned char>(out[out.size() - 1]);
  const auto last = static_cast<char16_t>(enc == Encoding::Utf16Le ? a | (b << 8) : (a << 8) | b);
  if (!isByteEscape(last)) return;
  out.resize(out.size() - 2);
  out.push_back(static_cast<char>(escapedByte(last)));
}

// Units of the loaded text for the keep-case check.
template <typename Char>
std::basic_string<Char> matchedTextT(const Placed& e, const std::string& original) {
  if constexpr (sizeof(Char) == 2) {
    return e.matched;
  } else {
    return original.substr(e.byteStart, e.byteEnd - e.byteStart);
  }
}

TString matchedText(const Placed& e, const std::string& original) {
  return matchedTextT<TChar>(e, original);
}

// The file's own line break (its first one): a replacement text with line breaks takes
// it over, so that the file keeps one style (a text from the word list, or a match of
// the loaded text, has CR LF). Empty when the file has none.
TString fileLineBreak(const std::string& original) {
  size_t body = 0;
  const Encoding enc = encodingOf(original, body);
  auto style = [](bool cr, bool lf) { return T(cr && lf ? "\r\n" : cr ? "\r" : "\n"); };
  if (kWideBuild && (enc == Encoding::Utf16Le || enc == Encoding::Utf16Be)) {
    auto unit = [&](size_t i) -> char16_t {
      const auto a = static_cast<unsigned char>(original[i]);
      const auto b = static_cast<unsigned char>(original[i + 1]);
      return enc == Encoding::Utf16Le ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    };
    for (size_t i = body; i + 1 < original.size(); i += 2) {
      const char16_t u = unit(i);
      if (u == u'\n') return style(false, true);
      if (u == u'\r') return style(true, i + 3 < original.size() && unit(i + 2) == u'\n');
    }
    return {};
  }
  const size_t at = original.find_first_of("\r\n", body);
  if (at == std::string::npos) return {};
  if (original[at] == '\n') return style(false, true);
  return style(true, at + 1 < original.size() && original[at + 1] == '\n');
}

// Every CR LF, CR and LF of text as the file's break.
TString withLineBreak(const TString& text, const TString& lineBreak) {
  if (lineBreak.empty() || text.find_first_of(T("\r\n")) == TString::npos) return text;
  TString out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == TChar('\r') || text[i] == TChar('\n')) {
      if (text[i] == TChar('\r') && i + 1 < text.size() && text[i + 1] == TChar('\n')) ++i;
      out += lineBreak;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool placeWide(const std::string& original, std::vector<Placed>& edits, Encoding& enc,
               std::string& reason) {
  size_t body = 0;
  enc = encodingOf(original, body);
  std::u16string all;
  UnitMapper m(edits, enc == Encoding::CodePage ? &all : nullptr);
  switch (enc) {
    case Encoding::Utf16Le:
      scanUtf16<false>(original, body, m);
      break;
    case Encoding::Utf16Be:
      scanUtf16<true>(original, body, m);
      break;
    case Encoding::Utf8:
      scanUtf8(original, body, m);
      break;
    case Encoding::CodePage:
      if (!scanCodePage(original, m) || all != decodeCodePageLines(original)) {
        reason = "its characters cannot be mapped back onto its bytes in the code page " +
                 systemCodePage();
        return false;
      }
      break;
  }
  if (!m.allPlaced()) {
    reason = "a match lies beyond the end of the file (it changed after the search)";
    return false;
  }
  return true;
}

}  // namespace

ApplyResult applyReplacements(const std::string& original,
                              const std::vector<TextReplacement>& input) {
  ApplyResult result;
  try {
    std::vector<const TextReplacement*> sorted;
    sorted.reserve(input.size());
    for (const TextReplacement& r : input) sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TextReplacement* a, const TextReplacement* b) {
                       return a->position < b->position;
                     });
    std::vector<Placed> edits;
    edits.reserve(sorted.size());
    int64_t lastEnd = 0;
    for (const TextReplacement* rp : sorted) {
      const TextReplacement& r = *rp;
      if (r.position < 1 || r.length < 1) {
        result.reason = "a position file holds an impossible record";
        return result;
      }
      const int64_t start = r.position - 1;
      if (start < lastEnd) {
        ++result.overlapped;
        continue;
      }
      Placed p;
      p.start = start;
      p.end = start + r.length;
      p.source = &r;
      edits.push_back(std::move(p));
      lastEnd = start + r.length;
    }

    Encoding enc = Encoding::Utf8;
    if constexpr (kWideBuild) {
      if (!placeWide(original, edits, enc, result.reason)) return result;
    } else {
      for (Placed& e : edits) {
        if (static_cast<uint64_t>(e.end) > original.size()) {
          result.reason = "a match lies beyond the end of the file (it changed after the search)";
          return result;
        }
        e.byteStart = static_cast<size_t>(e.start);
        e.byteEnd = static_cast<size_t>(e.end);
      }
    }

    std::string& out = result.bytes;
    out.reserve(original.size() + original.size() / 8 + 64);
    size_t cursor = 0;
    const TString* lastText = nullptr;
    std::string lastEncoded;
    bool breakKnown = false;
    TString lineBreak;
    auto fitBreaks = [&](const TString& text) {
      if (text.find_first_of(T("\r\n")) == TString::npos) return text;
      if (!breakKnown) lineBreak = fileLineBreak(original), breakKnown = true;
      return withLineBreak(text, lineBreak);
    };
    const size_t oddByte = oddTrailingByte(original, enc);
    for (const Placed& e : edits) {
      // Two matches that share one character of two units: the second one waits.
      if (e.byteStart < cursor) {
        ++result.overlapped;
        continue;
      }
      out.append(original, cursor, e.byteStart - cursor);
      const size_t replacementStart = out.size();
      const TextReplacement& r = *e.source;
      if (r.keepCase || r.subMatchRule) {
        const TString matched = matchedText(e, original);
        TString text = r.text;
        if (r.subMatchRule) {
          TWordObj onMatch = *r.subMatchRule;
          onMatch.SearchText = matched;
          text = effectiveReplacement(onMatch, r.regex);
        }
        out += encodeAs(enc, fitBreaks(r.keepCase ? keepCaseOf(matched, text) : text));
      } else {
        // The matches of one rule share their text: encode it once.
        if (!lastText || *lastText != r.text) {
          lastEncoded = encodeAs(enc, fitBreaks(r.text));
          lastText = &r.text;
        }
        out += lastEncoded;
      }
      if (oddByte != SIZE_MAX && e.byteStart <= oddByte && e.byteEnd > oddByte)
        putBackOddTrailingByte(out, replacementStart, enc);
      cursor = e.byteEnd;
      ++result.applied;
    }
    out.append(original, cursor, std::string::npos);
    result.ok = true;
  } catch (const std::bad_alloc&) {
    result.bytes.clear();
    result.reason = "not enough memory";
    result.ok = false;
  }
  return result;
}

}  // namespace quillon
