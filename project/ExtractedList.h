#pragma once
// The window's list of extracted words or lines: each line kept once, compared without
// case, in the order first seen. Lines are found again by a hash of their upper case,
// made piece by piece, so no upper-cased copy of a line is ever kept or built whole.
//
// A run over many results keeps a million lines and more here, so the list is compact:
// the lines lie one after another in large blocks, and the index is an open table of
// small slots (no allocation per line, no node per key).

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/QText.h"

namespace quillon {

class ExtractedList {
 public:
  // Adds the lines of a text whose lines end with CR LF (a last line without it counts
  // too); empty lines are skipped. Returns the number added.
  int addText(TStringView text);
  bool addLine(TStringView line);

  // The lines of a text as addText() takes them, with their keys: made on any thread, so
  // that the list's own thread only looks the keys up.
  struct KeyedLines {
    std::vector<std::pair<size_t, size_t>> spans;  // offset and length in the text
    std::vector<uint64_t> keys;
  };
  static KeyedLines keyedLines(TStringView text);
  // As addText(text) when keyed was made from that very text.
  int addKeyed(TStringView text, const KeyedLines& keyed);

  size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }
  // Line i (valid until the list changes).
  TStringView line(size_t i) const {
    const Span& s = spans_[i];
    return TStringView(blocks_[s.block].data() + s.offset, s.length);
  }
  // A copy of every line, in order.
  std::vector<TString> lines() const;
  void clear();
  // The lines, each followed by CR LF.
  TString joined() const;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TStringView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TStringView;
    const_iterator() = default;
    const_iterator(const ExtractedList* list, size_t i) : list_(list), i_(i) {}
    TStringView operator*() const { return list_->line(i_); }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const ExtractedList* list_ = nullptr;
    size_t i_ = 0;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  struct Span {
    uint32_t block = 0;
    uint32_t offset = 0;
    size_t length = 0;
  };
  // One slot of the index: the line's number + 1 (0: free) and the key's high half, so
  // that most other keys are passed by without looking at their line.
  struct Slot {
    uint32_t tag = 0;
    uint32_t linePlusOne = 0;
  };

  bool addKeyedLine(TStringView line, uint64_t key);
  void store(TStringView line);
  void grow();

  std::vector<TString> blocks_;  // the lines' text; a block never moves once filled
  std::vector<Span> spans_;
  std::vector<Slot> slots_;  // a power of two, at most half of them used
};

}  // namespace quillon
