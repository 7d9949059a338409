#include "shell/startup/WindowProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "shell/startup/HiddenRun.h"

namespace quillon {

namespace {

// The bytes of the path as they are: a name that is not valid in the code page still
// names the file the user has to look for.
void printErrorLine(const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

}  // namespace

std::string windowProgramPathFrom(const std::string& launcherExe) {
  const std::filesystem::path exe(launcherExe);
  return (exe.parent_path() / kWindowProgramFromBin).lexically_normal().string();
}

int execWindowProgram(int argc, char** argv) {
  std::error_code ec;
  // The running program itself, not argv[0]: what the caller named it does not move it.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    printErrorLine("-Error:The window program can not be found: /proc/self/exe can not be read (" +
                   ec.message() + ").");
    return kExitError;
  }
  const std::string window = windowProgramPathFrom(self.string());
  std::string name = window;
  char* const nameOnly[] = {name.data(), nullptr};
  // An argument vector, never a shell.
  ::execv(window.c_str(), argc > 0 && argv && argv[0] ? argv : nameOnly);
  const int error = errno;
  printErrorLine("-Error:The window program \"" + window + "\" can not be started: " +
                 std::strerror(error) + ".");
  return kExitError;
}

}  // namespace quillon
