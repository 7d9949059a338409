#pragma once
// The job's regular-expression object: PCRE2 16-bit in the wide build, 8-bit in the
// other, JIT when available, a match and depth limit so that a runaway pattern ends as
// "no match". One per project window; used by one thread at a time.

#include <cstddef>
#include <memory>
#include <optional>

#include "engine/QText.h"

namespace quillon {

struct RegexMatch {
  size_t offset = 0;  // 0-based, in code units of the subject
  size_t length = 0;
};

class RegexObj {
public:
  RegexObj();
  ~RegexObj();
  RegexObj(const RegexObj&) = delete;
  RegexObj& operator=(const RegexObj&) = delete;

  // Modifiers g (greedy; off = ungreedy), m, s, x; i is set per rule.
  void setModifiers(bool greedy, bool multiLine, bool singleLine, bool extended);
  void setCaseless(bool caseless);

  // Compiles a pattern; false (with errorText()) when it does not compile.
  bool compile(TStringView pattern);
  const std::string& errorText() const;

  // The first match at or after start; nullopt for no match or any engine failure
  // (including the match limit).
  std::optional<RegexMatch> exec(TStringView subject, size_t start = 0);

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace quillon
