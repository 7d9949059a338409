#pragma once
// A progress bar for a run of unknown length: a block that runs back and forth while
// Active is on.

#include <QColor>
#include <QProgressBar>

class QTimer;

namespace quillon {

class TMarqueeProgressBar : public QProgressBar {
 public:
  static constexpr int kDefaultAnimationSpeed = 60;  // ms between steps
  static constexpr int kBlockPercent = 25;           // block width, % of the bar

  explicit TMarqueeProgressBar(QWidget* parent = nullptr);

  bool Active() const { return active_; }
  void setActive(bool on);
  int AnimationSpeed() const { return speed_; }
  void setAnimationSpeed(int ms);
  QColor BarColor() const { return color_; }
  void setBarColor(const QColor& color);

  // The block's left edge, 0..1000 of the free room (for tests).
  int blockPosition() const { return pos_; }
  bool animating() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void restart();
  void step();

  QTimer* timer_;
  bool active_ = false;
  int speed_ = kDefaultAnimationSpeed;
  QColor color_{0, 0, 128};
  int pos_ = 0;
  int dir_ = 1;
};

}  // namespace quillon
