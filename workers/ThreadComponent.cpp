/*
 * Runs a subclass's execute() on one std::thread and steers it through flags, a mutex and a
 * condition variable. start() launches threadMain(), which calls execute() and then the handler,
 * and loops if a restart was requested. terminate(), resume() and wakeUp() change state under the
 * mutex before notifying, so a body about to wait in checkSuspended() or sleepFor() cannot miss
 * them. Stopping is cooperative: the body has to poll.
 */
#include "workers/ThreadComponent.h"

namespace quillon {

namespace {
constexpr auto kJoinPumpInterval = std::chrono::milliseconds(2);
}

ThreadComponent::ThreadComponent() = default;

ThreadComponent::~ThreadComponent() {
  // Derived classes have normally stopped the body already (shutdown()); this catches a
  // component whose body never ran or has ended.
  stop();
}

bool ThreadComponent::running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

void ThreadComponent::start() {
  std::thread old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
      // A body that was asked to end but has not yet: let it run again instead.
      if (terminated_.load()) {
        terminated_ = false;
        restart_ = true;
      }
      return;
    }
    old = std::move(thread_);
  }
  if (old.joinable()) old.join();  // finished already: running_ was cleared at its end
  std::lock_guard<std::mutex> lock(mutex_);
  // The lock was released for the join, so another start() may have launched a thread meanwhile.
  if (running_) return;
  terminated_ = false;
  restart_ = false;
  running_ = true;
  thread_ = std::thread([this] { threadMain(); });
}

void ThreadComponent::threadMain() {
  for (;;) {
    execute();
    Handler h;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // After terminate() and then start() during execute(), the body runs again at once and the
      // handler is skipped.
      if (restart_) {
        restart_ = false;
        continue;
      }
      h = onTerminated_;
    }
    if (h) h();
    std::lock_guard<std::mutex> lock(mutex_);
    // Catches a restart requested during the handler. Testing it and clearing running_ under one
    // lock means start() either sets restart_ in time or finds running_ false and makes a new
    // thread.
    if (restart_) {
      restart_ = false;
      continue;
    }
    running_ = false;
    break;
  }
  wake_.notify_all();
}

void ThreadComponent::terminate() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    terminated_ = true;
    restart_ = false;
    suspended_ = false;
  }
  wake_.notify_all();
}

void ThreadComponent::join() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_.joinable()) return;
  // On its own thread the wait would never end, since running_ is cleared only after the body
  // returns.
  if (thread_.get_id() == std::this_thread::get_id()) return;
  while (running_) {
    Handler pump = waitPump_;
    if (pump) {
      // The pump runs unlocked, because the body needs this mutex to finish.
      lock.unlock();
      pump();
      lock.lock();
    }
    wake_.wait_for(lock, kJoinPumpInterval);
  }
  std::thread t = std::move(thread_);
  lock.unlock();
  t.join();
}

void ThreadComponent::stop() {
  terminate();
  join();
}

void ThreadComponent::suspend() { suspended_ = true; }

void ThreadComponent::resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    suspended_ = false;
  }
  wake_.notify_all();
}

bool ThreadComponent::checkSuspended() {
  if (!suspended_.load()) return !terminated_.load();
  std::unique_lock<std::mutex> lock(mutex_);
  parked_ = true;
  wake_.wait(lock, [this] { return !suspended_.load() || terminated_.load(); });
  parked_ = false;
  return !terminated_.load();
}

bool ThreadComponent::sleepFor(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return terminated_.load(); });
  return !terminated_.load();
}

// The body reads wakeCount() before looking for work and passes it as seen. If it read 4 and a
// wakeUp() made it 5 before the wait, the predicate is already true and there is no sleep.
bool ThreadComponent::sleepFor(int ms, uint64_t seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms),
                 [&] { return terminated_.load() || wakeCount_.load() != seen; });
  return !terminated_.load();
}

void ThreadComponent::wakeUp() {
  {
    // Under the lock, so a body between its test and its wait cannot miss it.
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakeCount_;
  }
  wake_.notify_all();
}

void ThreadComponent::setOnTerminated(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  onTerminated_ = std::move(handler);
}

void ThreadComponent::setWaitPump(Handler pump) {
  std::lock_guard<std::mutex> lock(mutex_);
  waitPump_ = std::move(pump);
}

}  // namespace quillon
