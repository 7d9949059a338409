#include "projectwindow/PageWidgets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>

namespace quillon {

QTableWidget* makePageGrid(QWidget* parent) {
  auto* g = new QTableWidget(parent);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Tab and Shift+Tab leave the grid for the buttons beside it; the arrows move the row.
  g->setTabKeyNavigation(false);
  g->horizontalHeader()->setSectionsMovable(false);
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  g->horizontalHeader()->setHighlightSections(false);
  // The row handles: dragging one moves the row.
  g->verticalHeader()->setSectionsMovable(true);
  g->verticalHeader()->setDefaultSectionSize(22);
  g->verticalHeader()->setFixedWidth(14);
  g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  g->setAcceptDrops(true);
  g->viewport()->setAcceptDrops(true);
  return g;
}

void setGridColumnWidths(QTableWidget* g, const QList<int>& widths) {
  const QFontMetrics fm(g->horizontalHeader()->font());
  for (int c = 0; c < g->columnCount() && c < widths.size(); ++c) {
    const QTableWidgetItem* head = g->horizontalHeaderItem(c);
    const int text = head ? fm.horizontalAdvance(head->text()) + 12 : 0;
    g->setColumnWidth(c, std::max(widths[c], text));
  }
}

void blankRowHandles(QTableWidget* g) {
  QStringList blanks;
  for (int r = 0; r < g->rowCount(); ++r) blanks << QString();
  g->setVerticalHeaderLabels(blanks);
}

void setGridCell(QTableWidget* g, int row, int col, const QString& text) {
  g->setItem(row, col, new QTableWidgetItem(text));
}

QPushButton* linkButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  QFont f = b->font();
  f.setUnderline(true);
  b->setFont(f);
  b->setStyleSheet(QStringLiteral("QPushButton { color: #0645ad; border: none; padding: 0 4px; }"));
  return b;
}

QPlainTextEdit* pageTextBox(QWidget* parent) {
  auto* e = new QPlainTextEdit(parent);
  e->setLineWrapMode(QPlainTextEdit::NoWrap);
  e->setTabChangesFocus(true);
  return e;
}

QStringList existingLocalPaths(const QMimeData* mime) {
  QStringList out;
  if (!mime || !mime->hasUrls()) return out;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (QFileInfo::exists(path)) out << path;
  }
  return out;
}

bool takePathDrop(QEvent* event, const std::function<void(const QStringList&)>& dropped) {
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* e = static_cast<QDragMoveEvent*>(event);
    if (existingLocalPaths(e->mimeData()).isEmpty()) return false;
    e->acceptProposedAction();
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* e = static_cast<QDropEvent*>(event);
    const QStringList paths = existingLocalPaths(e->mimeData());
    if (paths.isEmpty()) return false;
    e->acceptProposedAction();
    dropped(paths);
    return true;
  }
  return false;
}

}  // namespace quillon
