#pragma once
// Finds where each of many plain needles occurs in a text, in one pass over it.
//
// The needles sit in eight buckets. A position is a candidate for a bucket when three of
// its units (at one offset inside the needles, the same for all) fit the bucket's
// fingerprint: the low and high nibble of each unit looked up in small tables, sixteen or
// thirty-two positions at a time with pshufb. Each candidate is then compared unit by
// unit with the needles of its buckets. For 16-bit units the fingerprint is taken on the
// units saturated to a byte, and the comparison on the units. Without SSSE3 the same
// filter runs one position at a time on exact byte tables. Every level gives the same
// occurrences.
//
// Every occurrence is recorded, overlapping ones included, in ascending order, up to a
// cap per needle; a needle that reaches the cap is known up to its last recorded start
// only, and its caller searches on from there on its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/QText.h"

namespace quillon {

// What one pass found: per needle, its starts (0-based, ascending) and whether they are
// all of them. The same for a search over units of either width.
class MultiLiteralHits {
 public:
  const std::vector<size_t>& starts(size_t needle) const { return starts_[needle]; }
  // True when starts() holds every occurrence; false when the cap cut the list (every
  // occurrence up to its last entry is in it) or the pass was stopped early (then
  // nothing is known: finished() is false).
  bool complete(size_t needle) const { return finished_ && !capped_[needle]; }
  bool finished() const { return finished_; }
  // Occurrences up to and including this start are all in starts(); a needle that is
  // complete is known everywhere.
  size_t knownUpTo(size_t needle) const {
    if (!finished_) return 0;
    return capped_[needle] ? starts_[needle].back() : static_cast<size_t>(-1);
  }

 private:
  template <typename Char>
  friend class BasicMultiLiteralSearch;
  // Room for this many starts per needle stays from one text to the next.
  static constexpr size_t kKeptStarts = 4096;
  void reset(size_t needles);
  std::vector<std::vector<size_t>> starts_;
  std::vector<uint8_t> capped_;
  bool finished_ = false;
};

// Made for 8-bit and 16-bit units in either build.
template <typename Char>
class BasicMultiLiteralSearch {
 public:
  using String = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;

  // Empty needles are allowed and never found.
  explicit BasicMultiLiteralSearch(std::vector<String> needles);
  ~BasicMultiLiteralSearch();
  BasicMultiLiteralSearch(BasicMultiLiteralSearch&&) noexcept;
  BasicMultiLiteralSearch& operator=(BasicMultiLiteralSearch&&) noexcept;

  size_t size() const { return needles_.size(); }
  const String& needle(size_t i) const { return needles_[i]; }

  // Records into hits every occurrence of every needle in text, each needle's list cut at
  // cap entries (cap >= 1). going() is asked between pieces of a long text; when it says
  // no, the pass ends and hits.finished() is false.
  void findAll(View text, size_t cap, const std::function<bool()>& going,
               MultiLiteralHits& hits) const;

  // Units of text covered between two calls of going().
  static constexpr size_t kPiece = size_t(8) << 20;

 private:
  struct Tables;
  struct Scan;
  std::vector<String> needles_;
  std::unique_ptr<Tables> tables_;
};

extern template class BasicMultiLiteralSearch<char>;
extern template class BasicMultiLiteralSearch<char16_t>;

using MultiLiteralSearch = BasicMultiLiteralSearch<TChar>;

}  // namespace quillon
