/*
 * A blocking queue that numbers files as they are accepted and hands them out in ascending seq.
 * push() and pushAll() go through accept(), which filters repeats and assigns seq; next() and
 * takeSome() block until a file waits, the input is finished or the token halts. A halt wins over
 * waiting files, which stay queued. Since the token changes outside this mutex, interrupt() must
 * follow that change to wake the waiters.
 */
#include "workers/WorkList.h"

#include <algorithm>

#include "workers/RunToken.h"

namespace quillon {

// The zero bytes keep the fields apart: path "a" with dest "bc" must not give the same key as "ab"
// with "c".
std::string WorkList::keyOf(const FoundFile& f) {
  std::string key;
  key.reserve(f.path.size() + f.dest.size() + 3);
  key += f.path;
  key += '\0';
  key += f.dest;
  key += '\0';
  key += f.byFileName ? 'Y' : 'N';
  return key;
}

bool WorkList::push(FoundFile file) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accept(file)) return false;
  }
  changed_.notify_one();
  return true;
}

void WorkList::pushAll(std::vector<FoundFile>& files) {
  size_t added = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Accepted entries are left moved-from and the vector keeps its size, so the caller clears it
    // before reuse.
    for (FoundFile& f : files) added += accept(f) ? 1 : 0;
  }
  if (added == 1) changed_.notify_one();
  else if (added > 1) changed_.notify_all();
}

// Only accepted files use up a seq, so rejects leave no gap for the in-order commit to wait on.
// Pushing A, B, A gives seq 0 and 1, with three found and two accepted.
bool WorkList::accept(FoundFile& file) {
  ++found_;
  if (finished_) return false;
  if (deduplicate_ && !seen_.insert(keyOf(file)).second) return false;
  waiting_.push_back(WorkItem{nextSeq_++, std::move(file)});
  return true;
}

void WorkList::setDeduplicate(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  deduplicate_ = on;
}

void WorkList::finishInput() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

std::optional<WorkItem> WorkList::next(const RunToken& token) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !waiting_.empty() || finished_ || token.halted(); });
  if (token.halted() || waiting_.empty()) return std::nullopt;
  WorkItem item = std::move(waiting_.front());
  waiting_.pop_front();
  lock.unlock();
  startingOn(item.file.path);
  return item;
}

size_t WorkList::takeSome(const RunToken& token, int scanners, std::deque<WorkItem>& out) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !waiting_.empty() || finished_ || token.halted(); });
  if (token.halted() || waiting_.empty()) return 0;
  // With 40 files waiting, a single scanner gets 16, 16 and then 8.
  const size_t n = scanners == 1 ? std::min(waiting_.size(), kMostTaken) : 1;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }
  lock.unlock();
  // out may already hold items, so the first new one is at size - n: two old and three new give
  // index 2.
  startingOn(out[out.size() - n].file.path);
  return n;
}

void WorkList::giveBack(WorkItem item) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Binary search relies on waiting_ being sorted by seq: 5 given back to 3, 7, 9 lands before
    // 7. The file skips accept(), so it keeps its number and is not taken for a repeat.
    auto at = std::lower_bound(waiting_.begin(), waiting_.end(), item.seq,
                               [](const WorkItem& w, uint64_t s) { return w.seq < s; });
    waiting_.insert(at, std::move(item));
  }
  changed_.notify_one();
}

void WorkList::interrupt() {
  // Taking the lock orders this after a waiter's check of the token.
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

void WorkList::clear() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // seen_ and the counters stay, so a dropped file pushed again still counts as a repeat while
    // deduplication is on.
    waiting_.clear();
  }
  changed_.notify_all();
}

size_t WorkList::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.size();
}

int64_t WorkList::foundCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return found_;
}

int64_t WorkList::acceptedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int64_t(nextSeq_);
}

bool WorkList::inputFinished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

void WorkList::startingOn(const std::string& path) {
  std::lock_guard<std::mutex> lock(takenMutex_);
  lastTaken_ = path;
}

std::string WorkList::lastTaken() const {
  std::lock_guard<std::mutex> lock(takenMutex_);
  return lastTaken_;
}

}  // namespace quillon
