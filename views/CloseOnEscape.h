#pragma once
// Escape closes a viewer window, as it closes the dialogs.

class QWidget;

namespace quillon {

// Adds to the window an action that closes it on Escape (a key that none of the
// viewers uses for anything else).
void closeOnEscape(QWidget* window);

}  // namespace quillon
