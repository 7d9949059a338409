#pragma once
// A worker thread with start, stop, suspend and resume, an execute body that polls its
// terminated flag, and a terminated event. No thread is ever left behind: destruction
// stops and joins.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace quillon {

class ThreadComponent {
 public:
  using Handler = std::function<void()>;

  ThreadComponent();
  virtual ~ThreadComponent();
  ThreadComponent(const ThreadComponent&) = delete;
  ThreadComponent& operator=(const ThreadComponent&) = delete;

  // Runs execute() on a thread of its own. No-op while a body is running; a body that
  // was asked to terminate but has not returned yet runs execute() again instead of
  // ending (so a quick stop/start pair never loses the start).
  void start();
  // Resumes a suspended body and asks it to terminate; does not wait.
  void terminate();
  // terminate() and then join() - the usual stop.
  void stop();
  // Waits until the body and the terminated event have returned. Called from the body's
  // own thread it returns at once. While waiting, the wait pump (if set) runs every few
  // milliseconds, so a body blocked in a send to the waiting thread can finish.
  void join();

  // Cooperative suspension: the body waits in checkSuspended() until resumed or
  // terminated.
  void suspend();
  void resume();
  bool suspended() const { return suspended_.load(); }
  // The body waits in checkSuspended(): it takes no further step until resumed.
  bool parked() const { return parked_.load(); }

  bool terminated() const { return terminated_.load(); }
  // True from start() until the body and the terminated event have returned.
  bool running() const;

  // Called on the worker thread after each run of the body.
  void setOnTerminated(Handler handler);
  // Run by join() while it waits (see join()).
  void setWaitPump(Handler pump);
  // Ends the body's current or next sleepFor(ms, seen) at once; safe from any thread.
  void wakeUp();

 protected:
  // The body. Must return soon after terminated() becomes true.
  virtual void execute() = 0;
  // Blocks while suspended (and not terminated). Returns !terminated().
  bool checkSuspended();
  // Sleeps up to ms, waking early when terminated. Returns !terminated().
  bool sleepFor(int ms);
  // As sleepFor(ms), waking early also when wakeUp() was called after the body last saw
  // `seen` (compare wakeCount()).
  bool sleepFor(int ms, uint64_t seen);
  uint64_t wakeCount() const { return wakeCount_.load(); }
  // Derived classes call this first in their destructor, while execute() is still theirs.
  void shutdown() { stop(); }

 private:
  void threadMain();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  bool running_ = false;  // guarded by mutex_
  bool restart_ = false;  // guarded by mutex_
  std::atomic<bool> terminated_{false};
  std::atomic<bool> suspended_{false};
  std::atomic<bool> parked_{false};
  std::atomic<uint64_t> wakeCount_{0};
  Handler onTerminated_;  // guarded by mutex_
  Handler waitPump_;      // guarded by mutex_
};

}  // namespace quillon
