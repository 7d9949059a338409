// The File Selection List and Words pages: their grids and the source and word
// commands.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <set>

#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/TRepFrmF.h"
#include "projectwindow/WindowTexts.h"
#include "views/DialogDefaults.h"

namespace quillon {

namespace {
// Shows the document's sources and word rules in two grids and carries out the commands that add,
// edit, delete, reorder, drop and paste them. The lists in doc_ are what counts: commands change a
// list, and the fill methods redraw cells from it. New source rows from the dialogs or from
// dropped and pasted files go through applyRows. Row numbers taken from the grids or passed to the
// move methods count from 1, while fillSourceRow, fillWordRow and the lists count from 0. Both
// move methods do nothing while fillingGrid_ is set.
constexpr int kSourceRowHeight = 34;
constexpr int kSourceColumnCount = 9;
// Widths and headings share one column order, which fillSourceRow follows with its fixed column
// numbers. The destination must stay last, because fillSourceGrid drops it by taking one column
// less.
constexpr int kSourceWidths[kSourceColumnCount] = {50, 34, 34, 130, 65, 65, 30, 50, 130};
const char* const kSourceHeadings[kSourceColumnCount] = {
    "ID", "", "", "Source", "Inc.File Ptr", "Exc.File Ptr", "F/D", "Sub Dirs", "Destination Dir."};
constexpr int kSourceEditColumn = 1;
constexpr int kSourceDeleteColumn = 2;
constexpr int kWordNumberWidth = 35;

QString yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

// Common setup of both grids. Cells can't be edited in place, since changes have to go through the
// dialogs into the document; the source page later raises the row height for its icons.
QTableWidget* makeGrid(QWidget* parent) {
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

// The given widths, widened where the desktop's font would cut a heading.
void setColumnWidths(QTableWidget* g, const QList<int>& widths) {
  const QFontMetrics fm(g->horizontalHeader()->font());
  // Both limits are needed: the source widths have nine entries even when the grid shows eight
  // columns.
  for (int c = 0; c < g->columnCount() && c < widths.size(); ++c) {
    const QTableWidgetItem* head = g->horizontalHeaderItem(c);
    // The 12 extra pixels leave room around the heading. A heading 70 pixels wide asks for 82, so
    // a column given as 65 becomes 82 and one given as 130 stays.
    const int text = head ? fm.horizontalAdvance(head->text()) + 12 : 0;
    g->setColumnWidth(c, std::max(widths[c], text));
  }
}

// The row handles carry no numbers: column 0 shows them.
void blankRowHandles(QTableWidget* g) {
  QStringList blanks;
  for (int r = 0; r < g->rowCount(); ++r) blanks << QString();
  g->setVerticalHeaderLabels(blanks);
}

// The grid owns the item and deletes the one it replaces, so a row can be filled again after an
// edit without clearing it first.
void setCell(QTableWidget* g, int row, int col, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  g->setItem(row, col, item);
}

// Web links and paths that no longer exist are left out. An empty result tells the callers that
// there is nothing to import.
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
}  // namespace

// ---- pages ----------------------------------------------------------------------------

// The Add, Edit and Delete buttons under a grid.
void TRepFrmF::addGridButtons(QWidget* page, QVBoxLayout* lay,
                              const std::array<const char*, 3>& names,
                              const std::array<void (TRepFrmF::*)(), 3>& handlers) {
  static const char* const kCaptions[] = {"Add", "Edit", "Delete"};
  auto* buttons = new QHBoxLayout;
  // Captions, names and handlers are matched by position, so both arrays must be given in the
  // order Add, Edit, Delete.
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(L(kCaptions[i]), page);
    b->setObjectName(L(names[i]));
    connect(b, &QPushButton::clicked, this, handlers[i]);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  lay->addLayout(buttons);
}

QWidget* TRepFrmF::createSourcePage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  SourceGrid = makeGrid(page);
  SourceGrid->setObjectName(QStringLiteral("SourceGrid"));
  SourceGrid->verticalHeader()->setDefaultSectionSize(kSourceRowHeight);
  SourceGrid->setIconSize(QSize(20, 20));
  // Drags and drops reach the viewport, while key presses reach the grid itself; eventFilter needs
  // both to serve dropping and pasting.
  SourceGrid->viewport()->installEventFilter(this);
  SourceGrid->installEventFilter(this);
  // The click has already made its row current, so the commands find it through sourceRow().
  connect(SourceGrid, &QTableWidget::cellClicked, this, [this](int, int col) {
    if (col == kSourceEditColumn)
      EditSourceClick();
    else if (col == kSourceDeleteColumn)
      DeleteSourceClick();
  });
  // The signal gives zero-based visual positions. They equal list positions because moveSourceRow
  // puts the header back in order after each move.
  connect(SourceGrid->verticalHeader(), &QHeaderView::sectionMoved, this,
          [this](int, int from, int to) { moveSourceRow(from + 1, to + 1); });
  lay->addWidget(SourceGrid, 1);

  addGridButtons(
      page, lay, {"AddSrcBtn", "EditSrcBtn", "DelSrcBtn"},
      {&TRepFrmF::AddSourceClick, &TRepFrmF::EditSourceClick, &TRepFrmF::DeleteSourceClick});

  DefDestPnl = new QWidget(page);
  DefDestPnl->setObjectName(QStringLiteral("DefDestPnl"));
  auto* dest = new QHBoxLayout(DefDestPnl);
  dest->setContentsMargins(0, 0, 0, 0);
  dest->addWidget(new QLabel(QStringLiteral("Default Destination Dir."), DefDestPnl));
  DefDestE = new QLineEdit(DefDestPnl);
  DefDestE->setObjectName(QStringLiteral("DefDestE"));
  auto* destBtn = new QPushButton(QStringLiteral("..."), DefDestPnl);
  destBtn->setObjectName(QStringLiteral("DefDestBtn"));
  destBtn->setFixedWidth(32);
  connect(destBtn, &QPushButton::clicked, this, &TRepFrmF::DefDestBtnClick);
  dest->addWidget(DefDestE, 1);
  dest->addWidget(destBtn);
  lay->addWidget(DefDestPnl);
  return page;
}

QWidget* TRepFrmF::createWordsPage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  WordGrid = makeGrid(page);
  WordGrid->setObjectName(QStringLiteral("WordGrid"));
  WordGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(WordGrid->verticalHeader(), &QHeaderView::sectionMoved, this,
          [this](int, int from, int to) { moveWordRow(from + 1, to + 1); });
  connect(WordGrid, &QTableWidget::cellDoubleClicked, this, [this] { EditWordClick(); });
  lay->addWidget(WordGrid, 1);
  addGridButtons(page, lay, {"AddWordBtn", "EditWordBtn", "DelWordBtn"},
                 {&TRepFrmF::AddWordClick, &TRepFrmF::EditWordClick, &TRepFrmF::DeleteWordClick});
  return page;
}

// ---- grid contents --------------------------------------------------------------------

void TRepFrmF::fillSourceGrid() {
  // Keeps moveSourceRow from acting on header signals while the rows are being rebuilt.
  fillingGrid_ = true;
  const bool replace = isReplaceMode(doc_->mode());
  // Clears the headings along with the cells, so they are set again below, after the column count
  // is known.
  SourceGrid->clear();
  SourceGrid->setColumnCount(replace ? kSourceColumnCount : kSourceColumnCount - 1);
  QStringList heads;
  for (int c = 0; c < SourceGrid->columnCount(); ++c) heads << L(kSourceHeadings[c]);
  SourceGrid->setHorizontalHeaderLabels(heads);
  setColumnWidths(SourceGrid, QList<int>(std::begin(kSourceWidths), std::end(kSourceWidths)));
  const int count = int(doc_->Sources.size());
  SourceGrid->setRowCount(std::max(1, count));  // an empty grid keeps one blank row
  blankRowHandles(SourceGrid);
  for (int i = 0; i < count; ++i) fillSourceRow(i);
  fillingGrid_ = false;
}

void TRepFrmF::fillSourceRow(int index) {
  const TSrcFileSelRec& s = doc_->Sources[size_t(index)];
  setCell(SourceGrid, index, 0, QString::number(index + 1));
  auto* editItem =
      new QTableWidgetItem(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
  editItem->setToolTip(QStringLiteral("Edit"));
  SourceGrid->setItem(index, kSourceEditColumn, editItem);
  auto* delItem = new QTableWidgetItem(style()->standardIcon(QStyle::SP_TrashIcon), QString());
  delItem->setToolTip(QStringLiteral("Delete"));
  SourceGrid->setItem(index, kSourceDeleteColumn, delItem);
  setCell(SourceGrid, index, 3, toQString(s.SourcePath));
  setCell(SourceGrid, index, 4, toQString(s.IncludeMasks));
  setCell(SourceGrid, index, 5, toQString(s.ExcludeMasks));
  setCell(SourceGrid, index, 6, QString(QChar::fromLatin1(s.SourceKind)));
  setCell(SourceGrid, index, 7, QString(QChar::fromLatin1(s.SubDirs)));
  // Asks the grid and not the mode, so the row always fits the columns fillSourceGrid last set up.
  if (SourceGrid->columnCount() == kSourceColumnCount)
    setCell(SourceGrid, index, 8, toQString(s.DestDir));
}

void TRepFrmF::fillWordGrid() {
  fillingGrid_ = true;
  const bool replace = isReplaceMode(doc_->mode());
  WordGrid->clear();
  // The first heading is blank, for the row number. The heading list also sets the column count:
  // six columns in a replace mode, four otherwise.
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
  WordGrid->setColumnCount(int(heads.size()));
  WordGrid->setHorizontalHeaderLabels(heads);
  setColumnWidths(WordGrid, widths);
  const int count = int(doc_->Words.size());
  WordGrid->setRowCount(std::max(1, count));
  blankRowHandles(WordGrid);
  for (int i = 0; i < count; ++i) fillWordRow(i);
  fillingGrid_ = false;
}

// The running column must follow the heading order of fillWordGrid. Case Sensitive lands in column
// 4 in a replace mode and in column 2 otherwise, so after a change of mode the whole grid has to
// be filled before a single row is.
void TRepFrmF::fillWordRow(int index) {
  const TWordObj& w = doc_->Words[size_t(index)];
  int c = 0;
  setCell(WordGrid, index, c++, QString::number(index + 1));
  setCell(WordGrid, index, c++, toQString(w.SearchText));
  if (isReplaceMode(doc_->mode())) {
    setCell(WordGrid, index, c++, toQString(w.SubMatchText));
    setCell(WordGrid, index, c++, toQString(w.ReplaceText));
  }
  setCell(WordGrid, index, c++, yn(w.CaseSens));
  setCell(WordGrid, index, c++, yn(w.RegExUse));
}

// Gives 0 when no row is current. It can also give 1 for the blank row of an empty list, so
// callers compare the result with the list's size and not with the grid's row count.
int TRepFrmF::sourceRow() const { return SourceGrid->currentRow() + 1; }
int TRepFrmF::wordRow() const { return WordGrid->currentRow() + 1; }

// ---- defaults -------------------------------------------------------------------------

SourceDefaults TRepFrmF::sourceDefaults() const { return sourceDefaultsOf(settings_); }
WordDefaults TRepFrmF::wordDefaults() const { return wordDefaultsOf(settings_); }

// The single page and the source page each have their own destination box; the text is read as it
// stands now, even if it has not been taken into the document yet.
std::string TRepFrmF::defaultDest(bool onSinglePage) const {
  const QString text = onSinglePage ? DestE->text() : DefDestE->text();
  return toCodePageBytes(toTString(text));
}

void TRepFrmF::applyRows(const std::vector<std::string>& rows) {
  // Takes over what is typed on the page first, so that the rows are applied to a document that is
  // up to date.
  pageToDocument();
  doc_->ApplySourceRows(rows);
}

// ---- source commands ------------------------------------------------------------------

void TRepFrmF::AddSourceClick() {
  std::vector<std::string> rows;
  if (dialogs_.dialogs().newSource(this, defaultDest(isSingleMode(doc_->mode())), doc_->mode(),
                                   sourceDefaults(), rows))
    applyRows(rows);
}

void TRepFrmF::EditSourceClick() {
  // With no sources there is only the blank row, so Edit, and a click on that row's edit column,
  // adds a source instead.
  if (doc_->Sources.empty()) {
    AddSourceClick();
    return;
  }
  const int row = sourceRow();
  if (row < 1 || row > int(doc_->Sources.size())) {
    dialogs_.ShowMessageText(L(wintext::kSelectSource));
    return;
  }
  // The dialog works on a copy, so cancelling leaves the list as it was. One row is redrawn
  // afterwards, as neither count nor order has changed.
  TSrcFileSelRec copy = doc_->Sources[size_t(row - 1)];
  if (!dialogs_.dialogs().editSource(this, defaultDest(false), doc_->mode(), sourceDefaults(),
                                     copy))
    return;
  doc_->Sources[size_t(row - 1)] = copy;
  doc_->setModified(true);
  fillSourceRow(row - 1);
}

void TRepFrmF::DeleteSourceClick() {
  const int row = sourceRow();
  // No current row and an empty list get different messages; the blank row of an empty list passes
  // this test and is caught by the next one.
  if (row == 0) {
    dialogs_.ShowMessageText(L(wintext::kSelectRow));
    return;
  }
  if (doc_->Sources.empty()) {
    dialogs_.ShowMessageText(L(wintext::kSourceListEmpty));
    return;
  }
  if (row > int(doc_->Sources.size())) {
    dialogs_.ShowMessageText(L(wintext::kSelectSource));
    return;
  }
  if (dialogs_.AskDialog(kAskYesNoCancel, L(wintext::kSureDelete)) != kAnswerYes) return;
  doc_->Sources.erase(doc_->Sources.begin() + (row - 1));
  doc_->setModified(true);
  fillSourceGrid();
}

void TRepFrmF::SourceBtnClick() {
  if (doc_->Sources.empty()) {
    std::vector<std::string> rows;
    if (dialogs_.dialogs().newSource(this, defaultDest(true), doc_->mode(), sourceDefaults(), rows))
      applyRows(rows);
    return;
  }
  TSrcFileSelRec copy = doc_->Sources.front();
  if (!dialogs_.dialogs().editSource(this, defaultDest(true), doc_->mode(), sourceDefaults(), copy))
    return;
  // Must come before the new values are set: documentToPage below rewrites the page from the
  // document, and anything typed but not yet taken over would be lost.
  pageToDocument();
  // The single page shows the edited source as the rows would.
  doc_->Sources.clear();
  doc_->Sources.push_back(copy);
  doc_->setModified(true);
  fillSourceGrid();
  doc_->SinglePage.destDir = copy.DestDir;
  doc_->SinglePage.sourceText = copy.SourceKind == 'F'
                                    ? copy.SourcePath + copy.IncludeMasks
                                    : copy.SourcePath + T(" +(") + copy.IncludeMasks + T(") -(") +
                                          copy.ExcludeMasks + T(") /Sub Dirs=") +
                                          TString(1, TChar(copy.SubDirs));
  documentToPage();
}

void TRepFrmF::DefDestBtnClick() {
  const QString answer = dialogs_.dialogs().selectDirectory(this, DefDestE->text());
  if (!answer.isEmpty() && answer != DefDestE->text()) DefDestE->setText(answer);
}

void TRepFrmF::dropPaths(const QStringList& paths, bool onSinglePage) {
  std::vector<std::string> native;
  for (const QString& p : paths)
    if (QFileInfo::exists(p)) native.push_back(qStringToPath(p));
  // Paths that don't exist are dropped here too, since this is also called through the page host;
  // with none left, no dialog opens.
  if (native.empty()) return;
  std::vector<std::string> rows;
  if (dialogs_.dialogs().importFiles(this, native, doc_->mode(), defaultDest(onSinglePage),
                                     sourceDefaults(), rows))
    applyRows(rows);
}

void TRepFrmF::moveSourceRow(int fromRow, int toRow) {
  if (fillingGrid_) return;
  auto& list = doc_->Sources;
  const int n = int(list.size());
  if (fromRow >= 1 && fromRow <= n && toRow >= 1 && toRow <= n && fromRow != toRow) {
    TSrcFileSelRec moved = list[size_t(fromRow - 1)];
    // After the erase, toRow - 1 is the right place in both directions. Moving row 1 to 3 in A B C
    // D leaves B C D, and inserting at index 2 gives B C A D.
    list.erase(list.begin() + (fromRow - 1));
    list.insert(list.begin() + (toRow - 1), std::move(moved));
  }
  // The header keeps its own order; the grid shows the list's.
  QHeaderView* h = SourceGrid->verticalHeader();
  // Putting the sections back would otherwise emit sectionMoved again and call this method for
  // each step, moving the list further.
  QSignalBlocker block(h);
  // Step i brings section i to position i, so the sections before it are already in place and stay
  // there.
  for (int i = 0; i < h->count(); ++i) h->moveSection(h->visualIndex(i), i);
  fillSourceGrid();
  if (toRow >= 1 && toRow <= SourceGrid->rowCount()) SourceGrid->setCurrentCell(toRow - 1, 3);
}

QStringList TRepFrmF::clipboardPaths() const {
  return existingLocalPaths(QApplication::clipboard()->mimeData());
}

bool TRepFrmF::eventFilter(QObject* watched, QEvent* event) {
  // Events can arrive as soon as the filter is installed, when one of the two boxes may not have
  // been created yet.
  if (!SourceGrid || !SourceE) return QMainWindow::eventFilter(watched, event);
  const bool onGrid = watched == SourceGrid->viewport();
  const bool onField = watched == SourceE;
  if (onGrid || onField) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. A drag without
      // usable paths falls through to the default handling.
      auto* e = static_cast<QDragMoveEvent*>(event);
      if (!existingLocalPaths(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* e = static_cast<QDropEvent*>(event);
      const QStringList paths = existingLocalPaths(e->mimeData());
      if (!paths.isEmpty()) {
        e->acceptProposedAction();
        dropPaths(paths, onField);
        return true;
      }
    }
  }
  if (watched == SourceGrid && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // The modifiers must match exactly, so Ctrl+Shift+V is no paste. A paste key is consumed even
    // when the clipboard holds no paths.
    const bool paste = (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier) ||
                       (k->key() == Qt::Key_V && k->modifiers() == Qt::ControlModifier);
    if (paste) {
      const QStringList paths = clipboardPaths();
      if (!paths.isEmpty()) dropPaths(paths, currentPage() == kPageSingleSearch);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- word commands --------------------------------------------------------------------

void TRepFrmF::AddWordClick() {
  WordDlgResult r = dialogs_.dialogs().addWord(this, doc_->mode(), wordDefaults());
  if (r.ok) doc_->AddWordRule(r.rule);
}

void TRepFrmF::EditWordClick() {
  const int row = wordRow();
  if (row < 1 || row > int(doc_->Words.size())) {
    dialogs_.ShowMessageText(L(wintext::kSelectWord));
    return;
  }
  const TWordObj copy = doc_->Words[size_t(row - 1)];
  WordDlgResult r = dialogs_.dialogs().editWord(this, doc_->mode(), copy);
  if (!r.ok) return;
  doc_->Words[size_t(row - 1)] = r.rule;
  fillWordRow(row - 1);
}

void TRepFrmF::DeleteWordClick() {
  // Row numbers counted from 1, sorted and without duplicates, which the deletion below relies on.
  std::set<int> rows;
  for (const QModelIndex& ix : WordGrid->selectionModel()->selectedRows())
    rows.insert(ix.row() + 1);
  if (rows.size() <= 1) {
    // With nothing selected the current row is used, so Delete still works on the row the cursor
    // is in.
    const int row = rows.empty() ? wordRow() : *rows.begin();
    if (row < 1 || row > int(doc_->Words.size())) {
      dialogs_.ShowMessageText(L(wintext::kSelectWord));
      return;
    }
    rows = {row};
  } else if (doc_->Words.empty()) {
    dialogs_.ShowMessageText(L(wintext::kSelectWord));
    return;
  }
  if (dialogs_.AskDialog(kAskYesNoCancel, L(wintext::kSureDelete)) != kAnswerYes) return;
  // Deletes from the bottom up, so the rows still to go keep their numbers. For rows 2 and 4 of
  // five, index 3 goes first and then index 1; the other way round, the old row 5 would go instead
  // of row 4.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it >= 1 && *it <= int(doc_->Words.size()))
      doc_->Words.erase(doc_->Words.begin() + (*it - 1));
  fillWordGrid();
}

void TRepFrmF::moveWordRow(int fromRow, int toRow) {
  if (fillingGrid_) return;
  auto& list = doc_->Words;
  const int n = int(list.size());
  // Works as in moveSourceRow: a move outside the list, such as one of the blank row, changes
  // nothing, but the header is still put back in order.
  if (fromRow >= 1 && fromRow <= n && toRow >= 1 && toRow <= n && fromRow != toRow) {
    TWordObj moved = list[size_t(fromRow - 1)];
    list.erase(list.begin() + (fromRow - 1));
    list.insert(list.begin() + (toRow - 1), std::move(moved));
  }
  QHeaderView* h = WordGrid->verticalHeader();
  QSignalBlocker block(h);
  for (int i = 0; i < h->count(); ++i) h->moveSection(h->visualIndex(i), i);
  fillWordGrid();
  if (toRow >= 1 && toRow <= WordGrid->rowCount()) WordGrid->setCurrentCell(toRow - 1, 1);
}

// ---- single page boxes ----------------------------------------------------------------

void TRepFrmF::HexLblClick(int target) {
  // Targets 1 to 3 stand for fields_[0] to fields_[2]; a number outside is clamped to the nearest,
  // so the index stays in range.
  RuleTextField& field = fields_[size_t(std::clamp(target, 1, 3) - 1)];
  TString text = field.get();
  if (dialogs_.dialogs().hexData(this, text)) field.set(text);
}

void TRepFrmF::SysVarChosen(int target, const QString& itemName) {
  static const QString kPrefix = QStringLiteral("svpupsec");
  // Only items with this prefix are variables; the rest of the name becomes the inserted text. An
  // item svpupsecABC appends @svABC.
  if (!itemName.startsWith(kPrefix)) return;
  QPlainTextEdit* box = fields_[size_t(std::clamp(target, 1, 3) - 1)].edit();
  // Appended to the whole text, after its last line break.
  box->setPlainText(box->toPlainText() + QStringLiteral("@sv") + itemName.mid(kPrefix.size()));
}

void TRepFrmF::FileFormatBtnClick() {
  // The page goes into the document first and the rule is taken from it next, so the dialog starts
  // from what is typed now.
  pageToDocument();
  doc_->takeSingleRuleFromPage();
  // With an empty search box there is no rule yet: the options are kept for the one
  // the page gives once a text is typed.
  TWordObj holder = doc_->singlePageScope();
  FileFormatScope scope = scopeOf(holder);
  if (!dialogs_.dialogs().fileFormat(this, scope)) return;
  // The scope holds only part of a rule, so it is written back into the holder, which keeps the
  // rule's other values. Cancelling returns earlier and stores nothing.
  applyScope(holder, scope);
  doc_->setSinglePageScope(holder);
}

}  // namespace quillon
