#pragma once
// Checks of a word list before it runs: the rules whose regular expression does not
// compile (they find nothing in any file), and whether one rule finds a match in a text
// such as another rule's search text, searched exactly as a file's pass searches.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"

namespace quillon {

template <typename Char>
class BasicRegexObj;
using RegexObj = BasicRegexObj<TChar>;

struct BrokenRegexRule {
  size_t ruleIndex = 0;  // 0-based position in the word list
  std::string message;   // the regular-expression engine's own text
  size_t offset = 0;     // where in the search text it stopped, in code units
};

// Every rule that uses a regular expression and whose search text does not compile with
// the run's modifiers, in list order. Rules with an empty search text take no part in a
// run and are not listed.
std::vector<BrokenRegexRule> brokenRegexRules(const std::vector<TWordObj>& words,
                                              const RunSettings& settings);

// True when rule finds at least one counted match in text: the match engine's own rule
// search, with the rule as written (no system variables, no position file). regex must
// carry the run's modifiers; settings gives the word delimiters.
bool ruleFindsIn(const TWordObj& rule, TStringView text, const RunSettings& settings,
                 RegexObj& regex);

// An earlier rule whose search text a later rule finds a match in.
struct InterferingRules {
  size_t earlier = 0;  // 0-based positions in the word list, earlier < later
  size_t later = 0;
  bool operator==(const InterferingRules&) const = default;
};

// Every such pair, ordered by the earlier rule and then the later one. The later rule
// searches with its case, whole-words and regular-expression settings only.
std::vector<InterferingRules> interferingRules(const std::vector<TWordObj>& words,
                                               const RunSettings& settings);

}  // namespace quillon
