#include "project/ReplaceRun.h"

#include <QMetaObject>
#include <set>

#include "engine/Formats.h"
#include "engine/RegexObj.h"
#include "project/RunReport.h"

namespace quillon {

namespace {

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }

QString reasonLine(const ReplaceFileOutcome& o) {
  return QStringLiteral("  \"%1\": %2").arg(qs(o.fullPath), qs(o.result.reason));
}

}  // namespace

ReplaceRun::ReplaceRun(QObject* parent) : QObject(parent) {}

ReplaceRun::~ReplaceRun() { stopAndWait(); }

bool ReplaceRun::start(const std::vector<TWordObj>& words, const RunSettings& settings,
                       const JobStamps& stamps, const TFoundFileList& results,
                       const std::string& codePage) {
  if (running_ || worker_.joinable()) return false;
  std::vector<std::pair<int, ReplaceFileInput>> files;
  for (size_t i = 0; i < results.size(); ++i) {
    const TFoundFileRec& r = results[i];
    if (r.Removed) continue;
    ReplaceFileInput in;
    in.fullPath = r.fullPath;
    in.textFile = r.textFile;
    in.destDir = r.destDir;
    in.fileNumber = r.fileNumber;
    in.byFileName = r.byFileName;
    in.matches = r.matches;
    // What the search saw: a file changed since then is not written.
    in.expectedSize = r.size;
    in.expectedModifyDate = r.modifyDate;
    files.emplace_back(int(i), std::move(in));
  }
  if (files.empty()) return false;
  outcomes_.clear();
  total_ = int(files.size());
  cancel_ = false;
  cancelled_ = false;
  running_ = true;
  currentFile_.clear();
  startTime_ = nowDateTime();
  endTime_ = 0;
  emit started(total_);
  emit progressChanged(0, total_, QString());
  worker_ =
      std::thread(&ReplaceRun::work, this, std::move(files), words, settings, stamps, codePage);
  return true;
}

void ReplaceRun::cancel() {
  if (running_) cancel_ = true;
}

void ReplaceRun::stopAndWait() {
  cancel_ = true;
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
                      std::string codePage) {
  RegexObj regex;
  regex.setModifiers(settings.regexGreedy, settings.regexMultiLine, settings.regexSingleLine,
                     settings.regexExtended);
  ReplaceContext ctx;
  ctx.words = &words;
  ctx.settings = &settings;
  ctx.stamps = stamps;
  ctx.regex = &regex;
  ctx.codePage = std::move(codePage);
  std::set<std::string> written;  // two files must not end up in one copy
  for (const auto& [index, in] : files) {
    if (cancel_) break;
    const QString path = qs(in.fullPath);
    QMetaObject::invokeMethod(
        this, [this, path] { onFileStarted(path); }, Qt::QueuedConnection);
    ReplaceFileOutcome o;
    o.resultIndex = index;
    o.fullPath = in.fullPath;
    const std::string dest = changedCopyPath(in.destDir, in.fullPath);
    if (!dest.empty() && written.count(dest)) {
      o.result.destPath = dest;
      o.result.reason = "its changed copy " + dest + " was already written from another file";
    } else {
      o.result = replaceInFile(ctx, in);
      if (o.result.outcome == ReplaceOutcome::Replaced) written.insert(dest);
    }
    QMetaObject::invokeMethod(
        this, [this, o = std::move(o)]() mutable { onFileDone(std::move(o)); },
        Qt::QueuedConnection);
  }
  QMetaObject::invokeMethod(
      this, [this] { onWorkerEnd(); }, Qt::QueuedConnection);
}

void ReplaceRun::onFileStarted(const QString& path) {
  currentFile_ = path;
  emit progressChanged(done(), total_, currentFile_);
}

void ReplaceRun::onFileDone(ReplaceFileOutcome outcome) {
  outcomes_.push_back(std::move(outcome));
  emit fileReplaced(int(outcomes_.size()) - 1);
  emit progressChanged(done(), total_, currentFile_);
}

void ReplaceRun::onWorkerEnd() {
  // The worker posted this as its last act: the join is immediate.
  if (worker_.joinable()) worker_.join();
  if (!running_) return;
  running_ = false;
  cancelled_ = cancel_ && done() < total_;
  endTime_ = nowDateTime();
  currentFile_.clear();
  emit progressChanged(done(), total_, currentFile_);
  emit finished();
}

ReplaceTotals ReplaceRun::totals() const {
  ReplaceTotals t;
  for (const ReplaceFileOutcome& o : outcomes_) {
    switch (o.result.outcome) {
      case ReplaceOutcome::Replaced:
        ++t.filesReplaced;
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
  return {};
}

QString ReplaceRun::outcomeText(const ReplaceFileOutcome& o) {
  const QString path = qs(o.fullPath);
  const ReplaceFileResult& r = o.result;
  switch (r.outcome) {
    case ReplaceOutcome::Replaced:
      return QStringLiteral("Replaced   %1  (%2 replacements -> %3)")
          .arg(path)
          .arg(r.replacements)
          .arg(qs(r.destPath));
    case ReplaceOutcome::Unchanged:
      return QStringLiteral("Unchanged  %1  (%2)").arg(path, qs(r.reason));
    case ReplaceOutcome::Skipped:
      return QStringLiteral("Skipped    %1  (%2)").arg(path, qs(r.reason));
    case ReplaceOutcome::Failed:
      return QStringLiteral("Failed     %1  (%2)").arg(path, qs(r.reason));
  }
  return path;
}

}  // namespace quillon
