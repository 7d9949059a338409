#pragma once
// Small pieces the pages of the project window share: the look of their grids, link
// buttons and text boxes, and the paths a drag or the clipboard carries.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QEvent;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace quillon {

// A grid of whole rows, no editing in place, Tab leaving it, row handles that move rows.
QTableWidget* makePageGrid(QWidget* parent);
// The given widths, widened where the desktop's font would cut a heading.
void setGridColumnWidths(QTableWidget* grid, const QList<int>& widths);
// The row handles carry no numbers: column 0 shows them.
void blankRowHandles(QTableWidget* grid);
void setGridCell(QTableWidget* grid, int row, int column, const QString& text);

// A flat, underlined button that looks like a link.
QPushButton* linkButton(const QString& text, QWidget* parent);
// A text box without wrapping where Tab moves on.
QPlainTextEdit* pageTextBox(QWidget* parent);

// The local paths in the data that exist.
QStringList existingLocalPaths(const QMimeData* mime);
// Takes a drag of existing local paths: accepts it while it moves and hands the paths
// to dropped on the drop. True when the event was one of those and is handled.
bool takePathDrop(QEvent* event, const std::function<void(const QStringList&)>& dropped);

}  // namespace quillon
