// Paging of the matches window.
#include "project/MatchesPaging.h"

#include <cstddef>

namespace quillon {

std::vector<MatchesPage> buildMatchesPages(const std::vector<MatchesPagingInput>& results) {
  std::vector<MatchesPage> pages;
  MatchesPage current;  // starts at the first result, from its start
  int onPage = 0;       // lines already on the current page
  int lastWithLines = -1;
  auto close = [&](int result, int lastLine) {
    current.lastResult = result;
    current.lastLine = lastLine;
    pages.push_back(current);
  };

  for (int i = 0; i < static_cast<int>(results.size()); ++i) {
    const MatchesPagingInput& r = results[std::size_t(i)];
    if (r.removed || r.lineCount <= 0) continue;
    int n = r.lineCount;
    int placed = 0;
    // A page that the previous result filled exactly ends there: closing it inside this
    // result would end it on line 0, an empty panel of this file under a full page.
    if (onPage == kMatchesPageLines) {
      close(lastWithLines, results[std::size_t(lastWithLines)].lineCount);
      current = MatchesPage{i, 0, 0, 0};
      onPage = 0;
    }
    while (onPage + n > kMatchesPageLines) {
      const int last = placed + kMatchesPageLines - onPage;
      close(i, last);
      current = MatchesPage{i, last + 1, 0, 0};
      placed = last;
      n = onPage + n - kMatchesPageLines;
      onPage = 0;
    }
    if (n > 0) {
      onPage += n;
      lastWithLines = i;
    }
  }
  if (onPage > 0) close(lastWithLines, results[std::size_t(lastWithLines)].lineCount);
  return pages;
}

}  // namespace quillon
