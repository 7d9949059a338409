#pragma once
// "Print Preview": the preview control with its button row and a status bar that tells
// the picked page and the magnification. Closing the window drops the pages; whoever
// opens it decides its lifetime (e.g. Qt::WA_DeleteOnClose on a heap window).

#include <QMainWindow>

#include "views/TNicePreview.h"

class QLabel;
class QPushButton;
class QToolBar;

namespace quillon {

class TPreviewF : public QMainWindow {
  Q_OBJECT

 public:
  explicit TPreviewF(QWidget* parent = nullptr);

  // A window of its own, freed when it is closed, shown with an empty document titled
  // title (the print job's title) ready to be drawn into.
  static TPreviewF* showNew(QWidget* parent, const QString& title);

  TNicePreview* Preview = nullptr;

  QPushButton* DefaultBtn = nullptr;
  QPushButton* ZoomInBtn = nullptr;
  QPushButton* ZoomOutBtn = nullptr;
  QPushButton* FitToWidthBtn = nullptr;
  QPushButton* WholePageBtn = nullptr;
  QPushButton* TwoPagesBtn = nullptr;
  QPushButton* FourPagesBtn = nullptr;
  QPushButton* ActualSizeBtn = nullptr;
  QPushButton* PrintBtn = nullptr;
  QPushButton* PrintPdfBtn = nullptr;
  QPushButton* DragBtn = nullptr;
  QLabel* PagePanel = nullptr;  // the first status panel: "Page N of M"
  QLabel* ZoomPanel = nullptr;  // the second: "Magnification Z%"

  // The print dialog (pages 1 to the page count, the selection preset), then the print of
  // the range chosen. False when there is nothing to print, it was cancelled or failed.
  bool printDocument();
  // Every page into a PDF file picked with the save picker. False when there is nothing
  // to print, it was cancelled or failed.
  bool printToPdf();

 public slots:
  void DefaultBtnClick();
  void ZoomInBtnClick();
  void ZoomOutBtnClick();
  void FitToWidthBtnClick();
  void WholePageBtnClick();
  void TwoPagesBtnClick();
  void FourPagesBtnClick();
  void ActualSizeBtnClick();
  void PrintBtnClick();
  void PrintPdfBtnClick();
  void DragBtnClick();
  void PreviewChange();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPushButton* addButton(QToolBar* bar, const QString& text, void (TPreviewF::*handler)());
};

}  // namespace quillon
