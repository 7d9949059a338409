// "P&rint" of the matches window: the shown page into the print preview.
#include "views/MatchCell.h"
#include "views/MatchesPrint.h"
#include "views/TMatchesF.h"
#include "views/TMatchesSection.h"
#include "views/TNicePreview.h"
#include "views/TPreviewF.h"

namespace quillon {

// The preview is a child of this window, so it also goes when the matches window is destroyed.
TPreviewF* TMatchesF::PrintPage() {
  auto* window = new TPreviewF(this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  TNicePreview* preview = window->Preview;
  preview->begin();
  MatchesPrintPages pages;
  pages.pageSize = preview->pageSize();
  pages.margins = preview->margins();
  pages.newPage = [preview] { return preview->newPage(); };
  pages.endPage = [preview] { preview->endPage(); };
  const std::vector<TMatchesSection*> shown = sections();
  // The sections share one grid font, so the first one's serves for the whole print; an empty page
  // falls back to the font that new grids get.
  printMatchSections(shown, shown.empty() ? matchesGridFont() : shown.front()->grid()->font(),
                     pages);
  return window;
}

}  // namespace quillon
