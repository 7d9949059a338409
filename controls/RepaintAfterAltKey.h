#pragma once
// Every form calls this from its key handler. Some desktops lose the painted
// mnemonic underlines of buttons and check boxes when Tab or Alt is pressed and
// need a repaint; Qt repaints those itself, so here it does nothing.

class QWidget;

namespace quillon {

inline void RepaintAfterAltKey(QWidget* /*form*/, int /*key*/) {}

}  // namespace quillon
