#include "workers/ScanPipeline.h"

#include <deque>

#include "workers/RunToken.h"
#include "workers/WorkList.h"

namespace quillon {

ScanPipeline::ScanPipeline(WorkList& work, RunToken& token, const ScanSetup& setup,
                           ScanSink& sink, int scannerCount)
    : work_(work), token_(token), setup_(setup), sink_(sink), count_(scannerCount < 1 ? 1 : scannerCount) {}

ScanPipeline::~ScanPipeline() {
  token_.stop();
  work_.interrupt();
  join();
}

void ScanPipeline::start() {
  if (!threads_.empty()) return;
  live_ = count_;
  threads_.reserve(size_t(count_));
  for (int i = 0; i < count_; ++i) threads_.emplace_back([this] { scannerMain(); });
}

void ScanPipeline::join() {
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

bool ScanPipeline::held() const {
  const int live = live_.load();
  return live == 0 || waitingAtPause_.load() >= live;
}

void ScanPipeline::scannerMain() {
  FileScanner scanner(setup_);
  std::deque<WorkItem> taken;  // taken from the work list, not yet scanned, in walk order
  bool justTaken = false;      // taken's first was taken by the last takeSome()
  // A halt gives back what was taken and not scanned (a pause scans it again later, a
  // stop drops it).
  auto giveBackTaken = [&] {
    if (!token_.stopped())
      for (WorkItem& w : taken) work_.giveBack(std::move(w));
    taken.clear();
  };
  for (;;) {
    if (taken.empty()) {
      justTaken = work_.takeSome(token_, count_, taken) > 0;
      if (!justTaken) {
        if (token_.stopped()) break;
        if (token_.paused()) {
          ++waitingAtPause_;
          const bool go = token_.waitWhilePaused();
          --waitingAtPause_;
          if (go) continue;
          break;
        }
        if (work_.inputFinished()) break;  // nothing more will come
        continue;
      }
    }
    if (token_.halted()) {
      giveBackTaken();
      continue;  // the work list answers the halt
    }
    WorkItem item = std::move(taken.front());
    taken.pop_front();
    // The work list named the first file of what was taken; the others are named here.
    if (!justTaken) work_.startingOn(item.file.path);
    justTaken = false;
    std::optional<ScannedFile> done = scanner.scan(std::move(item), token_);
    if (!done) {
      if (!token_.stopped()) work_.giveBack(std::move(item));
      giveBackTaken();
      continue;
    }
    sink_.prepare(*done);
    deliver(std::move(*done));
  }
  // The last scanner out reports the end of a run that was not stopped from outside.
  if (--live_ == 0) {
    std::lock_guard<std::mutex> lock(commitMutex_);
    if (!drainedSent_ && !token_.stopped()) {
      drainedSent_ = true;
      sink_.drained();
    }
  }
}

void ScanPipeline::deliver(ScannedFile&& file) {
  // A scanner never waits for another's commits: it leaves its result, and whoever
  // commits at the time (or this scanner, when nobody does) commits every result whose
  // turn has come, outside the lock, one committer at a time.
  std::unique_lock<std::mutex> lock(commitMutex_);
  if (ended_ || token_.stopped()) return;
  if (!committing_ && file.item.seq == nextSeq_) {
    // Its turn has come (always so with one scanner): no stop in the waiting map.
    turn_.push_back(std::move(file));
    ++nextSeq_;
  } else {
    ready_.emplace(file.item.seq, std::move(file));
    if (committing_) return;
  }
  committing_ = true;
  for (;;) {
    for (auto it = ready_.begin(); it != ready_.end() && it->first == nextSeq_; it = ready_.erase(it)) {
      turn_.push_back(std::move(it->second));
      ++nextSeq_;
    }
    if (turn_.empty() || ended_ || token_.stopped()) break;
    lock.unlock();
    bool goOn = true;
    // A stop that came meanwhile (even from inside commit()) holds back the rest.
    for (ScannedFile& f : turn_) {
      if (!goOn || token_.stopped()) break;
      goOn = sink_.commit(std::move(f));
    }
    turn_.clear();
    lock.lock();
    if (!goOn) {
      // A rule ended the run: nothing later counts, and the scanners let go at once.
      ended_ = true;
      ready_.clear();
      token_.stop();
      work_.interrupt();
      if (!drainedSent_) {
        drainedSent_ = true;
        sink_.drained();
      }
      break;
    }
  }
  turn_.clear();  // held back by a stop
  committing_ = false;
}

}  // namespace quillon
