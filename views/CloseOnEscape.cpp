/*
 * Binds Escape to a window's close() through a QAction that the window owns.
 */
#include "views/CloseOnEscape.h"

#include <QAction>
#include <QWidget>

namespace quillon {

void closeOnEscape(QWidget* window) {
  auto* close = new QAction(window);
  close->setObjectName(QStringLiteral("CloseOnEscapeA"));
  close->setShortcut(QKeySequence(Qt::Key_Escape));
  close->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(close, &QAction::triggered, window, &QWidget::close);
  // The shortcut works only once its action belongs to a widget.
  window->addAction(close);
}

}  // namespace quillon
