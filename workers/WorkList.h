#pragma once
// The files of a run between the walk and the scanners. The walk pushes every accepted
// file; scanners take them in walk order. A file reached twice (overlapping sources) is
// taken once. All state is guarded by one mutex; nobody waits on it for long.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "workers/FoundFile.h"

namespace quillon {

class RunToken;

class WorkList {
 public:
  // Walk side. False when the same file (path, destination and flag) was pushed before
  // in this run, or the list was finished; every call counts as found.
  bool push(FoundFile file);
  // push() for each file in order, under one lock with one wake-up; the files are moved.
  void pushAll(std::vector<FoundFile>& files);
  // Off: the walk promises never to push the same file twice (one source), so nothing is
  // kept to recognise one. On by default.
  void setDeduplicate(bool on);
  // No more files will come.
  void finishInput();

  // Scanner side: the next file in walk order. Blocks while the list is empty and more
  // may come. nullopt when the input is finished and nothing waits, or when the token is
  // stopped or paused (the caller waits on the token, then asks again).
  std::optional<WorkItem> next(const RunToken& token);
  // As next(), but the only scanner of a run (scanners == 1) takes up to kMostTaken
  // files in walk order at once: it goes through the lock less often, so the walk's
  // pushes seldom make it wait. Several scanners take one file each, so that none holds
  // files back from the others while it scans a big file or commits. Appends to out; 0
  // where next() gives nullopt. lastTaken() names the first of them; the scanner names
  // each next one it starts with startingOn().
  size_t takeSome(const RunToken& token, int scanners, std::deque<WorkItem>& out);
  static constexpr size_t kMostTaken = 16;
  // Gives a file that was taken but not finished back, in its walk-order place.
  void giveBack(WorkItem item);
  // Wakes every scanner waiting in next() (after the token changed).
  void interrupt();
  // Drops every waiting file (a stop).
  void clear();

  size_t pendingCount() const;
  int64_t foundCount() const;     // push() calls, duplicates included
  int64_t acceptedCount() const;  // files given a place in walk order
  bool inputFinished() const;
  std::string lastTaken() const;  // the path a scanner took (or started on) last
  // Scanner side: it starts on this file, taken earlier with others.
  void startingOn(const std::string& path);

 private:
  static std::string keyOf(const FoundFile& f);
  bool accept(FoundFile& file);  // under mutex_: numbers a new file, false for a repeat

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<WorkItem> waiting_;          // guarded by mutex_, ascending seq
  std::unordered_set<std::string> seen_;  // guarded by mutex_
  uint64_t nextSeq_ = 0;                  // guarded by mutex_
  int64_t found_ = 0;                     // guarded by mutex_
  bool finished_ = false;                 // guarded by mutex_
  bool deduplicate_ = true;               // guarded by mutex_
  // A lock of its own, so that naming the file costs a scanner no wait for the walk.
  mutable std::mutex takenMutex_;
  std::string lastTaken_;  // guarded by takenMutex_
};

}  // namespace quillon
