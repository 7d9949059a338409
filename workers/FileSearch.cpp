#include "workers/FileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <set>
#include <thread>
#include <utility>

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "engine/TextUtil.h"
#include "workers/MaskMatcher.h"

namespace quillon {

namespace {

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
  int64_t minSize = 0, maxSize = 0;
  double from = 0, to = 0;
  std::set<std::pair<dev_t, ino_t>> visited;  // folders already listed in this walk

  // The tests in their order; st is null when the file's attributes cannot be read.
  bool passes(const std::string& name, const struct stat* st) const {
    if (!include.matches(name)) return false;
    if (hasExclude && exclude.matches(name)) return false;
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

std::string TFileSearchThread::LastFound() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastFound_;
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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lastFound_ = entry;
  }
  if (work_) {
    work_->push(FoundFile{path, dest, byFileName});
    return;
  }
  notifyAhead(fileFoundText(entry));
}

void TFileSearchThread::countEntry() {
  const int64_t n = ++scannedCount_;
  if (n % kScCounterStep == 0) notifyAhead(scCounterText(n));
}

void TFileSearchThread::execute() {
  scannedCount_ = 0;
  unreadableDirs_ = 0;
  while (!terminated()) {
    if (!checkSuspended()) break;
    if (StopRequested.load()) {
      sleepFor(kIdleSleepMs);
      continue;
    }
    // A source is usable with a path and, in the replace modes, a destination. With
    // none usable the walk still ends with "Ready", so the run never waits for it.
    for (const auto& src : sources_) {
      if (!keepGoing()) break;
      if (src.SourcePath.empty()) continue;
      if (isReplaceMode(mode_) && src.DestDir.empty()) continue;
      Walk walk;
      walk.include = MaskList(toUtf8(src.IncludeMasks));
      walk.exclude = MaskList(toUtf8(src.ExcludeMasks));
      walk.hasExclude = !src.ExcludeMasks.empty();
      walk.subDirs = src.SubDirs == 'Y';
      walk.byFileName = src.ByFileName;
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

void TFileSearchThread::walkSource(const TSrcFileSelRec& src, Walk& walk) {
  std::string root = toUtf8(src.SourcePath);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty()) return;
  const std::string destRoot = toUtf8(src.DestDir);
  const char flag = walk.byFileName ? 'Y' : 'N';

  std::deque<std::pair<std::string, std::string>> queue;
  queue.emplace_back(root, destRoot);
  bool first = true;
  while (!queue.empty() && keepGoing()) {
    if (!checkSuspended()) break;
    auto [path, dest] = std::move(queue.front());
    queue.pop_front();
    struct stat st {};
    const bool statOk = ::stat(path.c_str(), &st) == 0;
    // An unreadable attribute counts as a folder: listing it then finds nothing.
    if (!statOk || S_ISDIR(st.st_mode)) {
      if (first || walk.subDirs) {
        if (statOk && !walk.visited.insert({st.st_dev, st.st_ino}).second) {
          first = false;
          continue;  // reached again through a link
        }
        const std::string dir = path == "/" ? path : path + "/";
        const std::string destDir = withTrailingSlash(dest);
        DIR* d = ::opendir(dir.c_str());
        if (!d) {
          if (errno != ENOENT && errno != ENOTDIR) ++unreadableDirs_;
          first = false;
          continue;
        }
        std::vector<std::pair<std::string, std::string>> subDirs;
        const int dfd = ::dirfd(d);
        while (keepGoing()) {
          if (!checkSuspended()) break;
          errno = 0;
          struct dirent* e = ::readdir(d);
          if (!e) break;
          const std::string name = e->d_name;
          if (name == "." || name == "..") continue;
          struct stat est {};
          // Follow links; a link that leads nowhere is a file whose attributes
          // cannot be read.
          const bool estOk = ::fstatat(dfd, name.c_str(), &est, 0) == 0;
          if (estOk && S_ISDIR(est.st_mode)) {
            if (walk.subDirs)
              subDirs.emplace_back(dir + name, destDir.empty() ? destDir : destDir + name);
            continue;
          }
          setCurrentDir(dir);
          countEntry();
          notifyAhead(std::string(kFileScannedText));
          // Only regular files go to the queue: reading a pipe or a device would
          // block or never end.
          const bool regular = estOk && S_ISREG(est.st_mode);
          if (regular && walk.passes(name, &est) && keepGoing()) {
            emitFound(dir + name, destDir, walk.byFileName, dir + name + ";" + destDir + ";" + flag + ";");
          }
        }
        ::closedir(d);
        for (auto& p : subDirs) queue.push_back(std::move(p));
      }
      first = false;
      continue;
    }
    first = false;
    // The source path is a file itself.
    countEntry();
    if (terminated()) break;
    notifyAhead(std::string(kFileScannedText));
    setCurrentDir(dirOf(path));
    if (S_ISREG(st.st_mode) && walk.passes(nameOf(path), &st) && keepGoing()) {
      emitFound(path, dest, walk.byFileName, path + ";" + dest + ";" + flag + ";" + flag + ";");
    }
  }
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
