/*
 * Turns the setting into a program with arguments and starts it detached, or hands the file to the
 * desktop when the setting holds no words. The setting is split before the placeholders are filled
 * in, so a file name with blanks stays inside one argument. Each failure shows a message and
 * returns false.
 */
#include "views/OpenInEditor.h"

#include <QProcess>
#include <QUrl>

#include "views/Dialogs.h"

namespace quillon {

std::optional<EditorCommand> editorCommand(const QString& setting, const QString& file, int line) {
  QStringList words = QProcess::splitCommand(setting);
  if (words.isEmpty()) return std::nullopt;
  const QString lineText = QString::number(line > 0 ? line : 1);
  bool fileGiven = false;
  for (QString& w : words) {
    // One pass over the word, so that a file name holding "%l" stays as it is.
    QString out;
    for (qsizetype i = 0; i < w.size(); ++i) {
      if (w[i] == QLatin1Char('%') && i + 1 < w.size()) {
        const QChar code = w[i + 1];
        if (code == QLatin1Char('f')) {
          out += file;
          fileGiven = true;
          ++i;
          continue;
        }
        if (code == QLatin1Char('l')) {
          out += lineText;
          ++i;
          continue;
        }
        if (code == QLatin1Char('%')) {
          out += QLatin1Char('%');
          ++i;
          continue;
        }
      }
      out += w[i];
    }
    w = out;
  }
  if (!fileGiven) words.append(file);
  EditorCommand command;
  command.program = words.takeFirst();
  command.arguments = words;
  return command;
}

bool openInEditor(QWidget* parent, const QString& setting, const QString& file, int line) {
  const std::optional<EditorCommand> command = editorCommand(setting, file, line);
  if (!command) {
    if (Dialogs::of(parent).openUrl(parent, QUrl::fromLocalFile(file))) return true;
    Dialogs::of(parent).showMessage(parent,
                                    QStringLiteral("The desktop could not open \"%1\".").arg(file));
    return false;
  }
  // True means only that the process started; how the editor fares later is not seen here.
  if (QProcess::startDetached(command->program, command->arguments)) return true;
  Dialogs::of(parent).showMessage(
      parent, QStringLiteral("The editor \"%1\" could not be started.").arg(command->program));
  return false;
}

}  // namespace quillon
