#include "project/ProcessTemp.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace quillon {

namespace {

struct TempFolder {
  std::string path;
  pid_t owner = 0;
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string dir = (base && *base) ? base : "/tmp";
    if (dir.back() != '/') dir += '/';
    std::string templ = dir + "quillon-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) {  // mkdtemp makes it 0700
      path = std::string(buf.data()) + "/";
      owner = getpid();
    }
  }
  ~TempFolder() {
    // A forked child (a converter before exec) must not remove its parent's folder.
    if (path.empty() || owner != getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& processTempDir() {
  static TempFolder folder;
  return folder.path;
}

std::string programDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string dir = exe.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

int nextWindowNumber() {
  // Apart from the project documents' own sequence, so that a run control made without
  // its document's number never shares that document's temporary file names.
  static std::atomic<int> counter{1000000};
  return ++counter;
}

}  // namespace quillon
