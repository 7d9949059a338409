#pragma once
// Several scanners and one committer. Each scanner takes the next file of the work list,
// scans it and hands the result to the committer, which passes results on to the sink
// strictly in walk order (a result waits until every earlier file was committed), so
// file numbers, counts, extracted texts and "stop" rules come out as with one scanner.
// A scanner never waits for another's commits: it leaves its result and goes on, and the
// scanner committing at the time commits it when its turn comes.
//
// A pause halts the token: a file under way is given back to the work list and scanned
// again after the pause. A stop drops everything not committed yet.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "workers/FileScanner.h"
#include "workers/ScannedFile.h"

namespace quillon {

class RunToken;
class WorkList;

class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // One call at a time, in walk order, on some scanner's thread. Returns false to end the
  // run here (a "stop the run" rule): nothing after this file is committed.
  virtual bool commit(ScannedFile&& file) = 0;
  // On the scanner's thread, before the file waits for its turn: work that needs no order
  // (and so need not hold up the commits) goes here.
  virtual void prepare(ScannedFile& /*file*/) {}
  // The input was finished and every file committed, or commit() returned false. Not
  // called after a stop of the token from outside.
  virtual void drained() = 0;
};

class ScanPipeline {
 public:
  ScanPipeline(WorkList& work, RunToken& token, const ScanSetup& setup, ScanSink& sink,
               int scannerCount);
  ~ScanPipeline();  // stops the token's work and joins
  ScanPipeline(const ScanPipeline&) = delete;
  ScanPipeline& operator=(const ScanPipeline&) = delete;

  void start();
  void join();
  // Some scanner thread has not returned yet.
  bool running() const { return live_.load() > 0; }
  // Every scanner waits at the pause (or has ended): nothing moves until resume.
  bool held() const;
  int scannerCount() const { return int(threads_.size()); }

 private:
  void scannerMain();
  void deliver(ScannedFile&& file);

  WorkList& work_;
  RunToken& token_;
  ScanSetup setup_;
  ScanSink& sink_;
  int count_;
  std::vector<std::thread> threads_;
  std::atomic<int> live_{0};
  std::atomic<int> waitingAtPause_{0};

  std::mutex commitMutex_;
  std::map<uint64_t, ScannedFile> ready_;  // guarded by commitMutex_: finished out of turn
  uint64_t nextSeq_ = 0;                   // guarded by commitMutex_
  bool ended_ = false;                     // guarded by commitMutex_: commit() said stop
  bool drainedSent_ = false;               // guarded by commitMutex_
  bool committing_ = false;                // guarded by commitMutex_: a scanner commits
  // The committer's results whose turn has come (its own while committing_, so its room
  // is kept from one commit to the next).
  std::vector<ScannedFile> turn_;
};

}  // namespace quillon
