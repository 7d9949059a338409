#pragma once
// The printout of the matches window's page: per section a bold header box with the file
// name, then its rows as the grid shows them, a new page whenever a row would pass the
// printable bottom.

#include <QFont>
#include <QMargins>
#include <QSize>
#include <functional>
#include <vector>

class QPainter;

namespace quillon {

class TMatchesSection;

// The pages drawn into: the print preview, or a test's recorder.
struct MatchesPrintPages {
  QSize pageSize;
  QMargins margins;
  std::function<QPainter*()> newPage;  // a painter on a fresh page, in page pixels
  std::function<void()> endPage;
};

// Draws the sections in the order given; returns the number of pages started.
int printMatchSections(const std::vector<TMatchesSection*>& sections, const QFont& gridFont,
                       const MatchesPrintPages& pages);

}  // namespace quillon
