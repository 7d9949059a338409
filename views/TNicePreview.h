#pragma once
// The print preview control: a document drawn page by page (each page a recorded
// picture) and replayed scaled, at a zoom of a mode or a custom one, laid out in columns
// and rows on a shadowed background with its own scroll bars.
//
// Drawing a document:
//   preview->begin();
//   QPainter* p = preview->newPage();   // page pixels at 96 per inch, pageSize() big
//   ... draw, keeping to margins() ...
//   preview->endPage();                 // repeat newPage/endPage per page

#include <QCursor>
#include <QFrame>
#include <QMargins>
#include <QPicture>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;
class QScrollBar;

namespace quillon {

class TNicePreview : public QFrame {
  Q_OBJECT

 public:
  enum ZoomMode { kFitToWidth = 0, kActualSize = 1, kWholePage = 2, kTwoPages = 3,
                  kFourPages = 4, kCustom = 5 };
  enum Tool { kNoTool = 0, kDragTool = 1, kZoomInTool = 2, kZoomOutTool = 3 };
  enum class Range { All, Selection, Pages };

  // Gaps between pages and round the document, in screen pixels.
  static constexpr int kGap = 30;
  static constexpr double kMinZoom = 0.1;
  static constexpr double kMaxZoom = 5.0;
  static constexpr double kZoomStep = 0.1;
  static constexpr int kLineStep = 5;
  static constexpr int kPageStep = 20;

  explicit TNicePreview(QWidget* parent = nullptr);
  ~TNicePreview() override;

  // Drops all pages, selects none, resets scrolling, lays out and repaints.
  void begin();
  // Appends a page of pageSize() and returns a painter on it in page pixels. The painter
  // belongs to the control and stays valid until endPage(), the next newPage() or begin().
  QPainter* newPage();
  // Finishes the open page (its painter ends) and repaints.
  void endPage();

  int pageCount() const { return static_cast<int>(pages_.size()); }
  // The recorded page i (0-based); its drawing is final once endPage() was called.
  const QPicture& page(int i) const { return *pages_.at(static_cast<size_t>(i)); }

  QSize pageSize() const { return pageSize_; }
  void setPageSize(QSize size);
  QMargins margins() const { return margins_; }
  QString title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }

  double zoom() const { return zoom_; }
  int zoomMode() const { return zoomMode_; }
  // A mode button: takes the mode's zoom (when it is a usable one), anchors the zoom at the
  // selected page, lays out and repaints. Only kWholePage shows a single column.
  void setZoomMode(int mode);
  // What the zoom would be in mode on the current client size.
  double modeZoom(int mode) const;
  // The zoom tools' step: the zoom +/- kZoomStep (bounded), in custom mode.
  void zoomIn();
  void zoomOut();
  bool singleColumn() const { return singleColumn_; }

  int tool() const { return tool_; }
  void setTool(int tool);

  int selectedPage() const { return selected_; }
  void setSelectedPage(int index);

  // Layout results.
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int centringOffset() const { return offset_; }
  QSize scaledPageSize() const { return {scaledW_, scaledH_}; }
  QSize totalSize() const { return {totalW_, totalH_}; }
  // Where page i stands, in this widget's coordinates.
  QRect pageRect(int i) const;
  // The page under a point of this widget and the point in unscaled page pixels; -1 when
  // the point is in a gap or outside the document.
  int pageAt(QPoint pos, QPointF* inPage = nullptr) const;
  // The drawing area: inside the border, less the shown scroll bars.
  QRect viewportRect() const;
  // The scroll-bar thickness the mode zooms allow for.
  int barExtent() const;
  QScrollBar* horizontalBar() const { return hBar_; }
  QScrollBar* verticalBar() const { return vBar_; }
  bool horizontalBarShown() const { return hShown_; }
  bool verticalBarShown() const { return vShown_; }
  QPoint scrollPosition() const;
  void setScrollPosition(QPoint pos);

  // Prints to an already set-up printer: all pages, the selected page, or the pages
  // from..to (1-based, both above 0). The selection while no page is selected prints the
  // first page: a print started from the preset range should not come out empty.
  // False when there was nothing to print or the printer could not be started.
  bool print(QPrinter& printer, Range range, int from = 0, int to = 0);
  // The job title print() gives a range.
  QString jobTitle(Range range) const;

  // How many pages the last paint replayed (only those meeting the viewport are).
  int lastReplayCount() const { return replayed_; }

  // Re-computes zoom (unless custom), columns, rows, sizes and scroll bars.
  void relayout();

 signals:
  // Selected page, zoom, tool or layout changed.
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Arrows scroll by a line step, Page Up/Down by a page step, Home/End to either end.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Anchor {
    int page = 0;
    QPointF point;  // unscaled page pixels
  };

  void applyZoom(double zoom);
  void updateCursor();
  void placeBars(int clientW, int clientH);
  void finishOpenPage();
  // Replays the pages meeting the viewport into the off-screen buffer.
  void renderBuffer();

  std::vector<std::unique_ptr<QPicture>> pages_;
  std::unique_ptr<QPainter> painter_;  // on the open page
  QSize pageSize_{816, 1056};
  QMargins margins_{96, 96, 96, 96};
  QString title_ = QStringLiteral("Printing ...");
  double zoom_ = 1.0;
  int zoomMode_ = kActualSize;
  int tool_ = kNoTool;
  int selected_ = -1;
  bool singleColumn_ = false;
  std::optional<Anchor> anchor_;

  int columns_ = 1;
  int rows_ = 0;
  int offset_ = 0;
  int scaledW_ = 816;
  int scaledH_ = 1056;
  int totalW_ = 0;
  int totalH_ = 0;

  QScrollBar* hBar_ = nullptr;
  QScrollBar* vBar_ = nullptr;
  QWidget* corner_ = nullptr;
  bool hShown_ = false;
  bool vShown_ = false;
  bool inLayout_ = false;
  int replayed_ = 0;

  bool dragging_ = false;
  QPoint dragStart_;
  QPoint dragScroll_;

  QPixmap buffer_;  // the client-sized off-screen bitmap every paint goes through
  QCursor zoomInCursor_;
  QCursor zoomOutCursor_;
};

// The magnifier cursors of the zoom tools, drawn here (plus for in, minus for out).
QCursor magnifierCursor(bool zoomIn);

}  // namespace quillon
