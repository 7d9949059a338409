#include "shell/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

#include "engine/BuildNames.h"

namespace quillon {

QString applicationDisplayName() {
  return QLatin1String(kProductName);
}

QString desktopFileName() {
  return QLatin1String(kDesktopPrefix) + QLatin1Char('.') + QLatin1String(kProgramName);
}

QIcon programIcon() {
  // A program run from its build folder has no installed icon; the built-in one is the same.
  return QIcon::fromTheme(QString::fromLatin1(kIconThemeName),
                          QIcon(QString::fromLatin1(kBuiltInIconPath)));
}

void applyDesktopIdentity() {
  QGuiApplication::setApplicationDisplayName(applicationDisplayName());
  QGuiApplication::setDesktopFileName(desktopFileName());
  QGuiApplication::setWindowIcon(programIcon());
}

}  // namespace quillon
