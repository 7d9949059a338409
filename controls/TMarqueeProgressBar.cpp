/*
 * Moves a block back and forth by stepping a position between 0 and 1000 on a timer, and scales
 * that position to pixels only when painting, so a resize needs no adjustment. Activity and speed
 * changes both go through restart(), which keeps the timer running exactly while active_ is set.
 * The base class's range and value never show, because paintEvent() replaces its painting.
 */
#include "controls/TMarqueeProgressBar.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>

namespace quillon {

namespace {
constexpr int kTravel = 1000;  // positions from one end to the other
constexpr int kStepSize = 40;  // positions per animation step
}  // namespace

TMarqueeProgressBar::TMarqueeProgressBar(QWidget* parent)
    : QProgressBar(parent), timer_(new QTimer(this)) {
  setTextVisible(false);
  setRange(0, 100);
  setValue(0);
  connect(timer_, &QTimer::timeout, this, &TMarqueeProgressBar::step);
}

void TMarqueeProgressBar::setActive(bool on) {
  active_ = on;
  restart();
}

void TMarqueeProgressBar::setAnimationSpeed(int ms) {
  // An interval of 0 would fire on every pass of the event loop.
  speed_ = std::max(1, ms);
  restart();
}

void TMarqueeProgressBar::setBarColor(const QColor& color) {
  color_ = color;
  update();
}

bool TMarqueeProgressBar::animating() const { return timer_->isActive(); }

void TMarqueeProgressBar::restart() {
  if (active_) {
    timer_->start(speed_);
  } else {
    // The block goes at once, not at the next step.
    timer_->stop();
    pos_ = 0;
    dir_ = 1;
  }
  update();
}

void TMarqueeProgressBar::step() {
  pos_ += dir_ * kStepSize;
  if (pos_ >= kTravel) {
    pos_ = kTravel;
    dir_ = -1;
  } else if (pos_ <= 0) {
    pos_ = 0;
    dir_ = 1;
  }
  update();
}

void TMarqueeProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = 1;
  style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
  if (!active_) return;
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  // With an inner width of 200 the block is 50 wide and has 150 of room, so position 500 puts it
  // 75 pixels in.
  const int block = std::max(4, inner.width() * kBlockPercent / 100);
  const int room = std::max(0, inner.width() - block);
  const int left = inner.left() + room * pos_ / kTravel;
  p.fillRect(QRect(left, inner.top(), block, inner.height()), color_);
}

}  // namespace quillon
