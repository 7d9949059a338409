/*
 * Records a document page by page into QPictures and replays them, scaled, on the screen or a
 * printer. newPage() opens a recording and finishOpenPage() closes it; until then the page takes
 * up space but is neither replayed nor printed. Zoom, page size, page count and widget size feed
 * relayout(), which works out columns, scaled sizes and scroll ranges. pageRect(), pageAt() and
 * renderBuffer() rely on those results, so a change to one of these inputs has to be followed by
 * relayout(). A click leaves an anchor that the next layout uses to keep the clicked point in
 * view.
 */
#include "views/TNicePreview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// Zooms that come out of floating steps (1.0 - 9 x 0.1) must count as the bound itself.
constexpr double kZoomSlack = 1e-9;

// Both bounds are excluded, so a step that reaches 0.1 or 5.0 is refused and the old zoom stays:
// from 1.0, zooming out ends at 0.2. Negative zooms from a very small window are refused too.
bool usableZoom(double z) {
  return z > TNicePreview::kMinZoom + kZoomSlack && z < TNicePreview::kMaxZoom - kZoomSlack;
}

// The last row may be partly filled: 7 pages in 3 columns give (7 + 2) / 3 = 3 rows.
int ceilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

// Replays a page at sx, sy page pixels per device unit. A picture scales itself by the
// target's resolution over its own when played (a 1200 dpi printer: 12.5 times), so that
// is taken out again here.
void playScaled(QPainter& painter, const QPicture& page, double sx, double sy) {
  const QPaintDevice* device = painter.device();
  const double fx = double(device->logicalDpiX()) / page.logicalDpiX();
  const double fy = double(device->logicalDpiY()) / page.logicalDpiY();
  // The scale stays on the painter, so callers wrap this in save() and restore(). At sx = 12.5 on
  // that 1200 dpi printer it is 12.5 / 12.5 = 1, as the picture brings the 12.5 itself.
  painter.scale(sx / fx, sy / fy);
  painter.drawPicture(0, 0, page);
}

}  // namespace

QCursor magnifierCursor(bool zoomIn) {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  // The handle, with a light rim so that it shows on dark backgrounds too.
  p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(18, 18), QPointF(28, 28));
  p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
  // Width 4 over width 6 leaves a rim of 1 pixel on either side. The start is about 8.5 from the
  // lens centre, within its radius of 9, so the lens drawn next covers it.
  p.drawLine(QPointF(18, 18), QPointF(28, 28));
  // The lens.
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 12), 9, 9);
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
  if (zoomIn) p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
  p.end();
  // The hot spot is the lens centre, so a click reports the point in the middle of the glass.
  return QCursor(pix, 12, 12);
}

TNicePreview::TNicePreview(QWidget* parent)
    : QFrame(parent), zoomInCursor_(magnifierCursor(true)), zoomOutCursor_(magnifierCursor(false)) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Dark);
  setAutoFillBackground(true);
  hBar_ = new QScrollBar(Qt::Horizontal, this);
  vBar_ = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {hBar_, vBar_}) {
    bar->setSingleStep(kLineStep);
    bar->setPageStep(kPageStep);
    bar->setTracking(true);
    bar->setRange(0, 0);
    bar->hide();
    // Scrolling changes no layout; positions are taken from the bar values when painting, so a
    // repaint is enough.
    connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
  }
  corner_ = new QWidget(this);
  corner_->setAutoFillBackground(true);
  corner_->setBackgroundRole(QPalette::Window);
  corner_->hide();
  relayout();
}

TNicePreview::~TNicePreview() { finishOpenPage(); }

// ---- the document ---------------------------------------------------------------------

void TNicePreview::begin() {
  // The painter must end before clear() deletes the picture it records into. Page size, title,
  // zoom and tool carry over to the next document.
  finishOpenPage();
  pages_.clear();
  selected_ = -1;
  anchor_.reset();
  hBar_->setValue(0);
  vBar_->setValue(0);
  relayout();
}

// Closes a page left open, so at most one is being recorded and it is the last in pages_. The new
// page counts in pageCount() and in the layout at once, but shows as blank paper until it is
// finished.
QPainter* TNicePreview::newPage() {
  finishOpenPage();
  pages_.push_back(std::make_unique<QPicture>());
  painter_ = std::make_unique<QPainter>(pages_.back().get());
  relayout();
  return painter_.get();
}

void TNicePreview::endPage() {
  finishOpenPage();
  update();
}

void TNicePreview::finishOpenPage() {
  if (!painter_) return;
  painter_->end();
  painter_.reset();
  // Makes the picture's bounds the whole page, not just the part drawn on. The size is the one in
  // force when the page is finished.
  pages_.back()->setBoundingRect(QRect(QPoint(0, 0), pageSize_));
}

void TNicePreview::setPageSize(QSize size) {
  // At least 1 x 1, because the zoom, paint and print scales divide by it. Pages already recorded
  // are not redrawn, only laid out at the new size.
  pageSize_ = size.expandedTo(QSize(1, 1));
  relayout();
}

// ---- zoom and tools -------------------------------------------------------------------

int TNicePreview::barExtent() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

double TNicePreview::modeZoom(int mode) const {
  const QRect client = contentsRect();
  const int bar = barExtent();
  const double pw = pageSize_.width();
  const double ph = pageSize_.height();
  // Room for the scroll bar is taken off whether or not it is shown, so showing it cannot change
  // the zoom. The 60 is a gap on both sides; two pages need three gaps (90), four need five (150).
  // A client 922 wide with a bar of 16 gives two pages (922 - 16 - 90) / 2 / 816 = 0.5.
  const double fitWidth = (client.width() - bar - 60) / pw;
  switch (mode) {
    case kFitToWidth: return fitWidth;
    case kActualSize: return 1.0;
    case kWholePage: return std::min(fitWidth, (client.height() - bar - 60) / ph);
    case kTwoPages: return (client.width() - bar - 90) / 2.0 / pw;
    case kFourPages: return (client.width() - bar - 150) / 4.0 / pw;
    default: return zoom_;
  }
}

void TNicePreview::applyZoom(double z) {
  // A refused zoom leaves zoom_ alone, but the layout below still runs, since the caller may have
  // switched between one column and several.
  if (usableZoom(z) && z != zoom_) {
    // Keep the picked page in view: the middle of its top edge, unless a click anchored.
    if (!anchor_ && selected_ >= 0) anchor_ = Anchor{selected_, QPointF(pageSize_.width() / 2.0, 0)};
    zoom_ = z;
  }
  relayout();
}

void TNicePreview::setZoomMode(int mode) {
  // For kCustom, modeZoom() returns the current zoom, which freezes it: later resizes no longer
  // change it.
  zoomMode_ = std::clamp(mode, 0, static_cast<int>(kCustom));
  singleColumn_ = zoomMode_ == kWholePage;
  applyZoom(modeZoom(zoomMode_));
}

void TNicePreview::zoomIn() {
  zoomMode_ = kCustom;
  singleColumn_ = false;
  applyZoom(std::min(zoom_ + kZoomStep, kMaxZoom));
}

void TNicePreview::zoomOut() {
  zoomMode_ = kCustom;
  singleColumn_ = false;
  applyZoom(std::max(zoom_ - kZoomStep, kMinZoom));
}

void TNicePreview::setTool(int tool) {
  tool_ = std::clamp(tool, 0, static_cast<int>(kZoomOutTool));
  dragging_ = false;
  updateCursor();
  // Sent even when the tool is unchanged, so a listener with checkable buttons can put back one
  // that a click has just switched off.
  emit changed();
}

void TNicePreview::updateCursor() {
  switch (tool_) {
    case kDragTool: setCursor(dragging_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor); break;
    case kZoomInTool: setCursor(zoomInCursor_); break;
    case kZoomOutTool: setCursor(zoomOutCursor_); break;
    default: unsetCursor(); break;
  }
}

void TNicePreview::setSelectedPage(int index) {
  // An index out of range clears the selection. Selecting does not scroll to the page.
  if (index < -1 || index >= pageCount()) index = -1;
  if (index == selected_) return;
  selected_ = index;
  update();
  emit changed();
}

// ---- layout ---------------------------------------------------------------------------

QRect TNicePreview::viewportRect() const {
  QRect r = contentsRect();
  if (vShown_) r.setRight(r.right() - barExtent());
  if (hShown_) r.setBottom(r.bottom() - barExtent());
  return r;
}

QPoint TNicePreview::scrollPosition() const { return {hBar_->value(), vBar_->value()}; }

void TNicePreview::setScrollPosition(QPoint pos) {
  hBar_->setValue(pos.x());  // the bars clamp to their ranges
  vBar_->setValue(pos.y());
}

void TNicePreview::relayout() {
  // A nested call does nothing; the flag is cleared before changed() goes out, so a slot may ask
  // for a new layout.
  if (inLayout_) return;
  inLayout_ = true;
  if (zoomMode_ != kCustom) {
    const double z = modeZoom(zoomMode_);
    if (usableZoom(z)) zoom_ = z;
  }
  // Cut, not rounded: the mode zooms leave no slack ("Four Pages" is four pages and their
  // gaps exactly), and half a pixel more would lose a column or call for a scroll bar.
  scaledW_ = std::max(1, static_cast<int>(std::floor(pageSize_.width() * zoom_ + kZoomSlack)));
  // The slack keeps a product such as 407.9999999999 from being cut to 407.
  scaledH_ = std::max(1, static_cast<int>(std::floor(pageSize_.height() * zoom_ + kZoomSlack)));
  const int n = pageCount();
  const QRect client = contentsRect();
  const int bar = barExtent();

  if (n == 0) {
    selected_ = -1;
    anchor_.reset();
    hShown_ = vShown_ = false;
    columns_ = 1;
    rows_ = 0;
    totalW_ = totalH_ = offset_ = 0;
    hBar_->setRange(0, 0);
    vBar_->setRange(0, 0);
  } else {
    // A bar takes room from the client and so may call for the other one; settle that.
    bool h = hShown_;
    bool v = vShown_;
    int clientW = 0;
    int clientH = 0;
    // Example with bars of 16, a client of 880 x 700 and one page of 816 x 1056: the first round
    // needs 876 x 1116 and calls for the vertical bar, the second has 864 left and calls for the
    // horizontal one, the third confirms both.
    for (int round = 0; round < 4; ++round) {
      clientW = client.width() - (v ? bar : 0);
      clientH = client.height() - (h ? bar : 0);
      // Counts the columns that fit with a gap round each: at width 408 and 906 of room, 1 + (906
      // - 468) / 438 = 2, which take 2 x 438 + 30 = 906.
      columns_ = singleColumn_ ? 1 : 1 + std::max(0, (clientW - (scaledW_ + 60)) / (scaledW_ + kGap));
      rows_ = ceilDiv(n, columns_);
      totalW_ = columns_ * (scaledW_ + kGap) + kGap;
      totalH_ = rows_ * (scaledH_ + kGap) + kGap;
      const bool needH = totalW_ > clientW;
      const bool needV = totalH_ > clientH;
      if (needH == h && needV == v) break;
      h = needH;
      v = needV;
    }
    hShown_ = h;
    vShown_ = v;
    offset_ = std::max(0, (clientW - totalW_) / 2);
    // Ranges come before values, because the bars clamp a value to the range they have at the
    // time.
    hBar_->setRange(0, std::max(0, totalW_ - clientW));
    vBar_->setRange(0, std::max(0, totalH_ - clientH));
    if (!hShown_) hBar_->setValue(0);
    if (!vShown_) vBar_->setValue(0);
    if (anchor_ && anchor_->page < n) {
      // Scrolls the anchored point to the middle of the view, as far as the ranges allow. For the
      // top edge in row 1, at height 1056 and 700 of view, the value is 1086 - 350 + 30 = 766; the
      // page top at 1116 then shows at 350. offset_ plays no part, being 0 when the columns are
      // wider than the view.
      const int page = anchor_->page;
      if (hShown_)
        hBar_->setValue((scaledW_ + kGap) * (page % columns_) +
                        static_cast<int>(std::lround(anchor_->point.x() * zoom_)) - clientW / 2 + kGap);
      if (vShown_)
        vBar_->setValue((scaledH_ + kGap) * (page / columns_) +
                        static_cast<int>(std::lround(anchor_->point.y() * zoom_)) - clientH / 2 + kGap);
    }
    // The anchor serves the one layout that follows a zoom; scrolling is the user's after.
    anchor_.reset();
  }
  placeBars(client.width(), client.height());
  inLayout_ = false;
  update();
  emit changed();
}

// Takes the client size with no bars taken off, and needs hShown_ and vShown_ to be settled. The
// corner covers the square where both bars meet.
void TNicePreview::placeBars(int clientW, int clientH) {
  const QRect c = contentsRect();
  const int bar = barExtent();
  const int w = clientW - (vShown_ ? bar : 0);
  const int h = clientH - (hShown_ ? bar : 0);
  hBar_->setGeometry(c.left(), c.top() + h, w, bar);
  vBar_->setGeometry(c.left() + w, c.top(), bar, h);
  corner_->setGeometry(c.left() + w, c.top() + h, bar, bar);
  hBar_->setVisible(hShown_);
  vBar_->setVisible(vShown_);
  corner_->setVisible(hShown_ && vShown_);
}

// The counterpart of pageAt(): with 3 columns, page 4 stands in column 1 of row 1. The result may
// lie outside the viewport; a bad index gives an empty rectangle.
QRect TNicePreview::pageRect(int i) const {
  if (i < 0 || i >= pageCount() || columns_ < 1) return {};
  const QRect vp = viewportRect();
  const QPoint scroll = scrollPosition();
  const int left = (i % columns_) * (scaledW_ + kGap) + offset_ - scroll.x() + kGap;
  const int top = (i / columns_) * (scaledH_ + kGap) - scroll.y() + kGap;
  return {vp.left() + left, vp.top() + top, scaledW_, scaledH_};
}

int TNicePreview::pageAt(QPoint pos, QPointF* inPage) const {
  const QRect vp = viewportRect();
  if (pageCount() == 0 || !vp.contains(pos)) return -1;
  const QPoint scroll = scrollPosition();
  const int x = pos.x() - vp.left() + scroll.x() - offset_ - kGap;
  const int y = pos.y() - vp.top() + scroll.y() - kGap;
  // Must come before the divisions, which cut towards zero and would put -5 in column 0.
  if (x < 0 || y < 0) return -1;
  const int col = x / (scaledW_ + kGap);
  const int row = y / (scaledH_ + kGap);
  const int inX = x % (scaledW_ + kGap);
  const int inY = y % (scaledH_ + kGap);
  // The remainder tells page from gap: at width 408, x = 420 is in the gap after column 0, while x
  // = 450 is 12 pixels into column 1, or 24 page pixels at zoom 0.5. The shadow counts as gap.
  if (col >= columns_ || inX >= scaledW_ || inY >= scaledH_) return -1;
  const int index = row * columns_ + col;
  if (index >= pageCount()) return -1;
  if (inPage) *inPage = QPointF(inX / zoom_, inY / zoom_);
  return index;
}

// ---- painting -------------------------------------------------------------------------

void TNicePreview::renderBuffer() {
  const QRect vp = viewportRect();
  const qreal dpr = devicePixelRatioF();
  // The buffer is sized in device pixels but painted in widget units: 600 x 400 at a ratio of 1.5
  // takes 900 x 600.
  const QSize device = (QSizeF(vp.size()) * dpr).toSize();
  if (buffer_.size() != device) {
    buffer_ = QPixmap(device.expandedTo(QSize(1, 1)));
    buffer_.setDevicePixelRatio(dpr);
  }
  QPainter p(&buffer_);
  const QRect area(QPoint(0, 0), vp.size());
  p.fillRect(area, palette().color(QPalette::Dark));
  replayed_ = 0;
  if (pageCount() == 0) return;
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
  // Taken from the cut sizes, not zoom_, so the drawing fills the page rectangle exactly.
  const double sx = double(scaledW_) / pageSize_.width();
  const double sy = double(scaledH_) / pageSize_.height();
  // Only the rows that meet the viewport are visited.
  const int scrollY = vBar_->value();
  // Skips rows whose page and 4 pixel shadow lie above the view: at height 1056 and scroll 1200,
  // (1200 - 34) / 1086 = 1, and row 0 ended at 1090.
  const int firstRow = std::max(0, (scrollY - kGap - 4) / (scaledH_ + kGap));
  for (int row = firstRow; row < rows_; ++row) {
    const int top = row * (scaledH_ + kGap) - scrollY + kGap;
    if (top >= area.height()) break;
    for (int col = 0; col < columns_; ++col) {
      const int i = row * columns_ + col;
      if (i >= pageCount()) break;
      const QRect r = pageRect(i).translated(-vp.topLeft());
      if (!r.adjusted(0, 0, 4, 4).intersects(area)) continue;
      p.fillRect(r, Qt::white);
      // QRect::right() is the last pixel inside, hence the + 1. This strip reaches 4 below the
      // page and so fills the shadow's corner as well.
      p.fillRect(QRect(r.right() + 1, r.top() + 4, 4, r.height()), Qt::black);
      p.fillRect(QRect(r.left() + 4, r.bottom() + 1, r.width() - 4, 4), Qt::black);
      const bool open = painter_ && i == pageCount() - 1;  // still being recorded
      if (!open) {
        p.save();
        // Keeps drawing that runs over the page edge off the shadow and the neighbouring pages.
        p.setClipRect(r);
        p.translate(r.topLeft());
        playScaled(p, *pages_[static_cast<size_t>(i)], sx, sy);
        ++replayed_;
        p.restore();
      }
      p.setPen(QPen(i == selected_ ? Qt::red : Qt::black, 0));
      p.setBrush(Qt::NoBrush);
      p.setRenderHint(QPainter::Antialiasing, false);
      // drawRect() outlines one pixel more than the width and height, so 1 is taken off to keep
      // the frame on the paper.
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setRenderHint(QPainter::Antialiasing, true);
    }
  }
}

void TNicePreview::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the border
  renderBuffer();
  QPainter p(this);
  p.drawPixmap(viewportRect().topLeft(), buffer_);
}

void TNicePreview::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // In a mode other than custom this also fits the zoom to the new size.
  relayout();
}

// ---- mouse ----------------------------------------------------------------------------

void TNicePreview::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QFrame::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  QPointF inPage;
  const int index = pageAt(pos, &inPage);
  if (index >= 0)
    anchor_ = Anchor{index, inPage};
  else
    anchor_.reset();
  // A click in a gap gives -1 and clears the selection. The anchor is already set at this point,
  // so zoomIn() and zoomOut() below zoom around the clicked point.
  if (index != selected_) {
    selected_ = index;
    update();
    emit changed();
  }
  switch (tool_) {
    case kDragTool:
      dragging_ = true;
      dragStart_ = pos;
      dragScroll_ = scrollPosition();
      updateCursor();
      break;
    case kZoomInTool:
      if (index >= 0) zoomIn();
      break;
    case kZoomOutTool:
      if (index >= 0) zoomOut();
      break;
    default: break;
  }
  event->accept();
}

void TNicePreview::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    QFrame::mouseMoveEvent(event);
    return;
  }
  const QPoint before = scrollPosition();
  // Measured from where the drag began, not from the last move, so overshooting an end adds no
  // drift. Pressed at y = 300 with scroll 100, a move to 250 scrolls to 150.
  setScrollPosition(dragScroll_ + (dragStart_ - event->position().toPoint()));
  if (scrollPosition() != before) update();
  event->accept();
}

void TNicePreview::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    updateCursor();
  }
  QFrame::mouseReleaseEvent(event);
}

void TNicePreview::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch reports 120 and so scrolls 120 pixels; turning away from the user moves
  // up.
  vBar_->setValue(vBar_->value() - event->angleDelta().y());
  event->accept();
}

void TNicePreview::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = vBar_;
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  switch (event->key()) {
    case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
    case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
    case Qt::Key_Left: bar = hBar_; action = QAbstractSlider::SliderSingleStepSub; break;
    case Qt::Key_Right: bar = hBar_; action = QAbstractSlider::SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
    case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
    default: QFrame::keyPressEvent(event); return;
  }
  // The bar applies its own step and limits; a hidden bar does not move, its range being empty or
  // its value already at the end.
  bar->triggerAction(action);
  event->accept();
}

// ---- printing -------------------------------------------------------------------------

QString TNicePreview::jobTitle(Range range) const {
  if (range != Range::Selection) return title_;
  // With nothing selected this names page 1, the page print() falls back to.
  return title_ + QStringLiteral(" - Page ") + QString::number(std::max(selected_, 0) + 1);
}

bool TNicePreview::print(QPrinter& printer, Range range, int from, int to) {
  // A page still being drawn is not final, so it is not printed.
  const int count = pageCount() - (painter_ ? 1 : 0);
  std::vector<int> pages;
  switch (range) {
    case Range::All:
      for (int i = 0; i < count; ++i) pages.push_back(i);
      break;
    case Range::Selection: {
      const int i = std::max(selected_, 0);
      if (i < count) pages.push_back(i);
      break;
    }
    case Range::Pages:
      // 1-based and cut at the last finished page: 2 to 9 of 4 pages gives indices 1, 2 and 3. A
      // reversed range gives none.
      if (from > 0 && to > 0)
        for (int i = from; i <= std::min(to, count); ++i) pages.push_back(i - 1);
      break;
  }
  // Checked before the painter begins, so that no empty job is started.
  if (pages.empty()) return false;

  printer.setDocName(jobTitle(range));
  printer.setFullPage(true);
  QPainter p;
  if (!p.begin(&printer)) return false;
  const QRect target = p.viewport();
  // Scaled to the printer's page with the proportions kept, centred across it.
  const double scale = std::min(double(target.width()) / pageSize_.width(),
                                double(target.height()) / pageSize_.height());
  // A target of 12240 x 13200 scales 816 x 1056 by min(15, 12.5) = 12.5, leaving (12240 - 10200) /
  // 2 = 1020 on the left. Downwards the page starts at the top.
  const double left = target.left() + (target.width() - pageSize_.width() * scale) / 2.0;
  for (size_t k = 0; k < pages.size(); ++k) {
    // Beginning the painter already opened the first sheet, so new ones are asked for only between
    // pages.
    if (k > 0 && !printer.newPage()) {
      p.end();
      return false;
    }
    p.save();
    p.translate(left, target.top());
    playScaled(p, *pages_[static_cast<size_t>(pages[k])], scale, scale);
    p.restore();
  }
  return p.end();
}

}  // namespace quillon
