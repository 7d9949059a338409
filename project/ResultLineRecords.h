#pragma once
// The line records of one result (its matches file: "line;" then per run of equal marks
// "colour,background;escaped text;"), the one way the printers of results read them, and
// a record turned back into plain numbered lines.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/QText.h"
#include "project/ResultRecord.h"

namespace quillon {

// The records of rec, in line order; empty when it has none (or they cannot be read).
// With its in-memory matches they are made from those; else its matches file is read.
std::vector<TString> resultLineRecords(const TFoundFileRec& rec, const std::string& tempDir,
                                       int windowNumber);

struct NumberedLine {
  int64_t number = 0;
  TString text;
};

// The text of a record, unescaped, as lines: one, or several numbered on from the
// record's line when a match ran over line breaks. A record without a number gives none.
std::vector<NumberedLine> plainLinesOfRecord(TStringView record);

}  // namespace quillon
