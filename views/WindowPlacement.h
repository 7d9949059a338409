#pragma once
// New windows open wholly on the screen they appear on, whatever its size.

class QWidget;

namespace quillon {

// Shrinks the window to the available area of its screen (less room for the frame) and,
// when it has a position of its own, moves it inside that area.
void fitOnScreen(QWidget* window);

}  // namespace quillon
