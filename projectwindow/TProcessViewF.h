#pragma once
// The small tool window that shows what a run is doing and lets the user pause,
// continue or stop it. The project window writes the texts; a one-second timer shows
// them, so the workers' pace never reaches the labels.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quillon {

class RunControl;
class TMarqueeProgressBar;

class TProcessViewF : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 1000;
  static constexpr int kMinPathChars = 25;
  static constexpr int kStartPathChars = 40;
  static constexpr int kMinSize = 138;
  static constexpr int kDoneBarSteps = 1000;

  explicit TProcessViewF(QWidget* parent = nullptr);

  // Written by the project window.
  QString FoundText = QStringLiteral("0");
  QString ScannedText = QStringLiteral("0");
  QString NotReadText = QStringLiteral("0");
  QString QueueText = QStringLiteral("0");
  QString MatchedText = QStringLiteral("0");
  QString FolderText;
  QString FileText;
  int PathChars = kStartPathChars;
  std::function<void()> OnStopRequest;

  // The run it pauses and the marquee it starts and stops (both may be null).
  void attach(RunControl* run, TMarqueeProgressBar* marquee);
  // A new run: Pause shown, Continue hidden, Pause and Stop enabled.
  void runStarted();
  // The run ended: the buttons go grey.
  void runEnded();
  bool paused() const { return paused_; }

  // The refresh timer's work: the seven texts into their labels.
  void RefreshTimerTimer();
  // "&Pause" and "&Continue".
  void PauseBtnClick();
  void StopBtnClick();

  // The path cut to chars characters (at least kMinPathChars) with "..." in the middle.
  static QString shortenPath(const QString& path, int chars);

  QLabel* FoundLbl = nullptr;
  QLabel* ScannedLbl = nullptr;
  QLabel* NotReadLbl = nullptr;
  QLabel* QueueLbl = nullptr;
  QLabel* MatchedLbl = nullptr;
  QLabel* FolderLbl = nullptr;
  QLabel* FileLbl = nullptr;
  QLabel* DoneLbl = nullptr;  // "12 of 40 files done": found files that left the queue
  QProgressBar* DoneBar = nullptr;
  QPushButton* PauseBtn = nullptr;
  QPushButton* PlayBtn = nullptr;
  QPushButton* StopBtn = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPaused(bool paused);

  QTimer* refresh_;
  RunControl* run_ = nullptr;
  TMarqueeProgressBar* marquee_ = nullptr;
  bool paused_ = false;
};

}  // namespace quillon
