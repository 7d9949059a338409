#pragma once
// The matches of one found file as the file pass accepted them, kept in memory for the
// whole life of its result: the viewers and the replacement stage read them from here,
// and the rule position files and line records are made from them only on demand.
// Immutable once made, so results can share it across threads without a lock.

#include <memory>
#include <utility>
#include <vector>

#include "engine/JobModel.h"

namespace quillon {

using FileMatchList = std::shared_ptr<const std::vector<MatchEntry>>;

// The positions (from 1) and lengths of one rule's matches, in the order they were
// accepted: exactly the records of that rule's position file.
inline std::vector<std::pair<int64_t, int64_t>> rulePositions(const FileMatchList& list,
                                                              int ruleIndex) {
  std::vector<std::pair<int64_t, int64_t>> out;
  if (!list) return out;
  for (const MatchEntry& m : *list)
    if (m.ruleIndex == ruleIndex) out.emplace_back(m.position, m.length);
  return out;
}

}  // namespace quillon
