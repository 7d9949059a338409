/*
 * Shows the document's word rules in a grid and edits them in place. doc_.Words is the master copy
 * and the grid a picture of it: editing rewrites one row, while deleting and moving change the
 * list and then rebuild the grid through fill(). Row numbers come in two kinds, from 0 for the
 * grid widget, fillRow() and selectRow(), and from 1 for currentRow() and moveRow(). The page
 * keeps references to the document, settings and dialogs, so these must outlive it.
 */
#include "projectwindow/WordsPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/PageWidgets.h"
#include "projectwindow/WindowTexts.h"
#include "views/DialogDefaults.h"
#include "views/Dialogs.h"

namespace quillon {

namespace {
constexpr int kWordNumberWidth = 35;
QString yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }
}  // namespace

// Builds the widgets without calling fill(), so the rules appear once the caller does that.
WordsPage::WordsPage(ProjectDocument& doc, const TAppDefRec& settings, UserDialogs& dialogs,
                     QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(settings), dialogs_(dialogs) {
  setObjectName(QStringLiteral("wordsPage"));
  auto* lay = new QVBoxLayout(this);
  grid_ = makePageGrid(this);
  grid_->setObjectName(QStringLiteral("wordGrid"));
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The header reports visual positions from 0. Dragging the third handle to the top gives from 2
  // and to 0, so moveRow(3, 1) is called.
  connect(grid_->verticalHeader(), &QHeaderView::sectionMoved, this,
          [this](int, int from, int to) { moveRow(from + 1, to + 1); });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { editWord(); });
  lay->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  addButton_ = new QPushButton(QStringLiteral("Add"), this);
  addButton_->setObjectName(QStringLiteral("addWordButton"));
  connect(addButton_, &QPushButton::clicked, this, &WordsPage::addWord);
  editButton_ = new QPushButton(QStringLiteral("Edit"), this);
  editButton_->setObjectName(QStringLiteral("editWordButton"));
  connect(editButton_, &QPushButton::clicked, this, &WordsPage::editWord);
  deleteButton_ = new QPushButton(QStringLiteral("Delete"), this);
  deleteButton_->setObjectName(QStringLiteral("deleteWordButton"));
  connect(deleteButton_, &QPushButton::clicked, this, &WordsPage::deleteWords);
  for (QPushButton* b : {addButton_, editButton_, deleteButton_}) buttons->addWidget(b);
  buttons->addStretch();
  lay->addLayout(buttons);
}

void WordsPage::fill() {
  // While this is set, moveRow() returns at once, so a header signal raised by the rebuild can not
  // reorder the rules.
  filling_ = true;
  const bool replace = isReplaceMode(doc_.mode());
  // clear() drops cells and headings but keeps the table's size, so both counts are set again
  // below.
  grid_->clear();
  // heads and widths must stay equally long and in the column order of fillRow(): six entries when
  // replacing, four otherwise.
  QStringList heads{QString()};
  QList<int> widths{kWordNumberWidth};
  if (replace) {
    heads << QStringLiteral("Search Text") << QStringLiteral("Sub Match Text")
          << QStringLiteral("Replace Text");
    widths << 130 << 130 << 130;
  } else {
    heads << QStringLiteral("Search Text");
    widths << 140;
  }
  heads << QStringLiteral("Case Sensitive") << QStringLiteral("Regular Expressions");
  widths << 80 << 110;
  grid_->setColumnCount(int(heads.size()));
  grid_->setHorizontalHeaderLabels(heads);
  setGridColumnWidths(grid_, widths);
  const int count = int(doc_.Words.size());
  // With no rules the grid keeps one blank row. It can be current, so editWord() and deleteWords()
  // check against the size of the list and not of the grid.
  grid_->setRowCount(std::max(1, count));
  blankRowHandles(grid_);
  for (int i = 0; i < count; ++i) fillRow(i);
  filling_ = false;
}

// Expects a valid index and the columns fill() made for the present mode. Case Sensitive lands in
// column 4 when replacing and in column 2 otherwise.
void WordsPage::fillRow(int index) {
  const TWordObj& w = doc_.Words[size_t(index)];
  int c = 0;
  setGridCell(grid_, index, c++, QString::number(index + 1));
  setGridCell(grid_, index, c++, toQString(w.SearchText));
  if (isReplaceMode(doc_.mode())) {
    setGridCell(grid_, index, c++, toQString(w.SubMatchText));
    setGridCell(grid_, index, c++, toQString(w.ReplaceText));
  }
  setGridCell(grid_, index, c++, yn(w.CaseSens));
  setGridCell(grid_, index, c++, yn(w.RegExUse));
}

// The grid answers -1 when no cell is current, which becomes 0 here and fails the callers' row < 1
// test.
int WordsPage::currentRow() const { return grid_->currentRow() + 1; }

// Hands the new rule to the document and does not touch the grid, unlike the other edits on this
// page.
void WordsPage::addWord() {
  WordDlgResult r = Dialogs::of(this).addWord(window(), doc_.mode(), wordDefaultsOf(settings_));
  if (r.ok) doc_.AddWordRule(r.rule);
}

void WordsPage::editWord() {
  const int row = currentRow();
  if (row < 1 || row > int(doc_.Words.size())) {
    dialogs_.ShowMessageText(L(wintext::kSelectWord));
    return;
  }
  // The dialog gets a copy, so cancelling it leaves the rule in the list as it was.
  const TWordObj copy = doc_.Words[size_t(row - 1)];
  WordDlgResult r = Dialogs::of(this).editWord(window(), doc_.mode(), copy);
  if (!r.ok) return;
  doc_.Words[size_t(row - 1)] = r.rule;
  fillRow(row - 1);
}

void WordsPage::deleteWords() {
  // The set keeps the rows sorted, which the deletion below relies on.
  std::set<int> rows;
  // selectedRows() counts a row when all its cells are selected; with none, the current row is
  // used instead.
  for (const QModelIndex& ix : grid_->selectionModel()->selectedRows()) rows.insert(ix.row() + 1);
  if (rows.size() <= 1) {
    const int row = rows.empty() ? currentRow() : *rows.begin();
    if (row < 1 || row > int(doc_.Words.size())) {
      dialogs_.ShowMessageText(L(wintext::kSelectWord));
      return;
    }
    rows = {row};
  } else if (doc_.Words.empty()) {
    dialogs_.ShowMessageText(L(wintext::kSelectWord));
    return;
  }
  if (dialogs_.AskDialog(kAskYesNoCancel, L(wintext::kSureDelete)) != kAnswerYes) return;
  // Goes from the last row to the first, so an erase does not shift the rows still to come. For
  // rows 2 and 4, erasing 2 first would make 4 point at the former fifth rule.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it >= 1 && *it <= int(doc_.Words.size())) doc_.Words.erase(doc_.Words.begin() + (*it - 1));
  fill();
}

void WordsPage::moveRow(int fromRow, int toRow) {
  if (filling_) return;
  auto& list = doc_.Words;
  const int n = int(list.size());
  // Rows out of range or equal leave the list alone, but the header is still put back below.
  if (fromRow >= 1 && fromRow <= n && toRow >= 1 && toRow <= n && fromRow != toRow) {
    TWordObj moved = list[size_t(fromRow - 1)];
    list.erase(list.begin() + (fromRow - 1));
    // toRow is the place after the removal, so it needs no correction. Moving row 1 to 3 in A B C
    // D leaves B C D, and inserting at index 2 gives B C A D.
    list.insert(list.begin() + (toRow - 1), std::move(moved));
  }
  // The header keeps its own order; the grid shows the list's.
  QHeaderView* h = grid_->verticalHeader();
  // Without the block, moveSection() would emit sectionMoved and call this method again.
  QSignalBlocker block(h);
  // Puts section i back at position i, from the front. Order 1 2 0 becomes 0 1 2 in the first
  // step, and the other steps change nothing.
  for (int i = 0; i < h->count(); ++i) h->moveSection(h->visualIndex(i), i);
  fill();
  if (toRow >= 1 && toRow <= grid_->rowCount()) grid_->setCurrentCell(toRow - 1, 1);
}

// The limit is the grid's row count, so row 0 is accepted even when the list is empty and that row
// is blank.
void WordsPage::selectRow(int row, bool focus) {
  if (row < 0 || row >= grid_->rowCount()) return;
  grid_->setCurrentCell(row, 1);
  if (focus) grid_->setFocus();
}

}  // namespace quillon
