// The Change page and the replacement stage of the window: Start Replace writes the
// changed copies of the last run's results on a worker thread; the page shows the
// progress and one line per file, and the report gets the totals at the end.
#include <QAction>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "project/ProjectDocument.h"
#include "project/ReplaceRun.h"
#include "project/RunControl.h"
#include "project/window/TRepFrmF.h"

namespace quillon {

namespace {
// Row colours in the outcome list: failed files, then skipped and unchanged ones. Replaced files
// keep the default colour.
const QColor kFailedColor(0xB0, 0x00, 0x20);
const QColor kSkippedColor(0x70, 0x70, 0x70);
}  // namespace

// The page is returned without a parent, so the caller has to give it one or delete it. Both
// buttons start disabled and updateReplaceButton() decides their state from then on. The click
// handlers look replace_ up when clicked, so the page may be built before createReplace().
QWidget* TRepFrmF::createChangePage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  StartReplaceBtn = new QPushButton(QStringLiteral("Start Replace"), page);
  StartReplaceBtn->setObjectName(QStringLiteral("StartReplaceBtn"));
  StartReplaceBtn->setEnabled(false);
  connect(StartReplaceBtn, &QPushButton::clicked, this, [this] { StartReplaceClick(); });
  StopReplaceBtn = new QPushButton(QStringLiteral("Stop"), page);
  StopReplaceBtn->setObjectName(QStringLiteral("StopReplaceBtn"));
  StopReplaceBtn->setEnabled(false);
  connect(StopReplaceBtn, &QPushButton::clicked, this, [this] {
    if (replace_) replace_->cancel();
  });
  top->addWidget(StartReplaceBtn);
  top->addWidget(StopReplaceBtn);
  top->addStretch();
  lay->addLayout(top);

  auto* hint = new QLabel(
      QStringLiteral("Writes the changed copy of every found file into its destination folder."),
      page);
  hint->setWordWrap(true);
  lay->addWidget(hint);

  ReplaceProgressBar = new QProgressBar(page);
  ReplaceProgressBar->setObjectName(QStringLiteral("ReplaceProgressBar"));
  // A range of 0 to 0 would turn QProgressBar into a moving busy bar, so an idle page uses 0 to 1.
  ReplaceProgressBar->setRange(0, 1);
  ReplaceProgressBar->setValue(0);
  ReplaceProgressBar->setTextVisible(true);
  ReplaceProgressBar->setFormat(QStringLiteral("%v / %m"));
  lay->addWidget(ReplaceProgressBar);
  ReplaceProgressLbl = new QLabel(page);
  ReplaceProgressLbl->setObjectName(QStringLiteral("ReplaceProgressLbl"));
  ReplaceProgressLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lay->addWidget(ReplaceProgressLbl);

  ReplaceOutcomesW = new QTreeWidget(page);
  ReplaceOutcomesW->setObjectName(QStringLiteral("ReplaceOutcomesW"));
  ReplaceOutcomesW->setRootIsDecorated(false);
  // Lets the view measure one row instead of all, which counts with thousands of files; every row
  // must then have the same height.
  ReplaceOutcomesW->setUniformRowHeights(true);
  ReplaceOutcomesW->setTextElideMode(Qt::ElideMiddle);  // keep the file names in sight
  ReplaceOutcomesW->setHeaderLabels({QStringLiteral("Result"), QStringLiteral("File"),
                                     QStringLiteral("Replacements"),
                                     QStringLiteral("Changed copy or reason")});
  ReplaceOutcomesW->header()->setStretchLastSection(true);
  ReplaceOutcomesW->setColumnWidth(0, 80);
  ReplaceOutcomesW->setColumnWidth(1, 300);
  ReplaceOutcomesW->setColumnWidth(2, 90);
  lay->addWidget(ReplaceOutcomesW, 1);
  return page;
}

void TRepFrmF::createReplace() {
  replace_ = std::make_unique<ReplaceRun>();
  // ReplaceRun hands its worker's results over as queued calls on this thread.
  connect(replace_.get(), &ReplaceRun::progressChanged, this, &TRepFrmF::onReplaceProgress);
  connect(replace_.get(), &ReplaceRun::fileReplaced, this, &TRepFrmF::onReplaceFile);
  connect(replace_.get(), &ReplaceRun::finished, this, &TRepFrmF::onReplaceFinished);
}

bool TRepFrmF::replacing() const { return replace_ && replace_->isRunning(); }

// Has to be called after a change in what it tests: the mode, the state of the run, the
// replacement stage, closing, or the Removed marks. Start needs an ended run with at least one
// result not marked Removed; Stop follows replacing() alone.
void TRepFrmF::updateReplaceButton() {
  bool can = isReplaceMode(doc_->mode()) && run_ && replace_ && !closing() &&
             run_->state() == RunControl::State::Ended && !replace_->isRunning();
  if (can) {
    can = std::any_of(doc_->Results.begin(), doc_->Results.end(),
                      [](const TFoundFileRec& r) { return !r.Removed; });
  }
  StartReplaceBtn->setEnabled(can);
  // The action shares the button's state; findChild gives null when the window has no such action.
  if (auto* a = findChild<QAction*>(QStringLiteral("StartReplaceA"))) a->setEnabled(can);
  StopReplaceBtn->setEnabled(replacing());
}

// Tests again what updateReplaceButton() tests, apart from the scan of the results; a false from
// start() is handled below.
void TRepFrmF::StartReplaceClick() {
  if (!isReplaceMode(doc_->mode()) || !run_ || !replace_ || closing()) return;
  if (run_->state() != RunControl::State::Ended || replace_->isRunning()) return;
  // Stamps, settings and code page are taken from run_, so the copies follow the search that found
  // the files, even if the options have changed since.
  JobStamps stamps;
  stamps.windowNumber = run_->windowNumber();
  stamps.runStartTime = run_->startTime();
  ReplaceOutcomesW->clear();
  // The rules of the run that wrote the position files, not the word list as edited since.
  if (!replace_->start(job_.words, run_->settings(), stamps, doc_->Results,
                       run_->codePageAtStart())) {
    setStatusText(QStringLiteral("There are no found files to replace."));
    updateReplaceButton();
    return;
  }
  setStatusText(QStringLiteral("Replacing in the files..."));
  showPage(kPageChange);
  updateReplaceButton();
}

void TRepFrmF::onReplaceProgress(int done, int total, const QString& file) {
  ReplaceProgressBar->setRange(0, std::max(total, 1));
  ReplaceProgressBar->setValue(done);
  // A queued call can arrive after the run has stopped; the label then keeps its text, so the
  // totals line is not overwritten.
  if (replacing()) {
    ReplaceProgressLbl->setText(file.isEmpty() ? QStringLiteral("Replacing...")
                                               : QStringLiteral("Replacing in %1").arg(file));
  }
}

// outcomeIndex must be a valid index into replace_->outcomes(); it is not checked here. A file
// with 12 replacements gives a row with "12" and the path of its copy, a failed one an empty count
// and the reason.
void TRepFrmF::onReplaceFile(int outcomeIndex) {
  const ReplaceFileOutcome& o = replace_->outcomes()[size_t(outcomeIndex)];
  const ReplaceFileResult& r = o.result;
  const bool replaced = r.outcome == ReplaceOutcome::Replaced;
  auto* item = new QTreeWidgetItem(
      ReplaceOutcomesW, {ReplaceRun::outcomeName(r.outcome), QString::fromStdString(o.fullPath),
                         replaced ? QString::number(r.replacements) : QString(),
                         QString::fromStdString(replaced ? r.destPath : r.reason)});
  item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  // The columns may cut long texts in the middle, so the tool tips carry them in full.
  item->setToolTip(1, item->text(1));
  item->setToolTip(3, item->text(3));
  QColor colour;
  if (r.outcome == ReplaceOutcome::Failed) colour = kFailedColor;
  if (r.outcome == ReplaceOutcome::Skipped || r.outcome == ReplaceOutcome::Unchanged)
    colour = kSkippedColor;
  if (colour.isValid())
    for (int c = 0; c < item->columnCount(); ++c) item->setForeground(c, QBrush(colour));
  ReplaceOutcomesW->scrollToItem(item);
}

void TRepFrmF::onReplaceFinished() {
  const ReplaceTotals t = replace_->totals();
  // Gives for example "3 of 5 files replaced, 17 replacements, 1 could not be replaced
  // (stopped)."; the last two parts appear only when they apply.
  QString line = QStringLiteral("%1 of %2 files replaced, %3 replacements")
                     .arg(t.filesReplaced)
                     .arg(replace_->total())
                     .arg(t.replacements);
  if (t.filesFailed > 0) line += QStringLiteral(", %1 could not be replaced").arg(t.filesFailed);
  if (replace_->cancelled()) line += QStringLiteral(" (stopped)");
  ReplaceProgressLbl->setText(line + QLatin1Char('.'));
  // run_ holds the whole report, so the view is refilled from it rather than appended to.
  if (run_) {
    run_->appendReport(replace_->reportLines());
    ReportE->setPlainText(run_->reportText());
  }
  setStatusText(QStringLiteral("Replace operation is Completed."));
  // Start comes back on only if isRunning() is already false here.
  updateReplaceButton();
}

}  // namespace quillon
