#include "project/ProcessTemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/Documents.h"
#include "engine/TextUtil.h"

namespace quillon {

namespace {

constexpr char kFolderPrefix[] = "quillon-";
constexpr char kLockName[] = ".lock";
// A folder whose lock file is younger than this may still be on its way to being locked.
constexpr int kSweepMinAgeSeconds = 60;

std::string tempBase() {
  const char* base = std::getenv("TMPDIR");
  return withTrailingSlash((base && *base) ? base : "/tmp");
}

struct TempFolder {
  std::string path;
  pid_t owner = 0;
  int lockFd = -1;
  TempFolder() {
    const std::string base = tempBase();
    // Folders of processes that were killed before they could clean up.
    sweepStaleTempFolders(base, kSweepMinAgeSeconds);
    std::string templ = base + kFolderPrefix + "XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) {  // mkdtemp makes it 0700
      path = std::string(buf.data()) + "/";
      owner = getpid();
      // Held for the life of the process: a folder whose lock can be taken has no owner.
      lockFd = ::open((path + kLockName).c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (lockFd >= 0) flock(lockFd, LOCK_EX);
      setConversionFolderBase(path);  // converters' files live and go with this folder
    }
  }
  ~TempFolder() {
    // A forked child (a converter before exec) must not remove its parent's folder.
    if (path.empty() || owner != getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (lockFd >= 0) ::close(lockFd);
  }
};

}  // namespace

int sweepStaleTempFolders(const std::string& baseDir, int minAgeSeconds) {
  if (baseDir.empty()) return 0;
  const std::string base = withTrailingSlash(baseDir);
  DIR* dir = opendir(base.c_str());
  if (!dir) return 0;
  const uid_t me = getuid();
  const time_t now = time(nullptr);
  std::vector<std::string> stale;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind(kFolderPrefix, 0) != 0) continue;
    const std::string folder = base + name;
    struct stat st {};
    // Only real folders of this user; a link is never followed.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
    const std::string lock = folder + "/" + kLockName;
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;  // not ours, or not locked yet
    struct stat lockSt {};
    // Compared in whole seconds of the same clock reading the file system gives, and not
    // at all for an age of 0: a fine-grained file time may run ahead of a coarse clock.
    const bool oldEnough = fstat(fd, &lockSt) == 0 && lockSt.st_uid == me &&
                           (minAgeSeconds <= 0 || now - lockSt.st_mtime >= minAgeSeconds);
    if (oldEnough && flock(fd, LOCK_EX | LOCK_NB) == 0) stale.push_back(folder);
    ::close(fd);
  }
  closedir(dir);
  int removed = 0;
  for (const std::string& folder : stale) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!ec) ++removed;
  }
  return removed;
}

const std::string& processTempDir() {
  static TempFolder folder;
  return folder.path;
}

namespace {

// Set once in main(), before any thread or run asks.
std::string& programDirFromOwn() {
  static std::string relative;
  return relative;
}

}  // namespace

void setProgramDirFromOwn(const std::string& relative) { programDirFromOwn() = relative; }

std::string programDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::filesystem::path folder = exe.parent_path();
  if (!programDirFromOwn().empty()) folder = (folder / programDirFromOwn()).lexically_normal();
  std::string dir = folder.string();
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
