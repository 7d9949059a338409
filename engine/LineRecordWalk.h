#pragma once
// The walk behind the line records: takes a file's match entries in position order, cuts
// the text into lines and gives each record as pieces of text to a sink, so that a record
// of a very long line is never built in one piece unless the sink wants it so. The marks
// of a line are kept as runs, not one per character.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"
#include "engine/StopFlag.h"

namespace quillon {

class LineRecordWalk {
 public:
  // Gets the pieces of each record in order; recordEnds is true with its last piece.
  using Sink = std::function<void(TStringView piece, bool recordEnds)>;

  // The text and the matches must outlive the walk.
  LineRecordWalk(TStringView text, const std::vector<MatchEntry>& matches, StopFlag stop);

  // False when stopped. May throw std::bad_alloc.
  bool run(const Sink& sink);
  // The number of records run would give; -1 when stopped.
  int64_t countLines();

 private:
  struct Run {
    size_t begin, end;  // absolute, [begin, end)
    uint8_t mark;
  };
  void paint(size_t begin, size_t end, uint8_t mark);
  bool emit(int64_t lineNo, size_t lineStart, size_t lineEnd, const Sink& sink);
  bool putSegment(size_t begin, size_t end, uint8_t mark, const Sink& sink);
  int breakWithin(size_t from, size_t to) const;

  size_t entryCount() const { return inOrder_ ? matches_.size() : order_.size(); }
  const MatchEntry& entry(size_t k) const { return inOrder_ ? matches_[k] : *order_[k]; }

  TStringView text_;
  const std::vector<MatchEntry>& matches_;
  // The matches as they come are the entries (in strictly increasing position, all inside
  // the text: a list of one rule's matches); else order_ lists the entries.
  bool inOrder_ = false;
  std::vector<const MatchEntry*> order_;
  StopFlag stop_;
  std::vector<Run> runs_;  // the marked runs of the current line, in order, not overlapping
  std::vector<Run> popped_;
  TString scratch_;
};

}  // namespace quillon
