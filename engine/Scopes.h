#pragma once
// The search windows of a rule's "File Format Options" (FileFormatKind 0..7).
//
//   0 whole text; 1 character range; 2 range of lines; 3 column range in every line;
//   4 column range in a range of lines; 5 one CSV field in every line; 6 a range of CSV
//   fields in every line; 7 a range of CSV fields in a range of lines.
//
// Lines are counted from 1 and end at line feeds (a carriage return before the line feed
// is not part of the line); a text that ends with a line feed has no empty line after
// it. Columns and fields are counted from 1 within the line. A number that is zero,
// negative or past the end gives no window; so does a range whose last number is below
// its first. Kind 1 is the exception: a first position below 1 means the first
// character, and a length below 1 means "to the end of the text".

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"

namespace quillon {

// A window of the text: 0-based [begin, end).
struct ScopeWindow {
  int64_t begin = 0;
  int64_t end = 0;
  bool operator==(const ScopeWindow&) const = default;
};

// The CSV separator of a rule: its one character, or the words "TAB" and "SPACE";
// ";" when empty.
TChar csvSeparatorChar(TStringView separator);

// Walks the windows of one rule over one text, in order.
class ScopeWalker {
 public:
  // groupStart/groupStop: 1-based positions of the group, -1 when unset; kind 1 starts
  // its window no earlier than the start and ends it no later than the stop.
  ScopeWalker(TStringView text, const TWordObj& rule, int64_t groupStart = -1,
              int64_t groupStop = -1);

  // The next window; nullopt when there is none left.
  std::optional<ScopeWindow> next();

  // Kinds 3 to 7: a match that does not fit a window moves on to the next one.
  bool perLine() const { return kind_ >= 3 && kind_ <= 7; }

 private:
  int64_t lineEnd(int64_t from) const;     // index of the line feed, or the text's size
  int64_t contentEnd(int64_t from) const;  // the line's end without CR LF
  bool skipToLine(int64_t lineNo);         // moves pos_ to the start of that line
  void collectLine();                      // fills pending_ from the line at pos_
  bool nextLine();                         // moves pos_ past the current line

  TStringView text_;
  int kind_;
  int64_t first_, last_, first2_, last2_;
  int64_t groupStart_, groupStop_;
  TChar sep_;
  int64_t pos_ = 0;     // start of the current line
  int64_t lineNo_ = 1;  // its number
  bool started_ = false, done_ = false;
  std::vector<ScopeWindow> pending_;  // windows of the current line, not yet given
  size_t pendingAt_ = 0;
};

// Every window of a rule over a text (for viewers and tests).
std::vector<ScopeWindow> scopeWindows(TStringView text, const TWordObj& rule,
                                      int64_t groupStart = -1, int64_t groupStop = -1);

}  // namespace quillon
