#pragma once
// The file search: turns a job's file sources into a stream of found files on a worker
// thread, breadth-first, with the include and exclude patterns and the size and date
// filters. Everything reaches the window as notifications:
//   "FileFound;<entry>;"  "FileScanned;;"  "scCounter;<n>;"  "Ready;;"
// A directory-walk entry is  <dir>/<name>;<dest>/;<Y|N>;  and the entry of a source
// path that is itself a file is  <path>;<dest>;<Y|N>;<Y|N>;  (file names in UTF-8).
// A destination that is empty stays empty.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "workers/Notification.h"
#include "workers/ThreadComponent.h"
#include "workers/WorkList.h"

namespace quillon {

inline constexpr int kIdleSleepMs = 50;          // no sources: wait before looking again
inline constexpr int kAfterReadySleepMs = 1000;  // after "Ready": wait to be stopped
inline constexpr int64_t kScCounterStep = 10;

class TFileSearchThread : public ThreadComponent {
 public:
  // notifyReady: send "Ready;;" after the last source (the window has a completion
  // handler).
  TFileSearchThread(int mode, NotificationSink* target, bool notifyReady = true);
  ~TFileSearchThread() override;

  // A copy of the job's sources; set before start().
  void setSources(const std::vector<TSrcFileSelRec>& sources);
  // Found files go into this list instead of "FileFound" texts; set before start().
  void setWorkList(WorkList* work) { work_ = work; }

  std::atomic<bool> StopRequested{false};

  std::string CurrentDir() const;  // UTF-8, with a trailing "/"
  int64_t ScannedCount() const { return scannedCount_.load(); }
  // Directories that could not be listed in this run (skipped, never fatal).
  int64_t UnreadableDirCount() const { return unreadableDirs_.load(); }
  std::vector<std::string> UnreadableDirs() const;  // their paths, in walk order
  int mode() const { return mode_; }

 protected:
  void execute() override;

 private:
  struct Walk;
  void walkSource(const TSrcFileSelRec& src, Walk& walk);
  void walkSingleFile(const std::string& path, const std::string& dest, Walk& walk);
  void walkRootFile(const std::string& path, const std::string& dest, Walk& walk);
  void noteUnreadable(const std::string& dir);
  bool keepGoing() const;
  void notify(const std::string& text);
  // For the per-file texts: the walk goes on without waiting for each to be handled
  // ("Ready", sent with notify(), still returns after all of them were).
  void notifyAhead(const std::string& text);
  void countEntry();
  void countFile();  // one file of a folder listed
  void setCurrentDir(const std::string& dir);
  void emitFound(const std::string& path, const std::string& dest, bool byFileName,
                 const std::string& entry);

  int mode_;
  NotificationSink* target_;
  bool notifyReady_;
  std::vector<TSrcFileSelRec> sources_;  // set before start, read by the body only
  WorkList* work_ = nullptr;             // set before start
  mutable std::mutex mutex_;
  std::string currentDir_;  // guarded by mutex_
  std::vector<std::string> unreadableNames_;  // guarded by mutex_
  std::atomic<int64_t> scannedCount_{0};
  std::atomic<int64_t> unreadableDirs_{0};
};

// The one file a single-file source stands for: its folder and its name, taken as is.
std::string singleFileSourcePath(const TSrcFileSelRec& source);
// The usable sources (as the walk counts them) whose path does not exist, UTF-8.
std::vector<std::string> missingSources(const std::vector<TSrcFileSelRec>& sources, int mode);

// The component the window holds; operations in the order the window uses them.
class TMainFileSearch {
 public:
  explicit TMainFileSearch(NotificationSink* target = nullptr);
  ~TMainFileSearch();  // stops and joins the thread
  TMainFileSearch(const TMainFileSearch&) = delete;
  TMainFileSearch& operator=(const TMainFileSearch&) = delete;

  void setTarget(NotificationSink* target) { target_ = target; }
  // Whether "Ready;;" is sent after the last source (default on).
  void setNotifyReady(bool on) { notifyReady_ = on; }
  // Called on the worker thread when a walk's thread ends, after the flags are cleared.
  void setOnThreadEnd(std::function<void()> handler);

  // Stops and frees any thread, makes a new one for the mode.
  void CreateThread(int mode);
  // With a thread: stores a copy of the sources and starts the walk. With a work list,
  // found files are pushed there (typed) instead of sent as "FileFound" texts.
  void StartWalk(const std::vector<TSrcFileSelRec>& sources, WorkList* work = nullptr);
  // With a thread: asks the walk to end; does not wait (the window never blocks on a
  // worker). The thread is joined by CreateThread, waitForEnd or destruction.
  void StopWalk();
  // Pause holds the walk at its next step; Continue lets it go on from there (the
  // counters keep growing from where they stopped).
  void Pause();
  void Continue();

  std::string CurrentDir() const;  // the walk's current folder, or empty
  bool ThreadExists() const { return threadExists_.load(); }
  bool Paused() const { return paused_.load(); }
  bool Running() const;  // a walk's body is running
  // The walk takes no further step: it waits at its pause, or its body is not running.
  bool Held() const;
  int64_t ScannedCount() const;
  // The folders the last walk could not read.
  std::vector<std::string> UnreadableDirs() const;
  // Waits until the thread's body has ended (tests, shutdown).
  void waitForEnd();
  TFileSearchThread* thread() { return thread_.get(); }

 private:
  void freeThread();

  NotificationSink* target_;
  bool notifyReady_ = true;
  std::unique_ptr<TFileSearchThread> thread_;
  std::atomic<bool> threadExists_{false};
  std::atomic<bool> paused_{false};
  std::function<void()> onThreadEnd_;
};

}  // namespace quillon
