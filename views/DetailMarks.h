#pragma once
// The detail viewer's marks as pieces of the document, looked up per text block: the
// viewer gives a block its marks only when the block is about to be drawn, so the cost
// of marking follows what is on the screen, not the number of matches.

#include <QList>
#include <QTextLayout>
#include <cstdint>
#include <vector>

class QTextCharFormat;

namespace quillon {

struct MarkedPiece {
  int pos;  // document position
  int len;
  int style;  // index into the viewer's mark formats
  int order;  // marking order: a later piece is drawn over an earlier one
};

class DetailMarks {
 public:
  DetailMarks() = default;
  // Pieces in marking order.
  explicit DetailMarks(std::vector<MarkedPiece> pieces);

  bool empty() const { return byPos_.empty(); }
  // All pieces, ascending by position (equal positions in marking order).
  const std::vector<MarkedPiece>& byPosition() const { return byPos_; }
  size_t size() const { return byPos_.size(); }

  // The pieces that cover any of [from, to), in marking order.
  std::vector<MarkedPiece> within(int from, int to) const;
  // The format ranges of one block starting at blockPos, blockLen positions long, relative
  // to the block, in marking order (later ranges win), formats[style] each.
  QList<QTextLayout::FormatRange> blockRanges(int blockPos, int blockLen,
                                              const std::vector<QTextCharFormat>& formats) const;

 private:
  std::vector<MarkedPiece> byPos_;  // ascending by pos
  std::vector<int> maxEnd_;         // maxEnd_[i]: the largest end of byPos_[0..i]
};

}  // namespace quillon
