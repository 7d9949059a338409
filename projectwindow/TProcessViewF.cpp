/*
 * Shows the counters and paths of a run in a small tool window and passes the user's pause,
 * continue and stop on. Whoever feeds it only sets the public text members; a timer copies them
 * into the labels and works out the progress bar from the same texts. attach hands in the run and
 * the marquee, which this window does not own, and runStarted and runEnded set the buttons to
 * match. Closing the window only hides it.
 */
#include "projectwindow/TProcessViewF.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controls/TMarqueeProgressBar.h"
#include "project/RunControl.h"

namespace quillon {

namespace {
// Makes a right-aligned counter that starts at 0; the minimum width keeps the captions beside it
// from shifting while the numbers are short.
QLabel* valueLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(QStringLiteral("0"), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(60);
  return l;
}
}  // namespace

TProcessViewF::TProcessViewF(QWidget* parent)
    : QWidget(parent, Qt::Tool), refresh_(new QTimer(this)) {
  setObjectName(QStringLiteral("ProcessViewF"));
  setWindowTitle(QStringLiteral("Process Viewer"));
  setMinimumSize(kMinSize, kMinSize);

  auto* lay = new QVBoxLayout(this);
  auto* counts = new QGridLayout;
  FoundLbl = valueLabel(this, "FoundLbl");
  ScannedLbl = valueLabel(this, "ScannedLbl");
  NotReadLbl = valueLabel(this, "NotReadLbl");
  QueueLbl = valueLabel(this, "QueueLbl");
  MatchedLbl = valueLabel(this, "MatchedLbl");
  const std::pair<QLabel*, const char*> rows[] = {
      {FoundLbl, "Files Found."},        {ScannedLbl, "Files scanned."},
      {NotReadLbl, "Files not readed."}, {QueueLbl, "Files in queue"},
      {MatchedLbl, "Files matched."},
  };
  int r = 0;
  for (const auto& [label, caption] : rows) {
    counts->addWidget(label, r, 0);
    counts->addWidget(new QLabel(QString::fromLatin1(caption), this), r, 1);
    ++r;
  }
  counts->setColumnStretch(1, 1);
  lay->addLayout(counts);
  // How far the run is: the found files that have left the queue.
  DoneLbl = new QLabel(this);
  DoneLbl->setObjectName(QStringLiteral("DoneLbl"));
  DoneLbl->setTextFormat(Qt::PlainText);
  lay->addWidget(DoneLbl);
  DoneBar = new QProgressBar(this);
  DoneBar->setObjectName(QStringLiteral("DoneBar"));
  DoneBar->setTextVisible(false);
  DoneBar->setMaximumHeight(10);
  lay->addWidget(DoneBar);

  lay->addWidget(new QLabel(QStringLiteral("Scanning folder"), this));
  FolderLbl = new QLabel(this);
  FolderLbl->setObjectName(QStringLiteral("FolderLbl"));
  // Plain text, so that a folder name that looks like rich text is shown letter for letter.
  FolderLbl->setTextFormat(Qt::PlainText);
  // Without a width of its own the label would demand room for its whole text, and a long path
  // would keep the window from being made narrower.
  FolderLbl->setMinimumWidth(40);
  lay->addWidget(FolderLbl);
  lay->addWidget(new QLabel(QStringLiteral("Reading File"), this));
  FileLbl = new QLabel(this);
  FileLbl->setObjectName(QStringLiteral("FileLbl"));
  FileLbl->setTextFormat(Qt::PlainText);
  FileLbl->setMinimumWidth(40);
  lay->addWidget(FileLbl);

  auto* buttons = new QHBoxLayout;
  PauseBtn = new QPushButton(QStringLiteral("&Pause"), this);
  PauseBtn->setObjectName(QStringLiteral("PauseBtn"));
  PlayBtn = new QPushButton(QStringLiteral("&Continue"), this);
  PlayBtn->setObjectName(QStringLiteral("PlayBtn"));
  StopBtn = new QPushButton(QStringLiteral("&Stop"), this);
  StopBtn->setObjectName(QStringLiteral("StopBtn"));
  BitBtn1 = new QPushButton(QStringLiteral("&Hide"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // Pause and Continue take turns in one place, so only one of them is visible. The run buttons
  // stay disabled until runStarted.
  PlayBtn->hide();
  PauseBtn->setEnabled(false);
  PlayBtn->setEnabled(false);
  StopBtn->setEnabled(false);
  connect(PauseBtn, &QPushButton::clicked, this, &TProcessViewF::PauseBtnClick);
  // Both buttons call the same slot, which flips the state.
  connect(PlayBtn, &QPushButton::clicked, this, &TProcessViewF::PauseBtnClick);
  connect(StopBtn, &QPushButton::clicked, this, &TProcessViewF::StopBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::hide);
  buttons->addWidget(PauseBtn);
  buttons->addWidget(PlayBtn);
  buttons->addWidget(StopBtn);
  buttons->addWidget(BitBtn1);
  lay->addLayout(buttons);

  resize(300, 260);
  // move places the top left corner, so the window's own centre is taken off the screen's centre.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  refresh_->setInterval(kRefreshMs);
  connect(refresh_, &QTimer::timeout, this, &TProcessViewF::RefreshTimerTimer);
  // The timer runs as long as the window exists, also while it is hidden, so the labels are
  // current when it is shown again.
  refresh_->start();
}

// Only stores the pointers. The run must outlive its stay here, which is why the project window
// passes a null run before it deletes one in dropRun.
void TProcessViewF::attach(RunControl* run, TMarqueeProgressBar* marquee) {
  run_ = run;
  marquee_ = marquee;
}

void TProcessViewF::runStarted() {
  paused_ = false;
  showPaused(false);
  PauseBtn->setEnabled(true);
  PlayBtn->setEnabled(true);
  StopBtn->setEnabled(true);
}

void TProcessViewF::runEnded() {
  paused_ = false;
  showPaused(false);
  PauseBtn->setEnabled(false);
  PlayBtn->setEnabled(false);
  StopBtn->setEnabled(false);
}

void TProcessViewF::showPaused(bool paused) {
  PauseBtn->setVisible(!paused);
  PlayBtn->setVisible(paused);
  // Only a running run moves the marquee; otherwise runEnded, which also passes false, could start
  // it again after the end.
  if (marquee_ && run_ && run_->isRunning()) marquee_->setActive(!paused);
}

void TProcessViewF::RefreshTimerTimer() {
  FoundLbl->setText(FoundText);
  ScannedLbl->setText(ScannedText);
  NotReadLbl->setText(NotReadText);
  QueueLbl->setText(QueueText);
  MatchedLbl->setText(MatchedText);
  FolderLbl->setText(FolderText);
  FileLbl->setText(FileText);
  // The texts must be bare digits: one with thousands separators would not convert and would count
  // as 0.
  const qint64 found = FoundText.toLongLong();
  // With 40 found and 28 in the queue, 12 are done. A queue text larger than the found text gives
  // 0, not a negative count.
  const qint64 done = std::max<qint64>(0, found - QueueText.toLongLong());
  DoneLbl->setText(QStringLiteral("%1 of %2 files done").arg(done).arg(found));
  // The bar counts in thousandths, so that any number of files fits its int range.
  DoneBar->setRange(0, kDoneBarSteps);
  // 12 of 40 gives 12 * 1000 / 40 = 300 steps. The product is taken in 64 bits, and no files found
  // means an empty bar, not a division by zero.
  DoneBar->setValue(found > 0 ? int(done * kDoneBarSteps / found) : 0);
}

void TProcessViewF::PauseBtnClick() {
  if (!run_ || !run_->isRunning()) return;
  // After the walk only the queue can be held, and only while files wait in it.
  if (!run_->searching() && run_->queueLength() == 0) return;
  // The state flips only after the tests above, so a refused click leaves the buttons as they
  // were.
  paused_ = !paused_;
  if (paused_)
    run_->pause();
  else
    run_->resume();
  showPaused(paused_);
}

void TProcessViewF::StopBtnClick() {
  // The callback may be unset, and calling an empty std::function would throw.
  if (OnStopRequest) OnStopRequest();
}

// Gives the end of the path twice the room of its start, as the file name stands there. For chars
// 30 and a longer path, keep is 27, head 9 and tail 18, which with the dots makes 30 again. A path
// that fits comes back unchanged.
QString TProcessViewF::shortenPath(const QString& path, int chars) {
  const int n = std::max(chars, kMinPathChars);
  if (path.size() <= n) return path;
  static const QString kDots = QStringLiteral("...");
  const int keep = n - int(kDots.size());
  const int head = keep / 3;
  const int tail = keep - head;
  return path.left(head) + kDots + path.right(tail);
}

void TProcessViewF::closeEvent(QCloseEvent* event) {
  // Only hidden: the project window keeps it for the next run.
  event->ignore();
  hide();
}

// Works out how many characters fit the folder label, measured in widths of the letter A: 280
// pixels at 7 each give 40. Only PathChars changes; the text already shown is not cut again. A
// font that reports no width gets the minimum.
void TProcessViewF::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int letter = QFontMetrics(FolderLbl->font()).horizontalAdvance(QLatin1Char('A'));
  const int chars =
      letter > 0 ? int(std::lround(double(FolderLbl->width()) / letter)) : kMinPathChars;
  PathChars = std::max(kMinPathChars, chars);
}

}  // namespace quillon
