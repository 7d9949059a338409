/*
 * Keeps a horizontal header whose sections can be resized but not moved, reports the end of a
 * resize drag once, and paints the room after the last section. A press clears the resize flag, a
 * section resized while the button is down sets it, and the release emits columnDragEnded() only
 * if it was set. Widths set by code with no button pressed therefore emit nothing.
 */
#include "controls/Tmyheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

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
  // Both flags are cleared before the signal, so sections resized by a slot do not count as part
  // of a drag.
  pressed_ = false;
  resizedWhilePressed_ = false;
  if (ended) emit columnDragEnded();
}

void Tmyheader::paintEvent(QPaintEvent* event) {
  QHeaderView::paintEvent(event);
  // The room right of the last column looks like an empty column, not like a hole.
  const int end = length() - offset();
  QWidget* area = viewport();
  if (count() == 0 || end >= area->width()) return;
  QPainter painter(area);
  QStyleOptionHeader option;
  initStyleOption(&option);
  // With sections 300 wide, no offset and a viewport of 400, this covers x = 300 to 399.
  option.rect = QRect(end, 0, area->width() - end, area->height());
  option.section = count();
  option.position = QStyleOptionHeader::End;
  option.state |= QStyle::State_Raised | QStyle::State_Horizontal;
  if (isEnabled()) option.state |= QStyle::State_Enabled;
  style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
}

}  // namespace quillon
