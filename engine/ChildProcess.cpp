#include "engine/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace quillon {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

constexpr char kStarted = 'S';
constexpr char kNotStarted = 'F';
constexpr int kExecFailedStatus = 127;
// The status a watchdog ends with when it killed its converter on request.
constexpr int kKilledStatus = 126;

// The watchdog's state for its signal handler (each watchdog is a process of its own).
volatile sig_atomic_t gConverter = 0;
volatile sig_atomic_t gStopRequested = 0;

extern "C" void stopConverter(int) {
  gStopRequested = 1;
  if (gConverter > 0) ::kill(-static_cast<pid_t>(gConverter), SIGKILL);
}

void closeFrom(int first) {
  if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
  for (int fd = first; fd < 1024; ++fd) ::close(fd);
}

// The converter itself: leader of a process group of its own (the watchdog kills that
// group), default signals (the watchdog set them), nothing blocked, the standard files on
// /dev/null, no descriptor of ours, and SIGKILL should its watchdog go.
[[noreturn]] void converterMain(const char* path, char* const* argv, char* const* envp,
                                pid_t watchdog, int execStatusFd) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != watchdog) ::_exit(kExecFailedStatus);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int devNull = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) ::dup2(devNull, fd);
  // Only the descriptor that tells the watchdog about a failed exec stays (close-on-exec).
  const int keep = ::dup2(execStatusFd, 3);
  ::fcntl(keep, F_SETFD, FD_CLOEXEC);  // dup2 clears it; the exec must close this one
  closeFrom(4);
  ::execve(path, argv, envp);
  const int err = errno;
  [[maybe_unused]] const ssize_t w = ::write(keep, &err, sizeof err);
  ::_exit(kExecFailedStatus);
}

// A fork of ours that never execs: it starts the converter in a process group of its own,
// waits for it, kills what it left in its group and passes its status on. SIGTERM makes
// it kill the converter's group; when this process dies, even by SIGKILL, the kernel
// sends it SIGTERM (PR_SET_PDEATHSIG), so no converter, and nothing a converter started,
// outlives us; and it reaps the converter itself, so none is left as a zombie.
// Async-signal-safe calls only.
[[noreturn]] void watchdogMain(const char* path, char* const* argv, char* const* envp,
                               pid_t parent, int reportFd) {
  // Out of the terminal's process group, so that a Ctrl-C reaches only us: we stop the
  // converter ourselves, through SIGTERM.
  ::setpgid(0, 0);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int s = 1; s < NSIG; ++s) {
    if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &dfl, nullptr);
  }
  gConverter = 0;
  gStopRequested = 0;
  struct sigaction stop {};
  stop.sa_handler = stopConverter;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTERM, &stop, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) gStopRequested = 1;  // the parent died before the line above
  const int report = ::dup2(reportFd, 3);
  closeFrom(4);
  int execStatus[2];
  if (gStopRequested || ::pipe2(execStatus, O_CLOEXEC) != 0) {
    [[maybe_unused]] const ssize_t w = ::write(report, &kNotStarted, 1);
    ::_exit(kExecFailedStatus);
  }
  const pid_t self = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(execStatus[0]);
    ::close(report);
    converterMain(path, argv, envp, self, execStatus[1]);
  }
  ::close(execStatus[1]);
  if (child > 0) {
    ::setpgid(child, child);  // also here, so the group exists before it is killed
    gConverter = child;
    if (gStopRequested) ::kill(-child, SIGKILL);
  }
  int err = 0;
  ssize_t n = -1;
  if (child > 0) {
    while ((n = ::read(execStatus[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
  }
  ::close(execStatus[0]);
  const bool running = child > 0 && n == 0;  // end of file: the exec closed the pipe
  [[maybe_unused]] const ssize_t w = ::write(report, running ? &kStarted : &kNotStarted, 1);
  ::close(report);
  int status = 0;
  if (child > 0) {
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::kill(-child, SIGKILL);  // whatever it left behind in its group
  }
  if (!running) ::_exit(kExecFailedStatus);
  if (gStopRequested) ::_exit(kKilledStatus);
  if (WIFSIGNALED(status)) {
    // Ends the same way, so the caller sees the converter's signal.
    const int sig = WTERMSIG(status);
    ::sigaction(sig, &dfl, nullptr);
    ::kill(self, sig);
    ::kill(self, SIGKILL);
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : kExecFailedStatus);
}

// Asks the watchdog to kill its converter's group and reaps the watchdog.
void stopAndReap(pid_t watchdog) {
  ::kill(watchdog, SIGTERM);
  int status = 0;
  while (::waitpid(watchdog, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string findProgram(const std::string& name, const std::string& dir) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  if (!dir.empty()) {
    const std::string candidate = dir.back() == '/' ? dir + name : dir + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
  }
  const char* path = std::getenv("PATH");
  if (!path) return {};
  const std::string all = path;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string entry = all.substr(start, end - start);
    if (!entry.empty() && entry.front() == '/') {
      const std::string candidate = entry + "/" + name;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

ChildResult runChild(const std::vector<std::string>& argv, int timeoutMs,
                     const std::atomic<bool>* cancel) {
  ChildResult result;
  if (argv.empty() || argv[0].empty()) return result;
  // Everything the forked processes need is made here: after fork they only make
  // async-signal-safe calls.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return result;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    watchdogMain(argv[0].c_str(), args.data(), environ, parent, report[1]);
  }
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return result;
  }
  ::setpgid(pid, pid);
  char started = 0;
  ssize_t n;
  while ((n = ::read(report[0], &started, 1)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n != 1 || started != kStarted) {
    stopAndReap(pid);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    siginfo_t info{};
    const int w = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 || info.si_pid == pid) break;
    if (cancel && cancel->load()) {
      stopAndReap(pid);
      result.outcome = ChildOutcome::Cancelled;
      return result;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      stopAndReap(pid);
      result.outcome = ChildOutcome::TimedOut;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kChildPollMs));
  }
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r != pid) {  // reaped elsewhere (SIGCHLD ignored): the outcome is unknown
    result.outcome = ChildOutcome::Exited;
    result.exitCode = 0;
    return result;
  }
  if (WIFEXITED(status)) {
    result.outcome = ChildOutcome::Exited;
    result.exitCode = WEXITSTATUS(status);
  } else {
    result.outcome = ChildOutcome::Crashed;
  }
  return result;
}

}  // namespace quillon
