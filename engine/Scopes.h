#pragma once
// The search windows of a rule's "File Format Options" (FileFormatKind 0..7).

#include <cstdint>
#include <optional>

#include "engine/JobModel.h"
#include "engine/QText.h"

namespace quillon {

// A window of the text: 0-based [begin, end).
struct ScopeWindow {
  int64_t begin = 0;
  int64_t end = 0;
};

// Walks the windows of one rule over one text, in order.
class ScopeWalker {
public:
  // groupStart/groupStop: 1-based positions of the group, -1 when unset (kind 1 uses them).
  ScopeWalker(TStringView text, const TWordObj& rule, int64_t groupStart, int64_t groupStop);
  // The next window whose end lies after `from` (0-based); nullopt when there is none.
  std::optional<ScopeWindow> next(int64_t from);
  // The window after the current one.
  std::optional<ScopeWindow> advance();

private:
  TStringView text_;
  const TWordObj& rule_;
  int64_t groupStart_, groupStop_;
  int64_t line_ = 0, lineStart_ = 0, field_ = 0;
  bool started_ = false, done_ = false;
};

}  // namespace quillon
