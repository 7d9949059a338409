#pragma once
// The file show window: a run's extracted lines or words as plain text that the user can
// read, save and print. An independent top-level window; several can be open at once, and
// each keeps the copy of the text it was opened with.

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;
class QTextEdit;

namespace quillon {

class TDosyaGosterF : public QMainWindow {
  Q_OBJECT
 public:
  explicit TDosyaGosterF(QWidget* parent = nullptr);

  // Opens a new window (deleted when closed) with the lines added one by one. The window
  // has no parent (a task-bar entry of its own) but asks through the dialogs of opener
  // (those of the application when null).
  static TDosyaGosterF* showLines(const QString& caption, const QStringList& lines,
                                  QWidget* opener);
  // As showLines, with the whole text at once.
  static TDosyaGosterF* showText(const QString& caption, const QString& text, QWidget* opener);

  void setLines(const QStringList& lines);
  void setText(const QString& text);

  // The save dialog and the write; a failed write shows its error. True when written.
  bool SaveAs();
  // Prints the text with the window's caption as the job's title.
  void Print();

  QTextEdit* TextArea = nullptr;
  QAction* SaveAsAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* CloseAction = nullptr;
};

}  // namespace quillon
