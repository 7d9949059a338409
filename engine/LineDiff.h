#pragma once
// Line comparison of two texts for the diff view: which lines are equal, deleted,
// inserted or changed, and which characters changed inside a changed pair of lines.
//
// The core is Myers' O(ND) difference algorithm in its linear-space form (the middle
// snake, divide and conquer), run on line numbers (ids) rather than on the texts. Lines
// that occur only on one side are taken out before the search: they can never be part of
// a common subsequence, and dropping them makes two totally different texts cost nothing.
// A work budget bounds the search: a part of the input that would need more steps is given
// up as one changed block, so memory stays linear and time stays bounded on any input.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class DiffOp { Equal, Delete, Insert, Change };

// A run of lines: lines [oldStart, oldStart + oldCount) of the first text and
// [newStart, newStart + newCount) of the second, both 0-based. Equal runs have the same
// count on both sides; Delete has newCount 0, Insert oldCount 0, Change both above 0.
// Hunks follow each other without gaps and never two Equal runs in a row, nor two
// changed runs in a row (a delete next to an insert is one Change).
struct DiffHunk {
  DiffOp op = DiffOp::Equal;
  size_t oldStart = 0;
  size_t oldCount = 0;
  size_t newStart = 0;
  size_t newCount = 0;

  bool operator==(const DiffHunk&) const = default;
};

// Steps of the search (diagonals tried plus lines followed) before a part is given up.
// About a few tens of milliseconds of work.
inline constexpr uint64_t kDefaultDiffBudget = 40'000'000;

struct DiffResult {
  std::vector<DiffHunk> hunks;
  // True when the budget ran out somewhere: the hunks are a valid but not a minimal
  // description of the difference.
  bool gaveUp = false;

  // The number of changed blocks (hunks that are not Equal).
  size_t changedBlocks() const;
};

// Compares two sequences of line ids (equal ids are equal lines).
DiffResult diffIds(std::span<const uint32_t> oldIds, std::span<const uint32_t> newIds,
                   uint64_t budget = kDefaultDiffBudget);

// Compares two lists of lines; the lines are looked at in place, not copied.
DiffResult diffLines(const std::vector<std::string_view>& oldLines,
                     const std::vector<std::string_view>& newLines,
                     uint64_t budget = kDefaultDiffBudget);
DiffResult diffLines(const std::vector<std::u16string_view>& oldLines,
                     const std::vector<std::u16string_view>& newLines,
                     uint64_t budget = kDefaultDiffBudget);

// The changed middle of a pair of lines: they agree on their first `prefix` characters
// and on their last `suffix` ones (the two never overlap on either line); the rest,
// [prefix, size - suffix) on each line, differs. Both zero for equal lines of length 0.
struct InlineDiff {
  size_t prefix = 0;
  size_t suffix = 0;

  bool operator==(const InlineDiff&) const = default;
};

InlineDiff inlineDiff(std::string_view oldLine, std::string_view newLine);
// UTF-16: a surrogate pair is never cut in two.
InlineDiff inlineDiff(std::u16string_view oldLine, std::u16string_view newLine);

// Splits a text into lines at CR LF, LF or CR (the breaks are not part of the lines). A
// final break ends the last line and starts no new one; "" gives no lines.
std::vector<std::string_view> splitLines(std::string_view text);
std::vector<std::u16string_view> splitLines(std::u16string_view text);

}  // namespace quillon
