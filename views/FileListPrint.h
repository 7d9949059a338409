#pragma once
// The File List page on paper: a heading of the list's section captions, then one line
// per list row, page after page in the print preview; and the report's print.

#include <QFont>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "project/ResultsListText.h"

class QPainter;
class QTextDocument;
class QWidget;

namespace quillon {

class TNicePreview;
class TPreviewF;

// One text placed on a page. width 0: not clipped (group rows, the last column).
struct PrintCell {
  int x = 0;
  int width = 0;
  QString text;
};

struct PrintLine {
  int y = 0;  // top of the line
  bool heading = false;
  bool group = false;
  std::vector<PrintCell> cells;
};

using PrintPage = std::vector<PrintLine>;

// Lays the rows out on pages of pageSize less margins: the heading at the top margin,
// the sections' captions at their widths from the left margin; a group row's text at the
// left margin; a file row's "|"-separated columns at the section positions. A line that
// would pass the bottom margin starts a new page with the heading again. Every page
// holds at least the heading and one row, however small it is.
std::vector<PrintPage> layoutFileList(const QList<QPair<QString, int>>& sections,
                                      const std::vector<ListRow>& rows, QSize pageSize,
                                      QMargins margins, int lineHeight);

// The line height of a font on a paint device: the text height of "A".
int printLineHeight(const QFont& font, QPainter& painter);

// Draws a laid-out page.
void drawPrintPage(QPainter& painter, const PrintPage& page, const QFont& font);

// Draws the list on pages taken from newPage and closed with endPage. The line height is
// measured on the first page's painter. Returns the number of pages.
int drawFileListPages(const std::function<QPainter*()>& newPage,
                      const std::function<void()>& endPage, QSize pageSize, QMargins margins,
                      const QList<QPair<QString, int>>& sections, const std::vector<ListRow>& rows,
                      const QFont& font);

// Starts a document in the preview and draws the list into it, on the preview's page
// size and within its margins.
void drawFileList(TNicePreview& preview, const QList<QPair<QString, int>>& sections,
                  const std::vector<ListRow>& rows, const QFont& font);

// The File List page's Print: a new "Print Preview" window (deleted when closed), shown,
// with the list drawn into it and title as its print job's title.
TPreviewF* showFileListPreview(QWidget* parent, const QList<QPair<QString, int>>& sections,
                               const std::vector<ListRow>& rows, const QFont& font,
                               const QString& title);

// The report's margins, left and top (and, for balance, right and bottom).
inline constexpr double kReportMarginMm = 20.0;

// Prints the report through the print dialog of the view services, titled title.
// False when the dialog was cancelled or printing failed.
bool printReport(QWidget* parent, const QTextDocument& doc, const QString& title);

}  // namespace quillon
