#pragma once
// The window's list of extracted words or lines: each line kept once, compared without
// case, in the order first seen. A hash set of the upper-cased lines keeps adding a
// line constant-time however long the list grows.

#include <QSet>
#include <QString>
#include <vector>

#include "engine/QText.h"

namespace quillon {

class ExtractedList {
 public:
  // Adds the lines of a text whose lines end with CR LF (a last line without it counts
  // too); empty lines are skipped. Returns the number added.
  int addText(TStringView text);
  bool addLine(TStringView line);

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
