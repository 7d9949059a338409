/*
 * Works through the queue of found files on a worker thread, one step at a time. step() copies the
 * first entry, processEntry() publishes its details and has a document converted if needed, and
 * processFile() loads the text, runs the word rules and saves the results. An interrupted file
 * keeps its place in the queue and is taken up again. Progress codes go to the target through
 * sendCode(), and the receiver reads the details with fileInfo(). queueMutex_ guards the queue,
 * dataMutex_ the details, errors and extracted text. setActive(true) is refused until Ready, which
 * Baslat() sets.
 */
#include "workers/QueueThread.h"

#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/CodePage.h"
#include "engine/ContentHash.h"
#include "engine/Documents.h"
#include "engine/MatchEngine.h"
#include "engine/MatchRecords.h"
#include "engine/TextFile.h"

namespace quillon {

namespace {

std::string dirOf(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

bool isFlag(TStringView f) { return f.size() == 1 && (f[0] == TChar('Y') || f[0] == TChar('N')); }

}  // namespace

QueueEntry parseQueueEntry(TStringView entry) {
  QueueEntry out;
  TStringView s = entry;
  if (!s.empty() && s.back() == TChar(';')) s.remove_suffix(1);
  const size_t flagAt = s.rfind(TChar(';'));
  if (flagAt == TStringView::npos) {
    out.path = TString(s);
    return out;
  }
  TStringView flag = s.substr(flagAt + 1);
  s = s.substr(0, flagAt);
  out.byFileName = flag.size() == 1 && flag[0] == TChar('Y');
  // The form of a single-file source carries the flag twice.
  size_t destAt = s.rfind(TChar(';'));
  // For "/x.c;/out;N;N;" s is now "/x.c;/out;N": the second flag is cut and "/out" becomes the
  // destination. With no further ";", as in "/x.c;Y;Y;", the "Y" stays as the destination.
  if (destAt != TStringView::npos && isFlag(s.substr(destAt + 1)) && isFlag(flag)) {
    const size_t before = s.substr(0, destAt).rfind(TChar(';'));
    if (before != TStringView::npos) {
      s = s.substr(0, destAt);
      destAt = before;
    }
  }
  if (destAt == TStringView::npos) {
    out.path = TString(s);
    return out;
  }
  out.path = TString(s.substr(0, destAt));
  out.dest = TString(s.substr(destAt + 1));
  return out;
}

TQueueThread::TQueueThread() = default;

TQueueThread::~TQueueThread() {
  // The flag falls first so that a file in hand sees the interruption; shutdown() belongs here,
  // while the members execute() uses still exist.
  active_ = false;
  shutdown();
}

void TQueueThread::setTarget(NotificationSink* target) {
  target_ = target;
  if (target)
    setWaitPump([target] { target->pump(); });
  else
    setWaitPump({});
}

void TQueueThread::setJob(const std::vector<TWordObj>* words, int mode, const RunSettings* settings,
                          RegexObj* regex) {
  words_ = words;
  mode_ = mode;
  settings_ = settings;
  regex_ = regex;
}

void TQueueThread::Baslat() {
  if (active_) setActive(false);
  Paused = false;
  StopRequested = false;
  Idle = true;
  Acknowledged = false;
  ConversionDone = false;
  PdfConversionDone = false;
  lastCode_ = -1;
  clearPending();
  clearErrors();
  clearExtracted();
  // Set last, since setActive(true) does nothing until it holds.
  Ready = true;
}

void TQueueThread::setActive(bool on) {
  if (on == active_.load()) return;
  if (on && (!Ready.load() || Paused.load())) return;
  active_ = on;
  if (on) {
    start();
  } else {
    // Lets a file in hand notice a quick off and on: active_ is true again, but the count has
    // moved, say from 4 to 5, and no longer equals the file's generation.
    ++deactivations_;
    terminate();
  }
}

void TQueueThread::appendEntry(const TString& entry) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    pending_.push_back(entry);
  }
  wakeUp();  // an idle body takes it now rather than after its pause
}

// Search and append share one lock, so two callers cannot both add the entry. The file in hand
// still stands in the queue and counts as waiting.
bool TQueueThread::appendIfAbsent(const TString& entry) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    for (const auto& e : pending_)
      if (e == entry) return false;
    pending_.push_back(entry);
  }
  wakeUp();
  return true;
}

bool TQueueThread::containsEntry(const TString& entry) const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  for (const auto& e : pending_)
    if (e == entry) return true;
  return false;
}

size_t TQueueThread::pendingCount() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return pending_.size();
}

void TQueueThread::clearPending() {
  std::lock_guard<std::mutex> lock(queueMutex_);
  pending_.clear();
}

std::vector<TString> TQueueThread::pendingEntries() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return {pending_.begin(), pending_.end()};
}

std::vector<TString> TQueueThread::errors() const {
  std::lock_guard<std::mutex> lock(dataMutex_);
  return errors_;
}

void TQueueThread::clearErrors() {
  std::lock_guard<std::mutex> lock(dataMutex_);
  errors_.clear();
}

void TQueueThread::takeExtracted(TString& words, TString& lines) {
  std::lock_guard<std::mutex> lock(dataMutex_);
  words = std::move(extractedWords_);
  lines = std::move(extractedLines_);
  extractedWords_.clear();
  extractedLines_.clear();
}

void TQueueThread::clearExtracted() {
  std::lock_guard<std::mutex> lock(dataMutex_);
  extractedWords_.clear();
  extractedLines_.clear();
}

QueueFileInfo TQueueThread::fileInfo() const {
  std::lock_guard<std::mutex> lock(dataMutex_);
  return info_;
}

// Blocks until the receiver has handled the code, so callers let go of dataMutex_ first: a
// receiver calling fileInfo() would otherwise wait for it forever. The code is recorded even when
// nothing is sent.
void TQueueThread::sendCode(int code) {
  lastCode_ = code;
  if (!target_ || terminated()) return;
  target_->send(queueCodeText(code));
}

void TQueueThread::execute() {
  while (!terminated()) step();
}

void TQueueThread::step() {
  // A stop takes effect between files; the flag stays set here and Baslat() clears it.
  if (StopRequested.load()) {
    clearPending();
    setActive(false);
  }
  TString entry;
  bool have = false;
  // Taken before looking at the queue: an entry appended after the look ends the pause.
  const uint64_t seen = wakeCount();
  if (active_.load()) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!pending_.empty()) {
      // Copied, not removed: the entry must survive an interruption.
      entry = pending_.front();
      have = true;
    }
  }
  if (have) {
    if (processEntry(entry)) {
      std::lock_guard<std::mutex> lock(queueMutex_);
      // The window may have emptied the queue meanwhile (its Stop).
      if (!pending_.empty() && pending_.front() == entry) pending_.pop_front();
    }
    if (active_.load()) Idle = true;
    return;
  }
  Idle = true;
  int code = kQEmpty;
  if (!active_.load()) {
    code = kQInactive;
    sleepFor(kInactiveSleepMs);
  }
  if (!terminated()) sendCode(code);
  // Nothing to do: give the processor back instead of asking again at once, until the
  // next entry arrives.
  if (code == kQEmpty) sleepFor(kEmptyQueueSleepMs, seen);
}

bool TQueueThread::processEntry(const TString& entry) {
  const QueueEntry e = parseQueueEntry(entry);
  // Taken before the first send, so a deactivation while the receiver handles it is noticed.
  const uint64_t generation = deactivations_.load();
  {
    std::lock_guard<std::mutex> lock(dataMutex_);
    // Filled before code 0 goes out, because the receiver may read it while handling the code.
    info_ = QueueFileInfo{};
    info_.currentFile = toUtf8(e.path);
    info_.textFile = info_.currentFile;
    info_.destination = toUtf8(e.dest);
    info_.fileDir = dirOf(info_.currentFile);
    info_.byFileName = e.byFileName;
    info_.fileNumber = ResultsCount.load();
  }
  if (!terminated()) sendCode(kQFileTaken);
  if (!active_.load() || terminated()) return false;
  Idle = false;

  QueueFileInfo info = fileInfo();
  const bool usePdf = settings_ ? settings_->usePdfFiles : false;
  const bool useOle = settings_ ? settings_->useOleAutomation : false;
  const DocumentKind kind = documentKind(info.currentFile, usePdf, useOle);
  if (kind != DocumentKind::None && settings_) {
    // The number counts result rows, so a file that follows one without matches can get the same
    // copy name; the old copy must go first, or its text could be read as this file's.
    info.textFile = documentCopyName(settings_->tempDir, windowNumber_, info.fileNumber);
    ::unlink(info.textFile.c_str());
    {
      std::lock_guard<std::mutex> lock(dataMutex_);
      info_.textFile = info.textFile;
    }
    std::atomic<bool>& done = kind == DocumentKind::Pdf ? PdfConversionDone : ConversionDone;
    // Cleared before the code is sent; doing it later could wipe out the receiver's answer.
    done = false;
    sendCode(kind == DocumentKind::Pdf           ? kQConvertPdf
             : kind == DocumentKind::Spreadsheet ? kQConvertSheet
                                                 : kQConvertWord);
    // The outcome is not tested: after a timeout the copy is tried anyway and the load status
    // decides.
    waitConversion(done);
  }
  // A deactivation during the wait leaves the file for the next activation.
  if (!active_.load() || terminated() || deactivations_.load() != generation) return false;
  return processFile(info, generation);
}

bool TQueueThread::waitConversion(std::atomic<bool>& done) {
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(conversionWaitMs_.load());
  // The flag is tested before the time, so a conversion finished during send() costs no sleep and
  // counts even with a wait of 0.
  while (!done.load()) {
    if (terminated()) return false;
    if (std::chrono::steady_clock::now() >= end) return false;
    sleepFor(kConversionPollMs);
  }
  return true;
}

bool TQueueThread::processFile(const QueueFileInfo& fileIn, uint64_t generation) {
  const int genMax = settings_ ? settings_->genMaxFileSize : 0;
  auto interrupted = [&] {
    return !active_.load() || terminated() || deactivations_.load() != generation;
  };
  struct stat st {};
  if (::stat(fileIn.currentFile.c_str(), &st) == 0) {
    std::lock_guard<std::mutex> lock(dataMutex_);
    info_.statted = true;
    info_.size = st.st_size;
    info_.modifySec = st.st_mtim.tv_sec;
    info_.modifyNsec = int(st.st_mtim.tv_nsec);
  }
  if (isReplaceMode(mode_) && !fileIn.byFileName) {
    const std::optional<uint64_t> hash = contentHashOfFile(fileIn.currentFile);
    std::lock_guard<std::mutex> lock(dataMutex_);
    info_.contentHashTaken = hash.has_value();
    info_.contentHash = hash.value_or(0);
  }
  // The callback reports a block, and its result tells the load whether to go on.
  LoadedText loaded = loadText(fileIn.textFile, fileIn.byFileName, genMax, [&] {
    if (!terminated()) sendCode(kQBlockRead);
    return !interrupted();
  });
  if (interrupted()) return false;  // a stopped load is no read error
  if (loaded.status == ReadStatus::Failed) {
    TString msg = T("Can not reading file \"") + fromUtf8(fileIn.currentFile) + T("\".");
    {
      std::lock_guard<std::mutex> lock(dataMutex_);
      errors_.push_back(std::move(msg));
    }
    sendCode(kQReadError);
    return true;
  }
  if (loaded.status != ReadStatus::Ok) return true;  // too large: skipped silently

  int64_t total = 0;
  int records = 0;
  if (words_ && settings_) {
    FilePassContext ctx;
    ctx.words = words_;
    ctx.settings = settings_;
    ctx.stamps.windowNumber = windowNumber_;
    ctx.stamps.runStartTime = runStartTime_;
    ctx.stamps.resultsCount = fileIn.fileNumber;
    ctx.fileNumber = fileIn.fileNumber;
    ctx.filePath = fileIn.currentFile;
    ctx.active = &active_;
    ctx.regex = regex_;
    TString words, lines;
    FilePassResult r = runFilePass(ctx, loaded.text, words, lines);
    // Nothing has been kept yet: the extracted text is still local, so a rerun of the file cannot
    // add it twice.
    if (interrupted()) return false;
    // Written before code 3 is sent, so the receiver finds the matches in place.
    records = writeMatchesFile(settings_->tempDir, windowNumber_, fileIn.fileNumber, loaded.text,
                               r.matches);
    total = r.matchTotal;
    {
      std::lock_guard<std::mutex> lock(dataMutex_);
      extractedWords_ += words;
      extractedLines_ += lines;
      info_.matchTotal = total;
      info_.lineRecordCount = records;
    }
    // Only noted here, so this file's matches can still be reported; the next step() empties the
    // queue.
    if (r.stopRunRequested) StopRequested = true;
  }
  if (total <= 0) return true;

  lastCode_ = kQMatched;
  if (terminated()) return false;
  // Cleared before the send, during which the receiver may already acknowledge.
  Acknowledged = false;
  sendCode(kQMatched);
  // Gives way at most 100 times, then goes on without the acknowledgement.
  for (int i = 0; i < kAckYields && !Acknowledged.load(); ++i) std::this_thread::yield();
  return true;
}

}  // namespace quillon
