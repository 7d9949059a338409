/*
 * Turns scanned files with matches into rows on the scanners' threads and lets the owner's thread
 * fetch them in batches. prepare() keys the extracted texts without the lock; commit() then counts
 * and stores under mutex_, and take() swaps the waiting rows out. After close() further commits
 * are turned away, which is what lets the word and line lists be read without a lock.
 */
#include "project/ResultCollector.h"

#include <algorithm>

#include "engine/CodePage.h"
#include "engine/Formats.h"

namespace quillon {

namespace {

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Unicode upper-casing, so "docs/ä.txt" and "DOCS/Ä.TXT" share a key. The set given to the
// constructor must hold keys made the same way.
std::string removedKey(const std::string& path) {
  return QString::fromUtf8(path.data(), qsizetype(path.size())).toUpper().toStdString();
}

ResultCollector::ResultCollector(DrainedHandler onDrained,
                                 std::unordered_set<std::string> removedKeys)
    : onDrained_(std::move(onDrained)), removedKeys_(std::move(removedKeys)) {}

namespace {

// commit() casts sinkData back to this type unchecked, so nothing else may be stored there.
struct KeyedTexts {
  ExtractedList::KeyedLines words;
  ExtractedList::KeyedLines lines;
};

}  // namespace

void ResultCollector::prepare(ScannedFile& file) {
  if (file.words.empty() && file.lines.empty()) return;
  auto keyed = std::make_shared<KeyedTexts>();
  keyed->words = ExtractedList::keyedLines(file.words);
  keyed->lines = ExtractedList::keyedLines(file.lines);
  file.sinkData = std::move(keyed);
}

bool ResultCollector::commit(ScannedFile&& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return false;
  ++committed_;
  if (file.readFailed) {
    ++unreadable_;
    errors_.append(QString::fromStdString(toUtf8(readErrorText(file.item.file.path, file.readFailReason))));
  }
  if (auto* keyed = static_cast<KeyedTexts*>(file.sinkData.get())) {
    words_.addKeyed(file.words, keyed->words);
    lines_.addKeyed(file.lines, keyed->lines);
  } else {
    if (!file.words.empty()) words_.addText(file.words);
    if (!file.lines.empty()) lines_.addText(file.lines);
  }
  if (file.matchTotal > 0) {
    TFoundFileRec rec;
    rec.fullPath = std::move(file.item.file.path);
    // The path has just been moved into rec, so the fallback and all later uses must read
    // rec.fullPath.
    rec.textFile = file.textFile.empty() ? rec.fullPath : std::move(file.textFile);
    rec.destDir = std::move(file.item.file.dest);
    rec.fileName = fileNameOf(rec.fullPath);
    // Size and time from just before the file was read, so that the replacement stage
    // refuses a file that changed after (or while) its matches were found.
    if (file.statted) {
      rec.size = file.size;
      // Nanoseconds are cut to whole milliseconds: 123456789 becomes 123.
      rec.modifyDate = dateTimeFromUnix(file.modifySec, file.modifyNsec / 1000000);
    }
    rec.matchCount = file.matchTotal;
    rec.lineCount = file.lineRecordCount;
    // take() does not reset the counter: after a first batch of rows 0 to 9 the next row is 10.
    rec.fileNumber = rowCount_++;
    rec.byFileName = file.item.file.byFileName;
    rec.contentHashTaken = file.contentHashTaken;
    rec.contentHash = file.contentHash;
    rec.matches = std::move(file.matches);
    if (!removedKeys_.empty() && removedKeys_.count(removedKey(rec.fullPath))) {
      // A removed row is still stored and counted, which keeps the numbering without gaps.
      rec.Removed = true;
      anyRemoved_ = true;
    }
    ++withMatches_;
    matches_ += file.matchTotal;
    rows_.push_back(std::move(rec));
    // Called with mutex_ held, so the handler must not call take() or a locking getter itself;
    // that would deadlock.
    if (rows_.size() == 1 && onRowsWaiting_) onRowsWaiting_();
  }
  // The file that asks for the stop has been recorded by now; only what follows it is given up.
  if (file.stopRunRequested) stop_ = true;
  return !file.stopRunRequested;
}

void ResultCollector::drained() {
  if (onDrained_) onDrained_();
}

bool ResultCollector::take(TFoundFileList& out, QStringList& errors) {
  // Only the vectors change hands under the lock: the committer never waits while the
  // rows are moved into out, and it goes on filling a vector that kept its room.
  TFoundFileList batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (rows_.empty() && errors_.isEmpty()) return false;
    batch.swap(rows_);
    rows_.swap(spareRows_);
    errors.append(errors_);
    errors_.clear();
  }
  if (out.empty()) {
    out.swap(batch);
  } else {
    const size_t needed = out.size() + batch.size();
    // Doubling avoids a reallocation for each batch: 1000 rows at full capacity plus 100 new ones
    // reserve 2000.
    if (out.capacity() < needed) out.reserve(std::max(needed, out.capacity() * 2));
    for (TFoundFileRec& r : batch) out.push_back(std::move(r));
  }
  batch.clear();
  // A larger batch is freed when the function returns, outside the lock, so one burst of rows does
  // not hold its memory for the run.
  if (batch.capacity() <= kSpareRowsCapacity) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spareRows_.capacity() < batch.capacity()) spareRows_.swap(batch);
  }
  return true;
}

void ResultCollector::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
}

// This and the getters below lock separately, so two values read during a run may belong to
// different commits.
bool ResultCollector::stopRequested() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stop_;
}
int64_t ResultCollector::filesWithMatches() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return withMatches_;
}
int64_t ResultCollector::totalMatches() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return matches_;
}
int64_t ResultCollector::filesUnreadable() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unreadable_;
}
int64_t ResultCollector::committedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return committed_;
}
bool ResultCollector::anyRemoved() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return anyRemoved_;
}

}  // namespace quillon
