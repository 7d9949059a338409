#include "controls/Tmyheader.h"

#include <QMouseEvent>

namespace quillon {

Tmyheader::Tmyheader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setObjectName(QStringLiteral("Header1"));
  setSectionsClickable(false);
  setSectionsMovable(false);
  setHighlightSections(false);
  setStretchLastSection(false);
  setSectionResizeMode(QHeaderView::Interactive);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(this, &QHeaderView::sectionResized, this, [this] {
    if (pressed_) resizedWhilePressed_ = true;
  });
}

void Tmyheader::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  resizedWhilePressed_ = false;
  QHeaderView::mousePressEvent(event);
}

void Tmyheader::mouseReleaseEvent(QMouseEvent* event) {
  QHeaderView::mouseReleaseEvent(event);
  const bool ended = pressed_ && resizedWhilePressed_;
  pressed_ = false;
  resizedWhilePressed_ = false;
  if (ended) emit columnDragEnded();
}

}  // namespace quillon
