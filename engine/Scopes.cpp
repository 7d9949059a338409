/*
 * Cuts a text into the windows a rule's kind asks for, one for each call of next(). Kinds 0 to 2
 * give at most one window and set done_ at once. Kinds 3 to 7 move pos_ and lineNo_ from line to
 * line, let collectLine() queue that line's windows in pending_, and hand these out before going
 * on. The walk only goes forward, so a second pass needs a new walker. text_ is a view, so the
 * text must outlive the walker.
 */
#include "engine/Scopes.h"

#include <algorithm>

#include "engine/PlainSearch.h"

namespace quillon {

TChar csvSeparatorChar(TStringView separator) {
  if (separator == T("TAB")) return TChar('\t');
  if (separator == T("SPACE")) return TChar(' ');
  // This test must come before front(), which needs at least one character.
  if (separator.empty()) return TChar(';');
  return separator.front();
}

ScopeWalker::ScopeWalker(TStringView text, const TWordObj& rule, int64_t groupStart,
                         int64_t groupStop)
    : text_(text),
      kind_(rule.FileFormatKind),
      first_(rule.RangeFirst),
      last_(rule.RangeLast),
      first2_(rule.RangeFirst2),
      last2_(rule.RangeLast2),
      groupStart_(groupStart),
      groupStop_(groupStop),
      sep_(csvSeparatorChar(rule.CsvSeparator)) {}

int64_t ScopeWalker::lineEnd(int64_t from) const {
  const int64_t n = static_cast<int64_t>(text_.size());
  if (from >= n) return n;
  return from + static_cast<int64_t>(
                    findUnit(text_.data() + from, static_cast<size_t>(n - from), TChar('\n')));
}

int64_t ScopeWalker::contentEnd(int64_t from) const {
  int64_t e = lineEnd(from);
  // A CR goes only when a line feed follows it: "ab\r\n" ends at 2, but "ab\r" at the end of the
  // text ends at 3.
  if (e < static_cast<int64_t>(text_.size()) && e > from && text_[e - 1] == TChar('\r')) --e;
  return e;
}

bool ScopeWalker::nextLine() {
  const int64_t n = static_cast<int64_t>(text_.size());
  int64_t e = lineEnd(pos_);
  if (e >= n - 1) {  // no line after this one (a final line feed starts no new line)
    pos_ = n;
    return false;
  }
  pos_ = e + 1;
  ++lineNo_;
  return true;
}

bool ScopeWalker::skipToLine(int64_t lineNo) {
  while (lineNo_ < lineNo) {
    if (!nextLine()) return false;
  }
  return pos_ < static_cast<int64_t>(text_.size());
}

void ScopeWalker::collectLine() {
  pending_.clear();
  pendingAt_ = 0;
  const int64_t ls = pos_, le = contentEnd(pos_);
  const bool columns = kind_ == 3 || kind_ == 4;
  // In kinds 4 and 7 first_ and last_ are line numbers, so the columns or fields come from the
  // second pair.
  const int64_t from = (kind_ == 4 || kind_ == 7) ? first2_ : first_;
  int64_t to = (kind_ == 4 || kind_ == 7) ? last2_ : last_;
  if (kind_ == 5) to = from;
  if (from <= 0 || to <= 0) return;
  if (columns) {  // from = first column, to = length
    if (from > le - ls) return;
    // With from 3 and to 4, a line at [10, 20) gives [12, 16), and a shorter one at [10, 15) gives
    // [12, 15).
    const int64_t b = ls + from - 1;
    pending_.push_back({b, std::min(le, b + to)});
    return;
  }
  if (to < from) return;
  // CSV fields from..to: field k runs from after the (k-1)th separator to the kth.
  int64_t field = 1, fs = ls;
  while (field <= to) {
    int64_t fe = fs;
    while (fe < le && text_[fe] != sep_) ++fe;
    // Each field is a window of its own: fields 2 to 3 of "a;b;c" give [2, 3) and [4, 5). An empty
    // field gives an empty window.
    if (field >= from) pending_.push_back({fs, fe});
    if (fe >= le) break;  // the line has no more fields
    fs = fe + 1;
    ++field;
  }
}

std::optional<ScopeWindow> ScopeWalker::next() {
  if (done_) return std::nullopt;
  const int64_t n = static_cast<int64_t>(text_.size());
  switch (kind_) {
    case 0:
      done_ = true;
      return ScopeWindow{0, n};
    case 1: {
      done_ = true;
      // The dialog's default first position is 0: that, like any number below 1, means
      // from the first character. A first position beyond the text gives no window.
      if (first_ > n || n == 0) return std::nullopt;
      int64_t b = first_ > 0 ? first_ - 1 : 0;
      int64_t e = last_ > 0 ? std::min(n, b + last_) : n;
      // Position 3 with length 4 gives [2, 6); a group start of 5 narrows it to [4, 6). The stop
      // needs no minus 1, as a 1-based last position equals the 0-based exclusive end.
      if (groupStart_ > 0) b = std::max(b, groupStart_ - 1);
      if (groupStop_ > 0) e = std::min(e, groupStop_);
      if (e < b) return std::nullopt;
      return ScopeWindow{b, e};
    }
    case 2: {
      done_ = true;
      if (first_ <= 0 || last_ < first_) return std::nullopt;
      if (!skipToLine(first_)) return std::nullopt;
      const int64_t b = pos_;
      while (lineNo_ < last_ && nextLine()) {
      }
      return ScopeWindow{b, contentEnd(pos_)};
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      break;
    default:
      done_ = true;
      return std::nullopt;
  }
  // Per-line kinds.
  const bool lineRange = kind_ == 4 || kind_ == 7;
  // A line without windows leaves pending_ empty, so the loop tries the next line instead of
  // ending the walk.
  while (true) {
    if (pendingAt_ < pending_.size()) return pending_[pendingAt_++];
    if (!started_) {
      started_ = true;
      if (lineRange && (first_ <= 0 || last_ < first_ || !skipToLine(first_))) break;
    } else if (!nextLine()) {
      break;
    }
    if (pos_ >= n || (lineRange && lineNo_ > last_)) break;
    collectLine();
  }
  done_ = true;
  return std::nullopt;
}

std::vector<ScopeWindow> scopeWindows(TStringView text, const TWordObj& rule, int64_t groupStart,
                                      int64_t groupStop) {
  std::vector<ScopeWindow> out;
  ScopeWalker walker(text, rule, groupStart, groupStop);
  while (auto w = walker.next()) out.push_back(*w);
  return out;
}

}  // namespace quillon
