#include "engine/MatchRecords.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/TextUtil.h"

namespace quillon {

namespace {

constexpr TChar kCr = TChar('\r');
constexpr TChar kLf = TChar('\n');

// The escape pairs in the order they are applied.
struct EscapePair {
  const char* plain;
  const char* escaped;
};
constexpr EscapePair kEscapes[] = {
    {"#", "$+35"}, {".", "#46"},  {",", "#44"}, {"\r", "#13"}, {"\n", "#10"},
    {";", "#59"},  {"\"", "#34"}, {"'", "#39"}, {"=", "#61"},
};

int colourOfMark(int mark) { return mark == 0 ? 0 : kMarkColours[(mark - 1) % 8]; }

int markOfRule(int ruleIndex) { return ((ruleIndex % 8) + 8) % 8 + 1; }

// A line break is CR LF, a lone CR or a lone LF; CR LF texts (all texts of the wide
// build) are thus cut exactly at their carriage returns, and LF-only files of the
// 8-bit build still get their real lines.
class LineCutter {
 public:
  explicit LineCutter(TStringView text) : text_(text) {}

  // Advances to 0-based index p (never backwards); gives the 0-based line number.
  int64_t lineAt(size_t p) {
    for (; scan_ < p; ++scan_) {
      TChar c = text_[scan_];
      if (c == kCr) {
        ++breaks_;
        if (!followedByLf(scan_)) lineStart_ = scan_ + 1;
      } else if (c == kLf) {
        if (!precededByCr(scan_)) ++breaks_;
        lineStart_ = scan_ + 1;
      }
    }
    return breaks_;
  }
  // Start of the line holding the last index given to lineAt.
  size_t lineStart() const { return lineStart_; }

  // The end (exclusive) of the line running on at index from: the next CR, or the next
  // LF that does not end a CR LF, or the text end.
  size_t lineEndFrom(size_t from) const {
    for (size_t i = from; i < text_.size(); ++i) {
      if (text_[i] == kCr || (text_[i] == kLf && !precededByCr(i))) return i;
    }
    return text_.size();
  }
  // Index after the line break that begins at end.
  size_t afterBreak(size_t end) const {
    if (end >= text_.size()) return text_.size();
    return (text_[end] == kCr && followedByLf(end)) ? end + 2 : end + 1;
  }

 private:
  bool followedByLf(size_t i) const { return i + 1 < text_.size() && text_[i + 1] == kLf; }
  bool precededByCr(size_t i) const { return i > 0 && text_[i - 1] == kCr; }

  TStringView text_;
  size_t scan_ = 0;
  int64_t breaks_ = 0;
  size_t lineStart_ = 0;
};

TString recordOf(int64_t lineNo, TStringView lineText, const std::vector<uint8_t>& marks) {
  TString rec = T(std::to_string(lineNo + 1));
  rec += TChar(';');
  const TString background = T(std::to_string(kBackgroundColour));
  size_t i = 0;
  while (i < lineText.size()) {
    size_t j = i + 1;
    while (j < lineText.size() && marks[j] == marks[i]) ++j;
    rec += T(std::to_string(colourOfMark(marks[i])));
    rec += TChar(',');
    rec += background;
    rec += TChar(';');
    rec += escapeRunText(lineText.substr(i, j - i));
    rec += TChar(';');
    i = j;
  }
  return rec;
}

// The entries that colour the records: by strictly increasing position, the first
// added winning on equal positions; positions outside the text are dropped.
std::vector<const MatchEntry*> selectEntries(size_t textSize,
                                             const std::vector<MatchEntry>& matches) {
  std::vector<const MatchEntry*> order;
  order.reserve(matches.size());
  for (const MatchEntry& m : matches) {
    if (m.position >= 1 && static_cast<uint64_t>(m.position) <= textSize) order.push_back(&m);
  }
  std::stable_sort(order.begin(), order.end(), [](const MatchEntry* a, const MatchEntry* b) {
    return a->position < b->position;
  });
  auto last = std::unique(order.begin(), order.end(), [](const MatchEntry* a, const MatchEntry* b) {
    return a->position == b->position;
  });
  order.erase(last, order.end());
  return order;
}

}  // namespace

TString escapeRunText(TStringView text) {
  TString s(text);
  for (const EscapePair& e : kEscapes) replaceAll(s, T(e.plain), T(e.escaped));
  return s;
}

TString unescapeRunText(TStringView text) {
  TString s(text);
  // "#" comes back last, so that "$+35" is never read as part of another escape.
  for (size_t i = 1; i < std::size(kEscapes); ++i)
    replaceAll(s, T(kEscapes[i].escaped), T(kEscapes[i].plain));
  replaceAll(s, T(kEscapes[0].escaped), T(kEscapes[0].plain));
  return s;
}

std::vector<TString> buildLineRecords(TStringView text, const std::vector<MatchEntry>& matches) {
  std::vector<TString> records;
  LineCutter cutter(text);
  bool haveLine = false;
  int64_t lineNo = -1;
  size_t lineStart = 0, lineEnd = 0;
  std::vector<uint8_t> marks;  // one per character of the line text

  auto emit = [&] {
    if (haveLine)
      records.push_back(recordOf(lineNo, text.substr(lineStart, lineEnd - lineStart), marks));
  };

  for (const MatchEntry* m : selectEntries(text.size(), matches)) {
    size_t p = static_cast<size_t>(m->position - 1);
    int64_t line = cutter.lineAt(p);
    if (!haveLine || line != lineNo) {
      emit();
      haveLine = true;
      lineNo = line;
      lineStart = cutter.lineStart();
      lineEnd = cutter.lineEndFrom(p);
      marks.assign(lineEnd - lineStart, 0);
    }
    size_t len = m->length > 0 ? static_cast<size_t>(m->length) : 0;
    size_t end = std::min(text.size(), p + std::min(len, text.size()));
    // A match running past the line's end takes the following lines into this record.
    while (end > lineEnd && lineEnd < text.size()) {
      lineEnd = cutter.lineEndFrom(cutter.afterBreak(lineEnd));
      marks.resize(lineEnd - lineStart, 0);
    }
    uint8_t mark = static_cast<uint8_t>(markOfRule(m->ruleIndex));
    for (size_t i = p; i < end; ++i) marks[i - lineStart] = mark;
  }
  emit();
  return records;
}

int countLineRecords(TStringView text, const std::vector<MatchEntry>& matches) {
  // The same walk as buildLineRecords, without making the records.
  LineCutter cutter(text);
  int count = 0;
  int64_t lineNo = -1;
  for (const MatchEntry* m : selectEntries(text.size(), matches)) {
    const int64_t line = cutter.lineAt(static_cast<size_t>(m->position - 1));
    if (count == 0 || line != lineNo) {
      ++count;
      lineNo = line;
    }
  }
  return count;
}

}  // namespace quillon
