#include "project/RunControl.h"

#include <sys/stat.h>

#include <QMetaObject>
#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "engine/TextFile.h"
#include "project/BrokenRuleMessages.h"
#include "project/OutputFile.h"
#include "project/ProcessTemp.h"
#include "project/ResultCollector.h"
#include "workers/FileSearch.h"
#include "workers/RunToken.h"
#include "workers/ScanPipeline.h"
#include "workers/WorkList.h"

namespace quillon {

namespace {

constexpr int kProgressIntervalMs = 1000;
constexpr int kReapPollMs = 5;

QString qs(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace

// The walk's texts, handled on the walk's own thread: the counts are read from the walk
// and the work list, so only the end of the walk needs this control's thread.
class WalkTexts : public NotificationSink {
 public:
  explicit WalkTexts(RunControl* control) : control_(control) {}
  void send(const std::string& text) override {
    if (notificationName(text) != kReadyName) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (work_) work_->finishInput();
    const uint64_t run = run_;
    RunControl* c = control_;
    QMetaObject::invokeMethod(
        c, [c, run] { if (run == c->runSerial_) c->onReady(); }, Qt::QueuedConnection);
  }
  void setRun(WorkList* work, uint64_t run) {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = work;
    run_ = run;
  }

 private:
  RunControl* control_;
  std::mutex mutex_;
  WorkList* work_ = nullptr;  // guarded by mutex_
  uint64_t run_ = 0;          // guarded by mutex_
};

RunControl::RunControl(SearchJob& job, TFoundFileList& results,
                       std::vector<std::string>& removedNames, int windowNumber, QObject* parent)
    : QObject(parent),
      job_(job),
      results_(results),
      removedNames_(removedNames),
      windowNumber_(windowNumber > 0 ? windowNumber : nextWindowNumber()) {
  walkTexts_ = std::make_unique<WalkTexts>(this);
  fileSearch_ = std::make_unique<TMainFileSearch>(walkTexts_.get());
  setSettings(RunSettings{});

  progressTimer_.setInterval(kProgressIntervalMs);
  connect(&progressTimer_, &QTimer::timeout, this, [this] {
    refreshCounters();
    emit progressChanged();
  });
  batchTimer_.setInterval(kBatchIntervalMs);
  connect(&batchTimer_, &QTimer::timeout, this, &RunControl::takeRows);
  connect(&reapTimer_, &QTimer::timeout, this, &RunControl::reapThreads);
}

RunControl::~RunControl() {
  if (token_) token_->stop();
  if (work_) work_->interrupt();
  fileSearch_.reset();  // stops and joins the walk
  scanners_.reset();    // joins the scanners
  if (cleaner_.joinable()) cleaner_.join();
  if (!runFolder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(runFolder_, ec);
  }
}

void RunControl::setSettings(const RunSettings& settings) {
  settings_ = settings;
  baseTempDir_ = settings_.tempDir.empty() ? processTempDir() : settings_.tempDir;
  if (!baseTempDir_.empty() && baseTempDir_.back() != '/') baseTempDir_ += '/';
  settings_.tempDir = runFolder_.empty() ? baseTempDir_ : runFolder_;
  if (settings_.programDir.empty()) settings_.programDir = programDir();
}

namespace {
std::atomic<int> defaultScannerCount{0};
constexpr int kMaxScanners = 256;
}  // namespace

void RunControl::setDefaultScannerCount(int count) { defaultScannerCount = count; }

int RunControl::scannerCount() const {
  if (settings_.scannerCount > 0) return std::min(settings_.scannerCount, kMaxScanners);
  if (defaultScannerCount.load() > 0) return std::min(defaultScannerCount.load(), kMaxScanners);
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

QString RunControl::reportText() const { return reportPageText(report_); }

QString RunControl::currentFolder() const { return qs(fileSearch_->CurrentDir()); }

QString RunControl::currentFile() const {
  return work_ && isRunning() ? qs(work_->lastTaken()) : QString();
}

size_t RunControl::queueLength() const { return work_ ? work_->pendingCount() : 0; }

bool RunControl::checkStart() {
  // Without its private folder a run would write its files into the current folder.
  if (baseTempDir_.empty()) {
    emit errorMessage(QString::fromLatin1(kNoTempFolderError));
    return false;
  }
  const bool single = isSingleMode(job_.mode);
  if (single && (job_.words.empty() || job_.words.front().SearchText.empty())) {
    emit errorMessage(QString::fromLatin1(kEmptySearchTextError));
    return false;
  }
  if (!single && job_.words.empty()) {
    emit errorMessage(QString::fromLatin1(kEmptyWordListError));
    return false;
  }
  // Without a source the run would end at once and report "Completed" on no files.
  if (job_.sources.empty()) {
    emit errorMessage(QString::fromLatin1(kNoSourceError));
    return false;
  }
  if (brokenRulesHandler_) {
    const QStringList broken = brokenRuleLines(job_.words, settings_);
    if (!broken.isEmpty() && !brokenRulesHandler_(broken)) return false;
  }
  // A source that is not there would quietly give no files; say so, and search the rest.
  for (const std::string& path : missingSources(job_.sources, job_.mode))
    emit errorMessage(missingSourceMessage(path));
  return true;
}

bool RunControl::startSingle() { return startRun(true); }
bool RunControl::startMulti() { return startRun(false); }

void RunControl::waitForPreviousRun() {
  if (!reapTimer_.isActive()) return;
  // The previous run's threads are still ending (its token is stopped, so they do soon).
  reapTimer_.stop();
  fileSearch_->waitForEnd();
  if (scanners_) scanners_->join();
}

std::string RunControl::makeRunFolder() {
  // A folder per run: the next run never meets this run's files, and removing them
  // is one removal of a folder, off this thread.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string dir = baseTempDir_ + "run" + std::to_string(windowNumber_) + "_" +
                            std::to_string(runSerial_) + (attempt ? "_" + std::to_string(attempt) : "") + "/";
    if (::mkdir(dir.c_str(), 0700) == 0) return dir;
    if (errno != EEXIST) break;
  }
  return {};
}

void RunControl::startCleaning(std::string folder, TFoundFileList records) {
  if (folder.empty() && records.empty()) return;
  if (cleaner_.joinable()) cleaner_.join();  // the one before has long ended
  cleaner_ = std::thread([folder = std::move(folder), records = std::move(records)]() mutable {
    TFoundFileList().swap(records);
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
}

bool RunControl::startRun(bool single) {
  if (isRunning()) return false;
  if (!checkStart()) return false;
  waitForPreviousRun();
  ++runSerial_;
  const std::string folder = makeRunFolder();
  if (folder.empty()) {
    emit errorMessage(QString::fromLatin1(kNoTempFolderError));
    return false;
  }

  counters_ = RunCounters{};
  report_.clear();
  outputErrors_.clear();
  words_.clear();
  lines_.clear();
  cancelled_ = false;
  finishPending_ = false;
  anyRemoved_ = false;
  drained_ = false;
  startTime_ = nowDateTime();
  codePageAtStart_ = systemCodePage();

  addReport(startedLine(startTime_));
  if (single) {
    addReport(operationTypeLine(job_.mode));
    report_.append(sourceBlocks(job_.mode, job_.sources));
  }

  // Start steps.
  if (!results_.empty()) {
    removedNames_.clear();
    for (const TFoundFileRec& r : results_) {
      if (r.Removed) removedNames_.push_back(r.fullPath);
    }
  }
  // The previous rows are freed with their folder, off this thread: a hundred thousand
  // of them take long enough to be seen.
  TFoundFileList previous;
  previous.swap(results_);
  startCleaning(std::move(runFolder_), std::move(previous));
  runFolder_ = folder;
  settings_.tempDir = runFolder_;
  emit statusMessage(QStringLiteral("Starting search progress..."));
  if (single) report_.append(ruleBlocks(job_.mode, job_.words, settings_));

  std::unordered_set<std::string> removedKeys;
  for (const std::string& n : removedNames_) removedKeys.insert(removedKey(n));
  // The previous run's pieces go first, the scanners before what they refer to.
  fileSearch_->CreateThread(job_.mode);
  scanners_.reset();
  collector_.reset();
  runWords_ = job_.words;
  token_ = std::make_unique<RunToken>();
  work_ = std::make_unique<WorkList>();
  const uint64_t run = runSerial_;
  collector_ = std::make_unique<ResultCollector>(
      [this, run] {
        QMetaObject::invokeMethod(
            this, [this, run] { if (run == runSerial_) onDrained(); }, Qt::QueuedConnection);
      },
      std::move(removedKeys));
  if (!viewerHidden_) {
    // The first row after a quiet spell is shown at once; the timer takes the rest.
    collector_->setRowsWaitingHandler([this, run] {
      QMetaObject::invokeMethod(
          this,
          [this, run] {
            if (run == runSerial_ && isRunning() &&
                (!lastTake_.isValid() || lastTake_.hasExpired(kBatchIntervalMs)))
              takeRows();
          },
          Qt::QueuedConnection);
    });
  }
  ScanSetup setup;
  setup.words = &runWords_;
  setup.mode = job_.mode;
  setup.settings = &settings_;
  setup.windowNumber = windowNumber_;
  setup.runStartTime = startTime_;
  setup.conversionLimitMs = conversionLimitMs_;
  setup.copyCounter = &copyCounter_;
  setup.keepExtractedTexts = keepExtracted_ || !outputs_.matchedWordsFile.isEmpty() ||
                             !outputs_.matchedLinesFile.isEmpty();
  scanners_ = std::make_unique<ScanPipeline>(*work_, *token_, setup, *collector_, scannerCount());

  walkTexts_->setRun(work_.get(), run);
  scanners_->start();
  fileSearch_->StartWalk(job_.sources, work_.get());
  searching_ = true;
  state_ = State::Searching;
  viewerShown_ = !viewerHidden_;
  emit statusMessage(QStringLiteral("Searching in the files..."));
  progressTimer_.start();
  lastTake_.invalidate();
  // Without a viewer the rows are taken often all the same: the results grow here, on
  // this thread, while the committer keeps filling a small batch.
  batchTimer_.setInterval(viewerHidden_ ? kHiddenBatchIntervalMs : kBatchIntervalMs);
  batchTimer_.start();
  emit runStarted();
  return true;
}

const RunCounters& RunControl::counters() const {
  if (isRunning()) refreshCounters();
  return counters_;
}

void RunControl::refreshCounters() const {
  if (!work_ || !collector_) return;
  counters_.filesScanned = fileSearch_->ScannedCount();
  counters_.filesFound = work_->foundCount();
  counters_.filesWithMatches = collector_->filesWithMatches();
  counters_.totalMatches = collector_->totalMatches();
  counters_.filesUnreadable = collector_->filesUnreadable();
}

void RunControl::takeRows() {
  if (!collector_) return;
  lastTake_.start();
  const int first = int(results_.size());
  QStringList errors;
  if (!collector_->take(results_, errors)) return;
  for (const QString& e : errors) addReport(e);
  const int count = int(results_.size()) - first;
  if (count > 0) emit resultsAdded(first, count);
}

void RunControl::onReady() {
  // The walk ended: it is stopped at once (it would walk the sources again).
  if (!isRunning()) return;
  searching_ = false;
  fileSearch_->StopWalk();
  if (state_ == State::Searching) state_ = State::Draining;
  refreshCounters();
  emit progressChanged();
  if (drained_) requestFinish();
}

void RunControl::onDrained() {
  if (!isRunning()) return;
  drained_ = true;
  // A rule that stops the run ends it even while the walk goes on.
  if (!searching_ || collector_->stopRequested()) requestFinish();
}

void RunControl::requestFinish() {
  if (finishPending_ || !isRunning()) return;
  // A paused run ends only after Continue: nothing changes while the user holds it.
  if (token_->paused()) return;
  finishPending_ = true;
  QTimer::singleShot(0, this, &RunControl::finishRun);
}

void RunControl::stop() {
  if (!isRunning()) return;
  cancelled_ = true;
  finishRun();
}

void RunControl::pause() {
  if (!isRunning()) return;
  fileSearch_->Pause();
  token_->pause();
  work_->interrupt();
}

bool RunControl::held() const {
  if (!isRunning() || !token_->paused()) return false;
  if (searching_ && !fileSearch_->Held()) return false;
  return scanners_->held();
}

void RunControl::resume() {
  if (!isRunning()) return;
  token_->resume();
  fileSearch_->Continue();
  if (drained_ && (!searching_ || collector_->stopRequested())) requestFinish();
}

void RunControl::finishRun() {
  finishPending_ = false;
  if (!isRunning()) return;
  // Nothing is committed from here on; the workers let go at once and end on their own.
  collector_->close();
  token_->stop();
  work_->interrupt();
  work_->clear();
  fileSearch_->StopWalk();
  searching_ = false;
  progressTimer_.stop();
  batchTimer_.stop();
  viewerShown_ = false;
  takeRows();
  refreshCounters();
  if (cancelled_) addReport(QString::fromLatin1(kCancelledLine));
  words_ = std::move(collector_->words());
  lines_ = std::move(collector_->lines());

  counters_.unreadableFolders = fileSearch_->UnreadableDirs();
  report_.append(totalsLines(counters_, startTime_, nowDateTime()));
  emit statusMessage(QStringLiteral("Preparing the list of founded files"));
  // The collector marked the rows the user had removed as it made them: no pass over
  // every row here, which would hold this thread for long after a run of many results.
  anyRemoved_ = collector_->anyRemoved();
  removedNames_.clear();
  state_ = State::Ended;
  emit statusMessage(QStringLiteral("Search operation is Completed."));
  emit progressChanged();
  writeOutputs();
  // The workers of a run that drained are most often gone already: the first look comes
  // at the next turn of the event loop, the polling only after that.
  reapTimer_.start(0);
}

void RunControl::reapThreads() {
  if (fileSearch_->Running() || (scanners_ && scanners_->running())) {
    if (reapTimer_.interval() != kReapPollMs) reapTimer_.start(kReapPollMs);
    return;
  }
  reapTimer_.stop();
  fileSearch_->waitForEnd();
  if (scanners_) scanners_->join();
  emit runEnded();
}

bool RunControl::writeTextList(const QString& fileName, const std::vector<TString>& lines) {
  return writeTextListFile(fileName, lines, OutputEncoding::Build);
}

void RunControl::appendReport(const QStringList& entries) {
  report_.append(entries);
  if (!outputs_.reportFile.isEmpty()) writeOutputs();
}

void RunControl::writeOutputs() {
  auto write = [this](const QString& name, const std::vector<TString>& lines) {
    if (name.isEmpty()) return;
    if (!writeTextList(name, lines)) {
      outputErrors_.append(QStringLiteral("Can not write file \"%1\".").arg(name));
    }
  };
  auto writeList = [this](const QString& name, const ExtractedList& list) {
    if (name.isEmpty()) return;
    if (!writeTextListFile(name, list.size(), [&](size_t i) { return list.line(i); },
                           OutputEncoding::Build))
      outputErrors_.append(QStringLiteral("Can not write file \"%1\".").arg(name));
  };
  writeList(outputs_.matchedWordsFile, words_);
  writeList(outputs_.matchedLinesFile, lines_);
  if (!outputs_.reportFile.isEmpty()) write(outputs_.reportFile, reportFileLines(report_));
}

}  // namespace quillon
