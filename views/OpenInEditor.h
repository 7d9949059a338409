#pragma once
// "Open in Editor": a found file at a line in the user's editor. The setting is a command
// with %f for the file and %l for the line ("kate --line %l %f", "code -g %f:%l"); it is
// split into words and started as an argument vector, never through a shell. Without a
// setting the desktop's handler opens the file (without a line).

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace quillon {

struct EditorCommand {
  QString program;
  QStringList arguments;
};

// The command for a file at a line (from 1; 0 or less: none known, %l gives 1): the
// setting split into words at blanks (double quotes keep blanks inside a word; nothing
// is expanded), %f and %l replaced inside each word ("%%" is a "%"), the file appended
// as the last word when no word holds %f. nullopt for an empty setting.
std::optional<EditorCommand> editorCommand(const QString& setting, const QString& file, int line);

// Starts the editor (or the desktop's handler); false, with a message on parent, when it
// could not be started.
bool openInEditor(QWidget* parent, const QString& setting, const QString& file, int line);

}  // namespace quillon
