/*
 * Turns a list of rules into what a search needs: a method, a replacement and perhaps a searcher
 * per rule, the rules gathered by group number, and combined searches over the plain needles. The
 * work is kept and reused until prepare is called with another list, separator set or rulesAsGiven
 * value. Rules that hold system variables are only marked as per file, unless the rules are to be
 * taken as given.
 */
#include "engine/PreparedRules.h"

#include <algorithm>
#include <unordered_map>

#include "engine/CaseFold.h"
#include "engine/RegexObj.h"
#include "engine/SysVars.h"

namespace quillon {

namespace {

// Letters, digits and "_" match themselves whatever the modifiers.
bool isLiteralPattern(TStringView pattern) {
  // The empty check is needed because all_of is true for an empty pattern.
  return !pattern.empty() && std::all_of(pattern.begin(), pattern.end(), [](TChar c) {
    return (c >= TChar('a') && c <= TChar('z')) || (c >= TChar('A') && c <= TChar('Z')) ||
           (c >= TChar('0') && c <= TChar('9')) || c == TChar('_');
  });
}

}  // namespace

bool hasSystemVariables(const TWordObj& r) {
  static const TString kMark = T("@sv");
  return r.SearchText.find(kMark) != TString::npos || r.SubMatchText.find(kMark) != TString::npos ||
         r.ReplaceText.find(kMark) != TString::npos;
}

PreparedRules::PreparedRules() = default;
PreparedRules::~PreparedRules() = default;

PreparedRule PreparedRules::prepareRule(const TWordObj& rule, RegexObj& regex) {
  PreparedRule p;
  // An empty search text gets neither a replacement nor a searcher.
  if (rule.SearchText.empty()) return p;
  p.replacement = effectiveReplacement(rule, &regex);
  if (rule.RegExUse && rule.CaseSens && isLiteralPattern(rule.SearchText)) {
    // The plain search finds the same matches, faster, and looks at the stop flag inside
    // a long text.
    p.method = PreparedRule::Method::Plain;
    p.plain = std::make_unique<PlainSearcher>(rule.SearchText);
  } else if (rule.RegExUse) {
    p.method = PreparedRule::Method::Regex;
  } else if (rule.CaseSens) {
    p.method = PreparedRule::Method::Plain;
    p.plain = std::make_unique<PlainSearcher>(rule.SearchText);
  } else {
    p.method = PreparedRule::Method::FoldedPlain;
    // The needle is upper-cased, so it can only match text folded the same way.
    p.plain = std::make_unique<PlainSearcher>(upperCase(rule.SearchText));
  }
  return p;
}

bool PreparedRules::isPreparedFor(const std::vector<TWordObj>& words, TStringView separators,
                                  bool rulesAsGiven) const {
  // The list is known by its address and length; its contents are not compared.
  return words_ == &words && rules_.size() == words.size() && rulesAsGiven_ == rulesAsGiven &&
         separatorText_ == separators;
}

void PreparedRules::prepare(const std::vector<TWordObj>& words, TStringView separators,
                            bool rulesAsGiven, RegexObj& regex) {
  if (isPreparedFor(words, separators, rulesAsGiven)) return;
  // If anything below throws, the null keeps isPreparedFor false, and the next call builds
  // everything anew.
  words_ = nullptr;  // half made until the end
  rules_.clear();
  groups_.clear();
  plain_.reset();
  folded_.reset();
  separators_ = std::make_unique<WordSeparators>(separators);
  separatorText_ = TString(separators);
  rulesAsGiven_ = rulesAsGiven;

  // Groups in the order their numbers first occur.
  std::unordered_map<int, size_t> byNumber;
  for (size_t i = 0; i < words.size(); ++i) {
    const TWordObj& w = words[i];
    // try_emplace keeps the index of a number already seen: group numbers 5, 2, 5 give group 0
    // with rules 0 and 2, and group 1 with rule 1.
    auto [it, fresh] = byNumber.try_emplace(w.GroupNo, groups_.size());
    if (fresh) {
      groups_.emplace_back();
      groups_.back().groupNo = w.GroupNo;
    }
    RuleGroup& g = groups_[it->second];
    g.rules.push_back(i);
    g.hasStarter = g.hasStarter || w.UseSearchStarter || w.UseSearchStopper;
    g.hasRequirement = g.hasRequirement || w.MatchRequired || w.NoMatchRequired;
  }

  rules_.reserve(words.size());
  std::vector<TString> plainNeedles, foldedNeedles;
  std::vector<size_t> plainRules, foldedRules;
  for (size_t i = 0; i < words.size(); ++i) {
    const TWordObj& w = words[i];
    if (!rulesAsGiven && hasSystemVariables(w)) {
      // The rule still takes its slot, so that rules_ and words share their indexes, which the
      // groups and owners rely on.
      rules_.emplace_back().perFile = true;
      continue;
    }
    rules_.push_back(prepareRule(w, regex));
    const PreparedRule& p = rules_.back();
    if (p.method == PreparedRule::Method::Plain) {
      plainRules.push_back(i);
      plainNeedles.push_back(w.SearchText);
    } else if (p.method == PreparedRule::Method::FoldedPlain) {
      foldedRules.push_back(i);
      foldedNeedles.push_back(upperCase(w.SearchText));
    }
  }
  auto combine = [&](std::vector<TString>& needles, const std::vector<size_t>& owners,
                     std::unique_ptr<MultiLiteralSearch>& search) {
    if (!combinedOn_ || needles.size() < kCombinedRules) return;
    // combined is the needle's index within its own search, not the rule's: if rules 0, 3 and 4
    // are the plain ones, they get 0, 1 and 2. Plain and folded needles are numbered apart, so the
    // method tells which search the index belongs to.
    for (size_t k = 0; k < owners.size(); ++k) rules_[owners[k]].combined = static_cast<int>(k);
    search = std::make_unique<MultiLiteralSearch>(std::move(needles));
  };
  combine(plainNeedles, plainRules, plain_);
  combine(foldedNeedles, foldedRules, folded_);
  words_ = &words;
}

}  // namespace quillon
