// Running a search from the window: the start, the progress shown while it goes on,
// the rows of the file list and the end of the run.
#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include "controls/TMarqueeProgressBar.h"
#include "project/BrokenRuleMessages.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ReplaceAfterRun.h"
#include "project/RunControl.h"
#include "project/RunStart.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/FileListPage.h"
#include "projectwindow/ProjectWindowOwner.h"
#include "projectwindow/ReportPage.h"
#include "projectwindow/TProcessViewF.h"
#include "projectwindow/TRepFrmF.h"
#include "projectwindow/WindowTexts.h"

namespace quillon {

void TRepFrmF::createRun() {
  run_ =
      std::make_unique<RunControl>(job_, doc_->Results, doc_->RemovedNames, doc_->windowNumber());
  run_->setSettings(toRunSettings(settings_));
  viewer_ = new TProcessViewF(this);
  viewer_->attach(run_.get(), marquee_);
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
  connect(run_.get(), &RunControl::resultsAdded, fileListPage_, &FileListPage::resultsAdded);
  connect(run_.get(), &RunControl::runStarted, this, &TRepFrmF::onRunStarted);
  connect(run_.get(), &RunControl::runEnded, this, &TRepFrmF::onRunEnded);
}

void TRepFrmF::pressSearch() { SearchBtnClick(); }

void TRepFrmF::SearchBtnClick() {
  if (!run_ || run_->isRunning() || closing()) return;
  if (replacing()) return;  // it reads the temporary files a new run deletes
  pageToDocument();
  ProjectWindowOwner* main = owner_;
  run_->setViewerHidden(main && main->autoCloseFlag() && main->hideFlag());
  if (main) {
    run_->setOutputFiles({main->matchedWordsFile(), main->matchedLinesFile(), main->reportFile()});
  }
  fileListPage_->clear();
  const bool started =
      startProjectRun(*doc_, *run_, job_, currentPage() == kPageSingleSearch);
  // A refused start (a message, or No to a question) keeps the previous results: the
  // list shows them again.
  if (!started) fileListPage_->rebuild();
}

void TRepFrmF::onRunStarted() {
  reportPage_->setText(run_->reportText());
  viewer_->FoundText = viewer_->ScannedText = viewer_->NotReadText = viewer_->QueueText =
      viewer_->MatchedText = QStringLiteral("0");
  viewer_->FolderText.clear();
  viewer_->FileText.clear();
  viewer_->runStarted();
  if (run_->shownViewer()) viewer_->show();
  marquee_->show();
  marquee_->setActive(true);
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
  fileListPage_->flush();
  onProgress();
  viewer_->RefreshTimerTimer();
  viewer_->runEnded();
  viewer_->hide();
  marquee_->setActive(false);
  marquee_->hide();
  reportPage_->setText(run_->reportText());
  fileListPage_->setRemovedFilesAvailable(run_->anyRemoved());
  if (!closing()) showPage(kPageFileList);
  updateReplaceButton();
  // Not after the user's Stop: a stopped run is not what the replacement was asked for.
  if (replacesAfterRun(StartReplaceFlag, doc_->mode(), *run_) && !closing()) StartReplaceClick();
}

void TRepFrmF::StopRun() {
  if (run_) run_->stop();
}

void TRepFrmF::ShowProcessViewer() {
  viewer_->show();
  viewer_->raise();
}

}  // namespace quillon
