#pragma once
// The Change page: Start Replace, Stop and Undo Replace, the replacement's progress and
// one line per file it handled. The window runs the replacement; the page shows it.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace quillon {

struct ReplaceFileOutcome;

class ChangePage : public QWidget {
  Q_OBJECT

 public:
  explicit ChangePage(QWidget* parent = nullptr);

  // Start Replace only in the replace modes.
  void applyMode(int mode);
  void setCommands(bool canStart, bool canStop, bool canUndo);
  void clearOutcomes();
  void setProgress(int done, int total);
  void setProgressText(const QString& text);
  void addOutcome(const ReplaceFileOutcome& outcome);

 signals:
  void startClicked();
  void stopClicked();
  void undoClicked();

 private:
  QPushButton* startButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QPushButton* undoButton_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* progressText_ = nullptr;
  QTreeWidget* outcomes_ = nullptr;
};

}  // namespace quillon
