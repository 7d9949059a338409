/*
 * Runs PCRE2 searches for one pattern at a time. Setters only store options; compile() combines
 * them with the UTF choice, takes the compiled pattern from a least-recently-used cache or builds
 * it, and makes it current, and exec() searches with whatever is current. A changed modifier
 * therefore has no effect until the next compile(). The match data, the match context with its
 * limits and the JIT stack are made once per object and shared by its patterns, so two searches on
 * one object must not overlap.
 */
#include "engine/RegexObj.h"

#include "engine/CodePage.h"

// Width 0 must be defined before the include: only the names with _8 or _16 are then usable, which
// lets both libraries serve in one source file.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <list>
#include <string>
#include <unordered_map>

namespace quillon {

namespace {

// One face over the 8-bit and the 16-bit library: the build's own, and in the wide build
// the 8-bit one too.
template <class C>
struct Pcre;

// The match data holds a single offset pair, as only the place of the whole match is wanted; a
// pattern with groups then makes match() return 0, which is still a match. In message() a negative
// n skips the loop and gives an empty text.
#define QUILLON_PCRE2_FACE(W, CH)                                                              \
  template <>                                                                                  \
  struct Pcre<CH> {                                                                            \
    using Code = pcre2_code_##W;                                                               \
    using MatchData = pcre2_match_data_##W;                                                    \
    using MatchContext = pcre2_match_context_##W;                                              \
    using JitStack = pcre2_jit_stack_##W;                                                      \
    using Sptr = PCRE2_SPTR##W;                                                                \
    using Uchar = PCRE2_UCHAR##W;                                                              \
    static Code* compile(const CH* p, size_t n, uint32_t o, int* e, PCRE2_SIZE* off) {         \
      return pcre2_compile_##W(reinterpret_cast<Sptr>(p), n, o, e, off, nullptr);              \
    }                                                                                          \
    static void freeCode(Code* c) { pcre2_code_free_##W(c); }                                  \
    static int jitCompile(Code* c) { return pcre2_jit_compile_##W(c, PCRE2_JIT_COMPLETE); }    \
    static int match(const Code* c, const CH* s, size_t n, size_t st, MatchData* md,           \
                     MatchContext* mc) {                                                       \
      return pcre2_match_##W(c, reinterpret_cast<Sptr>(s), n, st, 0, md, mc);                  \
    }                                                                                          \
    static MatchData* newMatchData() { return pcre2_match_data_create_##W(1, nullptr); }       \
    static void freeMatchData(MatchData* m) { pcre2_match_data_free_##W(m); }                  \
    static PCRE2_SIZE* ovector(MatchData* m) { return pcre2_get_ovector_pointer_##W(m); }      \
    static MatchContext* newMatchContext() { return pcre2_match_context_create_##W(nullptr); } \
    static void freeMatchContext(MatchContext* m) { pcre2_match_context_free_##W(m); }         \
    static void setLimits(MatchContext* m, uint32_t match, uint32_t depth) {                   \
      pcre2_set_match_limit_##W(m, match);                                                     \
      pcre2_set_depth_limit_##W(m, depth);                                                     \
    }                                                                                          \
    static JitStack* newJitStack(size_t max) {                                                 \
      return pcre2_jit_stack_create_##W(32 * 1024, max, nullptr);                              \
    }                                                                                          \
    static void assignJitStack(MatchContext* m, JitStack* s) {                                 \
      pcre2_jit_stack_assign_##W(m, nullptr, s);                                               \
    }                                                                                          \
    static void freeJitStack(JitStack* s) { pcre2_jit_stack_free_##W(s); }                     \
    static std::string message(int code) {                                                     \
      Uchar buf[256];                                                                          \
      int n = pcre2_get_error_message_##W(code, buf, 256);                                     \
      std::string out;                                                                         \
      for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(buf[i] & 0x7F));             \
      return out;                                                                              \
    }                                                                                          \
    static bool jitAvailable() {                                                               \
      uint32_t jit = 0;                                                                        \
      pcre2_config_##W(PCRE2_CONFIG_JIT, &jit);                                                \
      return jit != 0;                                                                         \
    }                                                                                          \
  };

QUILLON_PCRE2_FACE(8, char)
QUILLON_PCRE2_FACE(16, char16_t)
#undef QUILLON_PCRE2_FACE

template <typename Char>
struct Compiled {
  typename Pcre<Char>::Code* code = nullptr;
  bool jit = false;
  // Frees the code once the cache and the current pattern have both let go of it.
  ~Compiled() {
    if (code) Pcre<Char>::freeCode(code);
  }
};

// The options a pattern is compiled with, before any UTF fallback: UTF in the wide build
// (UTF-16, and UTF-8 for ASCII bytes); in the 8-bit build UTF-8 when that is the code
// page, else bytes. Invalid
// sequences in a subject (undecodable bytes) then match nothing but never fail a match.
uint32_t baseOptions() {
  if constexpr (kWideBuild) return PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  // Without UTF, option 0 makes each byte a character of its own.
  return systemCodePageIsUtf8() ? PCRE2_UTF | PCRE2_MATCH_INVALID_UTF : 0;
}

// PCRE2 numbers its UTF errors downwards from ERR1, so the highest ERR number is the lower bound:
// for UTF-8 the range runs from -23 (ERR21) to -3 (ERR1). Errors in a pattern's syntax are
// positive, hence the separate test for 173.
bool isUtfError(int code) {
  return (code >= PCRE2_ERROR_UTF16_ERR3 && code <= PCRE2_ERROR_UTF16_ERR1) ||
         (code >= PCRE2_ERROR_UTF8_ERR21 && code <= PCRE2_ERROR_UTF8_ERR1) ||
         code == 173 /* surrogate code point in UTF mode */;
}

}  // namespace

template <typename Char>
struct BasicRegexObj<Char>::Impl {
  using P = Pcre<Char>;
  using String = std::basic_string<Char>;
  // Caseless is kept apart, so copying these bits to another object leaves that object's own case
  // setting alone.
  uint32_t modifierOptions = 0;  // from g, m, s, x
  bool caseless = false;
  // Null until a compile succeeds and again after one fails; exec() then reports a failure.
  std::shared_ptr<Compiled<Char>> current;
  std::string error;
  std::string errorMessage;
  size_t errorOffset = 0;
  bool lastFailed = false;

  // Least recently used first; the map points into the list.
  using Key = std::pair<String, uint32_t>;
  // The options are multiplied to spread their few set bits over the hash. A collision costs only
  // time, since the map still compares the whole key.
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<String>()(k.first) ^ (size_t(k.second) * 0x9E3779B97F4A7C15ull);
    }
  };
  // List iterators stay valid when other nodes are added, moved or removed, which is what lets the
  // map keep them. Both containers must hold the same keys, so an entry is added to or dropped
  // from both together.
  std::list<std::pair<Key, std::shared_ptr<Compiled<Char>>>> lru;
  std::unordered_map<Key, typename decltype(lru)::iterator, KeyHash> cache;

  // Overwritten by each search, so exec() copies the offsets out before returning.
  typename P::MatchData* matchData = P::newMatchData();
  typename P::MatchContext* matchContext = P::newMatchContext();
  // Stays null when the JIT is missing or the stack cannot be made; build() then leaves patterns
  // to the interpreter.
  typename P::JitStack* jitStack = nullptr;
  bool jitAvailable = P::jitAvailable();

  Impl() {
    P::setLimits(matchContext, kMatchLimit, kDepthLimit);
    if (jitAvailable) {
      jitStack = P::newJitStack(kJitStackMax);
      if (jitStack) P::assignJitStack(matchContext, jitStack);
    }
  }
  // Patterns go first, then the context, and last the JIT stack that the context refers to.
  ~Impl() {
    current.reset();
    lru.clear();
    P::freeMatchData(matchData);
    P::freeMatchContext(matchContext);
    if (jitStack) P::freeJitStack(jitStack);
  }

  uint32_t options() const {
    // The UTF choice is part of the result and so of the cache key: a pattern compiled in one mode
    // is not reused for the other.
    return modifierOptions | (caseless ? PCRE2_CASELESS : 0) | baseOptions();
  }

  // opts include the UTF options when wanted.
  std::shared_ptr<Compiled<Char>> build(View pattern, uint32_t opts) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    typename P::Code* c = P::compile(pattern.data(), pattern.size(), opts, &code, &offset);
    // Both flags are cleared for the second try, because PCRE2_MATCH_INVALID_UTF alone would
    // switch UTF on again. If that try fails too, its code and offset replace the first ones and
    // are what gets reported. The cache key keeps the options asked for, so the next lookup finds
    // the fallback directly.
    if (!c && (opts & PCRE2_UTF) && isUtfError(code)) {
      // A pattern with an invalid sequence (e.g. an undecodable byte) or a surrogate
      // code point: match code unit by code unit instead.
      c = P::compile(pattern.data(), pattern.size(), opts & ~(PCRE2_UTF | PCRE2_MATCH_INVALID_UTF),
                     &code, &offset);
    }
    // Nothing is cached for a failed pattern, so asking for it again compiles it again and fills
    // in the error fields anew.
    if (!c) {
      errorMessage = P::message(code);
      errorOffset = offset;
      error = errorMessage + " at offset " + std::to_string(offset);
      return nullptr;
    }
    auto out = std::make_shared<Compiled<Char>>();
    // From here the shared object owns the code and frees it.
    out->code = c;
    // The interpreter runs whatever the JIT cannot take (or when it is missing).
    out->jit = jitAvailable && jitStack && P::jitCompile(c) == 0;
    return out;
  }
};

template <typename Char>
BasicRegexObj<Char>::BasicRegexObj() : d_(std::make_unique<Impl>()) {}
template <typename Char>
BasicRegexObj<Char>::~BasicRegexObj() = default;

template <typename Char>
void BasicRegexObj<Char>::setModifiers(bool greedy, bool multiLine, bool singleLine, bool extended) {
  // Replaces the whole set. Greedy works the other way round, as PCRE2 is greedy by default: with
  // only greedy and singleLine on, the result is PCRE2_DOTALL alone.
  d_->modifierOptions = (greedy ? 0 : PCRE2_UNGREEDY) | (multiLine ? PCRE2_MULTILINE : 0) |
                        (singleLine ? PCRE2_DOTALL : 0) | (extended ? PCRE2_EXTENDED : 0);
}

template <typename Char>
void BasicRegexObj<Char>::setCaseless(bool caseless) { d_->caseless = caseless; }
template <typename Char>
uint32_t BasicRegexObj<Char>::modifierOptions() const { return d_->modifierOptions; }
template <typename Char>
void BasicRegexObj<Char>::setModifierOptions(uint32_t options) { d_->modifierOptions = options; }
template <typename Char>
bool BasicRegexObj<Char>::caseless() const { return d_->caseless; }

template <typename Char>
bool BasicRegexObj<Char>::compile(View pattern) {
  Impl& d = *d_;
  // Cleared before the cache is tried, so a hit does not leave the error of an earlier pattern
  // standing.
  d.error.clear();
  d.errorMessage.clear();
  d.errorOffset = 0;
  // Taken once, so the shortcut, the key and the build all work from the same options.
  const uint32_t options = d.options();
  // The pattern in use again (a rule's, file after file): no key to make and look up.
  if (d.current && !d.lru.empty() && d.lru.back().second == d.current &&
      d.lru.back().first.second == options && View(d.lru.back().first.first) == pattern)
    return true;
  typename Impl::Key key{typename Impl::String(pattern), options};
  if (auto it = d.cache.find(key); it != d.cache.end()) {
    // Moves the entry to the most recently used end without copying it. The shortcut above relies
    // on this, as it looks at the last entry only.
    d.lru.splice(d.lru.end(), d.lru, it->second);
    d.current = it->second->second;
    return true;
  }
  // Assigned before the check on purpose: after a failure the previous pattern is no longer
  // current and cannot be searched with by mistake. The cache keeps its entries.
  d.current = d.build(pattern, key.second);
  if (!d.current) return false;
  // Makes room before adding: with 64 entries the oldest goes, leaving 63, and the new one brings
  // it back to 64. The map entry is erased first because its key is read from the list node that
  // pop_front() destroys.
  if (d.lru.size() >= kCacheSize) {
    d.cache.erase(d.lru.front().first);
    d.lru.pop_front();
  }
  // The list gets a copy of the key and only then is the key moved into the map; the other way
  // round the list would hold an emptied pattern.
  d.lru.emplace_back(key, d.current);
  d.cache.emplace(std::move(key), std::prev(d.lru.end()));
  return true;
}

template <typename Char>
bool BasicRegexObj<Char>::isCompiled() const { return d_->current != nullptr; }
template <typename Char>
const std::string& BasicRegexObj<Char>::errorText() const { return d_->error; }
template <typename Char>
const std::string& BasicRegexObj<Char>::errorMessage() const { return d_->errorMessage; }
template <typename Char>
size_t BasicRegexObj<Char>::errorOffset() const { return d_->errorOffset; }
template <typename Char>
bool BasicRegexObj<Char>::usesJit() const { return d_->current && d_->current->jit; }
template <typename Char>
bool BasicRegexObj<Char>::lastExecFailed() const { return d_->lastFailed; }

template <typename Char>
std::optional<RegexMatch> BasicRegexObj<Char>::exec(View subject, size_t start) {
  Impl& d = *d_;
  d.lastFailed = false;
  // A start past the end is an ordinary no match, while a missing pattern counts as a failure. A
  // start equal to the size goes through, so an empty match at the very end can be found.
  if (!d.current || start > subject.size()) {
    d.lastFailed = !d.current;
    return std::nullopt;
  }
  int rc = Impl::P::match(d.current->code, subject.data(), subject.size(), start, d.matchData, d.matchContext);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  // Other negative codes, such as a limit reached, also end as no match but are flagged. Zero must
  // not be caught here, as it means a match with more groups than the match data has room for.
  if (rc < 0) {
    d.lastFailed = true;
    return std::nullopt;
  }
  const PCRE2_SIZE* ov = Impl::P::ovector(d.matchData);
  // The lengths are unsigned, so subtracting would wrap round: a start of 2 with an end of 0 is
  // returned as an empty match at 2.
  if (ov[1] < ov[0]) return RegexMatch{ov[0], 0};  // \K in a look-ahead
  return RegexMatch{ov[0], ov[1] - ov[0]};
}

// The member templates are defined only in this source file, so the widths that others use have to
// be instantiated here, matching the extern declarations in the header.
template class BasicRegexObj<TChar>;
#if defined(QUILLON_WIDE)
// Only for the wide build; in the other one TChar is already char and this would instantiate the
// same class twice.
template class BasicRegexObj<char>;
#endif

}  // namespace quillon
