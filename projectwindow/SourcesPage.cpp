/*
 * Shows the document's source list as a grid and turns clicks, buttons, header drags, drops and
 * pastes into work on that list. The document holds the real list and the grid only mirrors it:
 * grid row r, counted from 1, stands for Sources[r - 1], and after a change the grid is filled
 * again, whole or one row. New sources go through the host and the document's ApplySourceRows,
 * while edits, deletions and moves write the list directly. The default destination folder lives
 * in its text field until the host's pageToDocument collects it.
 */
#include "projectwindow/SourcesPage.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/PageWidgets.h"
#include "projectwindow/ProjectPageHost.h"
#include "projectwindow/WindowTexts.h"
#include "views/DialogDefaults.h"
#include "views/Dialogs.h"

namespace quillon {

namespace {
constexpr int kSourceRowHeight = 34;
// The widths and headings below run parallel to this count. The destination column must stay last,
// because fill hides it by making one column less.
constexpr int kSourceColumnCount = 9;
constexpr int kSourceWidths[kSourceColumnCount] = {50, 34, 34, 130, 65, 65, 30, 50, 130};
const char* const kSourceHeadings[kSourceColumnCount] = {
    "ID", "", "", "Source", "Inc.File Ptr", "Exc.File Ptr", "F/D", "Sub Dirs", "Destination Dir."};
// These two columns carry icons and have empty headings; a click in them acts on the clicked row.
constexpr int kSourceEditColumn = 1;
constexpr int kSourceDeleteColumn = 2;
}  // namespace

SourcesPage::SourcesPage(ProjectDocument& doc, const TAppDefRec& settings, UserDialogs& dialogs,
                         ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(settings), dialogs_(dialogs), host_(host) {
  setObjectName(QStringLiteral("sourcesPage"));
  auto* lay = new QVBoxLayout(this);
  grid_ = makePageGrid(this);
  grid_->setObjectName(QStringLiteral("sourceGrid"));
  grid_->verticalHeader()->setDefaultSectionSize(kSourceRowHeight);
  grid_->setIconSize(QSize(20, 20));
  // Both filters are needed: drops arrive at the viewport, key presses at the table itself.
  grid_->viewport()->installEventFilter(this);
  grid_->installEventFilter(this);
  // The press has already made the clicked row current, so the slots find it through currentRow.
  connect(grid_, &QTableWidget::cellClicked, this, [this](int, int col) {
    if (col == kSourceEditColumn)
      editSource();
    else if (col == kSourceDeleteColumn)
      deleteSource();
  });
  // The header reports visual positions from 0, and moveRow counts from 1. Position and row agree
  // because moveRow puts the header back in order after each drag.
  connect(grid_->verticalHeader(), &QHeaderView::sectionMoved, this,
          [this](int, int from, int to) { moveRow(from + 1, to + 1); });
  lay->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  addButton_ = new QPushButton(QStringLiteral("Add"), this);
  addButton_->setObjectName(QStringLiteral("addSourceButton"));
  connect(addButton_, &QPushButton::clicked, this, &SourcesPage::addSource);
  editButton_ = new QPushButton(QStringLiteral("Edit"), this);
  editButton_->setObjectName(QStringLiteral("editSourceButton"));
  connect(editButton_, &QPushButton::clicked, this, &SourcesPage::editSource);
  deleteButton_ = new QPushButton(QStringLiteral("Delete"), this);
  deleteButton_->setObjectName(QStringLiteral("deleteSourceButton"));
  connect(deleteButton_, &QPushButton::clicked, this, &SourcesPage::deleteSource);
  for (QPushButton* b : {addButton_, editButton_, deleteButton_}) buttons->addWidget(b);
  buttons->addStretch();
  lay->addLayout(buttons);

  // Label, field and button share one panel, so that applyMode can show or hide them together.
  defaultDestPanel_ = new QWidget(this);
  defaultDestPanel_->setObjectName(QStringLiteral("defaultDestinationPanel"));
  auto* dest = new QHBoxLayout(defaultDestPanel_);
  dest->setContentsMargins(0, 0, 0, 0);
  auto* destLabel = new QLabel(QStringLiteral("Default Destination Dir."), defaultDestPanel_);
  destLabel->setObjectName(QStringLiteral("defaultDestinationLabel"));
  dest->addWidget(destLabel);
  defaultDest_ = new QLineEdit(defaultDestPanel_);
  defaultDest_->setObjectName(QStringLiteral("defaultDestinationField"));
  defaultDestButton_ = new QPushButton(QStringLiteral("..."), defaultDestPanel_);
  defaultDestButton_->setObjectName(QStringLiteral("chooseDefaultDestinationButton"));
  defaultDestButton_->setFixedWidth(32);
  connect(defaultDestButton_, &QPushButton::clicked, this, &SourcesPage::chooseDefaultDestination);
  dest->addWidget(defaultDest_, 1);
  dest->addWidget(defaultDestButton_);
  lay->addWidget(defaultDestPanel_);
}

// Switches only the panel. The destination column belongs to fill, so a change of mode needs both
// calls.
void SourcesPage::applyMode(int mode) { defaultDestPanel_->setVisible(mode == kModeMultiReplace); }

void SourcesPage::fill() {
  // While this is set, moveRow returns at once.
  filling_ = true;
  const bool replace = isReplaceMode(doc_.mode());
  // This drops the headings along with the cells, so they are set again below.
  grid_->clear();
  grid_->setColumnCount(replace ? kSourceColumnCount : kSourceColumnCount - 1);
  QStringList heads;
  for (int c = 0; c < grid_->columnCount(); ++c) heads << L(kSourceHeadings[c]);
  grid_->setHorizontalHeaderLabels(heads);
  setGridColumnWidths(grid_, QList<int>(std::begin(kSourceWidths), std::end(kSourceWidths)));
  // With no sources the grid still has row 1, so a current row does not prove that a source
  // exists; editSource and deleteSource compare it with the size of the list.
  const int count = int(doc_.Sources.size());
  grid_->setRowCount(std::max(1, count));  // an empty grid keeps one blank row
  blankRowHandles(grid_);
  for (int i = 0; i < count; ++i) fillRow(i);
  filling_ = false;
}

// Takes an index from 0 that must lie inside Sources, with the grid row already made. The table
// owns the items it is given and deletes the ones they replace, so a row can be filled again.
void SourcesPage::fillRow(int index) {
  const TSrcFileSelRec& s = doc_.Sources[size_t(index)];
  setGridCell(grid_, index, 0, QString::number(index + 1));
  auto* editItem =
      new QTableWidgetItem(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
  editItem->setToolTip(QStringLiteral("Edit"));
  grid_->setItem(index, kSourceEditColumn, editItem);
  auto* delItem = new QTableWidgetItem(style()->standardIcon(QStyle::SP_TrashIcon), QString());
  delItem->setToolTip(QStringLiteral("Delete"));
  grid_->setItem(index, kSourceDeleteColumn, delItem);
  setGridCell(grid_, index, 3, toQString(s.SourcePath));
  setGridCell(grid_, index, 4, toQString(s.IncludeMasks));
  setGridCell(grid_, index, 5, toQString(s.ExcludeMasks));
  setGridCell(grid_, index, 6, QString(QChar::fromLatin1(s.SourceKind)));
  setGridCell(grid_, index, 7, QString(QChar::fromLatin1(s.SubDirs)));
  // The column count tells whether fill made the destination column, so the row fits the grid as
  // it stands.
  if (grid_->columnCount() == kSourceColumnCount)
    setGridCell(grid_, index, 8, toQString(s.DestDir));
}

// The table answers -1 for no current row, which becomes 0 here; its first row becomes 1.
int SourcesPage::currentRow() const { return grid_->currentRow() + 1; }

QString SourcesPage::defaultDestination() const { return defaultDest_->text(); }
void SourcesPage::setDefaultDestination(const QString& folder) { defaultDest_->setText(folder); }

// What is typed on the pages goes into the document before the rows do. No fill here: the window
// connects the document's sourcesChanged signal to it.
void SourcesPage::applyRows(const std::vector<std::string>& rows) {
  host_.pageToDocument();
  doc_.ApplySourceRows(rows);
}

void SourcesPage::addSource() {
  std::vector<std::string> rows;
  // In a single mode the suggested folder comes from the single search page, otherwise from this
  // page. A cancelled dialog leaves the list alone.
  if (Dialogs::of(this).newSource(window(), host_.defaultDest(isSingleMode(doc_.mode())),
                                  doc_.mode(), sourceDefaultsOf(settings_), rows))
    applyRows(rows);
}

void SourcesPage::editSource() {
  // With nothing to edit, Edit works as Add, also from the blank row.
  if (doc_.Sources.empty()) {
    addSource();
    return;
  }
  const int row = currentRow();
  if (row < 1 || row > int(doc_.Sources.size())) {
    dialogs_.ShowMessageText(L(wintext::kSelectSource));
    return;
  }
  // The dialog works on a copy, so cancelling leaves the document and its modified mark untouched.
  TSrcFileSelRec copy = doc_.Sources[size_t(row - 1)];
  if (!Dialogs::of(this).editSource(window(), host_.defaultDest(false), doc_.mode(),
                                    sourceDefaultsOf(settings_), copy))
    return;
  doc_.Sources[size_t(row - 1)] = copy;
  doc_.setModified(true);
  // One row is enough, as neither the count nor the numbering has changed.
  fillRow(row - 1);
}

void SourcesPage::deleteSource() {
  const int row = currentRow();
  if (row == 0) {
    dialogs_.ShowMessageText(L(wintext::kSelectRow));
    return;
  }
  // The blank row of an empty list can be current, so this case needs its own test after the one
  // for no row.
  if (doc_.Sources.empty()) {
    dialogs_.ShowMessageText(L(wintext::kSourceListEmpty));
    return;
  }
  if (row > int(doc_.Sources.size())) {
    dialogs_.ShowMessageText(L(wintext::kSelectSource));
    return;
  }
  // Every answer but a plain Yes keeps the source.
  if (dialogs_.AskDialog(kAskYesNoCancel, L(wintext::kSureDelete)) != kAnswerYes) return;
  doc_.Sources.erase(doc_.Sources.begin() + (row - 1));
  doc_.setModified(true);
  // The rows below move up and get new numbers, so the whole grid is filled again.
  fill();
}

void SourcesPage::chooseDefaultDestination() {
  const QString answer = Dialogs::of(this).selectDirectory(window(), defaultDest_->text());
  // An empty answer keeps the folder that is there.
  if (!answer.isEmpty() && answer != defaultDest_->text()) defaultDest_->setText(answer);
}

// Moves a source to the place where its header was dropped. The target counts in the list after
// the removal, which suits both directions: in A, B, C a move from 1 to 3 leaves B, C and inserts
// at index 2, giving B, C, A; from 3 to 1 it gives C, A, B. Rows outside the list change nothing
// in it, but the header is still put back.
void SourcesPage::moveRow(int fromRow, int toRow) {
  if (filling_) return;
  auto& list = doc_.Sources;
  const int n = int(list.size());
  if (fromRow >= 1 && fromRow <= n && toRow >= 1 && toRow <= n && fromRow != toRow) {
    TSrcFileSelRec moved = list[size_t(fromRow - 1)];
    list.erase(list.begin() + (fromRow - 1));
    list.insert(list.begin() + (toRow - 1), std::move(moved));
  }
  // The header keeps its own order; the grid shows the list's.
  QHeaderView* h = grid_->verticalHeader();
  // Without the block, moving the sections back would emit sectionMoved and call this method
  // again.
  QSignalBlocker block(h);
  // After step i the positions 0 to i hold the sections 0 to i, so one pass restores the order.
  for (int i = 0; i < h->count(); ++i) h->moveSection(h->visualIndex(i), i);
  fill();
  // The selection follows the moved source to its new row.
  if (toRow >= 1 && toRow <= grid_->rowCount()) grid_->setCurrentCell(toRow - 1, 3);
}

void SourcesPage::stopTakingDrops() {
  grid_->viewport()->removeEventFilter(this);
  grid_->removeEventFilter(this);
}

bool SourcesPage::eventFilter(QObject* watched, QEvent* event) {
  // False makes the host take the default folder from this page and not from the single search
  // page.
  if (watched == grid_->viewport() &&
      takePathDrop(event, [this](const QStringList& paths) { host_.dropPaths(paths, false); }))
    return true;
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // The modifiers must match exactly, so Ctrl+Shift+V is no paste.
    const bool paste = (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier) ||
                       (k->key() == Qt::Key_V && k->modifiers() == Qt::ControlModifier);
    if (paste) {
      const QStringList paths = existingLocalPaths(QApplication::clipboard()->mimeData());
      if (!paths.isEmpty()) host_.dropPaths(paths, host_.currentPage() == kPageSingleSearch);
      // The key is used up even when the clipboard holds no existing files, so the table never
      // acts on it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quillon
