#pragma once
// The committer's end of a run: takes the scanned files in walk order on the scanners'
// threads, makes the found-file records, counts them and keeps the extracted words and
// lines, without any round trip to the window. The run control takes the waiting rows
// in batches on its own thread.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "project/ExtractedList.h"
#include "project/ResultRecord.h"
#include "workers/ScanPipeline.h"

namespace quillon {

class ResultCollector : public ScanSink {
 public:
  // Runs on a scanner's thread when the run has nothing more to commit.
  using DrainedHandler = std::function<void()>;

  // removedNames: upper-cased full paths whose new rows are marked removed at once.
  ResultCollector(DrainedHandler onDrained, std::unordered_set<std::string> removedKeys);

  // Runs on a scanner's thread when a row waits and none waited before.
  void setRowsWaitingHandler(std::function<void()> handler) { onRowsWaiting_ = std::move(handler); }

  bool commit(ScannedFile&& file) override;
  // Keys the extracted words and lines in parallel, so the commits only look them up.
  void prepare(ScannedFile& file) override;
  void drained() override;

  // Owner thread. Moves the waiting rows to the end of out (numbered by their place
  // there) and the waiting read errors to errors; false when nothing waited.
  bool take(TFoundFileList& out, QStringList& errors);
  // From now on nothing is committed.
  void close();
  // A rule asked to end the run.
  bool stopRequested() const;
  int64_t filesWithMatches() const;
  int64_t totalMatches() const;
  int64_t filesUnreadable() const;
  int64_t committedCount() const;
  bool anyRemoved() const;
  // Call only after close(): the lists are no longer written then.
  const ExtractedList& words() const { return words_; }
  const ExtractedList& lines() const { return lines_; }
  ExtractedList& words() { return words_; }
  ExtractedList& lines() { return lines_; }

 private:
  DrainedHandler onDrained_;
  std::function<void()> onRowsWaiting_;  // set before the run
  std::unordered_set<std::string> removedKeys_;  // set before the run, read only
  mutable std::mutex mutex_;
  TFoundFileList rows_;      // guarded by mutex_: made, not yet taken
  // guarded by mutex_: empty, with the room of a batch taken before (up to
  // kSpareRowsCapacity rows), for rows_ after the next take.
  TFoundFileList spareRows_;
  static constexpr size_t kSpareRowsCapacity = 4096;
  QStringList errors_;       // guarded by mutex_
  int rowCount_ = 0;         // guarded by mutex_: rows made in this run
  int64_t withMatches_ = 0;  // guarded by mutex_
  int64_t matches_ = 0;      // guarded by mutex_
  int64_t unreadable_ = 0;   // guarded by mutex_
  int64_t committed_ = 0;    // guarded by mutex_
  bool stop_ = false;        // guarded by mutex_
  bool closed_ = false;      // guarded by mutex_
  bool anyRemoved_ = false;  // guarded by mutex_
  ExtractedList words_;      // guarded by mutex_ until close()
  ExtractedList lines_;      // guarded by mutex_ until close()
};

// The key a removed name is compared by (without case).
std::string removedKey(const std::string& path);

}  // namespace quillon
