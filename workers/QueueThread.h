#pragma once
// The processing queue: takes the found files one by one, has documents converted to
// text by the window, loads the text, runs the word rules over it, writes the file's
// matches file and reports every step as "QExProc;<code>;":
//   0 file taken            1 block read (8-bit build)   3 file matched (wait for ack)
//   4 read error listed     5 active and empty           6 inactive ("Ready")
//   7 word-processor copy   8 spreadsheet copy           9 PDF copy
// For 7, 8 and 9 the receiver converts CurrentFile() into TextFile() on its own thread
// and then sets ConversionDone (7, 8) or PdfConversionDone (9).

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"
#include "workers/Notification.h"
#include "workers/ThreadComponent.h"

namespace quillon {

class RegexObj;

enum QueueCode {
  kQFileTaken = 0,
  kQBlockRead = 1,
  kQMatched = 3,
  kQReadError = 4,
  kQEmpty = 5,
  kQInactive = 6,
  kQConvertWord = 7,
  kQConvertSheet = 8,
  kQConvertPdf = 9,
};

inline constexpr int kConversionWaitMs = 30000;
inline constexpr int kConversionPollMs = 2;
inline constexpr int kInactiveSleepMs = 50;
inline constexpr int kEmptyQueueSleepMs = 2;  // active, nothing to do: don't spin
inline constexpr int kAckYields = 100;
inline constexpr int kReactivationPollMs = 2;

// The fields of a queue entry "<path>;<dest>;<Y|N>;" (also the single-file form with
// the flag twice). Fields are read from the right, so a ";" inside the path is kept.
struct QueueEntry {
  TString path;
  TString dest;
  bool byFileName = false;
};
QueueEntry parseQueueEntry(TStringView entry);

// What the window reads about the file in hand (on codes 0, 3, 4, 7, 8, 9).
struct QueueFileInfo {
  std::string currentFile;  // the entry's path (UTF-8)
  std::string textFile;     // the file whose text is read: the path or its text copy
  std::string destination;  // the entry's destination (UTF-8)
  std::string fileDir;      // the current file's directory, with a trailing "/"
  bool byFileName = false;
  int64_t matchTotal = 0;
  int lineRecordCount = 0;
  int fileNumber = 0;  // the results count when the file was taken
  // The found file as it stood just before it was read: a later change (even one made
  // while it was being read) then shows as a different size or time.
  bool statted = false;
  int64_t size = 0;
  int64_t modifySec = 0;
  int modifyNsec = 0;
  // Replace modes: the checksum of its bytes, taken before they are read for the search
  // (a change in between then shows as a different checksum, never the other way).
  bool contentHashTaken = false;
  uint64_t contentHash = 0;
};

class TQueueThread : public ThreadComponent {
 public:
  TQueueThread();
  ~TQueueThread() override;

  // References the run reads; set before activation, unchanged while active.
  void setTarget(NotificationSink* target);
  void setJob(const std::vector<TWordObj>* words, int mode, const RunSettings* settings,
              RegexObj* regex);
  void setWindowNumber(int n) { windowNumber_ = n; }
  void setRunStartTime(double t) { runStartTime_ = t; }
  // The longest wait for a conversion's done flag (kConversionWaitMs unless changed).
  void setConversionWaitMs(int ms) { conversionWaitMs_ = ms; }
  int conversionWaitMs() const { return conversionWaitMs_; }
  // The number of result rows the window holds: the next file's number. The window keeps
  // it up to date (when a run starts and as it adds a row on code 3).
  std::atomic<int> ResultsCount{0};

  // Set-up: clears the flags, empties the queue, the errors and the extracted texts,
  // leaves the thread inactive and sets the ready flag.
  void Baslat();

  // The active operation.
  void setActive(bool on);
  bool active() const { return active_.load(); }

  std::atomic<bool> Ready{false};
  std::atomic<bool> Paused{false};
  std::atomic<bool> StopRequested{false};
  std::atomic<bool> Idle{true};
  std::atomic<bool> Acknowledged{false};
  std::atomic<bool> ConversionDone{false};     // word processor and spreadsheet
  std::atomic<bool> PdfConversionDone{false};  // PDF
  int LastCode() const { return lastCode_.load(); }

  // The pending queue (guarded by its own lock).
  void appendEntry(const TString& entry);
  // Appends unless the same entry is already waiting; false when it was.
  bool appendIfAbsent(const TString& entry);
  bool containsEntry(const TString& entry) const;
  size_t pendingCount() const;
  void clearPending();
  std::vector<TString> pendingEntries() const;

  // The read error messages ("Can not reading file \"<path>\".").
  std::vector<TString> errors() const;
  void clearErrors();

  // The run-wide extracted words and lines; take empties them.
  void takeExtracted(TString& words, TString& lines);
  void clearExtracted();

  QueueFileInfo fileInfo() const;

 protected:
  void execute() override;

 private:
  void step();
  // Both return false when the file was interrupted (it stays first in the queue).
  bool processEntry(const TString& entry);
  bool processFile(const QueueFileInfo& info, uint64_t generation);
  bool waitConversion(std::atomic<bool>& done);
  void sendCode(int code);

  NotificationSink* target_ = nullptr;
  const std::vector<TWordObj>* words_ = nullptr;
  int mode_ = kModeMultiSearch;
  const RunSettings* settings_ = nullptr;
  RegexObj* regex_ = nullptr;
  int windowNumber_ = 0;
  double runStartTime_ = 0;
  std::atomic<int> conversionWaitMs_{kConversionWaitMs};

  std::atomic<bool> active_{false};
  std::atomic<int> lastCode_{-1};
  std::atomic<uint64_t> deactivations_{0};  // a change during a file interrupts it

  mutable std::mutex queueMutex_;
  std::deque<TString> pending_;  // guarded by queueMutex_

  mutable std::mutex dataMutex_;
  std::vector<TString> errors_;  // guarded by dataMutex_
  TString extractedWords_;       // guarded by dataMutex_
  TString extractedLines_;       // guarded by dataMutex_
  QueueFileInfo info_;           // guarded by dataMutex_
};

}  // namespace quillon
