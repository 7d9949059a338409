// The file search over a generated tree of 20000 files in 200 folders, against a bare
// recursive listing of the same tree; and the pattern matcher on its own.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/CodePage.h"
#include "workers/FileSearch.h"
#include "workers/MaskMatcher.h"

using namespace quillon;

namespace {

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;

// Counts texts without keeping them.
class CountingSink : public NotificationSink {
 public:
  // The benchmark thread polls ready while texts arrive, hence the atomics. The count rises before
  // ready is set, so the ready text itself is included.
  void send(const std::string& text) override {
    ++count;
    if (text == kReadyText) ready = true;
  }
  std::atomic<int64_t> count{0};
  std::atomic<bool> ready{false};
};

// Builds the tree on the first call and returns the same root afterwards, so both walks measure
// the same files.
const std::string& benchTree() {
  static const std::string root = [] {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/quillon-bench-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    std::string r = ::mkdtemp(buf.data()) ? buf.data() : "";
    for (int d = 0; d < kFolders; ++d) {
      // Twenty leaf folders share a parent: d = 45 gives d2/s45, so 10 parents hold the 200
      // leaves.
      std::string dir = r + "/d" + std::to_string(d / 20) + "/s" + std::to_string(d);
      std::filesystem::create_directories(dir);
      // Multiples of 3 become .log files, which makes 34 logs and 66 .txt files per folder, one
      // byte each.
      for (int f = 0; f < kFilesPerFolder; ++f)
        std::ofstream(dir + "/file" + std::to_string(f) + (f % 3 ? ".txt" : ".log")) << "x";
    }
    std::atexit([] { std::filesystem::remove_all(benchTree()); });
    return r;
  }();
  return root;
}

void BM_FileSearchWalk(benchmark::State& state) {
  const std::string& root = benchTree();
  TSrcFileSelRec src;
  src.SourcePath = fromUtf8(root);
  src.IncludeMasks = fromUtf8("*.txt;*.log");
  src.ExcludeMasks = fromUtf8("*.bak");
  int64_t texts = 0;
  for (auto _ : state) {
    // Declared before fs, which is given its address, so that it is destroyed after fs. A new pair
    // per iteration puts thread creation and shutdown into the measured time.
    CountingSink sink;
    TMainFileSearch fs(&sink);
    fs.CreateThread(kModeMultiSearch);
    fs.StartWalk({src});
    while (!sink.ready) std::this_thread::yield();
    fs.StopWalk();
    fs.waitForEnd();
    texts = sink.count;
  }
  state.counters["texts"] = double(texts);
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_FileSearchWalk)->Unit(benchmark::kMillisecond);

// Counts entries that are not directories. A folder that cannot be opened counts as 0, and each
// level keeps its handle open while it recurses.
int64_t bareWalk(const std::string& dir) {
  int64_t n = 0;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // Following these two entries would recurse into the same folder or its parent again and
    // again.
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Flag 0 follows symbolic links; an entry whose stat fails, such as a dangling link, is left
    // out of the count.
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0) continue;
    if (S_ISDIR(st.st_mode))
      n += bareWalk(dir + "/" + name);
    else
      ++n;
  }
  ::closedir(d);
  return n;
}

void BM_BareListing(benchmark::State& state) {
  const std::string& root = benchTree();
  for (auto _ : state) benchmark::DoNotOptimize(bareWalk(root));
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_BareListing)->Unit(benchmark::kMillisecond);

void BM_MaskList(benchmark::State& state) {
  // Parsed once outside the loop, so only matching is timed.
  MaskList list("*.txt;*.log;report-[0-9][0-9]?.c*");
  const std::vector<std::string> names = {"notes.txt", "server.log", "report-123.csv",
                                          "a-rather-long-file-name-without-match.bin", "ÄRGER.TXT"};
  for (auto _ : state)
    for (const auto& n : names) benchmark::DoNotOptimize(list.matches(n));
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_MaskList);

}  // namespace

BENCHMARK_MAIN();
