/*
 * Checks a word list by compiling its rules and by running them over each other's search texts.
 * Both list checks first give a local RegexObj the run's modifiers, since compiling depends on
 * them. The pair check then lends that object to ruleFindsIn, which wraps one rule and one text in
 * a file pass and reads only the match total.
 */
#include "engine/WordListChecks.h"

#include <algorithm>

#include "engine/MatchEngine.h"
#include "engine/RegexObj.h"

namespace quillon {

std::vector<BrokenRegexRule> brokenRegexRules(const std::vector<TWordObj>& words,
                                              const RunSettings& settings) {
  std::vector<BrokenRegexRule> out;
  RegexObj regex;
  regex.setModifiers(settings.regexGreedy, settings.regexMultiLine, settings.regexSingleLine,
                     settings.regexExtended);
  for (size_t i = 0; i < words.size(); ++i) {
    const TWordObj& w = words[i];
    if (!w.RegExUse || w.SearchText.empty()) continue;
    // The caseless modifier as the run sets it: it can change what compiles.
    regex.setCaseless(!w.CaseSens);
    if (regex.compile(w.SearchText)) continue;
    // The index is the position in words, not among the broken rules, so a caller can look the
    // rule up again.
    out.push_back({i, regex.errorMessage(), regex.errorOffset()});
  }
  return out;
}

bool ruleFindsIn(const TWordObj& rule, TStringView text, const RunSettings& settings,
                 RegexObj& regex) {
  // ctx keeps only the address of this one-rule list, so the list has to live until runFilePass
  // returns.
  const std::vector<TWordObj> words{rule};
  FilePassContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  ctx.regex = &regex;
  ctx.rulesAsGiven = true;
  TString extractedWords, extractedLines;  // not wanted here
  return runFilePass(ctx, text, extractedWords, extractedLines).matchTotal > 0;
}

std::vector<InterferingRules> interferingRules(const std::vector<TWordObj>& words,
                                               const RunSettings& settings) {
  RegexObj regex;
  regex.setModifiers(settings.regexGreedy, settings.regexMultiLine, settings.regexSingleLine,
                     settings.regexExtended);
  std::vector<InterferingRules> out;
  // One later rule against every earlier one in turn: its pattern is compiled once, not
  // once per pair.
  for (size_t i = 1; i < words.size(); ++i) {
    TWordObj later;
    later.SearchText = words[i].SearchText;
    later.CaseSens = words[i].CaseSens;
    later.WholeWords = words[i].WholeWords;
    later.RegExUse = words[i].RegExUse;
    for (size_t j = 0; j < i; ++j) {
      if (ruleFindsIn(later, words[j].SearchText, settings, regex)) out.push_back({j, i});
    }
  }
  // The loops find pairs by later rule: (1,2) turns up before (0,3), and the sort puts (0,3)
  // first.
  std::sort(out.begin(), out.end(), [](const InterferingRules& a, const InterferingRules& b) {
    return a.earlier != b.earlier ? a.earlier < b.earlier : a.later < b.later;
  });
  return out;
}

}  // namespace quillon
