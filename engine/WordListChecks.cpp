#include "engine/WordListChecks.h"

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
    out.push_back({i, regex.errorMessage(), regex.errorOffset()});
  }
  return out;
}

bool ruleFindsIn(const TWordObj& rule, TStringView text, const RunSettings& settings,
                 RegexObj& regex) {
  const std::vector<TWordObj> words{rule};
  FilePassContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  ctx.regex = &regex;
  ctx.rulesAsGiven = true;
  TString extractedWords, extractedLines;  // not wanted here
  return runFilePass(ctx, text, extractedWords, extractedLines).matchTotal > 0;
}

}  // namespace quillon
