#pragma once
// The window's list of extracted words or lines: each line kept once, compared without
// case, in the order first seen. Lines are found again by a hash of their upper case,
// made piece by piece, so no upper-cased copy of a line is ever kept or built whole.

#include <cstdint>
#include <unordered_map>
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

  const std::vector<TString>& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  void clear();
  // The lines, each followed by CR LF.
  TString joined() const;

 private:
  std::vector<TString> lines_;
  bool addKeyedLine(TStringView line, uint64_t key);

  std::unordered_multimap<uint64_t, size_t> byKey_;  // hash of the upper case -> index
};

}  // namespace quillon
