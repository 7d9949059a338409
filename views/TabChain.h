#pragma once
// Tab order as a list: each widget is followed by the next one, in the order given.

#include <initializer_list>

class QWidget;

namespace quillon {

void setTabChain(std::initializer_list<QWidget*> widgets);

}  // namespace quillon
