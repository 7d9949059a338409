#pragma once
// The column header of a tree list. It says when the user has finished dragging a
// column edge (the button released after a resize), so that the panel lays its rows
// out once with the final widths instead of on every mouse move.

#include <QHeaderView>

namespace quillon {

class Tmyheader : public QHeaderView {
  Q_OBJECT

 public:
  explicit Tmyheader(QWidget* parent = nullptr);

 signals:
  // A drag of a column edge ended with the mouse button's release.
  void columnDragEnded();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressed_ = false;
  bool resizedWhilePressed_ = false;
};

}  // namespace quillon
