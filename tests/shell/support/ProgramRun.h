#pragma once
// Runs the program under test as a child process, with arguments given as the bytes they
// are (QProcess would re-encode them), its output read through pipes, an optional signal
// sent once a file appears, a file-size limit, and a bound on the wait. Header only.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace quillon::testing {

struct ProgramRunOptions {
  std::map<std::string, std::string> env;  // set (an empty value removes the variable)
  rlim_t fileSizeLimit = RLIM_INFINITY;    // RLIMIT_FSIZE of the child, SIGXFSZ ignored
  int stopSignal = 0;                      // sent once waitForFile exists
  std::string waitForFile;
  std::string procFileBeforeSignal;  // read from /proc/<child>/ just before the signal
  int timeoutMs = 60000;  // then the child is killed and `finished` stays false
  bool unprivileged = false;  // root runs the child as "nobody", so file modes apply to it
};

// A run without a display, with settings and temporary files of its own under root
// (root/config and root/tmp).
inline ProgramRunOptions isolatedRunOptions(const std::string& root, int timeoutMs = 30000) {
  ProgramRunOptions o;
  o.env = {{"DISPLAY", ""},
           {"WAYLAND_DISPLAY", ""},
           {"QT_QPA_PLATFORM", ""},
           {"XDG_CONFIG_HOME", root + "/config"},
           {"TMPDIR", root + "/tmp"}};
  o.timeoutMs = timeoutMs;
  return o;
}

// The exit code of a child that was to run unprivileged and could not give up root.
inline constexpr int kCannotDropRoot = 125;

struct ProgramRunResult {
  bool finished = false;
  int exitCode = -1;  // -1 when it ended by a signal
  int signal = 0;
  bool signalSent = false;
  std::string procFileText;  // what procFileBeforeSignal held
  std::string out, err;
};

inline std::string programUnderTest(bool wide) {
  const char* dir = std::getenv("QUILLON_TEST_BIN_DIR");
  return std::string(dir ? dir : ".") + (wide ? "/QuillonUni" : "/QuillonAnsi");
}

inline ProgramRunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                                   const ProgramRunOptions& opt) {
  ProgramRunResult r;
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('='));
    if (!opt.env.count(key)) envStrings.push_back(kv);
  }
  for (const auto& [k, v] : opt.env)
    if (!v.empty()) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp, argv;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string prog = program;
  std::vector<std::string> argCopy = args;
  argv.push_back(prog.data());
  for (std::string& a : argCopy) argv.push_back(a.data());
  argv.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    if (opt.fileSizeLimit != RLIM_INFINITY) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim {opt.fileSizeLimit, opt.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    if (opt.unprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(kCannotDropRoot);
    ::execve(prog.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (pid < 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(opt.timeoutMs);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  int status = 0;
  bool reaped = false;
  while (open > 0 || !reaped) {
    if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid) reaped = true;
    if (opt.stopSignal && !r.signalSent && !reaped) {
      struct stat st {};
      if (::stat(opt.waitForFile.c_str(), &st) == 0) {
        if (!opt.procFileBeforeSignal.empty()) {
          const std::string name = "/proc/" + std::to_string(pid) + "/" + opt.procFileBeforeSignal;
          const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
          char buf[4096];
          const ssize_t n = fd >= 0 ? ::read(fd, buf, sizeof buf) : -1;
          if (n > 0) r.procFileText.assign(buf, size_t(n));
          if (fd >= 0) ::close(fd);
        }
        ::kill(pid, opt.stopSignal);
        r.signalSent = true;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (open > 0) {
      if (::poll(fds, 2, 20) > 0) {
        for (int i = 0; i < 2; ++i) {
          if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
          char buf[65536];
          const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
          if (n > 0) {
            sinks[i]->append(buf, size_t(n));
          } else {
            ::close(fds[i].fd);
            fds[i].fd = -1;
            --open;
          }
        }
      }
    } else {
      ::usleep(10000);
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  if (!reaped) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return r;
  }
  r.finished = true;
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

}  // namespace quillon::testing
