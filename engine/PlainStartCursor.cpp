/*
 * Answers a query that the batch at hand can't, by scanning for up to room_ starts and recording
 * the stretch lo_ to hi_ that the batch now covers, which next reads before it calls here again.
 */
#include "engine/PlainStartCursor.h"

#include <algorithm>
#include <utility>

namespace quillon {

PlainStartCursor::PlainStartCursor(const PlainSearcher* searcher, TStringView text, size_t room,
                                   size_t piece, std::function<bool()> going)
    : searcher_(searcher),
      text_(text),
      m_(searcher ? searcher->size() : 0),
      room_(std::clamp<size_t>(room, 1, kRoom)),
      piece_(std::max<size_t>(piece, 1)),
      going_(std::move(going)) {}

size_t PlainStartCursor::searchOn(size_t from, size_t to) {
  if (ended_) return PlainSearcher::npos;
  to = std::min(to, text_.size());
  if (m_ == 0 || from >= to || to - from < m_) return PlainSearcher::npos;
  // What the known stretch already ruled out is not searched again.
  if (from >= lo_ && hi_ + 1 > m_) from = std::max(from, hi_ + 1 - m_);
  while (true) {
    const size_t pieceEnd = to - from > piece_ + m_ ? from + piece_ + m_ : to;
    count_ = searcher_->findAll(text_, from, pieceEnd, starts_, room_);
    at_ = 0;
    lo_ = from;
    // A full batch proves nothing past its last start, so hi_ stops at that start's end.
    hi_ = count_ == room_ ? starts_[count_ - 1] + m_ : pieceEnd;
    if (count_ > 0) return starts_[0];
    if (pieceEnd == to) return PlainSearcher::npos;
    if (!going_()) {
      ended_ = true;
      return PlainSearcher::npos;
    }
    // Steps back m_ - 1 units for a needle across the seam: with m_ 3 and pieceEnd 100, start 97
    // was covered, so 98 is next.
    from = pieceEnd - m_ + 1;
  }
}

}  // namespace quillon
