#include "engine/AsciiBytePass.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "engine/CaseFold.h"
#include "engine/LineBlindPattern.h"
#include "engine/PlainSearch.h"
#include "engine/PlainStartCursor.h"
#include "engine/PreparedRules.h"
#include "engine/RegexObj.h"

namespace quillon {

namespace {

// The needle as bytes when each of its units is ASCII and none is a line break.
bool asciiNeedle(TStringView needle, std::string& out) {
  out.clear();
  for (const TChar c : needle) {
    const auto u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<TChar>>(c));
    if (u >= 0x80 || u == '\r' || u == '\n') return false;
    out.push_back(static_cast<char>(u));
  }
  return !out.empty();
}

bool passGoesOn(const FilePassContext& ctx) {
  return (!ctx.active || ctx.active->load(std::memory_order_relaxed)) && !stopRequested(ctx.stop);
}

// ASCII bytes as the units they decode to.
void appendWidened(TString& out, std::string_view bytes) {
  const size_t at = out.size();
  out.resize(at + bytes.size());
  TChar* to = out.data() + at;
  for (size_t i = 0; i < bytes.size(); ++i)
    to[i] = static_cast<TChar>(static_cast<unsigned char>(bytes[i]));
}

// Each extracted word and line ends so, as the file pass ends them.
void appendLineEnd(TString& out) {
  out.push_back(TChar('\r'));
  out.push_back(TChar('\n'));
}

}  // namespace

// One rule as this pass searches it.
struct AsciiBytePass::Needle {
  size_t rule = 0;        // index in the rule list
  bool folded = false;    // searched in the upper-cased bytes
  bool wholeWords = false;
  bool once = false;      // the first match only
  bool stopsRun = false;  // a match asks to stop the run
  std::unique_ptr<BasicPlainSearcher<char>> searcher;  // null: a regular expression
  int combined = -1;    // index in the combined search of its text; -1: searched alone
  std::string pattern;  // the regular expression
  bool caseless = false;
};

struct AsciiBytePass::Plan {
  explicit Plan(const WordSeparators& s) : separators(s) {}
  std::vector<Needle> needles;  // in the order the file pass searches their rules
  bool anyFolded = false;
  WordSeparators separators;
  std::unique_ptr<BasicRegexObj<char>> regex;  // the regular expressions' object, if any
  std::unique_ptr<BasicMultiLiteralSearch<char>> plainCombined, foldedCombined;  // or null
};

namespace {

// Starts kept per needle of a combined search, as the file pass keeps them.
size_t startsCap(const BasicMultiLiteralSearch<char>& search) {
  const size_t needles = search.size() > 0 ? search.size() : 1;
  return std::max(PreparedRules::kStartsCap, PreparedRules::kStartsBudget / needles);
}

}  // namespace

AsciiBytePass::AsciiBytePass() = default;
AsciiBytePass::~AsciiBytePass() = default;

bool AsciiBytePass::accepts(const FilePassContext& ctx) {
  if constexpr (!kWideBuild) {
    (void)ctx;
    return false;
  } else {
    // The matches and the extracted texts are made here; position files and rule details
    // are not.
    if (!ctx.words || !ctx.prepared || !ctx.regex || ctx.ruleDetails || ctx.plainStartsPerScan <= 1)
      return false;
    if (ctx.settings && !ctx.rulesAsGiven && ctx.positionFiles) return false;
    static const TString kDefaultSeparators = defaultWordDelimiters();
    const TStringView separators =
        ctx.settings ? TStringView(ctx.settings->wordDelimiters) : TStringView(kDefaultSeparators);
    if (words_ != ctx.words || wordCount_ != ctx.words->size() ||
        rulesAsGiven_ != ctx.rulesAsGiven || separatorText_ != separators) {
      words_ = ctx.words;
      wordCount_ = ctx.words->size();
      rulesAsGiven_ = ctx.rulesAsGiven;
      separatorText_ = TString(separators);
      ctx.prepared->prepare(*ctx.words, separators, ctx.rulesAsGiven, *ctx.regex);
      makePlan(ctx);
    }
    return plan_ != nullptr;
  }
}

void AsciiBytePass::makePlan(const FilePassContext& ctx) {
  plan_.reset();
  const PreparedRules& prepared = *ctx.prepared;
  auto plan = std::make_unique<Plan>(prepared.separators());
  std::string needle;
  for (const RuleGroup& group : prepared.groups()) {
    for (const size_t i : group.rules) {
      const TWordObj& rule = (*ctx.words)[i];
      const PreparedRule& p = prepared.rule(i);
      if (p.perFile) return;                                 // its needle is made per file
      if (p.method == PreparedRule::Method::None) continue;  // takes no part
      if (rule.FileFormatKind != 0 || rule.UseSearchStarter || rule.UseSearchStopper ||
          rule.MatchRequired || rule.NoMatchRequired)
        return;
      Needle n;
      n.rule = i;
      n.wholeWords = rule.WholeWords;
      n.once = rule.OnceInFile;
      n.stopsRun = rule.StopAfterFirstFile;
      if (p.method == PreparedRule::Method::Regex) {
        // The pattern as the file pass compiles it, with the job's modifiers.
        if (!isLineBlindPattern(rule.SearchText) || !asciiNeedle(rule.SearchText, n.pattern))
          return;
        if (!plan->regex) {
          plan->regex = std::make_unique<BasicRegexObj<char>>();
          plan->regex->setModifiersOf(*ctx.regex);
        }
        n.caseless = !rule.CaseSens;
        plan->regex->setCaseless(n.caseless);
        if (!plan->regex->compile(n.pattern)) return;  // the file pass says why
      } else {
        if (!p.plain || !asciiNeedle(p.plain->needle(), needle)) return;
        n.folded = p.method == PreparedRule::Method::FoldedPlain;
        n.searcher = std::make_unique<BasicPlainSearcher<char>>(needle);
      }
      plan->anyFolded = plan->anyFolded || n.folded;
      plan->needles.push_back(std::move(n));
    }
  }
  // Plain needles of a text from kCombinedRules on are found by one combined search.
  for (const bool folded : {false, true}) {
    std::vector<std::string> texts;
    for (const Needle& n : plan->needles)
      if (n.searcher && n.folded == folded) texts.emplace_back(n.searcher->needle());
    if (texts.size() < PreparedRules::kCombinedRules) continue;
    int index = 0;
    for (Needle& n : plan->needles)
      if (n.searcher && n.folded == folded) n.combined = index++;
    (folded ? plan->foldedCombined : plan->plainCombined) =
        std::make_unique<BasicMultiLiteralSearch<char>>(std::move(texts));
  }
  plan_ = std::move(plan);
}

namespace {

// The unit after a match that ends at byte `end`: an LF reads as the CR put before it, and
// the text's end as the CR LF put after its last line.
inline TChar unitAfter(std::string_view bytes, size_t end) {
  if (end >= bytes.size() || bytes[end] == '\n') return TChar('\r');
  return static_cast<TChar>(static_cast<unsigned char>(bytes[end]));
}

inline bool isWholeWord(std::string_view bytes, size_t pos, size_t m, const WordSeparators& s) {
  if (pos > 0 && !s.contains(static_cast<TChar>(static_cast<unsigned char>(bytes[pos - 1]))))
    return false;
  return s.contains(unitAfter(bytes, pos + m));
}

}  // namespace

std::optional<BytePassResult> AsciiBytePass::run(const FilePassContext& ctx,
                                                 std::string_view bytes,
                                                 TString& extractedWords,
                                                 TString& extractedLines) {
  if (!plan_ || !feeds_.build(bytes)) return std::nullopt;
  // The room a large file took goes with it; what a small one takes is kept.
  struct KeepRoom {
    AsciiBytePass& pass;
    ~KeepRoom() {
      if (pass.foldedRoom_.capacity() > kKeptRoom) pass.foldedRoom_.release();
      pass.feeds_.keepRoomFor(kKeptRoom);
      if (pass.order_.capacity() > kKeptRoom / sizeof(uint32_t)) pass.order_ = {};
    }
  } keepRoom{*this};
  BytePassResult out;
  FilePassResult& r = out.pass;
  const size_t wordsBefore = extractedWords.size(), linesBefore = extractedLines.size();
  try {
    if (ctx.matchesRoom) {
      r.matches = std::move(*ctx.matchesRoom);
      r.matches.clear();
    }
    std::string_view folded;
    if (plan_->anyFolded) {
      foldedRoom_.reserve(bytes.size() + 1);
      upperCaseAsciiCopy(bytes.data(), foldedRoom_.data(), bytes.size());
      folded = std::string_view(foldedRoom_.data(), bytes.size());
    }
    // A word list's needles are found in one pass over the bytes (and one over their upper
    // case).
    auto going = [&ctx] { return passGoesOn(ctx); };
    if (plan_->plainCombined)
      plan_->plainCombined->findAll(bytes, startsCap(*plan_->plainCombined), going, plainHits_);
    if (plan_->foldedCombined)
      plan_->foldedCombined->findAll(folded, startsCap(*plan_->foldedCombined), going,
                                     foldedHits_);
    bool inOrder = true;
    for (const Needle& needle : plan_->needles) {
      if (!passGoesOn(ctx)) break;
      const size_t before = r.matches.size();
      if (needle.searcher)
        collect(needle, needle.folded ? folded : bytes, bytes,
                needle.combined < 0 ? nullptr : needle.folded ? &foldedHits_ : &plainHits_,
                r.matches);
      else
        collectRegex(needle, bytes, r.matches);
      const size_t count = r.matches.size() - before;
      if (count == 0) continue;
      if (before > 0 && r.matches[before].position < r.matches[before - 1].position)
        inOrder = false;
      if (needle.stopsRun) r.stopRunRequested = true;
      r.matchTotal += static_cast<int64_t>(count);
    }
    // Each list only when the run keeps it (settings may ask for one of the two).
    const bool texts = ctx.extractTexts;
    TString* words = texts && (!ctx.settings || ctx.settings->extractWords) ? &extractedWords
                                                                             : nullptr;
    TString* lines = texts && (!ctx.settings || ctx.settings->extractLines) ? &extractedLines
                                                                             : nullptr;
    if (words || lines) extract(r.matches, bytes, words, lines);
    out.lineRecords = toUnitPositions(r.matches, inOrder);
  } catch (const std::bad_alloc&) {
    // A huge line to extract: the file is given up, the run is not.
    extractedWords.resize(std::min(wordsBefore, extractedWords.size()));
    extractedLines.resize(std::min(linesBefore, extractedLines.size()));
    BytePassResult failed;
    failed.pass.outOfMemory = true;
    return failed;
  }
  return out;
}

void AsciiBytePass::collect(const Needle& needle, std::string_view hay, std::string_view bytes,
                            const MultiLiteralHits* hits, std::vector<MatchEntry>& out) const {
  // Every start, overlapping ones too, comes in order; a match is taken where the last one
  // ended, as the file pass takes them. false: the rule wants no more.
  const size_t m = needle.searcher->size();
  size_t cur = 0;
  auto take = [&](size_t s) {
    if (s < cur) return true;
    if (needle.wholeWords && !isWholeWord(bytes, s, m, plan_->separators)) return true;
    out.push_back(MatchEntry{static_cast<int>(needle.rule), static_cast<int64_t>(s) + 1,
                             static_cast<int64_t>(m)});
    if (needle.once) return false;
    cur = s + m;
    return true;
  };
  if (hits && hits->finished()) {  // the starts the combined search found
    const std::vector<size_t>& known = hits->starts(size_t(needle.combined));
    for (const size_t s : known)
      if (!take(s)) return;
    if (hits->complete(size_t(needle.combined))) return;
    cur = std::max(cur, known.back() + 1);  // cut at the cap: all up to its last are known
  }
  const size_t room = needle.once && !needle.wholeWords ? 1 : PlainStartCursor::kRoom;
  size_t starts[PlainStartCursor::kRoom];
  while (cur + m <= hay.size()) {
    const size_t got = needle.searcher->findAll(hay, cur, hay.size(), starts, room);
    for (size_t k = 0; k < got; ++k)
      if (!take(starts[k])) return;
    if (got < room) return;
    cur = std::max(cur, starts[got - 1] + 1);
  }
}

void AsciiBytePass::collectRegex(const Needle& needle, std::string_view bytes,
                                 std::vector<MatchEntry>& out) {
  // As the file pass walks a whole text: an empty match or one that is not a whole word
  // moves the search on by one; a match found is taken and the search goes on at its end.
  BasicRegexObj<char>& regex = *plan_->regex;
  regex.setCaseless(needle.caseless);
  if (!regex.compile(needle.pattern)) return;
  size_t cur = 0;
  while (cur < bytes.size()) {
    const std::optional<RegexMatch> m = regex.exec(bytes, cur);
    if (!m) return;  // none further on, or the engine gave up
    if (m->length == 0 ||
        (needle.wholeWords && !isWholeWord(bytes, m->offset, m->length, plan_->separators))) {
      cur = m->offset + 1;
      continue;
    }
    out.push_back(MatchEntry{static_cast<int>(needle.rule), static_cast<int64_t>(m->offset) + 1,
                             static_cast<int64_t>(m->length)});
    if (needle.once) return;
    cur = m->offset + m->length;
  }
}

void AsciiBytePass::extract(const std::vector<MatchEntry>& matches, std::string_view bytes,
                            TString* words, TString* lines) {
  // A match holds no line break, so it lies in one line; the matches of a rule come
  // together and in position order, so a line is the rule's last one unless the match
  // begins past that line's end.
  int rule = -1;
  bool lineTaken = false;  // the rule extracted a line, which ends at lineEnd
  size_t lineEnd = 0;      // its line feed, or the end of the bytes
  for (const MatchEntry& e : matches) {
    const auto s = static_cast<size_t>(e.position - 1);
    if (words) {
      appendWidened(*words, bytes.substr(s, static_cast<size_t>(e.length)));
      appendLineEnd(*words);
    }
    if (!lines) continue;
    if (e.ruleIndex != rule) {
      rule = e.ruleIndex;
      lineTaken = false;
    }
    if (lineTaken && s <= lineEnd) continue;
    // Back to the line feed before (at lineEnd at most), on to the one after.
    const size_t before = s == 0 ? std::string_view::npos : bytes.rfind('\n', s - 1);
    const size_t start = before == std::string_view::npos ? 0 : before + 1;
    const size_t after = bytes.find('\n', s);
    lineEnd = after == std::string_view::npos ? bytes.size() : after;
    appendWidened(*lines, bytes.substr(start, lineEnd - start));
    appendLineEnd(*lines);
    lineTaken = true;
  }
}

int64_t AsciiBytePass::toUnitPositions(std::vector<MatchEntry>& matches, bool inOrder) {
  // In position order, each match moves on by the line feeds before it; two matches share
  // a line record unless a line feed lies between them.
  if (matches.empty()) return 0;
  size_t last = 0;
  int64_t records = 1;
  auto step = [&](MatchEntry& e, bool first) {
    const size_t feeds = feeds_.feedsBefore(static_cast<size_t>(e.position - 1));
    if (!first && feeds != last) ++records;
    last = feeds;
    e.position += static_cast<int64_t>(feeds);
  };
  if (inOrder) {
    for (size_t k = 0; k < matches.size(); ++k) step(matches[k], k == 0);
    return records;
  }
  order_.resize(matches.size());
  std::iota(order_.begin(), order_.end(), uint32_t(0));
  std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    return matches[a].position < matches[b].position;
  });
  for (size_t k = 0; k < order_.size(); ++k) step(matches[order_[k]], k == 0);
  return records;
}

}  // namespace quillon
