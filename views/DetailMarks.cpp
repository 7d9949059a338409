/*
 * Sorts the pieces by position and keeps a running maximum of their ends, so that within() finds
 * where to start by binary search and stops at the first piece past the range. blockRanges() clips
 * what it finds to one text block.
 */
#include "views/DetailMarks.h"

#include <QTextCharFormat>
#include <algorithm>

namespace quillon {

DetailMarks::DetailMarks(std::vector<MarkedPiece> pieces) : byPos_(std::move(pieces)) {
  std::stable_sort(byPos_.begin(), byPos_.end(),
                   [](const MarkedPiece& a, const MarkedPiece& b) { return a.pos < b.pos; });
  // Pieces 0-10, 2-5 and 12-13 give 10, 10, 13, ascending as the binary search needs; their own
  // ends 10, 5, 13 are not.
  maxEnd_.reserve(byPos_.size());
  int end = 0;
  for (const MarkedPiece& p : byPos_) {
    end = std::max(end, p.pos + p.len);
    maxEnd_.push_back(end);
  }
}

std::vector<MarkedPiece> DetailMarks::within(int from, int to) const {
  std::vector<MarkedPiece> out;
  // Before the first piece whose running end passes `from`, nothing can reach it.
  auto i = size_t(std::upper_bound(maxEnd_.begin(), maxEnd_.end(), from) - maxEnd_.begin());
  for (; i < byPos_.size() && byPos_[i].pos < to; ++i)
    if (byPos_[i].pos + byPos_[i].len > from) out.push_back(byPos_[i]);
  std::sort(out.begin(), out.end(),
            [](const MarkedPiece& a, const MarkedPiece& b) { return a.order < b.order; });
  return out;
}

QList<QTextLayout::FormatRange> DetailMarks::blockRanges(
    int blockPos, int blockLen, const std::vector<QTextCharFormat>& formats) const {
  QList<QTextLayout::FormatRange> ranges;
  for (const MarkedPiece& p : within(blockPos, blockPos + blockLen)) {
    const int a = std::max(p.pos, blockPos);
    const int z = std::min(p.pos + p.len, blockPos + blockLen);
    QTextLayout::FormatRange r;
    r.start = a - blockPos;
    r.length = z - a;
    // formats must not be empty here, or the modulo divides by zero.
    r.format = formats[size_t(p.style) % formats.size()];
    ranges.append(r);
  }
  return ranges;
}

}  // namespace quillon
