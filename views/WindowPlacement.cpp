/*
 * Limits a window's size to its screen's available area, then shifts a window that was explicitly
 * positioned.
 */
#include "views/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quillon {

namespace {
// Room left for the title bar and borders the window manager adds.
constexpr int kFrameRoomX = 16;
constexpr int kFrameRoomY = 48;
}  // namespace

void fitOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize room(std::max(1, area.width() - kFrameRoomX), std::max(1, area.height() - kFrameRoomY));
  const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize().boundedTo(room));
  if (size != window->size()) window->resize(size);
  // Without a position of its own, the window is left for the window system to place.
  if (window->testAttribute(Qt::WA_Moved)) {
    // std::clamp needs a lower bound no greater than the upper, hence the max. With area 0..1919
    // and width 600, x ends at most at 1303.
    const int x = std::clamp(window->x(), area.left(), std::max(area.left(), area.right() - size.width() - kFrameRoomX));
    const int y = std::clamp(window->y(), area.top(), std::max(area.top(), area.bottom() - size.height() - kFrameRoomY));
    window->move(x, y);
  }
}

}  // namespace quillon
