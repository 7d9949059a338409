#pragma once
// The replacement stage over the results of a run: one worker thread writes the changed
// copies file by file (engine/ReplaceStage.h); progress, each file's outcome and the end
// reach the owner's thread through queued calls. Cancel stops between two files, so a
// file is always written whole or not at all. The destructor cancels and joins.

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/JobModel.h"
#include "engine/ReplaceStage.h"
#include "project/ResultRecord.h"

namespace quillon {

// One file's outcome, in the order the files were done.
struct ReplaceFileOutcome {
  int resultIndex = 0;  // index in the results
  std::string fullPath;
  ReplaceFileResult result;
};

// How a replacement goes about the files; set before start().
struct ReplaceOptions {
  // The searched trees: no copy over a searched file that is not its source, no write
  // through a link out of them. Empty: no tree checks.
  std::vector<TSrcFileSelRec> sources;
  bool allowInPlace = true;  // false: files whose copy would be themselves are refused
  bool keepBackups = true;   // numbered backups of whatever a copy replaces
  bool writeJournal = true;  // the undo journal of the written copies
  std::set<int> leftOut;     // result indexes the user left out (preview)
  // Result index -> checksum of the changed bytes the preview showed.
  std::map<int, uint64_t> previewHashes;
};

struct ReplaceTotals {
  int64_t filesReplaced = 0;
  int64_t replacements = 0;
  int64_t overlapped = 0;
  int64_t filesUnchanged = 0;
  int64_t filesSkipped = 0;
  int64_t filesFailed = 0;
  int64_t backups = 0;
};

class ReplaceRun : public QObject {
  Q_OBJECT
 public:
  explicit ReplaceRun(QObject* parent = nullptr);
  ~ReplaceRun() override;

  // Starts on the results not marked removed. The rules, settings and stamps are those
  // of the run that wrote the position files (window number, start time). False when a
  // replacement is running already or there is nothing to replace.
  // codePage: the code page of the search (empty: not checked).
  bool start(const std::vector<TWordObj>& words, const RunSettings& settings,
             const JobStamps& stamps, const TFoundFileList& results,
             const std::string& codePage = {});
  void setOptions(ReplaceOptions options) { options_ = std::move(options); }
  const ReplaceOptions& options() const { return options_; }
  // The input of the stage for one result (what the search saw of it).
  static ReplaceFileInput inputFor(const TFoundFileRec& r);
  // The undo journal of the last replacement (empty: none was written) and why it could
  // not be written.
  QString journalPath() const { return journalPath_; }
  QString journalError() const { return journalError_; }
  // Asks the worker to stop after the current file.
  void cancel();
  // Cancels and waits for the worker (closing the window).
  void stopAndWait();

  bool isRunning() const { return running_; }
  bool cancelled() const { return cancelled_; }
  int total() const { return total_; }
  int done() const { return int(outcomes_.size()); }
  QString currentFile() const { return currentFile_; }
  const std::vector<ReplaceFileOutcome>& outcomes() const { return outcomes_; }
  ReplaceTotals totals() const;
  // The report of the last replacement: the start line, the totals, the files that were
  // skipped or could not be replaced with the reason, the end line.
  QStringList reportLines() const;

  // "Replaced", "Unchanged", "Skipped", "Failed".
  static QString outcomeName(ReplaceOutcome outcome);
  // One line for a file: the outcome, the path, the count or reason.
  static QString outcomeText(const ReplaceFileOutcome& o);

 signals:
  void started(int total);
  void progressChanged(int done, int total, const QString& currentFile);
  void fileReplaced(int outcomeIndex);
  void finished();  // the worker is gone; outcomes and report complete

 private:
  void work(std::vector<std::pair<int, ReplaceFileInput>> files, std::vector<TWordObj> words,
            RunSettings settings, JobStamps stamps, std::string codePage, ReplaceOptions options);
  void onFileStarted(const QString& path);
  void onFileDone(ReplaceFileOutcome outcome);
  void onWorkerEnd(QString journalPath, QString journalError);

  std::thread worker_;
  std::atomic<bool> cancel_{false};
  bool running_ = false;
  bool cancelled_ = false;
  int total_ = 0;
  double startTime_ = 0;
  double endTime_ = 0;
  QString currentFile_;
  std::vector<ReplaceFileOutcome> outcomes_;
  ReplaceOptions options_;
  QString journalPath_;
  QString journalError_;
};

}  // namespace quillon
