#include "views/FileListPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "views/Dialogs.h"
#include "views/TNicePreview.h"
#include "views/TPreviewF.h"

namespace quillon {

namespace {

std::vector<int> sectionPositions(const QList<QPair<QString, int>>& sections, int left) {
  std::vector<int> xs;
  int x = left;
  for (const auto& s : sections) {
    xs.push_back(x);
    x += std::max(s.second, 0);
  }
  xs.push_back(x);  // the end of the last section
  return xs;
}

// Cells at the section positions; the last section's text runs on unclipped, and texts
// beyond the sections follow at the last section's width rather than being dropped.
std::vector<PrintCell> placeColumns(const QStringList& texts,
                                    const QList<QPair<QString, int>>& sections,
                                    const std::vector<int>& xs) {
  std::vector<PrintCell> cells;
  const int n = int(sections.size());
  const int lastWidth = n > 0 ? std::max(sections.last().second, 0) : 0;
  for (int i = 0; i < int(texts.size()); ++i) {
    PrintCell c;
    c.text = texts[i];
    if (i < n) {
      c.x = xs[size_t(i)];
      c.width = i + 1 < int(texts.size()) ? std::max(sections[i].second, 0) : 0;
    } else {
      c.x = xs.back() + (i - n) * lastWidth;
      c.width = i + 1 < int(texts.size()) ? lastWidth : 0;
    }
    cells.push_back(c);
  }
  return cells;
}

// A file row's columns: each is followed by "|", so the part after the last one is not a
// column.
QStringList rowColumns(const QString& text) {
  QStringList parts = text.split(QLatin1Char('|'));
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  return parts;
}

}  // namespace

std::vector<PrintPage> layoutFileList(const QList<QPair<QString, int>>& sections,
                                      const std::vector<ListRow>& rows, QSize pageSize,
                                      QMargins margins, int lineHeight) {
  const int lh = std::max(lineHeight, 1);
  const int bottom = pageSize.height() - margins.bottom();
  const std::vector<int> xs = sectionPositions(sections, margins.left());
  QStringList captions;
  for (const auto& s : sections) captions << s.first;

  std::vector<PrintPage> pages;
  int y = 0;
  auto startPage = [&] {
    pages.emplace_back();
    PrintLine heading;
    heading.y = margins.top();
    heading.heading = true;
    heading.cells = placeColumns(captions, sections, xs);
    pages.back().push_back(heading);
    y = margins.top() + lh;
  };
  startPage();
  for (const ListRow& row : rows) {
    // A page that holds only its heading takes the row anyway, so a page too small for
    // two lines still moves on.
    if (y + lh > bottom && pages.back().size() > 1) startPage();
    PrintLine line;
    line.y = y;
    line.group = row.group;
    if (row.group) {
      line.cells.push_back(PrintCell{margins.left(), 0, row.text});
    } else {
      line.cells = placeColumns(rowColumns(row.text), sections, xs);
    }
    pages.back().push_back(line);
    y += lh;
  }
  return pages;
}

int printLineHeight(const QFont& font, QPainter& painter) {
  // The full height of the font's line, as the text height of "A" is measured on paper
  // (a bounding box of the letter alone would let the lines touch).
  return std::max(QFontMetrics(font, painter.device()).height(), 1);
}

void drawPrintPage(QPainter& painter, const PrintPage& page, const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  const int lh = printLineHeight(font, painter);
  painter.setPen(Qt::black);
  for (const PrintLine& line : page) {
    painter.setFont(line.heading ? bold : font);
    for (const PrintCell& cell : line.cells) {
      const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine |
                        (cell.width > 0 ? 0 : int(Qt::TextDontClip));
      const int width = cell.width > 0 ? cell.width : 1;
      painter.drawText(QRect(cell.x, line.y, width, lh), flags, cell.text);
    }
  }
}

int drawFileListPages(const std::function<QPainter*()>& newPage,
                      const std::function<void()>& endPage, QSize pageSize, QMargins margins,
                      const QList<QPair<QString, int>>& sections, const std::vector<ListRow>& rows,
                      const QFont& font) {
  QPainter* painter = newPage();
  if (!painter) return 0;
  const std::vector<PrintPage> pages =
      layoutFileList(sections, rows, pageSize, margins, printLineHeight(font, *painter));
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      painter = newPage();
      if (!painter) return int(i);
    }
    drawPrintPage(*painter, pages[i], font);
    endPage();
  }
  return int(pages.size());
}

void drawFileList(TNicePreview& preview, const QList<QPair<QString, int>>& sections,
                  const std::vector<ListRow>& rows, const QFont& font) {
  preview.begin();
  drawFileListPages([&preview] { return preview.newPage(); }, [&preview] { preview.endPage(); },
                    preview.pageSize(), preview.margins(), sections, rows, font);
}

TPreviewF* showFileListPreview(QWidget* parent, const QList<QPair<QString, int>>& sections,
                               const std::vector<ListRow>& rows, const QFont& font,
                               const QString& title) {
  auto* window = new TPreviewF(parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (!title.isEmpty()) window->Preview->setTitle(title);
  window->show();
  drawFileList(*window->Preview, sections, rows, font);
  return window;
}

bool printReport(QWidget* parent, const QTextDocument& doc, const QString& title) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title);
  printer.setPageMargins(
      QMarginsF(kReportMarginMm, kReportMarginMm, kReportMarginMm, kReportMarginMm),
      QPageLayout::Millimeter);

  // Laid out on the printer's page (the report has no word wrap of its own on screen;
  // on paper its lines wrap at the page width rather than being cut).
  auto paginate = [&]() {
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    copy->setDefaultFont(doc.defaultFont());
    copy->setDocumentMargin(0);
    QTextOption wrap = copy->defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(wrap);
    copy->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    return copy;
  };
  const int pageCount = std::max(paginate()->pageCount(), 1);
  if (!Dialogs::of(parent).choosePrinter(parent, printer, 1, pageCount, false)) return false;

  // A document with a page size prints its own pages, the chosen range among them.
  paginate()->print(&printer);
  return printer.printerState() != QPrinter::Error;
}

}  // namespace quillon
