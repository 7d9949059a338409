#pragma once
// What the window, the Check page and the hidden run say about rules whose regular
// expression does not compile.

#include <QString>
#include <QStringList>
#include <vector>

#include "engine/JobModel.h"
#include "engine/WordListChecks.h"

namespace quillon {

// One line per rule, in list order, numbered as the report numbers its text items:
// Text Item 2: "foo(" is no valid regular expression (missing closing parenthesis at
// offset 4), it finds nothing.
QStringList brokenRuleLines(const std::vector<BrokenRegexRule>& broken,
                            const std::vector<TWordObj>& words);

// The lines for the rules of words that do not compile (empty when all do).
QStringList brokenRuleLines(const std::vector<TWordObj>& words, const RunSettings& settings);

inline const char* const kBrokenRulesQuestion = "Do you want to start the search anyway?";

}  // namespace quillon
