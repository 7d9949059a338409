// Myers' O(ND) line difference, linear-space form, with a work budget.
#include "engine/LineDiff.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace quillon {

namespace {

using Index = std::ptrdiff_t;

// The search over two sequences of dense ids. Matched pairs are collected in ascending
// order of both indexes; everything between two matches is a changed block.
class MyersSearch {
 public:
  MyersSearch(std::span<const uint32_t> a, std::span<const uint32_t> b, uint64_t budget)
      : a_(a), b_(b), budget_(budget) {}

  void run() { compare(0, static_cast<Index>(a_.size()), 0, static_cast<Index>(b_.size())); }

  const std::vector<std::pair<size_t, size_t>>& matches() const { return matches_; }
  bool gaveUp() const { return gaveUp_; }

 private:
  void compare(Index aLo, Index aHi, Index bLo, Index bHi) {
    while (aLo < aHi && bLo < bHi && a_[aLo] == b_[bLo]) matches_.emplace_back(aLo++, bLo++);
    Index suffix = 0;
    while (aHi > aLo && bHi > bLo && a_[aHi - 1] == b_[bHi - 1]) {
      --aHi;
      --bHi;
      ++suffix;
    }
    if (aLo < aHi && bLo < bHi) bisect(aLo, aHi, bLo, bHi);
    for (Index k = 0; k < suffix; ++k) matches_.emplace_back(aHi + k, bHi + k);
  }

  // Finds the middle snake of a[aLo, aHi) against b[bLo, bHi) by searching from both ends
  // at once, then solves the two halves. When the budget runs out the range stays one
  // changed block.
  void bisect(Index aLo, Index aHi, Index bLo, Index bHi) {
    const Index n = aHi - aLo;
    const Index m = bHi - bLo;
    if (used_ >= budget_) {
      gaveUp_ = true;
      return;
    }
    const Index maxD = (n + m + 1) / 2;
    const Index offset = maxD;
    const Index length = 2 * maxD + 2;
    // The scratch is free again before either half is solved, so the halves reuse it.
    forward_.assign(static_cast<size_t>(length), -1);
    backward_.assign(static_cast<size_t>(length), -1);
    Index* v1 = forward_.data();
    Index* v2 = backward_.data();
    v1[offset + 1] = 0;
    v2[offset + 1] = 0;
    const Index delta = n - m;
    const bool front = (delta % 2) != 0;  // odd: the forward path meets the backward one
    Index k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    const uint32_t* a = a_.data() + aLo;
    const uint32_t* b = b_.data() + bLo;

    for (Index d = 0; d < maxD; ++d) {
      uint64_t steps = 0;
      for (Index k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
        const Index k1Offset = offset + k1;
        Index x1;
        if (k1 == -d || (k1 != d && v1[k1Offset - 1] < v1[k1Offset + 1])) {
          x1 = v1[k1Offset + 1];
        } else {
          x1 = v1[k1Offset - 1] + 1;
        }
        Index y1 = x1 - k1;
        const Index start = x1;
        while (x1 < n && y1 < m && a[x1] == b[y1]) {
          ++x1;
          ++y1;
        }
        steps += 1 + static_cast<uint64_t>(x1 - start);
        v1[k1Offset] = x1;
        if (x1 > n) {
          k1end += 2;  // ran off the right edge
        } else if (y1 > m) {
          k1start += 2;  // ran off the bottom edge
        } else if (front) {
          const Index k2Offset = offset + delta - k1;
          if (k2Offset >= 0 && k2Offset < length && v2[k2Offset] != -1) {
            const Index x2 = n - v2[k2Offset];
            if (x1 >= x2) {
              split(aLo, aHi, bLo, bHi, x1, y1);
              return;
            }
          }
        }
      }
      for (Index k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
        const Index k2Offset = offset + k2;
        Index x2;
        if (k2 == -d || (k2 != d && v2[k2Offset - 1] < v2[k2Offset + 1])) {
          x2 = v2[k2Offset + 1];
        } else {
          x2 = v2[k2Offset - 1] + 1;
        }
        Index y2 = x2 - k2;
        const Index start = x2;
        while (x2 < n && y2 < m && a[n - x2 - 1] == b[m - y2 - 1]) {
          ++x2;
          ++y2;
        }
        steps += 1 + static_cast<uint64_t>(x2 - start);
        v2[k2Offset] = x2;
        if (x2 > n) {
          k2end += 2;
        } else if (y2 > m) {
          k2start += 2;
        } else if (!front) {
          const Index k1Offset = offset + delta - k2;
          if (k1Offset >= 0 && k1Offset < length && v1[k1Offset] != -1) {
            const Index x1 = v1[k1Offset];
            const Index y1 = offset + x1 - k1Offset;
            if (x1 >= n - x2) {
              split(aLo, aHi, bLo, bHi, x1, y1);
              return;
            }
          }
        }
      }
      used_ += steps;
      if (used_ >= budget_) {
        gaveUp_ = true;
        return;
      }
    }
    // No common line at all: the whole range is one changed block.
  }

  void split(Index aLo, Index aHi, Index bLo, Index bHi, Index x, Index y) {
    // A split at a corner would not make the problem smaller; it cannot happen after the
    // common ends were taken off, but a wrong guess must not recurse for ever.
    if ((x <= 0 && y <= 0) || (x >= aHi - aLo && y >= bHi - bLo)) {
      gaveUp_ = true;
      return;
    }
    compare(aLo, aLo + x, bLo, bLo + y);
    compare(aLo + x, aHi, bLo + y, bHi);
  }

  std::span<const uint32_t> a_;
  std::span<const uint32_t> b_;
  uint64_t budget_;
  uint64_t used_ = 0;
  bool gaveUp_ = false;
  std::vector<Index> forward_;
  std::vector<Index> backward_;
  std::vector<std::pair<size_t, size_t>> matches_;
};

void appendGap(std::vector<DiffHunk>& hunks, size_t oldStart, size_t oldEnd, size_t newStart,
               size_t newEnd) {
  if (oldStart == oldEnd && newStart == newEnd) return;
  DiffHunk h;
  h.op = oldStart == oldEnd ? DiffOp::Insert : newStart == newEnd ? DiffOp::Delete : DiffOp::Change;
  h.oldStart = oldStart;
  h.oldCount = oldEnd - oldStart;
  h.newStart = newStart;
  h.newCount = newEnd - newStart;
  hunks.push_back(h);
}

void appendEqual(std::vector<DiffHunk>& hunks, size_t oldIndex, size_t newIndex) {
  if (!hunks.empty()) {
    DiffHunk& last = hunks.back();
    if (last.op == DiffOp::Equal && last.oldStart + last.oldCount == oldIndex &&
        last.newStart + last.newCount == newIndex) {
      ++last.oldCount;
      ++last.newCount;
      return;
    }
  }
  hunks.push_back(DiffHunk{DiffOp::Equal, oldIndex, 1, newIndex, 1});
}

// Ids 0..idCount-1 on both sides.
DiffResult diffDense(std::span<const uint32_t> a, std::span<const uint32_t> b, size_t idCount,
                     uint64_t budget) {
  // Lines found on one side only can never match: leave them out of the search.
  std::vector<uint8_t> inA(idCount, 0), inB(idCount, 0);
  for (uint32_t id : a) inA[id] = 1;
  for (uint32_t id : b) inB[id] = 1;
  std::vector<uint32_t> keptA, keptB;
  std::vector<size_t> whereA, whereB;
  for (size_t i = 0; i < a.size(); ++i) {
    if (inB[a[i]]) {
      keptA.push_back(a[i]);
      whereA.push_back(i);
    }
  }
  for (size_t j = 0; j < b.size(); ++j) {
    if (inA[b[j]]) {
      keptB.push_back(b[j]);
      whereB.push_back(j);
    }
  }

  MyersSearch search(keptA, keptB, budget);
  search.run();

  DiffResult result;
  result.gaveUp = search.gaveUp();
  size_t oldPos = 0, newPos = 0;
  for (const auto& [i, j] : search.matches()) {
    const size_t oi = whereA[i];
    const size_t nj = whereB[j];
    appendGap(result.hunks, oldPos, oi, newPos, nj);
    appendEqual(result.hunks, oi, nj);
    oldPos = oi + 1;
    newPos = nj + 1;
  }
  appendGap(result.hunks, oldPos, a.size(), newPos, b.size());
  return result;
}

template <typename View>
DiffResult diffLinesOf(const std::vector<View>& oldLines, const std::vector<View>& newLines,
                       uint64_t budget) {
  // An open-addressing table of the distinct lines (a node per line would cost more than
  // the whole comparison): each slot holds the line's id + 1, 0 when free.
  const size_t total = oldLines.size() + newLines.size();
  size_t capacity = 16;
  while (capacity < 2 * total) capacity <<= 1;
  std::vector<uint32_t> slots(capacity, 0);
  std::vector<View> distinct;
  std::vector<size_t> distinctHash;
  const std::hash<View> hasher;
  auto intern = [&](const std::vector<View>& lines) {
    std::vector<uint32_t> out;
    out.reserve(lines.size());
    for (const View& line : lines) {
      const size_t h = hasher(line);
      size_t at = h & (capacity - 1);
      while (true) {
        const uint32_t slot = slots[at];
        if (slot == 0) {
          slots[at] = static_cast<uint32_t>(distinct.size()) + 1;
          out.push_back(static_cast<uint32_t>(distinct.size()));
          distinct.push_back(line);
          distinctHash.push_back(h);
          break;
        }
        if (distinctHash[slot - 1] == h && distinct[slot - 1] == line) {
          out.push_back(slot - 1);
          break;
        }
        at = (at + 1) & (capacity - 1);
      }
    }
    return out;
  };
  const std::vector<uint32_t> a = intern(oldLines);
  const std::vector<uint32_t> b = intern(newLines);
  return diffDense(a, b, distinct.size(), budget);
}

template <typename Ch>
InlineDiff inlineDiffOf(std::basic_string_view<Ch> x, std::basic_string_view<Ch> y) {
  const size_t shorter = std::min(x.size(), y.size());
  InlineDiff d;
  while (d.prefix < shorter && x[d.prefix] == y[d.prefix]) ++d.prefix;
  while (d.suffix < shorter - d.prefix &&
         x[x.size() - 1 - d.suffix] == y[y.size() - 1 - d.suffix]) {
    ++d.suffix;
  }
  return d;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

template <typename Ch>
std::vector<std::basic_string_view<Ch>> splitLinesOf(std::basic_string_view<Ch> text) {
  std::vector<std::basic_string_view<Ch>> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const Ch c = text[i];
    if (c == Ch('\n') || c == Ch('\r')) {
      lines.push_back(text.substr(start, i - start));
      i += (c == Ch('\r') && i + 1 < text.size() && text[i + 1] == Ch('\n')) ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

size_t DiffResult::changedBlocks() const {
  return static_cast<size_t>(std::count_if(
      hunks.begin(), hunks.end(), [](const DiffHunk& h) { return h.op != DiffOp::Equal; }));
}

DiffResult diffIds(std::span<const uint32_t> oldIds, std::span<const uint32_t> newIds,
                   uint64_t budget) {
  // Any ids: number them densely first.
  std::unordered_map<uint32_t, uint32_t> dense;
  auto renumber = [&dense](std::span<const uint32_t> ids) {
    std::vector<uint32_t> out;
    out.reserve(ids.size());
    for (uint32_t id : ids) {
      auto [it, added] = dense.try_emplace(id, static_cast<uint32_t>(dense.size()));
      (void)added;
      out.push_back(it->second);
    }
    return out;
  };
  const std::vector<uint32_t> a = renumber(oldIds);
  const std::vector<uint32_t> b = renumber(newIds);
  return diffDense(a, b, dense.size(), budget);
}

DiffResult diffLines(const std::vector<std::string_view>& oldLines,
                     const std::vector<std::string_view>& newLines, uint64_t budget) {
  return diffLinesOf(oldLines, newLines, budget);
}

DiffResult diffLines(const std::vector<std::u16string_view>& oldLines,
                     const std::vector<std::u16string_view>& newLines, uint64_t budget) {
  return diffLinesOf(oldLines, newLines, budget);
}

InlineDiff inlineDiff(std::string_view oldLine, std::string_view newLine) {
  return inlineDiffOf(oldLine, newLine);
}

InlineDiff inlineDiff(std::u16string_view oldLine, std::u16string_view newLine) {
  InlineDiff d = inlineDiffOf(oldLine, newLine);
  // A common part that ends on the first half of a pair, or a common tail that starts on
  // the second half of one, would show half a character as changed.
  if (d.prefix > 0 && isHighSurrogate(oldLine[d.prefix - 1])) --d.prefix;
  while (d.suffix > 0) {
    const size_t oldAt = oldLine.size() - d.suffix;
    const size_t newAt = newLine.size() - d.suffix;
    if (!isLowSurrogate(oldLine[oldAt])) break;
    const bool pairOld = oldAt > d.prefix && isHighSurrogate(oldLine[oldAt - 1]);
    const bool pairNew = newAt > d.prefix && isHighSurrogate(newLine[newAt - 1]);
    if (!pairOld && !pairNew) break;
    --d.suffix;
  }
  return d;
}

std::vector<std::string_view> splitLines(std::string_view text) { return splitLinesOf(text); }

std::vector<std::u16string_view> splitLines(std::u16string_view text) { return splitLinesOf(text); }

}  // namespace quillon
