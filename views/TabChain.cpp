/*
 * Links consecutive non-null widgets in tab order; a null entry is skipped, joining its
 * neighbours.
 */
#include "views/TabChain.h"

#include <QWidget>

namespace quillon {

void setTabChain(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* w : widgets) {
    if (previous && w) QWidget::setTabOrder(previous, w);
    if (w) previous = w;
  }
}

}  // namespace quillon
