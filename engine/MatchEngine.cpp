#include "engine/MatchEngine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_set>

#include "engine/CaseFold.h"
#include "engine/Formats.h"
#include "engine/PlainSearch.h"
#include "engine/PlainStartCursor.h"
#include "engine/PreparedRules.h"
#include "engine/RegexObj.h"
#include "engine/Scopes.h"
#include "engine/SysVars.h"
#include "engine/TextUtil.h"

namespace quillon {

namespace {

inline constexpr size_t kRecordBufferSize = 64 * 1024;
// Units of text a plain search covers between two looks at the stop flag.
inline constexpr size_t kSearchPiece = size_t(8) << 20;

// A group's state while its rules are searched in one file.
struct GroupState {
  bool ok = true;
  int64_t start = -1;  // 1-based, -1 unset
  int64_t stop = -1;
  bool hasStarter = false;
};

// The position files this process made and has not removed. Only those are removed as
// stale, so a rule without matches costs no unlink() of a name that was never made.
class MadePositionFiles {
 public:
  static void add(const std::string& name) {
    std::lock_guard lock(mutex());
    names().insert(name);
  }
  static bool take(const std::string& name) {
    std::lock_guard lock(mutex());
    return names().erase(name) > 0;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::unordered_set<std::string>& names() {  // guarded by mutex()
    static std::unordered_set<std::string> n;
    return n;
  }
};

// Position file of one rule search, written through a buffer. It is created at the first
// match, so a rule without matches leaves no file and costs no create and delete.
class PositionFile {
 public:
  explicit PositionFile(std::string name) : name_(std::move(name)) {}
  ~PositionFile() { close(); }
  bool wanted() const { return !name_.empty(); }
  // Creates the file on first use; false when it cannot be created.
  bool ensureOpen() {
    if (!wanted() || fd_ >= 0) return true;
    if (failed_) return false;
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    failed_ = fd_ < 0;
    if (!failed_) MadePositionFiles::add(name_);
    return !failed_;
  }
  void add(int64_t position, int64_t length) {
    if (fd_ < 0) return;
    for (int64_t v : {position, length}) {
      const auto u = static_cast<uint32_t>(static_cast<int32_t>(v));
      for (int b = 0; b < 4; ++b) buf_.push_back(static_cast<unsigned char>(u >> (8 * b)));
    }
    if (buf_.size() >= kRecordBufferSize) flush();
  }
  // A rule without matches has no position file, not even one left from an earlier,
  // interrupted pass of the same file number.
  void removeStale() {
    if (wanted() && fd_ < 0 && MadePositionFiles::take(name_)) ::unlink(name_.c_str());
  }
  void close() {
    if (fd_ < 0) return;
    flush();
    ::close(fd_);
    fd_ = -1;
  }

 private:
  void flush() {
    size_t done = 0;
    while (done < buf_.size()) {
      const ssize_t w = ::write(fd_, buf_.data() + done, buf_.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;  // as a failed buffered write: the records are lost, no retry
      done += size_t(w);
    }
    buf_.clear();
  }
  std::string name_;
  int fd_ = -1;
  bool failed_ = false;
  std::vector<unsigned char> buf_;
};

class FilePass {
 public:
  FilePass(const FilePassContext& ctx, TStringView text, TString& words, TString& lines)
      : ctx_(ctx),
        rules_(*ctx.words),
        text_(text),
        n_(static_cast<int64_t>(text.size())),
        extractedWords_(words),
        extractedLines_(lines) {
    regex_ = ctx.regex;
    if (!regex_) {
      ownRegex_ = std::make_unique<RegexObj>();
      if (const RunSettings* s = ctx.settings)
        ownRegex_->setModifiers(s->regexGreedy, s->regexMultiLine, s->regexSingleLine,
                                s->regexExtended);
      regex_ = ownRegex_.get();
    }
    prepared_ = ctx.prepared;
    if (!prepared_) {
      ownPrepared_ = std::make_unique<PreparedRules>();
      prepared_ = ownPrepared_.get();
    }
    prepared_->prepare(
        rules_,
        ctx.settings ? TStringView(ctx.settings->wordDelimiters) : TStringView(defaultDelimiters_),
        ctx.rulesAsGiven, *regex_);
  }

  FilePassResult run() {
    if (ctx_.matchesRoom) {
      result_.matches = std::move(*ctx_.matchesRoom);
      result_.matches.clear();
    }
    if (ctx_.ruleDetails) {
      result_.ruleMatchCounts.assign(rules_.size(), -1);
      result_.effectiveReplacements.assign(rules_.size(), TString());
    }
    used_.assign(rules_.size(), false);
    for (const RuleGroup& group : prepared_->groups()) {
      if (!active()) break;
      runGroup(group);
    }
    return std::move(result_);
  }

 private:
  // A needle's starts as the combined pass found them.
  struct NeedleStarts {
    const std::vector<size_t>* starts = nullptr;
    bool complete = false;  // false: cut at the cap, the rest is searched for
  };

  bool active() const {
    return (!ctx_.active || ctx_.active->load(std::memory_order_relaxed)) &&
           !stopRequested(ctx_.stop);
  }

  void runGroup(const RuleGroup& group) {
    GroupState g;
    g.hasStarter = group.hasStarter;
    auto pass = [&](auto wanted) {
      for (size_t i : group.rules) {
        if (!g.ok || !active()) return;
        if (!used_[i] && wanted(rules_[i])) searchRule(i, g);
      }
    };
    if (group.hasRequirement)
      pass([](const TWordObj& r) { return r.MatchRequired || r.NoMatchRequired; });
    if (g.hasStarter) {
      pass([](const TWordObj& r) { return r.UseSearchStarter; });
      pass([](const TWordObj& r) { return r.UseSearchStopper; });
    }
    pass([](const TWordObj&) { return true; });
  }

  void setRuleCount(size_t index, int64_t count) {
    if (ctx_.ruleDetails) result_.ruleMatchCounts[index] = count;
  }

  void searchRule(size_t index, GroupState& g) {
    used_[index] = true;
    const PreparedRule& prepared = prepared_->rule(index);
    if (prepared.perFile)
      searchExpandedRule(index, g);
    else
      searchPreparedRule(index, rules_[index], prepared, g);
  }

  // A rule with system variables, made ready for this file alone.
  [[gnu::noinline]] void searchExpandedRule(size_t index, GroupState& g) {
    const TWordObj rule = expandRuleForFile(rules_[index], ctx_.filePath, ctx_.stamps.runStartTime);
    const PreparedRule prepared = PreparedRules::prepareRule(rule, *regex_);
    searchPreparedRule(index, rule, prepared, g);
  }

  void searchPreparedRule(size_t index, const TWordObj& rule, const PreparedRule& prepared,
                          GroupState& g) {
    if (prepared.method == PreparedRule::Method::None) return;  // takes no part in this file
    if (ctx_.ruleDetails) result_.effectiveReplacements[index] = prepared.replacement;

    // Without settings there is no temporary folder: no position files rather than files
    // in whatever the current directory is.
    const bool positionFile =
        !(rule.NoMatchRequired || !ctx_.settings || ctx_.rulesAsGiven || !ctx_.positionFiles);
    if (!positionFile && foundNowhere(prepared)) {  // most rules of a long word list
      setRuleCount(index, 0);
      if (rule.MatchRequired) g.ok = false;
      return;
    }
    PositionFile positions(
        !positionFile ? std::string()
                      : rulePositionFileName(ctx_.settings->tempDir, ctx_.stamps.windowNumber,
                                             ctx_.fileNumber, static_cast<int>(index)));
    // A position file that cannot be created makes the rule find nothing in this file.
    const int64_t count = findMatches(rule, prepared, index, g, positions);
    setRuleCount(index, count);
    if (count > 0) {
      positions.close();
      if (rule.StopAfterFirstFile) result_.stopRunRequested = true;
      if (rule.NoMatchRequired)
        g.ok = false;
      else
        result_.matchTotal += count;
    } else {
      positions.removeStale();
      if (rule.MatchRequired) g.ok = false;
    }
  }

  TStringView foldedText() {
    if (!folded_) {
      folded_ = std::make_unique_for_overwrite<TChar[]>(text_.size() + 1);
      upperCaseCopy(text_.data(), folded_.get(), text_.size());
    }
    return TStringView(folded_.get(), text_.size());
  }

  // The starts of the rule's needle found by the combined pass over its text (made on
  // first use); null when the rule is searched on its own.
  const NeedleStarts* combinedStarts(const PreparedRule& rule, NeedleStarts& out) {
    if (rule.combined < 0) return nullptr;
    const bool folded = rule.method == PreparedRule::Method::FoldedPlain;
    bool& searched = folded ? foldedCombined_ : plainCombined_;
    MultiLiteralHits& hits = prepared_->hits(folded);
    if (!searched) {
      searched = true;
      prepared_->combined(folded)->findAll(
          folded ? foldedText() : text_, prepared_->startsCap(folded), [this] { return active(); },
          hits);
    }
    if (!hits.finished()) return nullptr;
    const auto needle = static_cast<size_t>(rule.combined);
    out.starts = &hits.starts(needle);
    out.complete = hits.complete(needle);
    return &out;
  }

  // True when the combined pass knows that the rule's needle does not occur in the text.
  bool foundNowhere(const PreparedRule& rule) {
    NeedleStarts buffer;
    const NeedleStarts* known = combinedStarts(rule, buffer);
    return known && known->complete && known->starts->empty();
  }

  // The first occurrence wholly inside [from, to): from the combined pass's starts while
  // they reach, else by the rule's own search.
  static size_t findNext(PlainStartCursor& own, const NeedleStarts* known, size_t needleSize,
                         size_t workSize, size_t from, size_t to) {
    if (known) {
      const std::vector<size_t>& s = *known->starts;
      const auto it = std::lower_bound(s.begin(), s.end(), from);
      if (it != s.end())
        return *it + needleSize <= std::min(to, workSize) ? *it : PlainSearcher::npos;
      if (known->complete) return PlainSearcher::npos;
      from = std::max(from, s.back() + 1);  // the list was cut: every start up to it is in it
    }
    return own.next(from, to);
  }

  int64_t nextUnit(int64_t p) const {
    if constexpr (kWideBuild) {
      if (p + 1 < n_ && (text_[p] & 0xFC00) == 0xD800 && (text_[p + 1] & 0xFC00) == 0xDC00)
        return p + 2;
    }
    return p + 1;
  }

  bool isWholeWord(int64_t pos, int64_t len, int64_t windowBegin) const {
    if (pos > 0 && pos != windowBegin && !prepared_->separators().contains(text_[pos - 1]))
      return false;
    if (pos + len < n_ && !prepared_->separators().contains(text_[pos + len])) return false;
    return true;
  }

  // Appends each line touched by [b, e) that this rule search has not appended yet.
  void appendLines(int64_t b, int64_t e) {
    int64_t p = b;
    while (p < e) {
      if (lastLineEnd_ >= 0 && p <= lastLineEnd_) {
        p = lastLineEnd_ + 1;
        continue;
      }
      const int64_t floor = lastLineEnd_ + 1;
      int64_t start = p;
      while (start > floor && text_[start - 1] != TChar('\n')) --start;
      int64_t lf = static_cast<int64_t>(findUnit(text_.data() + p, n_ - p, TChar('\n'))) + p;
      int64_t contentEnd = lf;
      if (lf < n_ && lf > start && text_[lf - 1] == TChar('\r')) --contentEnd;
      extractedLines_.append(text_.substr(start, contentEnd - start));
      extractedLines_.append(kLineEnd);
      lastLineEnd_ = lf;
      p = lf + 1;
    }
  }

  // Each list only when the run keeps it (settings may ask for one of the two).
  bool wantsWords() const {
    return ctx_.extractTexts && (!ctx_.settings || ctx_.settings->extractWords);
  }
  bool wantsLines() const {
    return ctx_.extractTexts && (!ctx_.settings || ctx_.settings->extractLines);
  }

  // False when the match cannot be recorded (its position file cannot be created); that
  // happens at the first match only, before anything of the rule was recorded.
  bool accept(size_t index, GroupState& g, const TWordObj& rule, int64_t pos, int64_t len,
              PositionFile& positions, int64_t& count) {
    if (!positions.ensureOpen()) return false;
    if (wantsWords()) {
      extractedWords_.append(text_.substr(pos, len));
      extractedWords_.append(kLineEnd);
    }
    if (wantsLines()) appendLines(pos, pos + len);
    positions.add(pos + 1, len);
    result_.matches.push_back(MatchEntry{static_cast<int>(index), pos + 1, len});
    ++count;
    if (rule.UseSearchStarter) g.start = pos + 1;
    if (rule.UseSearchStopper) g.stop = pos + 1;
    return true;
  }

  // Every match of a plain rule from `from` on to the group's stopper, for the whole text.
  int64_t takeEveryMatch(size_t index, PlainStartCursor& own, const NeedleStarts* known,
                         size_t m, size_t workSize, size_t from, const GroupState& g) {
    const size_t n = static_cast<size_t>(n_);
    const size_t end = g.stop > 0 ? std::min(n, size_t(g.stop - 1) + m) : n;
    int64_t count = 0;
    for (size_t cur = from; cur < n && active();) {
      const size_t k = findNext(own, known, m, workSize, cur, end);
      if (k == PlainSearcher::npos) break;
      result_.matches.push_back(
          MatchEntry{static_cast<int>(index), static_cast<int64_t>(k) + 1, static_cast<int64_t>(m)});
      ++count;
      cur = k + m;
    }
    return count;
  }

  int64_t findMatches(const TWordObj& rule, const PreparedRule& prepared, size_t index,
                      GroupState& g, PositionFile& positions) {
    const PlainSearcher* plain = prepared.plain.get();
    TStringView work = text_;
    if (prepared.method == PreparedRule::Method::Regex) {
      regex_->setCaseless(!rule.CaseSens);
      if (!regex_->compile(rule.SearchText)) return 0;
    } else if (prepared.method == PreparedRule::Method::FoldedPlain) {
      work = foldedText();
    }
    NeedleStarts startsBuffer;
    const NeedleStarts* known = plain ? combinedStarts(prepared, startsBuffer) : nullptr;
    if (known && known->complete && known->starts->empty()) return 0;  // found nowhere
    lastLineEnd_ = -1;
    const bool stopAtFirst = rule.OnceInFile || rule.UseSearchStarter || rule.UseSearchStopper;
    const int64_t low = g.start > 0 ? g.start - 1 : 0;
    // The rule's own search, in pieces so that a stop is seen inside a long text; one
    // start at a time when the rule ends at its first match.
    PlainStartCursor own(plain, work, stopAtFirst ? 1 : ctx_.plainStartsPerScan, kSearchPiece,
                         [this] { return active(); });
    // The most common rule: a plain text over the whole text, every match kept and nothing
    // more made of it. (One search per match asks for the general walk below.)
    if (plain && rule.FileFormatKind == 0 && !rule.WholeWords && !stopAtFirst &&
        !positions.wanted() && !wantsWords() && !wantsLines() && ctx_.plainStartsPerScan > 1)
      return takeEveryMatch(index, own, known, plain->size(), work.size(), size_t(low), g);
    ScopeWalker walker(text_, rule, g.start, g.stop);
    const bool perLine = walker.perLine();
    // The last regular-expression result: from any start in [memoFrom, match] the
    // leftmost match is the same, so the windows of a line scope do not search again.
    int64_t memoFrom = -1;
    std::optional<RegexMatch> memo;
    int64_t count = 0;
    while (auto window = walker.next()) {
      if (!active()) break;
      int64_t cur = std::max(window->begin, low);
      bool done = false;
      while (cur < window->end) {
        if (!active()) {  // a long line with many matches: look between them too
          done = true;
          break;
        }
        int64_t pos = 0, len = 0;
        if (plain) {
          // No match that begins after the group's stopper is wanted, so none is looked for.
          const size_t stopEnd =
              g.stop > 0 ? size_t(g.stop - 1) + plain->size() : PlainSearcher::npos;
          const size_t windowEnd = size_t(window->end);
          const size_t k = findNext(own, known, plain->size(), work.size(),
                                    static_cast<size_t>(cur), std::min(windowEnd, stopEnd));
          if (k == PlainSearcher::npos) {
            done = !perLine || windowEnd >= stopEnd;
            break;
          }
          pos = static_cast<int64_t>(k);
          len = static_cast<int64_t>(plain->size());
        } else {
          if (memoFrom < 0 || cur < memoFrom || (memo && cur > int64_t(memo->offset))) {
            memo = regex_->exec(text_, static_cast<size_t>(cur));
            memoFrom = cur;
          }
          if (!memo) {  // nothing further on, or the engine gave up
            done = true;
            break;
          }
          pos = static_cast<int64_t>(memo->offset);
          len = static_cast<int64_t>(memo->length);
          if (pos + len > window->end) {
            done = !perLine;
            break;
          }
        }
        if (g.stop > 0 && pos + 1 > g.stop) {
          done = true;
          break;
        }
        if (len == 0 || (rule.WholeWords && !isWholeWord(pos, len, window->begin))) {
          cur = nextUnit(pos);
          continue;
        }
        if (!accept(index, g, rule, pos, len, positions, count)) return 0;
        if (stopAtFirst) {
          done = true;
          break;
        }
        cur = pos + len;
      }
      if (done) break;
    }
    return count;
  }

  static inline const TString kLineEnd = T("\r\n");
  static inline const TString defaultDelimiters_ = defaultWordDelimiters();

  const FilePassContext& ctx_;
  const std::vector<TWordObj>& rules_;
  TStringView text_;
  int64_t n_;
  TString& extractedWords_;
  TString& extractedLines_;
  RegexObj* regex_ = nullptr;
  std::unique_ptr<RegexObj> ownRegex_;
  PreparedRules* prepared_ = nullptr;
  std::unique_ptr<PreparedRules> ownPrepared_;
  std::unique_ptr<TChar[]> folded_;                      // the upper-cased text, made on first use
  bool plainCombined_ = false, foldedCombined_ = false;  // the combined passes made
  std::vector<bool> used_;
  int64_t lastLineEnd_ = -1;  // line feed (or text end) of the last extracted line
  FilePassResult result_;
};

}  // namespace

FilePassResult runFilePass(const FilePassContext& ctx, TStringView text, TString& extractedWords,
                           TString& extractedLines) {
  if (!ctx.words) return {};
  const size_t wordsBefore = extractedWords.size(), linesBefore = extractedLines.size();
  try {
    return FilePass(ctx, text, extractedWords, extractedLines).run();
  } catch (const std::bad_alloc&) {
    // A huge line to extract, a folded copy: the file is given up, the run is not.
    extractedWords.resize(std::min(wordsBefore, extractedWords.size()));
    extractedLines.resize(std::min(linesBefore, extractedLines.size()));
    FilePassResult failed;
    failed.outOfMemory = true;
    return failed;
  }
}

TWordObj expandRuleForFile(const TWordObj& original, const std::string& filePath,
                           double runStartTime) {
  TWordObj rule = original;
  rule.SearchText = expandSysVars(original.SearchText, filePath, runStartTime);
  rule.SubMatchText = expandSysVars(original.SubMatchText, filePath, runStartTime);
  rule.ReplaceText = expandSysVars(original.ReplaceText, filePath, runStartTime);
  return rule;
}

std::string rulePositionFileName(const std::string& tempDir, int windowNumber, int fileNumber,
                                 int ruleIndex) {
  return withTrailingSlash(tempDir) + "sf" + std::to_string(windowNumber) + "_" +
         lastDigits(fileNumber, 6) + lastDigits(int64_t(ruleIndex) + 1, 5) + ".tmp";
}

}  // namespace quillon
