// Running a search from the window: the start, the progress shown while it goes on,
// the rows of the file list and the end of the run.
#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include "controls/TMarqueeProgressBar.h"
#include "controls/TSysImageList.h"
#include "project/BrokenRuleMessages.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/ProjectWindowOwner.h"
#include "projectwindow/TProcessViewF.h"
#include "projectwindow/TRepFrmF.h"
#include "projectwindow/WindowTexts.h"

namespace quillon {

void TRepFrmF::createRun() {
  run_ =
      std::make_unique<RunControl>(job_, doc_->Results, doc_->RemovedNames, doc_->windowNumber());
  run_->setSettings(toRunSettings(settings_));
  images_ = new TSysImageList(this);
  viewer_ = new TProcessViewF(this);
  viewer_->attach(run_.get(), Marquee);
  viewer_->OnStopRequest = [this] { StopRun(); };

  connect(run_.get(), &RunControl::errorMessage, this,
          [this](const QString& text) { dialogs_.ShowMessageText(text); });
  // A rule that does not compile would silently find nothing: say which, and let the
  // user decide.
  run_->setBrokenRulesHandler([this](const QStringList& lines) {
    const QString text =
        lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + L(kBrokenRulesQuestion);
    return dialogs_.AskDialog(kAskYesNo, text) == kAnswerYes;
  });
  connect(run_.get(), &RunControl::statusMessage, this, &TRepFrmF::setStatusText);
  connect(run_.get(), &RunControl::progressChanged, this, &TRepFrmF::onProgress);
  connect(run_.get(), &RunControl::resultsAdded, this, &TRepFrmF::onResultsAdded);
  connect(run_.get(), &RunControl::runStarted, this, &TRepFrmF::onRunStarted);
  connect(run_.get(), &RunControl::runEnded, this, &TRepFrmF::onRunEnded);
  setUpResultsFeed();
}

void TRepFrmF::pressSearch() { SearchBtnClick(); }

void TRepFrmF::SearchBtnClick() {
  if (!run_ || run_->isRunning() || closing()) return;
  if (replacing()) return;  // it reads the temporary files a new run deletes
  pageToDocument();
  const bool single = currentPage() == kPageSingleSearch;
  // An empty search box is refused by the document; the start check then says why.
  if (isSingleMode(doc_->mode()) && single && !doc_->takeSingleRuleFromPage()) doc_->Words.clear();
  run_->waitForPreviousRun();  // its queue thread may still read job_
  job_ = doc_->job();
  ProjectWindowOwner* main = owner_;
  run_->setViewerHidden(main && main->autoCloseFlag() && main->hideFlag());
  if (main) {
    run_->setOutputFiles({main->matchedWordsFile(), main->matchedLinesFile(), main->reportFile()});
  }
  clearFileList();
  const bool started = single ? run_->startSingle() : run_->startMulti();
  // A refused start (a message, or No to a question) keeps the previous results: the
  // list shows them again.
  if (!started) rebuildFileList();
}

void TRepFrmF::onRunStarted() {
  ReportE->setPlainText(run_->reportText());
  viewer_->FoundText = viewer_->ScannedText = viewer_->NotReadText = viewer_->QueueText =
      viewer_->MatchedText = QStringLiteral("0");
  viewer_->FolderText.clear();
  viewer_->FileText.clear();
  viewer_->runStarted();
  if (run_->shownViewer()) viewer_->show();
  Marquee->show();
  Marquee->setActive(true);
  updateReplaceButton();
}

void TRepFrmF::onProgress() {
  const RunCounters& c = run_->counters();
  viewer_->FoundText = QString::number(c.filesFound);
  viewer_->ScannedText = QString::number(c.filesScanned);
  viewer_->NotReadText = QString::number(c.filesUnreadable);
  viewer_->QueueText = QString::number(run_->queueLength());
  viewer_->MatchedText = QString::number(c.filesWithMatches);
  viewer_->FolderText = TProcessViewF::shortenPath(run_->currentFolder(), viewer_->PathChars);
  viewer_->FileText = TProcessViewF::shortenPath(run_->currentFile(), viewer_->PathChars);
}

void TRepFrmF::onRunEnded() {
  flushResults();
  onProgress();
  viewer_->RefreshTimerTimer();
  viewer_->runEnded();
  viewer_->hide();
  Marquee->setActive(false);
  Marquee->hide();
  ReportE->setPlainText(run_->reportText());
  ShowRemovedFilesA->setEnabled(run_->anyRemoved());
  if (!closing()) showPage(kPageFileList);
  updateReplaceButton();
  // Not after the user's Stop: a stopped run is not what the replacement was asked for.
  if (StartReplaceFlag && !closing() && !run_->cancelled()) StartReplaceClick();
}

void TRepFrmF::StopRun() {
  if (run_) run_->stop();
}

void TRepFrmF::ShowProcessViewer() {
  viewer_->show();
  viewer_->raise();
}

}  // namespace quillon
