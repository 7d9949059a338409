// Converters die with the process that started them, however it dies, and take what
// they started with them.
#include "engine/ChildProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace quillon;

namespace {

// Runs small commands through runChild and checks what it reports, what they inherit and what is
// left of them. For the killed parent, a forked runner starts a shell that writes two process ids
// to a file; the test reads them with readPids, signals the runner and polls with waitFor until
// isGone holds for both. A file that does not exist yet gives an empty list, so reading it can be
// polled too.
std::vector<pid_t> readPids(const std::string& path) {
  std::ifstream f(path);
  std::vector<pid_t> pids;
  for (long p; f >> p;) pids.push_back(pid_t(p));
  return pids;
}

// Gone, or a zombie nobody has reaped yet (a container's first process may not reap).
bool isGone(pid_t pid) {
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The state letter follows the program name, which stands in parentheses and may itself contain
  // some, hence the search from the end: in "12 (sleep) Z 1" it is two past the last one. An
  // unreadable file gives no match and counts as not gone.
  const size_t close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

template <class Pred>
bool waitFor(Pred pred, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The condition is tested before the deadline, so one that already holds returns without
  // sleeping.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class KilledParent : public ::testing::TestWithParam<int> {};

// A process that runs a converter is killed (SIGKILL cannot be caught): the converter and
// the process the converter started must end too.
TEST_P(KilledParent, TakesTheConverterAndItsChildren) {
  char tmpl[] = "/tmp/quillon-child-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string pidFile = std::string(tmpl) + "/pids";
  const std::string ready = pidFile + ".ready";
  const pid_t runner = ::fork();
  if (runner == 0) {
    // The sleep's id comes first, the shell's second. The rename makes the ready file appear only
    // when both are in it, and the final wait keeps the shell running as long as the sleep.
    const std::string script = "sleep 60 & echo $! > '" + pidFile + "'; echo $$ >> '" + pidFile +
                               "'; mv '" + pidFile + "' '" + ready + "'; wait";
    runChild({"/bin/sh", "-c", script}, 60000);
    ::_exit(0);
  }
  ASSERT_GT(runner, 0);
  ASSERT_TRUE(waitFor([&] { return readPids(ready).size() == 2; }, 20000));
  const std::vector<pid_t> pids = readPids(ready);
  ::kill(runner, GetParam());
  int status = 0;
  // The runner is our child and is reaped here; the other two are not our children, so their end
  // can only be polled.
  ASSERT_EQ(::waitpid(runner, &status, 0), runner);
  EXPECT_TRUE(waitFor([&] { return isGone(pids[0]) && isGone(pids[1]); }, 10000))
      << "the converter or its child outlived the process that started it";
  for (pid_t p : pids) ::kill(p, SIGKILL);
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledParent, ::testing::Values(SIGKILL, SIGTERM, SIGSEGV),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

struct OutcomeCase {
  const char* name;
  std::vector<std::string> argv;
  int timeoutMs;
  ChildOutcome outcome;
  int exitCode;
};

class Outcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcomes, AreReported) {
  const ChildResult r = runChild(GetParam().argv, GetParam().timeoutMs);
  EXPECT_EQ(r.outcome, GetParam().outcome);
  if (r.outcome == ChildOutcome::Exited) {
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
  }
}

// The -1 is a filler, since codes are compared only for Exited. A shell also returns 127 for an
// unknown command, so that case shows it is still told apart from a program that could not start.
INSTANTIATE_TEST_SUITE_P(
    Cases, Outcomes,
    ::testing::Values(
        OutcomeCase{"Success", {"/bin/true"}, 5000, ChildOutcome::Exited, 0},
        OutcomeCase{"ExitCode", {"/bin/sh", "-c", "exit 3"}, 5000, ChildOutcome::Exited, 3},
        OutcomeCase{"ExitCode127", {"/bin/sh", "-c", "exit 127"}, 5000, ChildOutcome::Exited, 127},
        OutcomeCase{"Missing", {"/no/such/program"}, 5000, ChildOutcome::NotStarted, -1},
        OutcomeCase{"NotExecutable", {"/etc/hostname"}, 5000, ChildOutcome::NotStarted, -1},
        OutcomeCase{"Signal", {"/bin/sh", "-c", "kill -SEGV $$"}, 5000, ChildOutcome::Crashed, -1},
        OutcomeCase{"TimedOut", {"/bin/sleep", "30"}, 100, ChildOutcome::TimedOut, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Several scanners convert at once: each start and status stays its own (a descriptor
// one start inherited from another would keep that one waiting).
TEST(ParallelChildren, EachGetsItsOwnStatus) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 15;
  std::vector<std::thread> threads;
  // Each thread counts in its own element and the counts are read after the joins, so no lock is
  // needed.
  std::vector<int> wrong(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < kRounds; ++i) {
        // The codes run from 0 to 89, each used once: thread 2 in round 3 expects 33. A status
        // that reached the wrong caller therefore shows.
        const int code = (t * kRounds + i) % 100;
        const ChildResult r = runChild({"/bin/sh", "-c", "exit " + std::to_string(code)}, 20000);
        if (r.outcome != ChildOutcome::Exited || r.exitCode != code) ++wrong[size_t(t)];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[size_t(t)], 0) << "thread " << t;
}

// A converter gets no descriptor of ours and default signal handling, even when we
// ignore SIGPIPE (the hidden run does).
TEST(ChildEnvironment, NoInheritedDescriptorsOrIgnoredSignals) {
  char tmpl[] = "/tmp/quillon-env-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string out = std::string(tmpl) + "/out";
  int leak[2];
  ASSERT_EQ(::pipe(leak), 0);  // without close-on-exec
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  const ChildResult r = runChild(
      {"/bin/sh", "-c",
       "ls /proc/self/fd > '" + out + ".fds'; grep SigIgn /proc/self/status > '" + out + "'"},
      5000);
  ::sigaction(SIGPIPE, &old, nullptr);
  ::close(leak[0]);
  ::close(leak[1]);
  EXPECT_TRUE(r.succeeded());
  std::ifstream sig(out);
  std::string line;
  std::getline(sig, line);
  // An ignored signal stays ignored across exec, so grep sees what the shell was started with.
  // SIGPIPE is signal 13 and would set bit 12, ending the mask in 1000.
  EXPECT_EQ(line, "SigIgn:\t0000000000000000");
  std::ifstream fds(out + ".fds");
  std::vector<int> open;
  for (int fd; fds >> fd;) open.push_back(fd);
  for (int fd : open) EXPECT_LE(fd, 3) << "inherited descriptor " << fd;  // 3: ls's own
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}

}  // namespace
