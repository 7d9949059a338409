#include "engine/LineRecordWalk.h"

#include <algorithm>
#include <string>

#include "engine/MatchRecords.h"
#include "engine/PlainSearch.h"

namespace quillon {

namespace {

constexpr TChar kCr = TChar('\r');
constexpr TChar kLf = TChar('\n');
// Units scanned or escaped between two looks at the stop flag.
constexpr size_t kStopPiece = size_t(4) << 20;
constexpr size_t kEntriesPerStopCheck = 4096;

int colourOfMark(int mark) { return mark == 0 ? 0 : kMarkColours[(mark - 1) % 8]; }

int markOfRule(int ruleIndex) { return ((ruleIndex % 8) + 8) % 8 + 1; }

// A line break is CR LF, a lone CR or a lone LF; CR LF texts (all texts of the wide
// build) are thus cut exactly at their carriage returns, and LF-only files of the
// 8-bit build still get their real lines. Breaks are found with a vector scan.
class LineCutter {
 public:
  LineCutter(TStringView text, StopFlag stop) : text_(text), stop_(stop) {}

  // Advances to 0-based index p (never backwards); gives the 0-based line number, or -1
  // when stopped.
  int64_t lineAt(size_t p) {
    if (p <= scan_) return breaks_;
    const size_t from = scan_;
    // The breaks are counted a vector at a time, between looks at the stop flag.
    while (scan_ < p) {
      const size_t pieceEnd = std::min(p, scan_ + kStopPiece);
      breaks_ += static_cast<int64_t>(countLineEnds(text_.data(), scan_, pieceEnd));
      scan_ = pieceEnd;
      if (scan_ < p && stopRequested(stop_)) return -1;
    }
    // The line starts after the last break that ends before p; a CR whose LF is at p
    // ends nothing yet. Only what was not looked at before is looked at.
    size_t end = p;
    while (end > from) {
      const size_t k = findLastLineBreak(text_.data() + from, end - from);
      if (k == end - from) break;
      const size_t i = from + k;
      if (text_[i] == kLf || !followedByLf(i)) {
        lineStart_ = i + 1;
        break;
      }
      end = i;
    }
    return breaks_;
  }
  // Start of the line holding the last index given to lineAt.
  size_t lineStart() const { return lineStart_; }

  // The end (exclusive) of the line running on at index from: the next CR, or the next
  // LF that does not end a CR LF, or the text end.
  size_t lineEndFrom(size_t from) const {
    size_t i = from;
    while (i < text_.size()) {
      i += findLineBreak(text_.data() + i, text_.size() - i);
      if (i >= text_.size()) break;
      if (text_[i] == kCr || !precededByCr(i)) return i;
      ++i;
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
  StopFlag stop_;
  size_t scan_ = 0;
  int64_t breaks_ = 0;
  size_t lineStart_ = 0;
};

// The entries that colour the records: by strictly increasing position, the first
// added winning on equal positions; positions outside the text are dropped.
std::vector<const MatchEntry*> selectEntries(size_t textSize,
                                             const std::vector<MatchEntry>& matches) {
  std::vector<const MatchEntry*> order;
  order.reserve(matches.size());
  bool sorted = true;
  for (const MatchEntry& m : matches) {
    if (m.position < 1 || static_cast<uint64_t>(m.position) > textSize) continue;
    if (!order.empty() && order.back()->position > m.position) sorted = false;
    order.push_back(&m);
  }
  if (!sorted) {
    std::stable_sort(order.begin(), order.end(), [](const MatchEntry* a, const MatchEntry* b) {
      return a->position < b->position;
    });
  }
  auto last = std::unique(order.begin(), order.end(), [](const MatchEntry* a, const MatchEntry* b) {
    return a->position == b->position;
  });
  order.erase(last, order.end());
  return order;
}

}  // namespace

LineRecordWalk::LineRecordWalk(TStringView text, const std::vector<MatchEntry>& matches,
                               StopFlag stop)
    : text_(text), matches_(matches), stop_(stop) {
  inOrder_ = true;
  int64_t last = 0;
  for (const MatchEntry& m : matches) {
    if (m.position <= last || static_cast<uint64_t>(m.position) > text.size()) {
      inOrder_ = false;
      order_ = selectEntries(text.size(), matches);
      break;
    }
    last = m.position;
  }
}

void LineRecordWalk::paint(size_t begin, size_t end, uint8_t mark) {
  if (begin >= end) return;
  // Entries come by increasing position: only runs at the tail can reach past begin.
  popped_.clear();
  while (!runs_.empty() && runs_.back().end > begin) {
    popped_.push_back(runs_.back());
    runs_.pop_back();
  }
  std::reverse(popped_.begin(), popped_.end());
  if (!popped_.empty() && popped_.front().begin < begin)
    runs_.push_back(Run{popped_.front().begin, begin, popped_.front().mark});
  runs_.push_back(Run{begin, end, mark});
  for (const Run& r : popped_)
    if (r.end > end) runs_.push_back(Run{std::max(r.begin, end), r.end, r.mark});
}

bool LineRecordWalk::putSegment(size_t begin, size_t end, uint8_t mark, const Sink& sink) {
  scratch_ = T(std::to_string(colourOfMark(mark)));
  scratch_ += TChar(',');
  scratch_ += T(std::to_string(kBackgroundColour));
  scratch_ += TChar(';');
  for (size_t at = begin; at < end; at += kStopPiece) {
    if (at > begin) {
      if (stopRequested(stop_)) return false;
      sink(scratch_, false);
      scratch_.clear();
    }
    appendEscapedRunText(scratch_, text_.substr(at, std::min(kStopPiece, end - at)));
  }
  scratch_ += TChar(';');
  sink(scratch_, false);
  return true;
}

bool LineRecordWalk::emit(int64_t lineNo, size_t lineStart, size_t lineEnd, const Sink& sink) {
  sink(T(std::to_string(lineNo + 1)) + TChar(';'), false);
  // Runs of equal marks, the unmarked gaps between them included, merged.
  size_t pendBegin = lineStart, pendEnd = lineStart;
  uint8_t pendMark = 0;
  auto add = [&](size_t b, size_t e, uint8_t m) {
    if (b >= e) return true;
    if (pendEnd > pendBegin && m == pendMark && b == pendEnd) {
      pendEnd = e;
      return true;
    }
    if (pendEnd > pendBegin && !putSegment(pendBegin, pendEnd, pendMark, sink)) return false;
    pendBegin = b;
    pendEnd = e;
    pendMark = m;
    return true;
  };
  size_t cur = lineStart;
  for (const Run& r : runs_) {
    if (!add(cur, r.begin, 0) || !add(r.begin, r.end, r.mark)) return false;
    cur = r.end;
  }
  if (!add(cur, lineEnd, 0)) return false;
  if (pendEnd > pendBegin && !putSegment(pendBegin, pendEnd, pendMark, sink)) return false;
  sink(TStringView(), true);
  return true;
}

bool LineRecordWalk::run(const Sink& sink) {
  LineCutter cutter(text_, stop_);
  bool haveLine = false;
  int64_t lineNo = -1;
  size_t lineStart = 0, lineEnd = 0;
  runs_.clear();
  size_t taken = 0;
  for (size_t k = 0; k < entryCount(); ++k) {
    const MatchEntry* m = &entry(k);
    if (++taken % kEntriesPerStopCheck == 0 && stopRequested(stop_)) return false;
    const size_t p = static_cast<size_t>(m->position - 1);
    const int64_t line = cutter.lineAt(p);
    if (line < 0) return false;
    if (!haveLine || line != lineNo) {
      if (haveLine && !emit(lineNo, lineStart, lineEnd, sink)) return false;
      haveLine = true;
      lineNo = line;
      lineStart = cutter.lineStart();
      lineEnd = cutter.lineEndFrom(p);
      runs_.clear();
    }
    const size_t len = m->length > 0 ? static_cast<size_t>(m->length) : 0;
    const size_t end = std::min(text_.size(), p + std::min(len, text_.size()));
    // A match running past the line's end takes the following lines into this record.
    while (end > lineEnd && lineEnd < text_.size())
      lineEnd = cutter.lineEndFrom(cutter.afterBreak(lineEnd));
    paint(p, end, static_cast<uint8_t>(markOfRule(m->ruleIndex)));
  }
  if (haveLine && !emit(lineNo, lineStart, lineEnd, sink)) return false;
  return true;
}

// Whether a line break lies in [from, to): a CR, or an LF that does not end a CR LF.
// 1 yes, 0 no, -1 stopped. Scans only up to the first break.
int LineRecordWalk::breakWithin(size_t from, size_t to) const {
  size_t i = from;
  while (i < to) {
    const size_t pieceEnd = std::min(to, i + kStopPiece);
    const size_t at = i + findLineBreak(text_.data() + i, pieceEnd - i);
    if (at < pieceEnd) {
      if (text_[at] == kCr || at == 0 || text_[at - 1] != kCr) return 1;
      i = at + 1;  // the LF of a CR LF that began before from
      continue;
    }
    i = pieceEnd;
    if (i < to && stopRequested(stop_)) return -1;
  }
  return 0;
}

int64_t LineRecordWalk::countLines() {
  // Two entries share a record unless a line break lies between them. The positions go to
  // the vector scan a batch at a time; only the text up to the first break after an entry
  // is looked at, and that break serves the entries after it on the same line. A gap
  // wider than a stop piece is scanned on its own, with looks at the stop flag.
  constexpr size_t kBatch = 256;
  size_t batch[kBatch];
  const size_t n = entryCount();
  auto at = [this](size_t k) { return static_cast<size_t>(entry(k).position - 1); };
  int64_t count = n > 0 ? 1 : 0;
  for (size_t k = 0; k + 1 < n;) {
    if (at(k + 1) - at(k) > kStopPiece) {
      const int between = breakWithin(at(k), at(k + 1));
      if (between < 0) return -1;
      count += between;
      ++k;
      continue;
    }
    // The entries [k, end): none further than a stop piece from the first.
    batch[0] = at(k);
    size_t size = 1, end = k + 1;
    for (; end < n && size < kBatch && at(end) - batch[0] <= kStopPiece; ++end)
      batch[size++] = at(end);
    count += static_cast<int64_t>(countGapsWithLineBreaks(text_.data(), text_.size(), batch, size));
    k = end - 1;
    if (k + 1 < n && stopRequested(stop_)) return -1;
  }
  return count;
}

}  // namespace quillon
