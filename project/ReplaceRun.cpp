/*
 * Turns the records of a search into changed copies on one worker thread and keeps an account of
 * what became of each file. start() builds the inputs on the owner's thread and gives the worker
 * its own copies; work() takes them in order and posts onFileStarted, onFileDone and onWorkerEnd
 * back as queued calls. The outcomes, times and report texts are therefore changed on the owner's
 * thread alone and need no lock, while cancel_ is the one flag both threads use. The totals and
 * the report are derived from the stored outcomes on request.
 */
#include "project/ReplaceRun.h"

#include <QMetaObject>
#include <memory>
#include <set>

#include "engine/CodePage.h"
#include "engine/CopyWriter.h"
#include "engine/Formats.h"
#include "engine/RegexObj.h"
#include "engine/UndoJournal.h"
#include "project/RunReport.h"
#include "project/SourceTrees.h"

namespace quillon {

namespace {

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }

// The two-argument arg() fills both places in one pass, so a path that contains "%2" is not taken
// for a marker.
QString reasonLine(const ReplaceFileOutcome& o) {
  return QStringLiteral("  \"%1\": %2").arg(qs(o.fullPath), qs(o.result.reason));
}

}  // namespace

ReplaceRun::ReplaceRun(QObject* parent) : QObject(parent) {}

ReplaceRun::~ReplaceRun() { stopAndWait(); }

bool ReplaceRun::start(const std::vector<TWordObj>& words, const RunSettings& settings,
                       const JobStamps& stamps, const TFoundFileList& results,
                       const std::string& codePage) {
  // Assigning to a std::thread that is still joinable ends the program, so the thread is checked
  // as well as the flag.
  if (running_ || worker_.joinable()) return false;
  std::vector<std::pair<int, ReplaceFileInput>> files;
  for (size_t i = 0; i < results.size(); ++i) {
    const TFoundFileRec& r = results[i];
    // The index kept is the place in results, not in the work list: with three results and row 1
    // left out, the worker gets indexes 0 and 2, and total_ is 2.
    if (r.Removed || options_.leftOut.count(int(i))) continue;
    ReplaceFileInput in = inputFor(r);
    if (auto it = options_.previewHashes.find(int(i)); it != options_.previewHashes.end()) {
      in.previewHashTaken = true;
      in.previewHash = it->second;
    }
    files.emplace_back(int(i), std::move(in));
  }
  // Comes before the resets below, so a start with nothing to do leaves the last replacement's
  // outcomes and report readable.
  if (files.empty()) return false;
  outcomes_.clear();
  total_ = int(files.size());
  cancel_ = false;
  cancelled_ = false;
  running_ = true;
  currentFile_.clear();
  startTime_ = nowDateTime();
  // Zero means not ended yet; reportLines() leaves out the end line as long as it stands.
  endTime_ = 0;
  journalPath_.clear();
  journalError_.clear();
  // cancel_ was cleared above and the thread does not exist yet, so a cancel() from a slot of
  // these signals holds and stops the worker before its first file.
  emit started(total_);
  emit progressChanged(0, total_, QString());
  // std::thread copies its arguments, so the caller's words and settings, and options_ itself, may
  // change while the worker runs.
  worker_ = std::thread(&ReplaceRun::work, this, std::move(files), words, settings, stamps,
                        codePage, options_);
  return true;
}

// Static and without use of any member, so an input can also be built outside a run. The preview
// hash is left to start(), because it is known by result index and not by record.
ReplaceFileInput ReplaceRun::inputFor(const TFoundFileRec& r) {
  ReplaceFileInput in;
  in.fullPath = r.fullPath;
  in.textFile = r.textFile;
  in.destDir = r.destDir;
  in.fileNumber = r.fileNumber;
  in.byFileName = r.byFileName;
  in.matches = r.matches;  // the search's own list, never a file read back
  // What the search saw: a file changed since then is not written.
  in.expectedSize = r.size;
  in.expectedModifyDate = r.modifyDate;
  in.contentHashTaken = r.contentHashTaken;
  in.contentHash = r.contentHash;
  // Every match the search counted must still be on record.
  in.expectedMatches = r.matchCount;
  return in;
}

void ReplaceRun::cancel() {
  if (running_) cancel_ = true;
}

void ReplaceRun::stopAndWait() {
  cancel_ = true;
  // Blocks until the file in progress is done, since the worker looks at cancel_ only between
  // files.
  if (worker_.joinable()) worker_.join();
  if (running_) {
    // The worker's last queued calls will not run any more: end here.
    running_ = false;
    cancelled_ = true;
    endTime_ = nowDateTime();
  }
}

// Worker thread: touches only its arguments and cancel_; everything else goes to the
// owner's thread as queued calls, which Qt drops if this object is gone by then (the
// destructor joins first, so it never is while the worker runs).
void ReplaceRun::work(std::vector<std::pair<int, ReplaceFileInput>> files,
                      std::vector<TWordObj> words, RunSettings settings, JobStamps stamps,
                      std::string codePage, ReplaceOptions options) {
  RegexObj regex;
  regex.setModifiers(settings.regexGreedy, settings.regexMultiLine, settings.regexSingleLine,
                     settings.regexExtended);
  // The context holds plain pointers to words, settings, regex, trees and swept. They are
  // parameters or locals of this function and so outlive each replaceInFile() call; keep them
  // declared out here, not inside the loop.
  ReplaceContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  ctx.stamps = stamps;
  ctx.regex = &regex;
  ctx.codePage = std::move(codePage);
  const SourceTrees trees(options.sources);
  // An empty source list leaves the pointer unset, which is how the tree checks are turned off.
  if (!options.sources.empty()) ctx.trees = &trees;
  ctx.allowInPlace = options.allowInPlace;
  ctx.keepBackups = options.keepBackups;
  std::set<std::string> swept;
  ctx.sweptFolders = &swept;
  // The journal goes where Undo looks for it: the destination that holds the copies.
  std::unique_ptr<UndoJournalWriter> journal;
  if (options.writeJournal) {
    std::vector<std::string> targets, roots;
    for (const auto& [index, in] : files) {
      const std::string t = changedCopyPath(in.destDir, in.fullPath);
      if (!t.empty()) targets.push_back(t);
    }
    for (const TSrcFileSelRec& src : options.sources) roots.push_back(toUtf8(src.DestDir));
    const std::string folder = undoJournalFolder(targets, roots);
    // With no folder found, journal stays null: the files are still replaced, and both journal
    // texts stay empty.
    if (!folder.empty())
      journal = std::make_unique<UndoJournalWriter>(undoJournalPathFor(folder), nowDateTime());
  }
  std::set<std::string> written;  // two files must not end up in one copy
  for (const auto& [index, in] : files) {
    if (cancel_) break;
    const QString path = qs(in.fullPath);
    // The path is captured by value because the loop has moved on by the time the owner's thread
    // runs this call.
    QMetaObject::invokeMethod(
        this, [this, path] { onFileStarted(path); }, Qt::QueuedConnection);
    ReplaceFileOutcome o;
    o.resultIndex = index;
    o.fullPath = in.fullPath;
    const std::string dest = changedCopyPath(in.destDir, in.fullPath);
    if (!dest.empty() && written.count(dest)) {
      // The outcome keeps the default of ReplaceFileResult, so that default decides under which
      // heading totals() counts this file.
      o.result.destPath = dest;
      o.result.reason = "its changed copy " + dest + " was already written from another file";
    } else {
      o.result = replaceInFile(ctx, in);
      if (o.result.outcome == ReplaceOutcome::Replaced) {
        // Only a copy really written claims its path. If a and b share one copy and a is skipped,
        // b may still be written; if a is replaced, b is turned away above.
        written.insert(dest);
        if (journal) {
          for (const std::string& f : o.result.madeFolders) journal->addMadeFolder(f);
          // Added straight after the write, so a cancelled run still has a journal of the files
          // finished before the stop.
          journal->add(UndoEntry{o.result.destPath, o.result.backupPath, o.result.createdNew,
                                 o.result.writtenHash, o.result.writtenSize});
        }
      }
    }
    // mutable lets the lambda move its outcome on into onFileDone() instead of copying it.
    QMetaObject::invokeMethod(
        this, [this, o = std::move(o)]() mutable { onFileDone(std::move(o)); },
        Qt::QueuedConnection);
  }
  QString journalPath, journalError;
  if (journal && journal->started()) {
    std::string reason;
    if (journal->finish(reason))
      journalPath = qs(journal->path());
    else
      journalError = qs(reason);
  }
  // Queued calls to one object run in the order they were posted, so each onFileDone() comes
  // before this end.
  QMetaObject::invokeMethod(
      this, [this, journalPath, journalError] { onWorkerEnd(journalPath, journalError); },
      Qt::QueuedConnection);
}

void ReplaceRun::onFileStarted(const QString& path) {
  currentFile_ = path;
  emit progressChanged(done(), total_, currentFile_);
}

// Stores the outcome before the signals, so a slot can read it at the index it is given. The third
// file done gives fileReplaced(2) and then progress 3. The signal comes for skipped and failed
// files too.
void ReplaceRun::onFileDone(ReplaceFileOutcome outcome) {
  outcomes_.push_back(std::move(outcome));
  emit fileReplaced(int(outcomes_.size()) - 1);
  emit progressChanged(done(), total_, currentFile_);
}

void ReplaceRun::onWorkerEnd(QString journalPath, QString journalError) {
  // The worker posted this as its last act: the join is immediate.
  if (worker_.joinable()) worker_.join();
  journalPath_ = journalPath;
  journalError_ = journalError;
  // stopAndWait() has closed the run already in this case; its end time and cancelled state stand,
  // and finished() is not emitted.
  if (!running_) return;
  running_ = false;
  // A cancel during the last file stopped nothing: with 5 of 5 done the run counts as complete,
  // with 3 of 5 as cancelled.
  cancelled_ = cancel_ && done() < total_;
  endTime_ = nowDateTime();
  currentFile_.clear();
  emit progressChanged(done(), total_, currentFile_);
  // The worker is joined and running_ is false by now, so a slot may call start() again.
  emit finished();
}

// Counted afresh from outcomes_ at each call, so during a run it covers the files done so far. Two
// replaced files with 3 and 2 replacements, one with a backup, and a skipped one give
// filesReplaced 2, replacements 5, backups 1 and filesSkipped 1.
ReplaceTotals ReplaceRun::totals() const {
  ReplaceTotals t;
  for (const ReplaceFileOutcome& o : outcomes_) {
    switch (o.result.outcome) {
      case ReplaceOutcome::Replaced:
        ++t.filesReplaced;
        if (!o.result.backupPath.empty()) ++t.backups;
        t.replacements += o.result.replacements;
        t.overlapped += o.result.overlapped;
        break;
      case ReplaceOutcome::Unchanged:
        ++t.filesUnchanged;
        break;
      case ReplaceOutcome::Skipped:
        ++t.filesSkipped;
        break;
      case ReplaceOutcome::Failed:
        ++t.filesFailed;
        break;
    }
  }
  return t;
}

// The replaced files and replacements are stated even at zero, the other counts only above it.
// Skipped and failed files are listed with their reasons; unchanged ones are just counted.
QStringList ReplaceRun::reportLines() const {
  QStringList lines;
  lines << QStringLiteral("Replace operation is started at %1.").arg(dateTimeText(startTime_));
  const ReplaceTotals t = totals();
  lines << QStringLiteral("%1 files are replaced").arg(t.filesReplaced);
  lines << QStringLiteral("%1 replacements are made").arg(t.replacements);
  if (t.overlapped > 0)
    lines << QStringLiteral("%1 overlapping matches are left as they were").arg(t.overlapped);
  if (t.filesUnchanged > 0)
    lines << QStringLiteral("%1 files had nothing to replace").arg(t.filesUnchanged);
  if (t.backups > 0) {
    lines
        << QStringLiteral("%1 files that the copies replaced are kept as backups:").arg(t.backups);
    for (const ReplaceFileOutcome& o : outcomes_)
      if (!o.result.backupPath.empty())
        lines << QStringLiteral("  \"%1\" -> \"%2\"")
                     .arg(qs(o.result.destPath), qs(o.result.backupPath));
  }
  auto list = [&](ReplaceOutcome kind) {
    for (const ReplaceFileOutcome& o : outcomes_)
      if (o.result.outcome == kind) lines << reasonLine(o);
  };
  if (t.filesSkipped > 0) {
    lines << QStringLiteral("%1 files are not written:").arg(t.filesSkipped);
    list(ReplaceOutcome::Skipped);
  }
  if (t.filesFailed > 0) {
    lines << QStringLiteral("%1 files could not be replaced.").arg(t.filesFailed);
    list(ReplaceOutcome::Failed);
  }
  if (cancelled_) lines << QStringLiteral("Replace operation cancelled by the user.");
  if (!journalPath_.isEmpty())
    lines
        << QStringLiteral("Undo Replace can restore the files (journal \"%1\").").arg(journalPath_);
  if (!journalError_.isEmpty())
    lines << QStringLiteral("No undo journal was written: %1").arg(journalError_);
  if (endTime_ != 0)
    lines << QStringLiteral("Replace operation is Completed at %1.").arg(dateTimeText(endTime_));
  return lines;
}

QString ReplaceRun::outcomeName(ReplaceOutcome outcome) {
  switch (outcome) {
    case ReplaceOutcome::Replaced:
      return QStringLiteral("Replaced");
    case ReplaceOutcome::Unchanged:
      return QStringLiteral("Unchanged");
    case ReplaceOutcome::Skipped:
      return QStringLiteral("Skipped");
    case ReplaceOutcome::Failed:
      return QStringLiteral("Failed");
  }
  // Reached only by a value outside the four. Without a default label the compiler can warn when
  // an outcome is added and not handled here.
  return {};
}

QString ReplaceRun::outcomeText(const ReplaceFileOutcome& o) {
  const QString path = qs(o.fullPath);
  const ReplaceFileResult& r = o.result;
  switch (r.outcome) {
    case ReplaceOutcome::Replaced:
      return QStringLiteral("Replaced   %1  (%2 replacements -> %3%4)")
          .arg(path)
          .arg(r.replacements)
          .arg(qs(r.destPath), r.backupPath.empty()
                                   ? QString()
                                   : QStringLiteral(", backup %1").arg(qs(r.backupPath)));
    case ReplaceOutcome::Unchanged:
      return QStringLiteral("Unchanged  %1  (%2)").arg(path, qs(r.reason));
    case ReplaceOutcome::Skipped:
      return QStringLiteral("Skipped    %1  (%2)").arg(path, qs(r.reason));
    case ReplaceOutcome::Failed:
      return QStringLiteral("Failed     %1  (%2)").arg(path, qs(r.reason));
  }
  // For a value outside the enum the bare path is still shown.
  return path;
}

}  // namespace quillon
