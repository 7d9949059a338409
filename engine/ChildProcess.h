#pragma once
// Starting an outside program with an argument vector (never through a shell), in a
// process group of its own so that it and everything it starts can be ended together,
// and ended with us: a small watchdog process leads the group and kills it when this
// process dies, however it dies.

#include <atomic>
#include <string>
#include <vector>

namespace quillon {

enum class ChildOutcome {
  Exited,      // ended by itself; exitCode holds its status
  NotStarted,  // the program could not be started
  TimedOut,    // killed when its time ran out
  Cancelled,   // killed because cancel was set
  Crashed,     // ended by a signal
};

struct ChildResult {
  ChildOutcome outcome = ChildOutcome::NotStarted;
  int exitCode = -1;
  bool succeeded() const { return outcome == ChildOutcome::Exited && exitCode == 0; }
};

inline constexpr int kChildPollMs = 10;

// Runs argv[0] (a path; PATH is not searched) with argv, standard input, output and
// error on /dev/null, and waits, polling every kChildPollMs, until it ends, timeoutMs
// have passed or *cancel is set; then its whole process group is killed and reaped.
ChildResult runChild(const std::vector<std::string>& argv, int timeoutMs,
                     const std::atomic<bool>* cancel = nullptr);

// The executable named `name` in dir (when dir is not empty), else on PATH; empty when
// there is none. Empty PATH entries (the current folder) are not searched.
std::string findProgram(const std::string& name, const std::string& dir);

}  // namespace quillon
