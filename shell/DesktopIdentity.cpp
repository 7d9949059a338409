#include "shell/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

#include "engine/QText.h"

namespace quillon {

QString applicationDisplayName() {
  return kWideBuild ? QStringLiteral("Unicode Quillon Lite") : QStringLiteral("Quillon Lite");
}

QString desktopFileName() {
  return kWideBuild ? QStringLiteral("com.brevanta.QuillonUni")
                    : QStringLiteral("com.brevanta.QuillonAnsi");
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
