#pragma once
// One token per run carries pause, continue and stop to every worker of the run. The
// halt flag is set while paused or stopped: long work inside one file polls it and gives
// the file up, so a pause or a stop never waits for a big file to end.

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engine/StopFlag.h"

namespace quillon {

class RunToken {
 public:
  void pause() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopped_.load()) return;
      paused_ = true;
      halt_ = true;
      going_ = false;
    }
    changed_.notify_all();
  }
  void resume() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      paused_ = false;
      if (!stopped_.load()) {
        halt_ = false;
        going_ = true;
      }
    }
    changed_.notify_all();
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
      halt_ = true;
      going_ = false;
    }
    changed_.notify_all();
  }

  bool stopped() const { return stopped_.load(); }
  bool paused() const { return paused_.load(); }
  // Paused or stopped: the file in hand is given up.
  bool halted() const { return halt_.load(); }
  StopFlag haltFlag() const { return &halt_; }
  // The inverse of haltFlag(), for work that polls a "go on" flag.
  const std::atomic<bool>* goingFlag() const { return &going_; }

  // Blocks while paused; false once stopped.
  bool waitWhilePaused() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !paused_.load() || stopped_.load(); });
    return !stopped_.load();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> paused_{false};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> halt_{false};
  std::atomic<bool> going_{true};
};

}  // namespace quillon
