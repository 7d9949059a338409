// The replacement stage of the window: Start Replace asks first (what will be written
// where, with a preview per file), then writes the changed copies of the last run's
// results on a worker thread; the Change page shows the progress and one line per file,
// and the report gets the totals at the end. Undo Replace puts the files back.
#include <QAction>
#include <algorithm>

#include <QFileInfo>
#include <memory>

#include "engine/CodePage.h"
#include "engine/CopyWriter.h"
#include "engine/RegexObj.h"
#include "engine/UndoJournal.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ReplaceAfterRun.h"
#include "project/ReplaceRun.h"
#include "project/ReplaceUndo.h"
#include "project/RunControl.h"
#include "project/SourceTrees.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/ChangePage.h"
#include "projectwindow/ReplaceConfirmF.h"
#include "projectwindow/ReportPage.h"
#include "projectwindow/TRepFrmF.h"

namespace quillon {

// Takes the replacement stage from the ended run to the final report line, with replace_ shared by
// the handlers here. StartReplaceClick builds one row per remaining result and a planner for
// previews, and hands over to startReplaceStage only if the dialog is accepted. From then on the
// three signals connected here drive the Change page, the report and the status text.
// updateReplaceButton works the commands out afresh from the current state, so it is called again
// after each change of stage. The click handlers do nothing while replace_ is running or the
// window is closing.
void TRepFrmF::createReplace() {
  replace_ = std::make_unique<ReplaceRun>();
  // ReplaceRun hands its worker's results over as queued calls on this thread.
  connect(replace_.get(), &ReplaceRun::progressChanged, this, &TRepFrmF::onReplaceProgress);
  connect(replace_.get(), &ReplaceRun::fileReplaced, this, &TRepFrmF::onReplaceFile);
  connect(replace_.get(), &ReplaceRun::finished, this, &TRepFrmF::onReplaceFinished);
}

bool TRepFrmF::replacing() const { return replace_ && replace_->isRunning(); }

void TRepFrmF::updateReplaceButton() {
  // run_ and replace_ are tested before the calls through them, so this also holds before the
  // first run, when the answer is simply false.
  bool can = isReplaceMode(doc_->mode()) && run_ && replace_ && !closing() &&
             run_->state() == RunControl::State::Ended && !replace_->isRunning();
  if (can) {
    // One result that is not removed is enough. With an empty list, or with every row removed,
    // any_of gives false and the command stays off.
    can = std::any_of(doc_->Results.begin(), doc_->Results.end(),
                      [](const TFoundFileRec& r) { return !r.Removed; });
  }
  // Neither the mode nor run_ counts here, since a journal can be left from before this window was
  // opened. undoJournal() looks at the disk, so it comes last and is skipped while replacing or
  // closing.
  const bool canUndo = !replacing() && !closing() && !undoJournal().isEmpty();
  changePage_->setCommands(can, replacing(), canUndo);
  if (startReplaceAction_) startReplaceAction_->setEnabled(can);
  if (undoReplaceAction_) undoReplaceAction_->setEnabled(canUndo);
}

// Gathers the possible journal paths in order of preference and returns the first that exists as a
// file. An empty string means there is nothing to undo.
QString TRepFrmF::undoJournal() const {
  QStringList candidates;
  if (replace_ && !replace_->journalPath().isEmpty()) candidates << replace_->journalPath();
  // After the window was closed: the journal lies in a destination (or, in place, in the
  // source's own folder).
  for (const TSrcFileSelRec& src : doc_->Sources) {
    // The destination goes before the source folder: a source with /out and /a, then one with only
    // /b, asks for the journals of /out, /a and /b in that order.
    for (const TString& folder : {src.DestDir, src.SourcePath}) {
      if (folder.empty()) continue;
      candidates << QString::fromStdString(undoJournalPathFor(toUtf8(folder)));
    }
  }
  for (const QString& c : candidates)
    if (QFileInfo(c).isFile()) return c;
  return {};
}

void TRepFrmF::UndoReplaceClick() {
  if (replacing() || closing()) return;
  // Looked up again at the click, because the journal may have gone from the disk since the button
  // was last updated.
  const QString journal = undoJournal();
  if (journal.isEmpty()) return;
  const ReplaceUndoReport r = undoLastReplacement(journal);
  // Without a run there is no report to add to; the message below still tells the outcome.
  if (run_) {
    run_->appendReport(r.reportLines);
    reportPage_->setText(run_->reportText());
  }
  QString text = QStringLiteral("Undo Replace: %1 files are restored, %2 copies are removed.")
                     .arg(r.restored)
                     .arg(r.removed);
  if (r.refused > 0) {
    text += QStringLiteral("\n%1 files are left as they are:").arg(r.refused);
    for (const QString& e : r.errorLines) text += QLatin1Char('\n') + e.mid(7);  // no "-Error:"
  }
  // The progress line takes only the first line of the text; the refused files appear in the
  // message box alone.
  changePage_->setProgressText(text.section(QLatin1Char('\n'), 0, 0));
  dialogs_.ShowMessageText(text);
  updateReplaceButton();
}

void TRepFrmF::StartReplaceClick() {
  if (!isReplaceMode(doc_->mode()) || !run_ || !replace_ || closing()) return;
  if (run_->state() != RunControl::State::Ended || replace_->isRunning()) return;
  // Taken once, so that all previews are planned with the same stamps.
  const JobStamps stamps = replaceStampsOf(*run_);

  // What will be written where, asked before anything is.
  std::vector<ReplaceConfirmF::Row> rows;
  for (size_t i = 0; i < doc_->Results.size(); ++i) {
    const TFoundFileRec& r = doc_->Results[i];
    if (r.Removed) continue;
    ReplaceConfirmF::Row row;
    // The position in doc_->Results, not in rows: with result 1 removed, results 0 and 2 become
    // rows 0 and 1 but keep the indexes 0 and 2.
    row.resultIndex = int(i);
    row.path = QString::fromStdString(r.fullPath);
    const std::string target = changedCopyPath(r.destDir, r.fullPath);
    row.target = QString::fromStdString(target);
    row.matches = r.matchCount;
    const QFileInfo copy(row.target);
    // In place needs both the file and its folder to resolve to the same path. If /out/x.txt is a
    // link to /a/x.txt, the files match but /out and /a differ, so it does not count. A missing
    // file has an empty canonical path, hence the exists() test first.
    row.inPlace = !target.empty() && copy.exists() &&
                  copy.canonicalFilePath() == QFileInfo(row.path).canonicalFilePath() &&
                  QFileInfo(copy.path()).canonicalFilePath() ==
                      QFileInfo(QFileInfo(row.path).path()).canonicalFilePath();
    rows.push_back(row);
  }
  if (rows.empty()) {
    setStatusText(QStringLiteral("There are no found files to replace."));
    updateReplaceButton();
    return;
  }
  QStringList destinations;
  for (const TSrcFileSelRec& src : job_.sources) {
    const QString d = toQString(src.DestDir);
    if (!d.isEmpty() && !destinations.contains(d)) destinations << d;
  }
  // The preview's plan: the stage itself, with the inputs the write will have.
  const RunSettings settings = run_->settings();
  const std::string codePage = run_->codePageAtStart();
  auto trees = std::make_shared<SourceTrees>(job_.sources);
  auto regex = std::make_shared<RegexObj>();
  regex->setModifiers(settings.regexGreedy, settings.regexMultiLine, settings.regexSingleLine,
                      settings.regexExtended);
  const std::vector<TWordObj> words = job_.words;
  const TFoundFileList results = doc_->Results;
  const bool keepBackups = settings_.KeepBackups;
  // The lambda owns copies or shared pointers of all it uses, so a preview does not depend on
  // later changes to the document or settings. The pointers in ctx lead into the lambda itself and
  // hold for the call.
  ReplaceConfirmF::Planner planner = [words, settings, stamps, regex, codePage, trees, keepBackups,
                                      results](int index) {
    ReplaceContext ctx;
    ctx.words = &words;
    ctx.settings = &settings;
    ctx.stamps = stamps;
    ctx.regex = regex.get();
    ctx.codePage = codePage;
    ctx.trees = trees.get();
    ctx.allowInPlace = true;
    ctx.keepBackups = keepBackups;
    return planReplaceInFile(ctx, ReplaceRun::inputFor(results[size_t(index)]));
  };
  // "/tmp/q//" becomes "/tmp/q", while "/" alone is kept by the size test.
  QString previewFolder = QString::fromStdString(settings.tempDir);
  while (previewFolder.endsWith(QLatin1Char('/')) && previewFolder.size() > 1)
    previewFolder.chop(1);
  ReplaceConfirmF confirm(std::move(rows), destinations, settings_.KeepBackups, planner,
                          previewFolder, this);
  if (confirm.ask() != QDialog::Accepted) {
    setStatusText(QStringLiteral("Replace operation is cancelled: nothing was written."));
    updateReplaceButton();
    return;
  }

  ReplaceOptions options;
  options.sources = job_.sources;
  options.allowInPlace = true;  // the question said so plainly
  options.keepBackups = settings_.KeepBackups;
  options.leftOut = confirm.leftOut();
  options.previewHashes = confirm.previewHashes();
  // Cleared before the start, so that no outcome of the new stage is mixed with the old ones.
  changePage_->clearOutcomes();
  if (!startReplaceStage(*replace_, *run_, job_, doc_->Results, options)) {
    setStatusText(QStringLiteral("There are no found files to replace."));
    updateReplaceButton();
    return;
  }
  setStatusText(QStringLiteral("Replacing in the files..."));
  showPage(kPageChange);
  updateReplaceButton();
}

void TRepFrmF::onReplaceProgress(int done, int total, const QString& file) {
  changePage_->setProgress(done, total);
  // Progress arrives as queued calls; one that comes after the end must not overwrite the closing
  // line.
  if (replacing()) {
    changePage_->setProgressText(file.isEmpty() ? QStringLiteral("Replacing...")
                                                : QStringLiteral("Replacing in %1").arg(file));
  }
}

void TRepFrmF::onReplaceFile(int outcomeIndex) {
  changePage_->addOutcome(replace_->outcomes()[size_t(outcomeIndex)]);
}

// Builds a line such as "3 of 5 files replaced, 12 replacements, 1 could not be replaced
// (stopped)."; the last two parts appear only when they apply.
void TRepFrmF::onReplaceFinished() {
  const ReplaceTotals t = replace_->totals();
  QString line = QStringLiteral("%1 of %2 files replaced, %3 replacements")
                     .arg(t.filesReplaced)
                     .arg(replace_->total())
                     .arg(t.replacements);
  if (t.filesFailed > 0) line += QStringLiteral(", %1 could not be replaced").arg(t.filesFailed);
  if (replace_->cancelled()) line += QStringLiteral(" (stopped)");
  changePage_->setProgressText(line + QLatin1Char('.'));
  if (run_) {
    run_->appendReport(replace_->reportLines());
    reportPage_->setText(run_->reportText());
  }
  setStatusText(QStringLiteral("Replace operation is Completed."));
  updateReplaceButton();
}

}  // namespace quillon
