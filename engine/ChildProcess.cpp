#include "engine/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

// Kills the group while its leader is still unreaped, so the group id cannot have been
// given to anyone else, then reaps the leader.
void killAndReap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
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
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Own process group (to kill it whole), default signal handling, nothing blocked.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2})
    sigaddset(&defaults, s);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return result;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    siginfo_t info{};
    // WNOWAIT: look without reaping, so the group id stays ours until the group is killed.
    const int w = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 || info.si_pid == pid) break;
    if (cancel && cancel->load()) {
      killAndReap(pid);
      result.outcome = ChildOutcome::Cancelled;
      return result;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      killAndReap(pid);
      result.outcome = ChildOutcome::TimedOut;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kChildPollMs));
  }
  ::kill(-pid, SIGKILL);  // whatever it left behind in its group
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
