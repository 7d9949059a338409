#pragma once
// Handing a found file, or its folder, to the desktop's default application, with the
// warning of the settings' "WarmBeforeOpenPtr" patterns first.

#include <QString>

class QWidget;

namespace quillon {

// True when one of the ";"-separated patterns (each trimmed; blank ones ignored) matches
// the file's name or its full path, with the file masks of the file search ("*", "?",
// "[...]", no case). Both are tried so that "*.exe" and "/opt/tools/*" both warn.
bool matchesWarnPatterns(const QString& path, const QString& warnPatterns);

// When the path matches a warning pattern, asks "Are you sure open the file \"<path>\" ?"
// in a warning box with Yes and No; unless the answer is No, opens the file through
// the window's dialogs (openUrl). False when nothing was opened (No, or the desktop failed).
bool shellOpenFile(QWidget* parent, const QString& path, const QString& warnPatterns);

// Opens the folder that holds the file; false when the desktop failed.
bool openFileDirectory(QWidget* parent, const QString& path);

}  // namespace quillon
