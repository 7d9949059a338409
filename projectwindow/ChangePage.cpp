/*
 * Shows the progress and outcomes of a replacement and passes the user's commands on. The page
 * does no replacing itself: its three buttons are wired straight to the signals startClicked,
 * stopClicked and undoClicked, and whoever runs the replacement reports back through setCommands,
 * setProgress, setProgressText and addOutcome. The page keeps no state apart from its widgets.
 * addOutcome adds rows and does not clear earlier ones, so a caller that wants a fresh list calls
 * clearOutcomes first.
 */
#include "projectwindow/ChangePage.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/JobModel.h"
#include "project/ReplaceRun.h"

namespace quillon {

namespace {
const QColor kFailedColor(0xB0, 0x00, 0x20);
const QColor kSkippedColor(0x70, 0x70, 0x70);
}  // namespace

ChangePage::ChangePage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("changePage"));
  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  startButton_ = new QPushButton(QStringLiteral("Start Replace"), this);
  startButton_->setObjectName(QStringLiteral("startReplaceButton"));
  // The buttons start disabled and stay so until setCommands says what is possible.
  startButton_->setEnabled(false);
  connect(startButton_, &QPushButton::clicked, this, &ChangePage::startClicked);
  stopButton_ = new QPushButton(QStringLiteral("Stop"), this);
  stopButton_->setObjectName(QStringLiteral("stopReplaceButton"));
  stopButton_->setEnabled(false);
  connect(stopButton_, &QPushButton::clicked, this, &ChangePage::stopClicked);
  undoButton_ = new QPushButton(QStringLiteral("Undo Replace"), this);
  undoButton_->setObjectName(QStringLiteral("undoReplaceButton"));
  undoButton_->setEnabled(false);
  connect(undoButton_, &QPushButton::clicked, this, &ChangePage::undoClicked);
  top->addWidget(startButton_);
  top->addWidget(stopButton_);
  top->addWidget(undoButton_);
  top->addStretch();
  lay->addLayout(top);

  auto* hint = new QLabel(
      QStringLiteral("Writes the changed copy of every found file into its destination folder, "
                     "after showing what goes where. A file a copy overwrites is kept as a "
                     "numbered backup (name.~1~) unless backups are off; Undo Replace puts the "
                     "files back."),
      this);
  hint->setObjectName(QStringLiteral("replaceHint"));
  hint->setWordWrap(true);
  lay->addWidget(hint);

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName(QStringLiteral("replaceProgressBar"));
  // A range of 0 to 0 would turn the bar into a busy indicator, so an idle bar runs from 0 to 1.
  progressBar_->setRange(0, 1);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(true);
  progressBar_->setFormat(QStringLiteral("%v / %m"));
  lay->addWidget(progressBar_);
  progressText_ = new QLabel(this);
  progressText_->setObjectName(QStringLiteral("replaceProgressLabel"));
  progressText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lay->addWidget(progressText_);

  outcomes_ = new QTreeWidget(this);
  outcomes_->setObjectName(QStringLiteral("replaceOutcomes"));
  outcomes_->setRootIsDecorated(false);
  outcomes_->setUniformRowHeights(true);
  outcomes_->setTextElideMode(Qt::ElideMiddle);  // keep the file names in sight
  outcomes_->setHeaderLabels({QStringLiteral("Result"), QStringLiteral("File"),
                              QStringLiteral("Replacements"),
                              QStringLiteral("Changed copy or reason")});
  outcomes_->header()->setStretchLastSection(true);
  outcomes_->setColumnWidth(0, 80);
  outcomes_->setColumnWidth(1, 300);
  outcomes_->setColumnWidth(2, 90);
  lay->addWidget(outcomes_, 1);
}

// Hides the start button alone; Stop and Undo Replace stay in place in the other modes, governed
// by setCommands.
void ChangePage::applyMode(int mode) { startButton_->setVisible(isReplaceMode(mode)); }

void ChangePage::setCommands(bool canStart, bool canStop, bool canUndo) {
  startButton_->setEnabled(canStart);
  stopButton_->setEnabled(canStop);
  undoButton_->setEnabled(canUndo);
}

void ChangePage::clearOutcomes() { outcomes_->clear(); }

void ChangePage::setProgress(int done, int total) {
  // A total of 0 is raised to 1 for the same reason as in the constructor: setProgress(3, 10)
  // shows 3 / 10, setProgress(0, 0) shows 0 / 1. The range is set before the value, since
  // QProgressBar ignores a value outside its range.
  progressBar_->setRange(0, std::max(total, 1));
  progressBar_->setValue(done);
}

void ChangePage::setProgressText(const QString& text) { progressText_->setText(text); }

void ChangePage::addOutcome(const ReplaceFileOutcome& o) {
  // A replaced file shows its count and the path of the copy; the other outcomes leave the count
  // empty and give the reason in the last column.
  const ReplaceFileResult& r = o.result;
  const bool replaced = r.outcome == ReplaceOutcome::Replaced;
  auto* item = new QTreeWidgetItem(
      outcomes_, {ReplaceRun::outcomeName(r.outcome), QString::fromStdString(o.fullPath),
                  replaced ? QString::number(r.replacements) : QString(),
                  QString::fromStdString(replaced ? r.destPath : r.reason)});
  if (replaced && !r.backupPath.empty())
    item->setText(3, item->text(3) +
                         QStringLiteral("  (backup %1)").arg(QString::fromStdString(r.backupPath)));
  item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  // Set after the backup note was added, so the tooltip holds the complete text that the column
  // may cut in the middle.
  item->setToolTip(1, item->text(1));
  item->setToolTip(3, item->text(3));
  // A colour left at its default is invalid, so replaced files keep the normal text colour.
  QColor colour;
  if (r.outcome == ReplaceOutcome::Failed) colour = kFailedColor;
  if (r.outcome == ReplaceOutcome::Skipped || r.outcome == ReplaceOutcome::Unchanged)
    colour = kSkippedColor;
  if (colour.isValid())
    for (int c = 0; c < item->columnCount(); ++c) item->setForeground(c, QBrush(colour));
  outcomes_->scrollToItem(item);
}

}  // namespace quillon
