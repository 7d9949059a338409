/*
 * Sets each listed object's name from Latin-1 text, skipping null pointers.
 */
#include "views/ObjectNames.h"

namespace quillon {

void setObjectNames(std::initializer_list<std::pair<QObject*, const char*>> names) {
  for (const auto& [object, name] : names)
    if (object) object->setObjectName(QString::fromLatin1(name));
}

}  // namespace quillon
