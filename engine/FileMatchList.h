#pragma once
// The matches of one found file as the file pass accepted them, kept in memory for the
// whole life of its result: the viewers and the replacement stage read them from here,
// and the rule position files and line records are made from them only on demand.
// Immutable once made, so results can share it across threads without a lock.
//
// A run over many results keeps millions of them, so they are packed: each match is the
// step from the one before (position, and rule and length only when they change) in a
// few bytes, instead of a record of 24.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/JobModel.h"

namespace quillon {

class FileMatchList {
 public:
  FileMatchList() = default;
  // Packs the matches in their order (an empty list gives a null one).
  explicit FileMatchList(const std::vector<MatchEntry>& matches);

  explicit operator bool() const { return packed_ != nullptr; }
  size_t size() const { return packed_ ? packed_->count : 0; }
  // The bytes the packed matches take.
  size_t packedBytes() const { return packed_ ? packed_->bytes.size() : 0; }
  // The matches in their order.
  std::vector<MatchEntry> entries() const;

  // Calls f(const MatchEntry&) for each match in its order.
  template <class F>
  void forEach(F&& f) const {
    if (!packed_) return;
    Reader r(packed_->bytes);
    MatchEntry m;
    while (r.next(m)) f(static_cast<const MatchEntry&>(m));
  }

 private:
  struct Packed {
    size_t count = 0;
    std::string bytes;
  };
  class Reader {
   public:
    explicit Reader(const std::string& bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}
    bool next(MatchEntry& m);

   private:
    uint64_t varint();
    const char* at_;
    const char* end_;
  };
  std::shared_ptr<const Packed> packed_;
};

// The positions (from 1) and lengths of one rule's matches, in the order they were
// accepted: exactly the records of that rule's position file.
inline std::vector<std::pair<int64_t, int64_t>> rulePositions(const FileMatchList& list,
                                                              int ruleIndex) {
  std::vector<std::pair<int64_t, int64_t>> out;
  list.forEach([&](const MatchEntry& m) {
    if (m.ruleIndex == ruleIndex) out.emplace_back(m.position, m.length);
  });
  return out;
}

}  // namespace quillon
