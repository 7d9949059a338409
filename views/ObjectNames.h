#pragma once
// Object names for a window's controls, so that tests and the focus chain can speak of
// them by name.

#include <QObject>
#include <initializer_list>
#include <utility>

namespace quillon {

void setObjectNames(std::initializer_list<std::pair<QObject*, const char*>> names);

}  // namespace quillon
