// The diff view window: menus, the two columns kept level, walking the differences.
#include "views/FixedFont.h"
#include "views/TDiffF.h"

#include "views/CloseOnEscape.h"
#include "views/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/ReplaceStage.h"
#include "project/QtTextConvert.h"
#include "views/Dialogs.h"
#include "views/DiffPane.h"

namespace quillon {

namespace {

constexpr int kMinWidth = 900;
constexpr int kDefaultHeight = 760;
constexpr int kWidestColumns = 160;  // longer lines scroll rather than widen the window
// The part of the screen's available width and height that the window may take.
constexpr double kScreenShare = 0.9;

// The result viewers' font: "Courier New" at the default size when the system has it, the
// system's fixed font otherwise.
QFont viewerFont() {
  QFont font =
      QFontDatabase::families().contains(QStringLiteral("Courier New"), Qt::CaseInsensitive)
          ? QFont(QStringLiteral("Courier New"))
          : fixedViewFont();
  font.setPointSizeF(QApplication::font().pointSizeF());
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

// Keeps one scroll bar at the other's value; setValue does not signal an unchanged value,
// so the pair does not echo.
void couple(QScrollBar* a, QScrollBar* b) {
  QObject::connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
  QObject::connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
}

}  // namespace

// Loads the model before anything is shown, so a failure leaves no window behind and returns null
// with the error from the load. Filling the panes, placing the window and going to the first
// difference all read the loaded model and have to come after it.
TDiffF* TDiffF::openDiff(const QString& original, const QString& changed, int view, QWidget* parent,
                         QString* error) {
  // Reading, comparing and laying out a few megabytes takes a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on every way out, including the early return; override cursors stack, so
  // each set needs its own restore.
  const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  auto* window = new TDiffF();
  if (Dialogs* dialogs = Dialogs::find(parent)) dialogs->attachTo(window);
  if (!window->model_.load(original, changed, view, error)) {
    // Never shown or closed, so WA_DeleteOnClose does not apply and the window is deleted here.
    delete window;
    return nullptr;
  }
  window->setWindowTitle(QStringLiteral("Diff View - ") + original);
  window->showModel();
  window->placeWindow(parent);
  window->show();
  window->panes_[0]->setFocus();  // the caret shows, and the keys move it at once
  window->FirstDifference();
  return window;
}

// Derives the changed copy's path from the record and hands both files to openDiff. An empty path
// means there is nothing to compare with; the error text is written if the caller passed a place
// for it.
TDiffF* TDiffF::openDiffFor(const TFoundFileRec& record, int view, QWidget* parent,
                            QString* error) {
  const QString original = pathToQString(record.fullPath);
  const std::string copy = changedCopyPath(record.destDir, record.fullPath);
  if (copy.empty()) {
    if (error) {
      *error = QStringLiteral("The file \"%1\" has no destination folder for a changed copy.")
                   .arg(original);
    }
    return nullptr;
  }
  return openDiff(original, pathToQString(copy), view, parent, error);
}

TDiffF::TDiffF() : QMainWindow(nullptr) {
  closeOnEscape(this);
  // No owner: the window has its own task-bar entry and outlives the one that opened it.
  setAttribute(Qt::WA_DeleteOnClose);
  buildWindow();
}

// Wide enough to show both columns' lines whole when the screen allows (a hex dump line
// is 78 characters), the two columns of equal width, over the opener when there is one.
void TDiffF::placeWindow(QWidget* parent) {
  const QRect area = (parent ? parent->screen() : screen())->availableGeometry();
  // A file whose longest line has 300 columns is sized as if it had 160.
  const int columns = std::min(model_.longestLine(), kWidestColumns);
  // Both columns get the larger of the two needs, so they stay equal even if the panes differ.
  const int paneWidth = std::max(panes_[0]->widthFor(columns), panes_[1]->widthFor(columns));
  const int chrome = splitter_->handleWidth() + 8;  // the column layouts' margins
  const int width = std::clamp(2 * paneWidth + chrome, std::min(kMinWidth, area.width()),
                               static_cast<int>(area.width() * kScreenShare));
  // On a screen with 1080 available rows the limit of 972 leaves the default 760; with 768 rows
  // the window gets 691.
  const int height = std::min(kDefaultHeight, static_cast<int>(area.height() * kScreenShare));
  resize(width, height);
  fitOnScreen(this);
  // The splitter shares out its real space in proportion to these sizes, so equal values give
  // equal columns without subtracting the handle.
  splitter_->setSizes({width / 2, width / 2});
  if (parent) {
    // Uses the size after fitOnScreen, which may have changed it. The frame is centred on the
    // opener's window, then pushed down or right if its top or left edge would lie outside the
    // available area.
    QRect frame(QPoint(), size());
    frame.moveCenter(parent->window()->frameGeometry().center());
    frame.moveTop(std::max(frame.top(), area.top()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    move(frame.topLeft());
  }
}

void TDiffF::buildWindow() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  CloseAct = file->addAction(QStringLiteral("Close"), this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  NextDifferenceAct =
      edit->addAction(QStringLiteral("Next Difference"), this, &TDiffF::NextDifference);
  NextDifferenceAct->setShortcut(Qt::Key_F5);
  PriorDifferenceAct =
      edit->addAction(QStringLiteral("Prior Difference"), this, &TDiffF::PriorDifference);
  PriorDifferenceAct->setShortcut(Qt::Key_F6);
  FirstDifferenceAct =
      edit->addAction(QStringLiteral("First Difference"), this, &TDiffF::FirstDifference);
  FirstDifferenceAct->setShortcut(Qt::Key_F7);
  LastDifferenceAct =
      edit->addAction(QStringLiteral("Last Difference"), this, &TDiffF::LastDifference);
  LastDifferenceAct->setShortcut(Qt::Key_F8);

  auto* splitter = splitter_ = new QSplitter(Qt::Horizontal, this);
  const QFont font = viewerFont();
  // Index 0 is the original and 1 the changed copy in headers_ and panes_ alike. showModel casts
  // the same index to DiffSide, so the order must stay as it is.
  for (int i = 0; i < 2; ++i) {
    auto* column = new QWidget(splitter);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    headers_[i] = new QLabel(column);
    headers_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path must not make the window wider than the screen: the column shows what
    // fits, the path is whole in the tooltip.
    headers_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panes_[i] = new DiffPane(i == 0 ? DiffSide::Original : DiffSide::Changed, column);
    panes_[i]->setFont(font);
    panes_[i]->setObjectName(i == 0 ? QStringLiteral("OriginalPane") : QStringLiteral("ChangedPane"));
    layout->addWidget(headers_[i]);
    // The stretch factor gives the pane the height that the heading does not need.
    layout->addWidget(panes_[i], 1);
    splitter->addWidget(column);
  }
  splitter->setChildrenCollapsible(false);
  setCentralWidget(splitter);
  // Equal scroll values show matching lines because both panes use the model's row numbers, as
  // goToBlock does for the two of them.
  couple(panes_[0]->verticalScrollBar(), panes_[1]->verticalScrollBar());
  couple(panes_[0]->horizontalScrollBar(), panes_[1]->horizontalScrollBar());

  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  statusBar()->setSizeGripEnabled(true);
  // A caret move in either pane can enter or leave a block, so both refresh the status and the
  // highlighted rows.
  for (DiffPane* pane : panes_) {
    connect(pane, &DiffPane::cursorPositionChanged, this, &TDiffF::updateStatus);
  }
}

void TDiffF::showModel() {
  const QString names[2] = {QStringLiteral("Original: "), QStringLiteral("Changed copy: ")};
  for (int i = 0; i < 2; ++i) {
    const QString& path = model_.path(static_cast<DiffSide>(i));
    headers_[i]->setText(names[i] + path);
    headers_[i]->setToolTip(path);
    panes_[i]->showModel(model_);
  }
  updateStatus();
}

// The changed copy's caret counts while that pane has the focus; otherwise the original's does,
// also when neither pane is focused. One text block stands for one model row.
int TDiffF::caretRow() const {
  const DiffPane* pane = panes_[1]->hasFocus() ? panes_[1] : panes_[0];
  return pane->textCursor().blockNumber();
}

int TDiffF::currentDifference() const { return model_.blockOfRow(caretRow()); }

// Goes to the first block that starts below the caret. With blocks at rows 4, 10 and 20, a caret
// at 10 or 12 goes to 20, and from 20 on it stays.
void TDiffF::NextDifference() {
  const int row = caretRow();
  const auto& blocks = model_.blocks();
  const auto it = std::find_if(blocks.begin(), blocks.end(),
                               [row](const DiffBlock& b) { return b.firstRow > row; });
  if (it != blocks.end()) goToBlock(static_cast<int>(it - blocks.begin()));
}

// Searches from the end for a block that starts above the caret. With blocks at rows 4, 10 and 20,
// row 12 goes to 10, the start of its own block, and row 10 goes to 4.
void TDiffF::PriorDifference() {
  const int row = caretRow();
  const auto& blocks = model_.blocks();
  const auto it = std::find_if(blocks.rbegin(), blocks.rend(),
                               [row](const DiffBlock& b) { return b.firstRow < row; });
  // Turns the reverse position into an index: for the middle of three blocks rend - it is 2, which
  // gives 1.
  if (it != blocks.rend()) goToBlock(static_cast<int>(blocks.rend() - it) - 1);
}

void TDiffF::FirstDifference() {
  // goToBlock indexes the list unchecked, so an empty list has to be stopped here, as in
  // LastDifference.
  if (!model_.blocks().empty()) goToBlock(0);
}

void TDiffF::LastDifference() {
  if (!model_.blocks().empty()) goToBlock(differenceCount() - 1);
}

void TDiffF::goToBlock(int index) {
  const int row = model_.blocks()[static_cast<size_t>(index)].firstRow;
  // Both panes move to the row, so the next step starts from the same place whichever has the
  // focus.
  for (DiffPane* pane : panes_) pane->showRow(row);
  // Needed even though caret moves refresh the status, because a caret already on that row sends
  // no signal.
  updateStatus();
}

QString TDiffF::statusText() const { return status_->text(); }

// Finds the block under the caret, marks its rows in both panes and rewrites the status text. A
// negative index means that the caret is in no block; the panes then get an empty range.
void TDiffF::updateStatus() {
  const int count = differenceCount();
  const int current = currentDifference();
  for (DiffPane* pane : panes_) {
    if (current >= 0) {
      const DiffBlock& b = model_.blocks()[static_cast<size_t>(current)];
      pane->setCurrentRows(b.firstRow, b.rowCount);
    } else {
      pane->setCurrentRows(0, 0);
    }
  }
  QString text;
  if (count == 0) {
    // Files can differ although no line does, so an empty block list alone does not mean that they
    // are equal.
    text = model_.differsOutsideLines()
               ? QStringLiteral(
                     "No line differs; the files differ in their line ends or "
                     "encoding only.")
               : QStringLiteral("No differences.");
  } else {
    text = count == 1 ? QStringLiteral("1 changed block")
                      : QStringLiteral("%1 changed blocks").arg(count);
    // Indexes count from 0 and the text from 1: index 1 of 3 gives "3 changed blocks (block 2 of
    // 3)". Outside a block just the count is shown.
    if (current >= 0) text += QStringLiteral(" (block %1 of %2)").arg(current + 1).arg(count);
    if (model_.rough()) {
      text += QStringLiteral(
          "; the files differ too much for an exact comparison, some "
          "blocks are larger than needed");
    }
  }
  status_->setText(text);
}

}  // namespace quillon
