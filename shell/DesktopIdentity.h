#pragma once
// How the desktop knows the running program: its name in titles and task bars, the
// desktop entry it belongs to (so a task bar groups it with its launcher) and its icon.

#include <QString>

class QIcon;

namespace quillon {

inline constexpr char kIconThemeName[] = "com.brevanta.Quillon";
inline constexpr char kBuiltInIconPath[] = ":/icons/com.brevanta.Quillon.svg";

QString applicationDisplayName();  // "Unicode Quillon Lite" or "Quillon Lite"
QString desktopFileName();         // the desktop entry's name without ".desktop"
// The installed icon of the theme, else the copy built into the program.
QIcon programIcon();

// Sets all three on the running QGuiApplication.
void applyDesktopIdentity();

}  // namespace quillon
