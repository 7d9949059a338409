#pragma once
// Runs the word rules of a job over the text of one file.
//
// Groups run in the order in which their numbers first occur in the rule list; inside a
// group the requirement rules go first, then the search starters and stoppers, then the
// rest. Each rule is searched at most once per file. Every accepted match goes to the
// file's match list, to the rule's position file (8-byte records: 1-based position and
// length, signed 32-bit little-endian) and to the run's extracted words and lines (when
// the context asks for them).
//
// Choices where the plain rules leave room:
//  - Regular expressions see the whole text (look-behinds, ^ and \b look before the
//    search start); case-insensitive ones use the caseless modifier on the text as it
//    stands, so escapes such as \d keep their meaning.
//  - Matches of the empty string are not matches: nothing is recorded, the search moves
//    on by one character.
//  - The whole-words check looks at the real neighbours of a candidate in the text; only
//    the text's start and a scope window's start count as a boundary.
//  - With a search starter found, no rule of the group counts a match that begins before
//    it, whatever the scope (the search starts there).
//  - A regular expression that fails to run (match limit) ends that rule's search in the
//    file as if nothing more were found.
//  - An extracted line ends at its line feed (a CR before it is left out), so texts with
//    bare line feeds give single lines too.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/PlainStartCursor.h"
#include "engine/QText.h"
#include "engine/StopFlag.h"

namespace quillon {

class PreparedRules;
template <typename Char>
class BasicRegexObj;
using RegexObj = BasicRegexObj<TChar>;

struct FilePassContext {
  const std::vector<TWordObj>* words = nullptr;
  const RunSettings* settings = nullptr;  // null: default separators, no position files
  JobStamps stamps;
  int fileNumber = 0;                         // the results count when the file was taken
  std::string filePath;                       // the queue entry's path, for the system variables
  StopFlag stop = nullptr;  // set: end the pass early (looked at every few MB of text too)
  const std::atomic<bool>* active = nullptr;  // cleared: end the pass early
  RegexObj* regex = nullptr;  // the job's object, modifiers already set (null: a private one)
  // The rules made ready once for many files (a scanner's own; null: made for this file).
  PreparedRules* prepared = nullptr;
  bool positionFiles = true;  // false: the matches stay in the result's list only
  // false: no extracted words and lines are made (nobody reads them; a long line would be
  // copied whole).
  bool extractTexts = true;
  // The rules as written: no system variables expanded, no position files (checks of the
  // word list itself rather than a file's pass).
  bool rulesAsGiven = false;
  // false: the result's per-rule counts and effective replacements are left empty (a
  // scanner keeps only the matches; a long word list would copy every replacement text
  // for every file).
  bool ruleDetails = true;
  // The starts of a plain rule found by one scan at most (1: a search per match, and every
  // rule through the walk that serves all options; for comparisons in tests).
  size_t plainStartsPerScan = PlainStartCursor::kRoom;
  // Room for the matches, kept by the caller from file to file: the result's match list
  // takes its storage (emptied) and the caller may take it back for the next file.
  std::vector<MatchEntry>* matchesRoom = nullptr;
};

struct FilePassResult {
  int64_t matchTotal = 0;  // accepted matches of rules without NoMatchRequired
  bool stopRunRequested = false;
  // The file's text and what it gives did not fit in memory: nothing was recorded for it
  // (the caller reports it as a file that could not be read) and the run goes on.
  bool outOfMemory = false;
  std::vector<MatchEntry> matches;
  // Per rule index (when the context asks for rule details): the accepted matches of
  // positive length, -1 when the rule was not searched in this file; and its effective
  // replacement.
  std::vector<int64_t> ruleMatchCounts;
  std::vector<TString> effectiveReplacements;
};

// Groups, requirements, starters and stoppers, rule position files; appends to the
// run-wide extracted words and lines (left as they were when the file runs out of memory).
// With many plain rules, one combined pass over the text finds where each of them occurs;
// the rule searches read those places, and a rule found nowhere is searched no further
// (it counts as searched without matches).
FilePassResult runFilePass(const FilePassContext& ctx, TStringView text, TString& extractedWords,
                           TString& extractedLines);

// The rule as the file pass searches it in one file: system variables expanded in its
// search, sub-match and replacement texts (in that order). The replacement stage takes
// its texts from here too, so that both see the same rule.
TWordObj expandRuleForFile(const TWordObj& rule, const std::string& filePath,
                           double runStartTime);

// tempDir + "sf" + window + "_" + file (6 digits) + rule number (5 digits) + ".tmp";
// numbers zero-padded, a longer one keeps its last digits; a "/" joins a tempDir that
// lacks it.
std::string rulePositionFileName(const std::string& tempDir, int windowNumber, int fileNumber,
                                 int ruleIndex);

}  // namespace quillon
