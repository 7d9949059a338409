#pragma once
// The pages of the matches window: the results' line records, file by file, cut into
// pages of at most kMatchesPageLines records so that one page never makes more grid rows.

#include <vector>

namespace quillon {

inline constexpr int kMatchesPageLines = 1000;

// What paging needs of one result, in results order.
struct MatchesPagingInput {
  bool removed = false;
  int lineCount = 0;  // line records in the result's matches file
};

// One page: from line firstLine of result firstResult to line lastLine of result
// lastResult. Lines count the result's records from 1; a firstLine of 0 means from the
// result's start.
struct MatchesPage {
  int firstResult = 0;
  int firstLine = 0;
  int lastResult = 0;
  int lastLine = 0;

  bool operator==(const MatchesPage&) const = default;
};

// Removed results and results without records take no line; no lines give no page.
std::vector<MatchesPage> buildMatchesPages(const std::vector<MatchesPagingInput>& results);

}  // namespace quillon
