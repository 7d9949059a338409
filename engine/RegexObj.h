#pragma once
// The job's regular-expression object: PCRE2 16-bit in the wide build, 8-bit in the
// other, JIT when available, a match and depth limit so that a runaway pattern ends as
// "no match". One per project window; used by one thread at a time.
//
// Characters: UTF-16 in the wide build; in the 8-bit build UTF-8 when that is the code
// page, else single bytes. In UTF mode PCRE2_MATCH_INVALID_UTF is on, so an undecodable
// byte in the subject (a lone surrogate U+DC80 + byte in the wide build, an invalid
// sequence in UTF-8) matches nothing but never makes a match fail; a pattern that itself
// holds such a unit or a surrogate code point is compiled code unit by code unit.
// Offsets are always in code units (bytes in the 8-bit build).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/QText.h"

namespace quillon {

struct RegexMatch {
  size_t offset = 0;  // 0-based, in code units of the subject
  size_t length = 0;
};

// Char: the subject's code units. RegexObj is the build's own; the wide build also has
// the 8-bit one, for subjects of ASCII bytes (same options, UTF-8 mode).
template <typename Char>
class BasicRegexObj {
 public:
  using View = std::basic_string_view<Char>;

  // Limits that turn a runaway pattern into "no match". The match limit counts the
  // engine's backtracking steps per start position, so long texts are not affected.
  static constexpr uint32_t kMatchLimit = 2'000'000;
  static constexpr uint32_t kDepthLimit = 100'000;
  static constexpr size_t kJitStackMax = 4u << 20;
  static constexpr size_t kCacheSize = 64;  // compiled patterns kept for reuse

  BasicRegexObj();
  ~BasicRegexObj();
  BasicRegexObj(const BasicRegexObj&) = delete;
  BasicRegexObj& operator=(const BasicRegexObj&) = delete;

  // Modifiers g (greedy; off = ungreedy), m, s, x; i is set per rule.
  void setModifiers(bool greedy, bool multiLine, bool singleLine, bool extended);
  // The modifiers of another object (of either width) set here.
  template <typename Other>
  void setModifiersOf(const BasicRegexObj<Other>& other) {
    setModifierOptions(other.modifierOptions());
  }
  uint32_t modifierOptions() const;
  void setModifierOptions(uint32_t options);
  void setCaseless(bool caseless);
  bool caseless() const;

  // Compiles a pattern with the current modifiers (from the cache when the same pattern
  // and modifiers were compiled before); false (with errorText()) when it does not
  // compile. After a failure exec() finds nothing.
  bool compile(View pattern);
  bool isCompiled() const;
  // After a failed compile: "<engine message> at offset <n>", and its two parts (the
  // offset in code units of the pattern, where the engine stopped).
  const std::string& errorText() const;
  const std::string& errorMessage() const;
  size_t errorOffset() const;
  // True when the compiled pattern runs through the JIT.
  bool usesJit() const;

  // The first match at or after start (0-based) in subject; the text before start is
  // seen by look-behinds, \b and ^. nullopt for no match or any engine failure
  // (including the match and depth limits); lastExecFailed() tells the two apart.
  std::optional<RegexMatch> exec(View subject, size_t start = 0);
  bool lastExecFailed() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

using RegexObj = BasicRegexObj<TChar>;
extern template class BasicRegexObj<TChar>;
#if defined(QUILLON_WIDE)
extern template class BasicRegexObj<char>;
#endif

}  // namespace quillon
