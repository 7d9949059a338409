#pragma once
// System variables ("@sv" names) and the effective replacement of a rule.

#include <string>

#include "engine/JobModel.h"
#include "engine/QText.h"

namespace quillon {

template <typename Char>
class BasicRegexObj;
using RegexObj = BasicRegexObj<TChar>;

// Expands the fifteen variables in their order for the file at filePath (the queue
// entry's path). runStartTime stamps @svCURRENTDATE and @svCURRENTTIME.
TString expandSysVars(TStringView text, const std::string& filePath, double runStartTime);

// SearchText with every match of SubMatchText replaced by ReplaceText (regular expression
// in the wide build, plain text in the 8-bit build; the rule's case sensitivity); or
// ReplaceText when SubMatchText is empty. regex may be null (a private one is used).
TString effectiveReplacement(const TWordObj& rule, RegexObj* regex);

}  // namespace quillon
