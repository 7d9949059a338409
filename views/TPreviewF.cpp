/*
 * Shows a document in a preview window with a row of buttons above and a status bar below, and
 * sends it to a printer or a PDF file. The click handlers just pass commands to the TNicePreview
 * in the middle, which holds the state. Its changed() signal leads back to PreviewChange(), which
 * refreshes the labels and the checked buttons. Callers get a window from showNew() and then draw
 * the pages through its Preview.
 */
#include "views/TPreviewF.h"

#include "views/ObjectNames.h"

#include "views/CloseOnEscape.h"
#include "views/WindowPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>

#include "views/Dialogs.h"
#include "views/FileChoosers.h"

namespace quillon {

TPreviewF::TPreviewF(QWidget* parent) : QMainWindow(parent) {
  closeOnEscape(this);
  setWindowTitle(QStringLiteral("Print Preview"));
  setObjectName(QStringLiteral("PreviewF"));
  resize(900, 720);
  fitOnScreen(this);

  auto* bar = new QToolBar(QStringLiteral("Buttons"), this);
  bar->setMovable(false);
  bar->setFloatable(false);
  // The main window's context menu lists this action; hidden, it gives the user no way to switch
  // the toolbar off.
  bar->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, bar);
  DefaultBtn = addButton(bar, QStringLiteral("Default"), &TPreviewF::DefaultBtnClick);
  ZoomInBtn = addButton(bar, QStringLiteral("Zoom In"), &TPreviewF::ZoomInBtnClick);
  ZoomOutBtn = addButton(bar, QStringLiteral("Zoom Out"), &TPreviewF::ZoomOutBtnClick);
  FitToWidthBtn = addButton(bar, QStringLiteral("Fit To Width"), &TPreviewF::FitToWidthBtnClick);
  WholePageBtn = addButton(bar, QStringLiteral("Whole Page"), &TPreviewF::WholePageBtnClick);
  TwoPagesBtn = addButton(bar, QStringLiteral("Two Pages"), &TPreviewF::TwoPagesBtnClick);
  FourPagesBtn = addButton(bar, QStringLiteral("Four Pages"), &TPreviewF::FourPagesBtnClick);
  ActualSizeBtn = addButton(bar, QStringLiteral("Actual Size"), &TPreviewF::ActualSizeBtnClick);
  PrintBtn = addButton(bar, QStringLiteral("Print"), &TPreviewF::PrintBtnClick);
  PrintPdfBtn = addButton(bar, QStringLiteral("Print to PDF"), &TPreviewF::PrintPdfBtnClick);
  DragBtn = addButton(bar, QStringLiteral("Drag"), &TPreviewF::DragBtnClick);
  setObjectNames({{DefaultBtn, "DefaultBtn"}, {ZoomInBtn, "ZoomInBtn"}, {ZoomOutBtn, "ZoomOutBtn"},
                  {FitToWidthBtn, "FitToWidthBtn"}, {WholePageBtn, "WholePageBtn"},
                  {TwoPagesBtn, "TwoPagesBtn"}, {FourPagesBtn, "FourPagesBtn"},
                  {ActualSizeBtn, "ActualSizeBtn"}, {PrintBtn, "PrintBtn"},
                  {PrintPdfBtn, "PrintPdfBtn"}, {DragBtn, "DragBtn"}});
  // The tool buttons show which tool is on.
  for (QPushButton* b : {DefaultBtn, ZoomInBtn, ZoomOutBtn, DragBtn}) b->setCheckable(true);
  DefaultBtn->setChecked(true);

  Preview = new TNicePreview(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  setCentralWidget(Preview);

  PagePanel = new QLabel(this);
  PagePanel->setAlignment(Qt::AlignCenter);
  PagePanel->setMinimumWidth(160);
  ZoomPanel = new QLabel(this);
  statusBar()->addWidget(PagePanel);
  // The stretch of 1 gives this label the width that the page label leaves over.
  statusBar()->addWidget(ZoomPanel, 1);
  statusBar()->setSizeGripEnabled(true);

  connect(Preview, &TNicePreview::changed, this, &TPreviewF::PreviewChange);
  // The preview laid itself out in its constructor, before the connection existed, so the labels
  // need this first fill. The buttons and both labels must exist by now.
  PreviewChange();
}

// The window deletes itself when closed, so the returned pointer is good only until then. It comes
// back with an empty document, ready for newPage().
TPreviewF* TPreviewF::showNew(QWidget* parent, const QString& title) {
  auto* win = new TPreviewF(parent);
  win->setAttribute(Qt::WA_DeleteOnClose);
  win->Preview->setTitle(title);
  win->show();
  win->Preview->begin();
  return win;
}

QPushButton* TPreviewF::addButton(QToolBar* bar, const QString& text,
                                  void (TPreviewF::*handler)()) {
  auto* b = new QPushButton(text, bar);
  // Tab reaches the buttons; a click leaves the keyboard with the preview.
  b->setFocusPolicy(Qt::TabFocus);
  bar->addWidget(b);
  connect(b, &QPushButton::clicked, this, handler);
  return b;
}

// Without a selection the index is -1 and the label reads "Page 0 of n". Rounding hides the error
// of added zoom steps: 0.7999999 shows as 80%. setChecked() does not emit clicked(), so setting
// the buttons here does not call their handlers again.
void TPreviewF::PreviewChange() {
  PagePanel->setText(QStringLiteral("Page ") + QString::number(Preview->selectedPage() + 1) +
                     QStringLiteral(" of ") + QString::number(Preview->pageCount()));
  ZoomPanel->setText(QStringLiteral("Magnification ") +
                     QString::number(std::lround(Preview->zoom() * 100)) + QStringLiteral("%"));
  const int tool = Preview->tool();
  DefaultBtn->setChecked(tool == TNicePreview::kNoTool);
  ZoomInBtn->setChecked(tool == TNicePreview::kZoomInTool);
  ZoomOutBtn->setChecked(tool == TNicePreview::kZoomOutTool);
  DragBtn->setChecked(tool == TNicePreview::kDragTool);
}

void TPreviewF::DefaultBtnClick() { Preview->setTool(TNicePreview::kNoTool); }

// Does not zoom by itself: it picks the tool, and clicks on a page then do the steps. Custom mode
// keeps the current zoom but ends the single column of Whole Page, so pages may move side by side.
void TPreviewF::ZoomInBtnClick() {
  Preview->setTool(TNicePreview::kZoomInTool);
  Preview->setZoomMode(TNicePreview::kCustom);
}

void TPreviewF::ZoomOutBtnClick() {
  Preview->setTool(TNicePreview::kZoomOutTool);
  Preview->setZoomMode(TNicePreview::kCustom);
}

void TPreviewF::FitToWidthBtnClick() { Preview->setZoomMode(TNicePreview::kFitToWidth); }
void TPreviewF::WholePageBtnClick() { Preview->setZoomMode(TNicePreview::kWholePage); }
void TPreviewF::TwoPagesBtnClick() { Preview->setZoomMode(TNicePreview::kTwoPages); }
void TPreviewF::FourPagesBtnClick() { Preview->setZoomMode(TNicePreview::kFourPages); }
void TPreviewF::ActualSizeBtnClick() { Preview->setZoomMode(TNicePreview::kActualSize); }
void TPreviewF::DragBtnClick() { Preview->setTool(TNicePreview::kDragTool); }
void TPreviewF::PrintBtnClick() { printDocument(); }
void TPreviewF::PrintPdfBtnClick() { printToPdf(); }

// False covers an empty document, a file choice that did not succeed and a print that failed. The
// empty case is tested first so that no file is asked for in vain.
bool TPreviewF::printToPdf() {
  if (Preview->pageCount() == 0) return false;
  QPrinter printer(QPrinter::HighResolution);
  if (!choosePdfFile(Dialogs::of(this), this, printer)) return false;
  return Preview->print(printer, TNicePreview::Range::All);
}

bool TPreviewF::printDocument() {
  const int count = Preview->pageCount();
  if (count == 0) return false;
  QPrinter printer(QPrinter::HighResolution);
  if (!Dialogs::of(this).choosePrinter(this, printer, 1, count, true)) return false;
  // Read after the choice, since the range is taken from the printer object. Selection and current
  // page both mean the page selected in the preview, or the first one if none is. A page range is
  // 1-based, as print() expects; with both ends left at 0 nothing is printed.
  switch (printer.printRange()) {
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
      return Preview->print(printer, TNicePreview::Range::Selection);
    case QPrinter::PageRange:
      return Preview->print(printer, TNicePreview::Range::Pages, printer.fromPage(),
                            printer.toPage());
    case QPrinter::AllPages:
    default:
      return Preview->print(printer, TNicePreview::Range::All);
  }
}

void TPreviewF::closeEvent(QCloseEvent* event) {
  // Drops the pages and ends a page still open, so a painter obtained from newPage() must not be
  // used once the window is closing.
  Preview->begin();
  QMainWindow::closeEvent(event);
}

}  // namespace quillon
