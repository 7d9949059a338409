#include "workers/FileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <set>
#include <thread>
#include <utility>

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "engine/LongPath.h"
#include "engine/TextUtil.h"
#include "workers/BinaryProbe.h"
#include "workers/IgnoreRules.h"
#include "workers/MaskMatcher.h"

namespace quillon {

namespace {

// Found files handed to the work list at once (fewer at the end of a folder).
constexpr size_t kFoundBatchSize = 32;

// Git's own folder holds no work files; the ignore files never name it.
constexpr std::string_view kGitFolder = ".git";

std::string dirOf(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string nameOf(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

double modifiedDateTime(const struct stat& st) {
  return dateTimeFromUnix(st.st_mtim.tv_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
}

}  // namespace

// What one source walk tests every file against.
struct TFileSearchThread::Walk {
  MaskList include;
  MaskList exclude;
  bool hasExclude = false;
  bool subDirs = true;
  bool byFileName = false;
  bool followLinks = false;
  bool skipBinary = false;
  bool skipHidden = false;
  bool useIgnoreFiles = false;
  int64_t minSize = 0, maxSize = 0;
  double from = 0, to = 0;
  std::set<std::pair<dev_t, ino_t>> visited;  // folders already listed in this walk

  // Read only for files that passed every other test.
  bool isBinary(int dirFd, std::string_view name) const {
    return skipBinary && looksBinary(dirFd, std::string(name));
  }

  // The size and date tests need the file's attributes; the name tests do not.
  bool needsAttributes() const { return minSize != 0 || maxSize != 0 || from != 0 || to != 0; }

  // The tests in their order; st is null when the file's attributes cannot be read.
  bool passes(std::string_view name, const struct stat* st) const {
    if (!include.matches(name)) return false;
    if (hasExclude && exclude.matches(name)) return false;
    return passesFilters(st);
  }
  // The size and date tests.
  bool passesFilters(const struct stat* st) const {
    const int64_t size = st ? static_cast<int64_t>(st->st_size) : 0;
    if (minSize != 0 || maxSize != 0) {
      if (minSize != 0 && size < minSize) return false;
      if (maxSize != 0 && size > maxSize) return false;
    }
    if (from != 0 || to != 0) {
      const double t = st ? modifiedDateTime(*st) : 0;
      if (t < from) return false;
      if (to != 0 && t > to) return false;
    }
    return true;
  }
};

TFileSearchThread::TFileSearchThread(int mode, NotificationSink* target, bool notifyReady)
    : mode_(mode), target_(target), notifyReady_(notifyReady) {
  if (target_) setWaitPump([t = target_] { t->pump(); });
}

TFileSearchThread::~TFileSearchThread() {
  StopRequested = true;
  shutdown();
}

void TFileSearchThread::setSources(const std::vector<TSrcFileSelRec>& sources) {
  sources_ = sources;
}

std::string TFileSearchThread::CurrentDir() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return currentDir_;
}

void TFileSearchThread::setCurrentDir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(mutex_);
  currentDir_ = dir;
}

bool TFileSearchThread::keepGoing() const { return !StopRequested.load() && !terminated(); }

void TFileSearchThread::notify(const std::string& text) {
  if (!target_ || terminated()) return;
  target_->send(text);
}

void TFileSearchThread::notifyAhead(const std::string& text) {
  if (!target_ || terminated()) return;
  target_->post(text);
}

void TFileSearchThread::emitFound(const std::string& path, const std::string& dest,
                                  bool byFileName, const std::string& entry) {
  if (work_) {
    work_->push(FoundFile{path, dest, byFileName});
    return;
  }
  notifyAhead(fileFoundText(entry));
}

void TFileSearchThread::countFile() {
  // With a work list nobody reads the per-file texts: the counts are read directly.
  if (work_) {
    ++scannedCount_;
    return;
  }
  countEntry();
  notifyAhead(std::string(kFileScannedText));
}

void TFileSearchThread::countEntry() {
  const int64_t n = ++scannedCount_;
  if (n % kScCounterStep == 0) notifyAhead(scCounterText(n));
}

void TFileSearchThread::execute() {
  scannedCount_ = 0;
  unreadableDirs_ = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    unreadableNames_.clear();
  }
  while (!terminated()) {
    if (!checkSuspended()) break;
    if (StopRequested.load()) {
      sleepFor(kIdleSleepMs);
      continue;
    }
    // A source is usable with a path and, in the replace modes, a destination. With
    // none usable the walk still ends with "Ready", so the run never waits for it.
    auto usable = [this](const TSrcFileSelRec& src) {
      return !src.SourcePath.empty() && !(isReplaceMode(mode_) && src.DestDir.empty());
    };
    // One source lists every path once (each folder is listed once): only overlapping
    // sources can find a file twice.
    if (work_) work_->setDeduplicate(std::count_if(sources_.begin(), sources_.end(), usable) > 1);
    for (const auto& src : sources_) {
      if (!keepGoing()) break;
      if (!usable(src)) continue;
      Walk walk;
      walk.include = MaskList(toUtf8(src.IncludeMasks));
      walk.exclude = MaskList(toUtf8(src.ExcludeMasks));
      walk.hasExclude = !src.ExcludeMasks.empty();
      walk.subDirs = src.SubDirs == 'Y';
      walk.byFileName = src.ByFileName;
      walk.followLinks = src.FollowLinks;
      walk.skipBinary = src.SkipBinary;
      walk.skipHidden = src.SkipHidden;
      walk.useIgnoreFiles = src.UseIgnoreFiles;
      walk.minSize = src.MinSize;
      walk.maxSize = src.MaxSize;
      walk.from = src.ModifiedFrom;
      walk.to = src.ModifiedTo;
      walkSource(src, walk);
    }
    if (!keepGoing()) continue;
    if (notifyReady_) notify(std::string(kReadyText));
    // One walk per start: wait here until the window stops the thread, rather than
    // walking every source again and reporting the same files twice.
    while (keepGoing()) sleepFor(kIdleSleepMs);
  }
}

void TFileSearchThread::noteUnreadable(const std::string& dir) {
  ++unreadableDirs_;
  std::lock_guard<std::mutex> lock(mutex_);
  unreadableNames_.push_back(dir);
}


// A file source means exactly that file: its name is no pattern, whatever it holds.
void TFileSearchThread::walkSingleFile(const std::string& path, const std::string& dest,
                                       Walk& walk) {
  struct stat st {};
  if (!statAnyLength(path, st)) return;  // missing: the start check has said so
  if (S_ISDIR(st.st_mode)) return;
  countEntry();
  if (terminated()) return;
  notifyAhead(std::string(kFileScannedText));
  setCurrentDir(dirOf(path));
  if (S_ISREG(st.st_mode) && walk.passesFilters(&st) && !walk.isBinary(AT_FDCWD, path) &&
      keepGoing()) {
    const char flag = walk.byFileName ? 'Y' : 'N';
    emitFound(path, withTrailingSlash(dest), walk.byFileName,
              path + ";" + withTrailingSlash(dest) + ";" + flag + ";");
  }
}

void TFileSearchThread::walkSource(const TSrcFileSelRec& src, Walk& walk) {
  std::string root = toUtf8(src.SourcePath);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty()) return;
  const std::string destRoot = toUtf8(src.DestDir);
  if (src.SourceKind == 'F') {
    walkSingleFile(singleFileSourcePath(src), destRoot, walk);
    return;
  }
  const char flag = walk.byFileName ? 'Y' : 'N';

  // A folder to list, its destination, and the ignore files in force above it.
  struct Pending {
    std::string path, dest;
    IgnoreStack::Ptr ignore;
  };
  std::deque<Pending> queue;
  queue.push_back({root, destRoot, walk.useIgnoreFiles ? IgnoreStack::forRoot(root) : nullptr});
  bool first = true;
  while (!queue.empty() && keepGoing()) {
    if (!checkSuspended()) break;
    Pending pending = std::move(queue.front());
    queue.pop_front();
    const std::string& path = pending.path;
    const std::string& dest = pending.dest;
    const bool isRoot = first;
    first = false;
    if (!isRoot && !walk.subDirs) continue;
    // The source path itself is followed when it is a link; links met inside the tree
    // only when the source asks for it. Folders are opened by descriptor, so a path
    // longer than the system's limit is still walked.
    const int openFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK |
                          (isRoot || walk.followLinks ? 0 : O_NOFOLLOW);
    const int fd = openAnyLength(path, openFlags);
    if (fd < 0) {
      const int err = errno;
      if (isRoot && err == ENOTDIR) {
        walkRootFile(path, dest, walk);
        continue;
      }
      // Gone since it was listed, or swapped for a link: nothing to say.
      if (err != ENOENT && err != ENOTDIR && err != ELOOP) noteUnreadable(path);
      continue;
    }
    struct stat dst {};
    if (::fstat(fd, &dst) == 0 && !walk.visited.insert({dst.st_dev, dst.st_ino}).second) {
      ::close(fd);
      continue;  // reached again through a link
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
      ::close(fd);
      noteUnreadable(path);
      continue;
    }
    const std::string dir = path == "/" ? path : path + "/";
    const std::string destDir = withTrailingSlash(dest);
    std::vector<Pending> subDirs;
    const int dfd = ::dirfd(d);
    const IgnoreStack::Ptr ignore =
        walk.useIgnoreFiles ? IgnoreStack::enter(pending.ignore, dir, dfd) : nullptr;
    bool dirShown = false;
    // Found files reach the scanners a few at a time: one lock and one wake-up for many.
    std::vector<FoundFile> batch;
    auto flush = [&] {
      if (!batch.empty()) work_->pushAll(batch);
      batch.clear();
    };
    while (keepGoing()) {
      if (!checkSuspended()) break;
      errno = 0;
      struct dirent* e = ::readdir(d);
      if (!e) {
        if (errno != 0) noteUnreadable(path);
        break;
      }
      const std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      // Hidden and ignored entries are left out as if they were not there.
      if (walk.skipHidden && name[0] == '.') continue;
      // The folder's listing tells plain files and folders apart; links and file systems
      // that do not say are asked. A file's attributes are read only for the filters.
      struct stat est {};
      bool estOk = false, isLink = false, isDir = false, regular = false;
      if (e->d_type == DT_REG && !walk.needsAttributes()) {
        regular = true;
      } else if (e->d_type == DT_DIR) {
        isDir = true;
      } else {
        estOk = ::fstatat(dfd, e->d_name, &est, AT_SYMLINK_NOFOLLOW) == 0;
        isLink = estOk && S_ISLNK(est.st_mode);
        // A link that leads nowhere is a file whose attributes cannot be read.
        if (isLink) estOk = ::fstatat(dfd, e->d_name, &est, 0) == 0;
        isDir = estOk && S_ISDIR(est.st_mode);
        // Only regular files go to the queue: reading a pipe or a device would block or
        // never end.
        regular = estOk && S_ISREG(est.st_mode);
      }
      if (walk.useIgnoreFiles &&
          ((isDir && name == kGitFolder) || IgnoreStack::ignored(ignore, dir, name, isDir)))
        continue;
      if (isDir) {
        // A link to a folder is left alone unless the source follows links: it may lead
        // out of the tree (to "/" or "/proc") or into a loop.
        if (walk.subDirs && (!isLink || walk.followLinks)) {
          std::string sub = dir;
          sub += name;
          subDirs.push_back({std::move(sub), destDir.empty() ? destDir : destDir + std::string(name), ignore});
        }
        continue;
      }
      if (!dirShown) {
        setCurrentDir(dir);
        dirShown = true;
      }
      countFile();
      if (regular && walk.passes(name, &est) && !walk.isBinary(dfd, name) &&
          keepGoing()) {
        std::string full = dir;
        full += name;
        if (work_) {
          batch.push_back(FoundFile{std::move(full), destDir, walk.byFileName});
          if (batch.size() >= kFoundBatchSize) flush();
        } else {
          emitFound(full, destDir, walk.byFileName, full + ";" + destDir + ";" + flag + ";");
        }
      }
    }
    flush();
    ::closedir(d);
    for (auto& p : subDirs) queue.push_back(std::move(p));
  }
}

// The source path is a file itself.
void TFileSearchThread::walkRootFile(const std::string& path, const std::string& dest,
                                     Walk& walk) {
  struct stat st {};
  const bool statOk = statAnyLength(path, st);
  countEntry();
  if (terminated()) return;
  notifyAhead(std::string(kFileScannedText));
  setCurrentDir(dirOf(path));
  const char flag = walk.byFileName ? 'Y' : 'N';
  if (statOk && S_ISREG(st.st_mode) && walk.passes(nameOf(path), &st) &&
      !walk.isBinary(AT_FDCWD, path) && keepGoing())
    emitFound(path, dest, walk.byFileName, path + ";" + dest + ";" + flag + ";" + flag + ";");
}

std::string singleFileSourcePath(const TSrcFileSelRec& src) {
  std::string dir = toUtf8(src.SourcePath);
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir + toUtf8(src.IncludeMasks);
}

std::vector<std::string> missingSources(const std::vector<TSrcFileSelRec>& sources, int mode) {
  std::vector<std::string> out;
  for (const TSrcFileSelRec& src : sources) {
    if (src.SourcePath.empty()) continue;
    if (isReplaceMode(mode) && src.DestDir.empty()) continue;
    const std::string path = src.SourceKind == 'F' ? singleFileSourcePath(src)
                                                   : toUtf8(src.SourcePath);
    struct stat st {};
    if (!statAnyLength(path, st) && (errno == ENOENT || errno == ENOTDIR)) out.push_back(path);
  }
  return out;
}

std::vector<std::string> TFileSearchThread::UnreadableDirs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unreadableNames_;
}

// The component.

TMainFileSearch::TMainFileSearch(NotificationSink* target) : target_(target) {}

TMainFileSearch::~TMainFileSearch() { freeThread(); }

void TMainFileSearch::setOnThreadEnd(std::function<void()> handler) {
  onThreadEnd_ = std::move(handler);
}

void TMainFileSearch::freeThread() {
  if (!thread_) return;
  thread_->StopRequested = true;
  thread_->stop();
  thread_.reset();
  threadExists_ = false;
  paused_ = false;
}

void TMainFileSearch::CreateThread(int mode) {
  freeThread();
  thread_ = std::make_unique<TFileSearchThread>(mode, target_, notifyReady_);
  thread_->setOnTerminated([this] {
    threadExists_ = false;
    paused_ = false;
    if (onThreadEnd_) onThreadEnd_();
  });
  threadExists_ = true;
}

void TMainFileSearch::StartWalk(const std::vector<TSrcFileSelRec>& sources, WorkList* work) {
  if (!thread_ || !threadExists_) return;
  // A walk in progress keeps its sources; starting is a no-op while it runs.
  if (thread_->running()) {
    if (!thread_->terminated()) return;
    thread_->join();  // an ending walk: let it go before handing over new sources
  }
  thread_->StopRequested = true;
  thread_->setSources(sources);
  thread_->setWorkList(work);
  paused_ = false;
  thread_->StopRequested = false;
  thread_->start();
}

void TMainFileSearch::StopWalk() {
  if (!thread_) return;
  thread_->StopRequested = true;
  thread_->terminate();
}

void TMainFileSearch::Pause() {
  if (!thread_ || !threadExists_ || paused_) return;
  paused_ = true;
  thread_->suspend();
}

void TMainFileSearch::Continue() {
  if (!thread_ || !threadExists_) return;
  paused_ = false;
  if (thread_->suspended())
    thread_->resume();
  else
    thread_->start();
}

std::vector<std::string> TMainFileSearch::UnreadableDirs() const {
  return thread_ ? thread_->UnreadableDirs() : std::vector<std::string>();
}

std::string TMainFileSearch::CurrentDir() const {
  return thread_ && threadExists_ ? thread_->CurrentDir() : std::string();
}

bool TMainFileSearch::Running() const { return thread_ && thread_->running(); }

bool TMainFileSearch::Held() const { return !thread_ || !thread_->running() || thread_->parked(); }

int64_t TMainFileSearch::ScannedCount() const { return thread_ ? thread_->ScannedCount() : 0; }

void TMainFileSearch::waitForEnd() {
  if (thread_) thread_->join();
}

}  // namespace quillon
