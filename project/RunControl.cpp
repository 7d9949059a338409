#include "project/RunControl.h"

#include <algorithm>

#include <sys/stat.h>

#include <QMetaObject>
#include <cstdio>

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "engine/MatchEngine.h"
#include "engine/MatchRecords.h"
#include "engine/RegexObj.h"
#include "engine/TextFile.h"
#include "project/BrokenRuleMessages.h"
#include "project/NotificationHandOff.h"
#include "project/OutputFile.h"
#include "project/ProcessTemp.h"
#include "workers/FileSearch.h"
#include "workers/QueueThread.h"

namespace quillon {

namespace {

constexpr int kProgressIntervalMs = 1000;
constexpr int kConversionDelayMs = 25;
// A converter is killed this long before the queue stops waiting for it, so that it never
// outlives the wait and writes its copy while the queue already reads a later file.
constexpr int kConverterHeadroomMs = 1000;
constexpr int kReapPollMs = 5;

QString qs(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

DocumentKind kindForCode(int code) {
  switch (code) {
    case kQConvertWord:
      return DocumentKind::WordProcessor;
    case kQConvertSheet:
      return DocumentKind::Spreadsheet;
    case kQConvertPdf:
      return DocumentKind::Pdf;
    default:
      return DocumentKind::None;
  }
}

}  // namespace

RunControl::RunControl(SearchJob& job, TFoundFileList& results,
                       std::vector<std::string>& removedNames, int windowNumber, QObject* parent)
    : QObject(parent),
      job_(job),
      results_(results),
      removedNames_(removedNames),
      windowNumber_(windowNumber > 0 ? windowNumber : nextWindowNumber()),
      regex_(std::make_unique<RegexObj>()) {
  handOff_ = std::make_unique<NotificationHandOff>([this](const std::string& t) { handle(t); });
  fileSearch_ = std::make_unique<TMainFileSearch>(handOff_.get());
  queue_ = std::make_unique<TQueueThread>();
  queue_->setTarget(handOff_.get());
  queue_->setWindowNumber(windowNumber_);
  // A join from this thread delivers what the worker is waiting to send.
  queue_->setWaitPump([this] { handOff_->pump(); });
  queue_->Baslat();
  setSettings(RunSettings{});

  progressTimer_.setInterval(kProgressIntervalMs);
  connect(&progressTimer_, &QTimer::timeout, this, [this] {
    if (!progressDirty_) return;
    progressDirty_ = false;
    emit progressChanged();
  });
  reapTimer_.setInterval(kReapPollMs);
  connect(&reapTimer_, &QTimer::timeout, this, &RunControl::reapThreads);
}

RunControl::~RunControl() {
  handOff_->close();
  cancelConversion_ = true;
  if (converter_.joinable()) converter_.join();
  queue_.reset();
  fileSearch_.reset();
  deletePreviousTempFiles();
}

void RunControl::setSettings(const RunSettings& settings) {
  settings_ = settings;
  if (settings_.tempDir.empty()) settings_.tempDir = processTempDir();
  if (settings_.programDir.empty()) settings_.programDir = programDir();
  regex_->setModifiers(settings_.regexGreedy, settings_.regexMultiLine, settings_.regexSingleLine,
                       settings_.regexExtended);
}

QString RunControl::reportText() const {
  QString out;
  for (const QString& entry : report_) {
    out += entry;
    out += QStringLiteral("\r\n");
  }
  return out;
}

QString RunControl::currentFolder() const { return qs(fileSearch_->CurrentDir()); }

size_t RunControl::queueLength() const { return queue_->pendingCount(); }

bool RunControl::checkStart() {
  // Without its private folder a run would write its files into the current folder.
  if (settings_.tempDir.empty()) {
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
  return true;
}

bool RunControl::startSingle() { return startRun(true); }
bool RunControl::startMulti() { return startRun(false); }

void RunControl::waitForPreviousRun() {
  if (!reapTimer_.isActive()) return;
  // The previous run's threads are still ending: finish that now (the hand-off is closed,
  // so nothing waits for this thread).
  reapTimer_.stop();
  if (converter_.joinable()) converter_.join();
  ++conversionGeneration_;
  fileSearch_->waitForEnd();
  queue_->join();
}

bool RunControl::startRun(bool single) {
  if (isRunning()) return false;
  if (!checkStart()) return false;
  waitForPreviousRun();
  ++runSerial_;

  counters_ = RunCounters{};
  report_.clear();
  outputErrors_.clear();
  words_.clear();
  lines_.clear();
  cancelled_ = false;
  finishPending_ = false;
  anyRemoved_ = false;
  startTime_ = nowDateTime();
  codePageAtStart_ = systemCodePage();
  queue_->setRunStartTime(startTime_);
  queue_->StopRequested = false;
  queue_->clearExtracted();
  queue_->clearErrors();
  queue_->clearPending();
  queuedEntries_.clear();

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
  removedKeys_.clear();
  for (const std::string& n : removedNames_) removedKeys_.insert(qs(n).toUpper());
  deletePreviousTempFiles();
  results_.clear();
  tempRuleCount_ = job_.words.size();
  emit statusMessage(QStringLiteral("Starting search progress..."));
  if (single) report_.append(ruleBlocks(job_.mode, job_.words, settings_));

  queue_->setJob(&job_.words, job_.mode, &settings_, regex_.get());
  queue_->ResultsCount = 0;
  fileSearch_->CreateThread(job_.mode);
  handOff_->open();
  fileSearch_->StartWalk(job_.sources);
  searching_ = true;
  state_ = State::Searching;
  viewerShown_ = !viewerHidden_;
  currentFile_.clear();
  emit statusMessage(QStringLiteral("Searching in the files..."));
  progressTimer_.start();
  emit runStarted();
  return true;
}

void RunControl::deletePreviousTempFiles() {
  // The names this control gave its files; the results may already be another run's.
  const std::string& dir = settings_.tempDir;
  for (int n : tempFileNumbers_) {
    std::remove(matchesFileName(dir, windowNumber_, n).c_str());
    for (size_t i = 0; i < tempRuleCount_; ++i) {
      std::remove(rulePositionFileName(dir, windowNumber_, n, int(i)).c_str());
    }
  }
  for (const std::string& copy : tempCopies_) std::remove(copy.c_str());
  tempFileNumbers_.clear();
  tempCopies_.clear();
}

void RunControl::handle(const std::string& text) {
  if (!isRunning()) return;
  const std::string_view name = notificationName(text);
  const std::string_view payload = notificationPayload(text);
  if (name == kFileFoundName) {
    ++counters_.filesFound;
    progressDirty_ = true;
    onFileFound(std::string(payload));
  } else if (name == kFileScannedName) {
    ++counters_.filesScanned;
    progressDirty_ = true;
  } else if (name == kScCounterName) {
    progressDirty_ = true;
  } else if (name == kReadyName) {
    onReady();
  } else if (name == kQueueProcName) {
    int code = -1;
    if (!payload.empty() && payload.size() < 4) code = std::atoi(std::string(payload).c_str());
    onQueueCode(code);
  }
}

void RunControl::onFileFound(const std::string& entry) {
  // One queue entry per file and run: a file reached twice (overlapping sources) is
  // scanned once. A hash set, as a search of the pending list grows with the list.
  if (queuedEntries_.insert(entry).second) queue_->appendEntry(fromUtf8(entry));
  if (!queue_->active() && queue_->Ready && searching_ && !queue_->Paused) {
    queue_->setActive(true);
  }
}

void RunControl::onReady() {
  // The walk ended: it is stopped at once (it would walk the sources again).
  emit progressChanged();
  searching_ = false;
  fileSearch_->StopWalk();
  if (state_ == State::Searching) state_ = State::Draining;
  if (!queue_->active()) requestFinish();
}

void RunControl::onQueueCode(int code) {
  switch (code) {
    case kQFileTaken:
      inactiveShown_ = false;
      currentFile_ = qs(queue_->fileInfo().currentFile);
      progressDirty_ = true;
      break;
    case kQBlockRead:
    case 2:
      progressDirty_ = true;
      break;
    case kQMatched:
      onMatched();
      break;
    case kQReadError:
      onReadError();
      break;
    case kQEmpty:
      if ((queue_->pendingCount() == 0 && !searching_) || queue_->StopRequested) requestFinish();
      break;
    case kQInactive:
      // Shown once per pause, not on every poll of the idle queue.
      if (!inactiveShown_) emit statusMessage(QStringLiteral("Ready"));
      inactiveShown_ = true;
      break;
    case kQConvertWord:
    case kQConvertSheet:
    case kQConvertPdf:
      startConversion(code);
      break;
    default:
      break;
  }
}

void RunControl::onMatched() {
  const QueueFileInfo info = queue_->fileInfo();
  TString w, l;
  queue_->takeExtracted(w, l);
  words_.addText(w);
  lines_.addText(l);

  TFoundFileRec rec;
  rec.fullPath = info.currentFile;
  rec.textFile = info.textFile;
  rec.destDir = info.destination;
  rec.fileName = fileNameOf(info.currentFile);
  // Size and time from just before the file was read, so that the replacement stage
  // refuses a file that changed after (or while) its matches were found.
  if (info.statted) {
    rec.size = info.size;
    rec.modifyDate = dateTimeFromUnix(info.modifySec, info.modifyNsec / 1000000);
  }
  rec.matchCount = info.matchTotal;
  rec.lineCount = info.lineRecordCount;
  rec.fileNumber = info.fileNumber;
  rec.byFileName = info.byFileName;
  rec.contentHashTaken = info.contentHashTaken;
  rec.contentHash = info.contentHash;
  // A file the user removed in the previous run stays removed when this run finds it
  // again, from the moment its row could be shown.
  if (!removedKeys_.isEmpty() && removedKeys_.contains(qs(rec.fullPath).toUpper())) {
    rec.Removed = true;
    anyRemoved_ = true;
  }
  tempFileNumbers_.push_back(rec.fileNumber);
  if (rec.textFile != rec.fullPath) tempCopies_.push_back(rec.textFile);
  results_.push_back(std::move(rec));
  queue_->ResultsCount = int(results_.size());
  ++counters_.filesWithMatches;
  counters_.totalMatches += info.matchTotal;
  progressDirty_ = true;
  emit resultAdded(int(results_.size()) - 1);
  emit resultsAdded(int(results_.size()) - 1, 1);
  if (queue_->StopRequested) requestFinish();
  queue_->Acknowledged = true;
}

void RunControl::onReadError() {
  ++counters_.filesUnreadable;
  for (const TString& e : queue_->errors()) addReport(QString::fromStdString(toUtf8(e)));
  queue_->clearErrors();
}

void RunControl::setConversionWaitMs(int ms) { queue_->setConversionWaitMs(ms); }

void RunControl::startConversion(int code) {
  const QueueFileInfo info = queue_->fileInfo();
  const std::string source = info.currentFile;
  const std::string target = info.textFile;
  QTimer::singleShot(kConversionDelayMs, this, [this, code, source, target, run = runSerial_] {
    std::atomic<bool>& done =
        code == kQConvertPdf ? queue_->PdfConversionDone : queue_->ConversionDone;
    if (run != runSerial_) return;  // asked for by a run that has ended since
    if (!isRunning()) {
      done = true;
      return;
    }
    if (converter_.joinable()) {
      // The previous file's converter is still ending: kill it first, so that it cannot
      // write its copy under this file's name. Its pending finish is then stale.
      cancelConversion_ = true;
      converter_.join();
    }
    conversionCode_ = code;
    conversionTarget_ = target;
    cancelConversion_ = false;
    const std::string dir = settings_.programDir;
    const uint64_t generation = ++conversionGeneration_;
    const int limitMs =
        std::clamp(queue_->conversionWaitMs() - kConversionDelayMs - kConverterHeadroomMs,
                   kConverterHeadroomMs, kConversionTimeoutMs);
    converter_ = std::thread([this, code, source, target, dir, generation, limitMs] {
      const bool ok =
          convertDocument(kindForCode(code), source, target, dir, limitMs, &cancelConversion_);
      QMetaObject::invokeMethod(
          this, [this, ok, generation] { conversionFinished(ok, generation); },
          Qt::QueuedConnection);
    });
  });
}

void RunControl::conversionFinished(bool ok, uint64_t generation) {
  // A conversion of an earlier run, joined when the next run started: nothing to do.
  if (generation != conversionGeneration_) return;
  ++conversionGeneration_;
  if (converter_.joinable()) converter_.join();
  if (!ok) std::remove(conversionTarget_.c_str());
  if (conversionCode_ == kQConvertPdf) {
    queue_->PdfConversionDone = true;
  } else {
    queue_->ConversionDone = true;
  }
}

void RunControl::requestFinish() {
  if (finishPending_ || !isRunning()) return;
  finishPending_ = true;
  // Never from inside a handler: the sender is still waiting for it to return.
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
  queue_->Paused = true;
  // During the walk only the walk is held; after it, pausing stops the queue itself.
  if (!searching_) queue_->setActive(false);
}

bool RunControl::held() const {
  if (!isRunning() || !queue_->Paused) return false;
  if (searching_ && !fileSearch_->Held()) return false;
  if (handOff_->waitingCount() > 0) return false;
  return queue_->pendingCount() == 0 || !queue_->running();
}

void RunControl::resume() {
  if (!isRunning()) return;
  queue_->Paused = false;
  fileSearch_->Continue();
  if (!queue_->active() && queue_->Ready) queue_->setActive(true);
}

void RunControl::finishRun() {
  finishPending_ = false;
  if (!isRunning()) return;
  // Release every sender first: from here nothing waits for this thread.
  handOff_->close();
  cancelConversion_ = true;
  // A queue thread waiting for a conversion must not wait for its time-out.
  queue_->ConversionDone = true;
  queue_->PdfConversionDone = true;
  queue_->Paused = false;
  queue_->setActive(false);
  fileSearch_->StopWalk();
  queue_->clearPending();
  searching_ = false;
  progressTimer_.stop();
  viewerShown_ = false;
  if (cancelled_) addReport(QString::fromLatin1(kCancelledLine));

  // What the last file left behind.
  TString w, l;
  queue_->takeExtracted(w, l);
  words_.addText(w);
  lines_.addText(l);
  if (!queue_->errors().empty()) onReadError();

  report_.append(totalsLines(counters_, startTime_, nowDateTime()));
  emit statusMessage(QStringLiteral("Preparing the list of founded files"));
  QSet<QString> removed;
  for (const std::string& n : removedNames_) removed.insert(qs(n).toUpper());
  for (TFoundFileRec& r : results_) {
    if (removed.contains(qs(r.fullPath).toUpper())) {
      r.Removed = true;
      anyRemoved_ = true;
    }
  }
  removedNames_.clear();
  state_ = State::Ended;
  emit statusMessage(QStringLiteral("Search operation is Completed."));
  emit progressChanged();
  writeOutputs();
  reapTimer_.start();
}

void RunControl::reapThreads() {
  if (fileSearch_->Running() || queue_->running()) return;
  if (converter_.joinable()) return;  // its end arrives as a queued call
  reapTimer_.stop();
  fileSearch_->waitForEnd();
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
  write(outputs_.matchedWordsFile, words_.lines());
  write(outputs_.matchedLinesFile, lines_.lines());
  if (!outputs_.reportFile.isEmpty()) {
    std::vector<TString> lines;
    for (const QString& entry : report_) {
      for (const QString& line : entry.split(QStringLiteral("\r\n"))) {
        lines.push_back(fromUtf8(line.toStdString()));
      }
    }
    write(outputs_.reportFile, lines);
  }
}

}  // namespace quillon
