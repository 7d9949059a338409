#pragma once
// One run of a project's job, without any window: the start checks and the report header,
// the file search and the processing queue, the reaction to every notification, the
// counters and found-file records, the conversions, the end of the run and Stop.
//
// Lives on one thread with a Qt event loop (the window thread, or the hidden run's main
// thread); the worker threads reach it through a NotificationHandOff, so every handler
// below runs on that thread. It never blocks on a worker inside a handler: ending a run
// closes the hand-off first (releasing any sender), then stops and joins the threads.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/Documents.h"
#include "engine/JobModel.h"
#include "project/ExtractedList.h"
#include "project/ResultRecord.h"
#include "project/RunReport.h"

namespace quillon {

class NotificationHandOff;
class RegexObj;
class TMainFileSearch;
class TQueueThread;

// Output files written when a run ends (empty: not written).
struct RunOutputFiles {
  QString matchedWordsFile;
  QString matchedLinesFile;
  QString reportFile;
};

class RunControl : public QObject {
  Q_OBJECT
 public:
  enum class State { Idle, Searching, Draining, Ended };

  // The job, results and removed names belong to the project document; the run reads the
  // job and fills the other two. windowNumber: the document's windowNumber(); 0 takes a
  // number of the process's own.
  RunControl(SearchJob& job, TFoundFileList& results, std::vector<std::string>& removedNames,
             int windowNumber = 0, QObject* parent = nullptr);
  ~RunControl() override;

  // Regular-expression modifiers, delimiters, document settings, size limit. An empty
  // tempDir or programDir takes the process's own.
  void setSettings(const RunSettings& settings);
  // The queue's longest wait for a conversion; the converter is given a little less.
  void setConversionWaitMs(int ms);
  const RunSettings& settings() const { return settings_; }
  void setOutputFiles(const RunOutputFiles& files) { outputs_ = files; }
  // Told before a run starts when rules do not compile (one line per rule, they find
  // nothing); false keeps the run from starting. Unset: the run starts without a word.
  void setBrokenRulesHandler(std::function<bool(const QStringList& lines)> handler) {
    brokenRulesHandler_ = std::move(handler);
  }
  // With HIDE and AUTOCLOSE no process viewer is shown (shownViewer is then false).
  void setViewerHidden(bool hidden) { viewerHidden_ = hidden; }

  // Single start: the header with the sources and the rule block. Multi start: the first
  // header line only. False (and errorMessage) when the job cannot start.
  // Joins the threads of a stopped run that are still ending. The job the control reads
  // must not change before this has returned.
  void waitForPreviousRun();
  bool startSingle();
  bool startMulti();
  // The user's Stop.
  void stop();
  void pause();
  void resume();

  State state() const { return state_; }
  bool isRunning() const { return state_ == State::Searching || state_ == State::Draining; }
  bool searching() const { return searching_; }
  // Paused and settled: the walk waits at its pause (or has ended), every text the
  // workers sent has been handled, and the queue has nothing it may still take (its list
  // is empty or its thread has stopped). Nothing changes until resume().
  bool held() const;
  bool cancelled() const { return cancelled_; }
  bool anyRemoved() const { return anyRemoved_; }
  int windowNumber() const { return windowNumber_; }
  double startTime() const { return startTime_; }
  // The code page the run's texts were decoded with (its positions hold for it only).
  const std::string& codePageAtStart() const { return codePageAtStart_; }

  const RunCounters& counters() const { return counters_; }
  const QStringList& report() const { return report_; }
  // The report as text, one entry per line (entries with "\r\n" give several lines).
  QString reportText() const;
  const ExtractedList& extractedWords() const { return words_; }
  const ExtractedList& extractedLines() const { return lines_; }
  // Errors writing the output files of the last run ("Can not write ...").
  const QStringList& outputErrors() const { return outputErrors_; }

  // For the process viewer.
  QString currentFile() const { return currentFile_; }
  QString currentFolder() const;
  size_t queueLength() const;
  bool shownViewer() const { return viewerShown_; }

  // Entries of the stage that follows a run (the replacement) added to its report; the
  // report file, when one is set, is written again with them.
  void appendReport(const QStringList& entries);

  // Writes lines to a file as a text list of the build; false when it cannot be written.
  static bool writeTextList(const QString& fileName, const std::vector<TString>& lines);

 signals:
  void errorMessage(const QString& text);
  void statusMessage(const QString& text);  // "Starting search progress...", ...
  void progressChanged();                   // counters, current file, queue length
  void resultAdded(int index);
  // results[first .. first + count - 1] were appended.
  void resultsAdded(int first, int count);
  void runStarted();
  void runEnded();  // threads gone, report complete, files written

 private:
  bool checkStart();
  bool startRun(bool single);
  void handle(const std::string& text);
  void onFileFound(const std::string& entry);
  void onReady();
  void onQueueCode(int code);
  void onMatched();
  void onReadError();
  void startConversion(int code);
  void conversionFinished(bool ok, uint64_t generation);
  void requestFinish();
  void finishRun();
  void reapThreads();
  void deletePreviousTempFiles();
  void addReport(const QString& line) { report_.append(line); }
  void writeOutputs();

  SearchJob& job_;
  TFoundFileList& results_;
  std::vector<std::string>& removedNames_;  // native full paths
  QSet<QString> removedKeys_;  // removedNames_ upper-cased, for the records as they arrive
  int windowNumber_;
  RunSettings settings_;
  RunOutputFiles outputs_;
  bool viewerHidden_ = false;
  std::function<bool(const QStringList&)> brokenRulesHandler_;
  bool viewerShown_ = false;

  std::unique_ptr<RegexObj> regex_;
  std::unique_ptr<NotificationHandOff> handOff_;
  std::unique_ptr<TMainFileSearch> fileSearch_;
  std::unique_ptr<TQueueThread> queue_;

  State state_ = State::Idle;
  bool searching_ = false;
  bool cancelled_ = false;
  bool finishPending_ = false;
  bool anyRemoved_ = false;
  double startTime_ = 0;
  std::string codePageAtStart_;
  RunCounters counters_;
  QStringList report_;
  ExtractedList words_;
  ExtractedList lines_;
  QStringList outputErrors_;
  QString currentFile_;
  std::vector<int> tempFileNumbers_;               // file numbers of the run's temporary files
  size_t tempRuleCount_ = 0;                       // rule position files per file number
  std::vector<std::string> tempCopies_;            // converted text copies
  std::unordered_set<std::string> queuedEntries_;  // every entry given to the queue this run
  QTimer progressTimer_;                           // refreshes the viewer once a second
  bool progressDirty_ = false;
  bool inactiveShown_ = false;
  QTimer reapTimer_;  // polls the threads' end after a run

  // A conversion runs on a thread of its own, started from a 25 ms timer of this object,
  // so that the event loop (and Stop) stays responsive during a slow converter.
  std::thread converter_;
  std::atomic<bool> cancelConversion_{false};
  int conversionCode_ = 0;
  uint64_t conversionGeneration_ = 0;
  uint64_t runSerial_ = 0;  // counts started runs, so a late timer knows its run
  std::string conversionTarget_;
};

}  // namespace quillon
