#pragma once
// The window's list of extracted words or lines: each line kept once, compared without
// case, in the order first seen. A hash set of the upper-cased lines keeps adding a
// line constant-time however long the list grows.

#include <QSet>
#include <QString>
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
    std::vector<QString> keys;
  };
  static KeyedLines keyedLines(TStringView text);
  // As addText(text) when keyed was made from that very text.
  int addKeyed(TStringView text, KeyedLines&& keyed);

  const std::vector<TString>& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  void clear();
  // The lines, each followed by CR LF.
  TString joined() const;

 private:
  std::vector<TString> lines_;
  QSet<QString> keys_;  // upper-cased lines already held
};

}  // namespace quillon
