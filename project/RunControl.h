#pragma once
// One run of a project's job, without any window: the start checks and the report header,
// the walk and the scanners, the counters and found-file records, the end of the run,
// pause and Stop.
//
// Lives on one thread with a Qt event loop (the window thread, or the hidden run's main
// thread). The walk pushes found files into a work list; several scanners take them and
// a committer hands their results, in walk order, to a collector that makes the records
// on the workers' threads. This thread only takes the finished rows in batches (every
// kBatchIntervalMs for a viewer, kHiddenBatchIntervalMs without one; never per file) and
// never waits for a worker: ending a run stops the token and leaves the threads to end on
// their own; they are joined later.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Documents.h"
#include "engine/JobModel.h"
#include "project/ExtractedList.h"
#include "project/ResultRecord.h"
#include "project/RunReport.h"

namespace quillon {

class ResultCollector;
class RunToken;
class ScanPipeline;
class TMainFileSearch;
class WalkTexts;
class WorkList;

// Rows waiting in the collector reach the results at most this often.
inline constexpr int kBatchIntervalMs = 100;
// ... and this often when no viewer shows them.
inline constexpr int kHiddenBatchIntervalMs = 10;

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
  // The longest a converter may run for one document.
  void setConversionWaitMs(int ms) { conversionLimitMs_ = ms; }
  const RunSettings& settings() const { return settings_; }
  void setOutputFiles(const RunOutputFiles& files) { outputs_ = files; }
  // Told before a run starts when rules do not compile (one line per rule, they find
  // nothing); false keeps the run from starting. Unset: the run starts without a word.
  void setBrokenRulesHandler(std::function<bool(const QStringList& lines)> handler) {
    brokenRulesHandler_ = std::move(handler);
  }
  // With HIDE and AUTOCLOSE no process viewer is shown (shownViewer is then false), and
  // nobody looks at the rows before the end: they are taken once, when the run ends.
  void setViewerHidden(bool hidden) { viewerHidden_ = hidden; }
  // False: the next runs keep no extracted words and lines (nobody asks for them).
  void setKeepExtractedTexts(bool keep) { keepExtracted_ = keep; }
  // Scanners of the next run: the settings' count, else the process's default, else one
  // per core.
  int scannerCount() const;
  // The process's default (the command line's); 0 or below: none.
  static void setDefaultScannerCount(int count);

  // Joins the threads of a stopped run that are still ending (they read a copy of the
  // job, so the job may change at any time).
  void waitForPreviousRun();
  // Single start: the header with the sources and the rule block. Multi start: the first
  // header line only. False (and errorMessage) when the job cannot start.
  bool startSingle();
  bool startMulti();
  // The user's Stop.
  void stop();
  void pause();
  void resume();

  State state() const { return state_; }
  bool isRunning() const { return state_ == State::Searching || state_ == State::Draining; }
  bool searching() const { return searching_; }
  // Paused and settled: the walk waits at its pause (or has ended) and every scanner waits
  // at the pause (a file under way was given back). Nothing changes until resume().
  bool held() const;
  bool cancelled() const { return cancelled_; }
  bool anyRemoved() const { return anyRemoved_; }
  int windowNumber() const { return windowNumber_; }
  double startTime() const { return startTime_; }
  // The code page the run's texts were decoded with (its positions hold for it only).
  const std::string& codePageAtStart() const { return codePageAtStart_; }

  // Read from the workers while a run goes on.
  const RunCounters& counters() const;
  const QStringList& report() const { return report_; }
  // The report as text, one entry per line (entries with "\r\n" give several lines).
  QString reportText() const;
  const ExtractedList& extractedWords() const { return words_; }
  const ExtractedList& extractedLines() const { return lines_; }
  // Errors writing the output files of the last run ("Can not write ...").
  const QStringList& outputErrors() const { return outputErrors_; }

  // For the process viewer.
  QString currentFile() const;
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
  // Rows first .. first + count - 1 were appended to the results, in walk order.
  void resultsAdded(int first, int count);
  void runStarted();
  void runEnded();  // threads gone, report complete, files written

 private:
  friend class WalkTexts;
  bool checkStart();
  bool startRun(bool single);
  void onReady();
  void onDrained();
  void takeRows();
  void refreshCounters() const;
  void requestFinish();
  void finishRun();
  void reapThreads();
  void startCleaning(std::string folder, TFoundFileList records = {});
  std::string makeRunFolder();
  void addReport(const QString& line) { report_.append(line); }
  void writeOutputs();

  SearchJob& job_;
  TFoundFileList& results_;
  std::vector<std::string>& removedNames_;  // native full paths
  int windowNumber_;
  RunSettings settings_;
  std::string baseTempDir_;  // the process's (or the given) folder; a folder per run below
  RunOutputFiles outputs_;
  bool viewerHidden_ = false;
  bool keepExtracted_ = true;
  std::function<bool(const QStringList&)> brokenRulesHandler_;
  bool viewerShown_ = false;
  int conversionLimitMs_ = 0;

  std::unique_ptr<WalkTexts> walkTexts_;
  std::unique_ptr<TMainFileSearch> fileSearch_;
  // The pieces of one run; kept until its threads have ended.
  std::unique_ptr<RunToken> token_;
  std::unique_ptr<WorkList> work_;
  std::unique_ptr<ResultCollector> collector_;
  std::unique_ptr<ScanPipeline> scanners_;
  std::vector<TWordObj> runWords_;  // the rules as the run started (the scanners read them)
  std::atomic<int> copyCounter_{0};

  State state_ = State::Idle;
  bool searching_ = false;
  bool drained_ = false;
  bool cancelled_ = false;
  bool finishPending_ = false;
  bool anyRemoved_ = false;
  double startTime_ = 0;
  std::string codePageAtStart_;
  mutable RunCounters counters_;
  QStringList report_;
  ExtractedList words_;
  ExtractedList lines_;
  QStringList outputErrors_;
  std::string runFolder_;  // this run's temporary files
  QTimer progressTimer_;   // refreshes the viewer once a second
  QTimer batchTimer_;      // takes the waiting rows
  QElapsedTimer lastTake_;  // since the rows were last taken
  QTimer reapTimer_;       // polls the threads' end after a run
  uint64_t runSerial_ = 0;  // counts started runs, so a late call knows its run
  std::thread cleaner_;     // frees a previous run's rows and removes its folder off this thread
};

}  // namespace quillon
