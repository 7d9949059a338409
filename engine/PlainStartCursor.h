#pragma once
// The starts of one plain needle in one text as a walk over the text asks for them: found
// a batch at a time by one scan (PlainSearcher::findAll), so that a rule with many matches
// in a file costs one scan and not a fresh search per match. Only as much is searched as
// the walk asks for: a batch never reaches past the range of the query that made it, and
// a walk that wants one match at most searches for one.

#include <cstddef>
#include <functional>

#include "engine/PlainSearch.h"
#include "engine/QText.h"

namespace quillon {

class PlainStartCursor {
 public:
  static constexpr size_t kRoom = 64;  // starts found by one scan at most

  // going() is asked between two pieces of `piece` units of text searched without a
  // start found; false ends the search (next gives npos from then on). room: the starts
  // one scan finds at most (1 to kRoom). A null searcher finds nothing.
  PlainStartCursor(const PlainSearcher* searcher, TStringView text, size_t room, size_t piece,
                   std::function<bool()> going);

  // The first start s >= from with s + size() <= to; npos when there is none in that
  // range (or the search was ended). The same answer as searcher.find(text, from, to).
  size_t next(size_t from, size_t to) {
    if (from >= lo_ && !ended_) {
      if (at_ > 0 && starts_[at_ - 1] >= from) at_ = 0;  // a query before the last one
      while (at_ < count_ && starts_[at_] < from) ++at_;
      if (at_ < count_) return starts_[at_] + m_ <= to ? starts_[at_] : PlainSearcher::npos;
      if (to <= hi_) return PlainSearcher::npos;  // every start that fits before hi_ is known
    }
    return searchOn(from, to);
  }

 private:
  size_t searchOn(size_t from, size_t to);

  const PlainSearcher* searcher_;
  TStringView text_;
  size_t m_;
  size_t room_;
  size_t piece_;
  std::function<bool()> going_;
  bool ended_ = false;
  // Every start s with lo_ <= s and s + m_ <= hi_ is in starts_[0, count_), in order;
  // starts_[0, at_) lie before the last query's from.
  size_t lo_ = PlainSearcher::npos, hi_ = 0;
  size_t count_ = 0, at_ = 0;
  size_t starts_[kRoom];
};

}  // namespace quillon
