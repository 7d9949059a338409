#pragma once
// A job's word rules made ready for the file passes of a run: what does not change from
// one file to the next is worked out once (the groups in their order, how each rule is
// searched, its plain searcher, its effective replacement, the word separators, the
// combined searches of a word list). A rule with system variables is expanded in each
// file and made ready there (prepareRule).
//
// A scanner keeps one and hands it to every file pass; it is made at the first pass and
// made again when a pass comes with another rule list or other separators. The list it
// was made for must not change while it is in use (a run's job does not). Not shared
// between threads: the combined searches' hits are scratch space reused from file to file.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/JobModel.h"
#include "engine/MultiLiteralSearch.h"
#include "engine/PlainSearch.h"
#include "engine/QText.h"

namespace quillon {

template <typename Char>
class BasicRegexObj;
using RegexObj = BasicRegexObj<TChar>;

// One rule as a file pass searches it.
struct PreparedRule {
  enum class Method { None, Plain, FoldedPlain, Regex };
  Method method = Method::None;          // None: an empty search text takes no part
  bool perFile = false;                  // system variables: expanded and made ready per file
  std::unique_ptr<PlainSearcher> plain;  // Plain: the text; FoldedPlain: the upper-cased text
  TString replacement;                   // the effective replacement
  // Index of the needle in the combined search of its text (the text as it stands for
  // Plain, the folded one for FoldedPlain); -1: searched on its own.
  int combined = -1;
};

// A group of rules with one number, in the order the pass runs them.
struct RuleGroup {
  int groupNo = 0;
  bool hasStarter = false;      // some rule is a search starter or stopper
  bool hasRequirement = false;  // some rule must be found, or must not be
  std::vector<size_t> rules;  // rule indexes in list order
};

class PreparedRules {
 public:
  PreparedRules();
  ~PreparedRules();
  PreparedRules(const PreparedRules&) = delete;
  PreparedRules& operator=(const PreparedRules&) = delete;

  // Makes the rules ready unless they already are for these words, separators and
  // expansion choice. regex gives the effective replacements (its modifiers set).
  void prepare(const std::vector<TWordObj>& words, TStringView separators, bool rulesAsGiven,
               RegexObj& regex);

  // rule as searched in one file (already expanded when it has system variables).
  static PreparedRule prepareRule(const TWordObj& rule, RegexObj& regex);

  const std::vector<RuleGroup>& groups() const { return groups_; }
  const PreparedRule& rule(size_t index) const { return rules_[index]; }
  size_t size() const { return rules_.size(); }
  const WordSeparators& separators() const { return *separators_; }

  // The combined search over the text (folded: over the upper-cased text); null when the
  // rules of that text are searched one by one.
  const MultiLiteralSearch* combined(bool folded) const {
    return folded ? folded_.get() : plain_.get();
  }
  // The last pass's hits of that search.
  MultiLiteralHits& hits(bool folded) { return folded ? foldedHits_ : plainHits_; }
  // Starts kept per needle of that search in one text: a share of kStartsBudget, at least
  // kStartsCap.
  size_t startsCap(bool folded) const {
    if (startsCap_ > 0) return startsCap_;
    const MultiLiteralSearch* search = combined(folded);
    const size_t needles = search && search->size() > 0 ? search->size() : 1;
    return std::max(kStartsCap, kStartsBudget / needles);
  }

  // Every rule searched on its own (off: no combined searches), and one cap for every
  // needle; both for comparisons in tests. The rules are made ready again at the next pass.
  void setCombinedSearches(bool on) {
    combinedOn_ = on;
    words_ = nullptr;
  }
  void setStartsCap(size_t cap) {
    startsCap_ = cap < 1 ? 1 : cap;
    words_ = nullptr;
  }

  // From this many plain rules of one text on, the combined search pays.
  static constexpr size_t kCombinedRules = 2;
  // Starts kept in one text, per needle at least kStartsCap (8 bytes each: 2 MiB for the
  // budget); a needle found more often is searched on alone past its last kept start.
  static constexpr size_t kStartsCap = 1024;
  static constexpr size_t kStartsBudget = size_t(1) << 18;

 private:
  bool isPreparedFor(const std::vector<TWordObj>& words, TStringView separators,
                     bool rulesAsGiven) const;

  // What the rules were made ready for.
  const std::vector<TWordObj>* words_ = nullptr;
  TString separatorText_;
  bool rulesAsGiven_ = false;
  bool combinedOn_ = true;
  size_t startsCap_ = 0;  // 0: the share of the budget

  std::vector<PreparedRule> rules_;
  std::vector<RuleGroup> groups_;
  std::unique_ptr<WordSeparators> separators_;
  std::unique_ptr<MultiLiteralSearch> plain_, folded_;
  MultiLiteralHits plainHits_, foldedHits_;
};

// Whether a rule's texts hold system variables (expanded per file).
bool hasSystemVariables(const TWordObj& rule);

}  // namespace quillon
