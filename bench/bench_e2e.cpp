// End to end: a whole run of the run control (file search, queue, match engine, line
// records) over a generated tree, beside `grep -r -c` and `rg -c` on the same tree.
//
//   QUILLON_BENCH_FILES    number of files (default 20000)
//   QUILLON_BENCH_FILE_KB  size of each file in KiB (default 10, so about 200 MB)
//   QUILLON_BENCH_TREE     where the tree lives (default $TMPDIR/quillon-bench-<files>-<kb>);
//                          an existing complete tree is reused.
//
// Before timing, the three tools' results are compared: the same files must match with
// the same counts. The patterns occur at most once per line, so a count of matches
// (this program) equals a count of matching lines (grep, rg). Ratios are printed last.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "engine/CodePage.h"
#include "project/RunControl.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

struct Pattern {
  const char* name;
  const char* text;
  bool regex;
};
const Pattern kPatterns[] = {{"literal", "needle", false}, {"regex", "nee+dle[0-9]", true}};

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

std::string treeDir() {
  const int files = envInt("QUILLON_BENCH_FILES", 20000);
  const int kb = envInt("QUILLON_BENCH_FILE_KB", 10);
  if (const char* t = std::getenv("QUILLON_BENCH_TREE"); t && *t) return t;
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/quillon-bench-" + std::to_string(files) + "-" +
         std::to_string(kb);
}

// Lines of words; about one line in 40 holds "needle" or "neeedle<digit>", never twice.
void makeTree(const std::string& root) {
  const int files = envInt("QUILLON_BENCH_FILES", 20000);
  const size_t bytes = size_t(envInt("QUILLON_BENCH_FILE_KB", 10)) * 1024;
  if (fs::exists(root + "/.complete")) return;
  fs::remove_all(root);
  static const char* kWords[] = {"alpha", "bravo",    "charlie", "delta",  "echo",   "foxtrot",
                                 "golf",  "hotel",    "india",   "juliet", "kilo",   "lima",
                                 "mike",  "november", "oscar",   "papa",   "quebec", "romeo"};
  std::mt19937 rng(12345);
  std::fprintf(stderr, "making %d files of %zu bytes in %s\n", files, bytes, root.c_str());
  for (int i = 0; i < files; ++i) {
    const std::string dir = root + "/d" + std::to_string(i % 50) + "/e" + std::to_string(i % 7);
    fs::create_directories(dir);
    std::string text;
    text.reserve(bytes + 100);
    while (text.size() < bytes) {
      std::string line;
      const unsigned r = rng() % 80;
      const int words = 6 + int(rng() % 6);
      for (int w = 0; w < words; ++w) {
        if (w == 3 && r == 0)
          line += "needle ";
        else if (w == 4 && r == 1)
          line += "neeedle" + std::to_string(rng() % 10) + " ";
        else
          line += std::string(kWords[rng() % 18]) + " ";
      }
      line.back() = '\n';
      text += line;
    }
    std::ofstream(dir + "/f" + std::to_string(i) + ".txt", std::ios::binary) << text;
  }
  std::ofstream(root + "/.complete") << "ok\n";
}

using Counts = std::map<std::string, int64_t>;  // path -> count, matching files only

// The time of a run is from its start to its end; freeing the control afterwards (which
// deletes the run's temporary files) is not part of it.
double gLastRunSeconds = 0;

Counts runQuillon(const std::string& root, const Pattern& p) {
  SearchJob job;
  job.mode = kModeMultiSearch;
  TWordObj w;
  w.SearchText = fromUtf8(p.text);
  w.ReplaceText = w.SearchText;
  w.CaseSens = true;
  w.RegExUse = p.regex;
  job.words = {w};
  TSrcFileSelRec s;
  s.SourcePath = fromUtf8(root + "/");
  s.IncludeMasks = T("*.txt");
  job.sources = {s};
  TFoundFileList results;
  std::vector<std::string> removed;
  RunControl rc(job, results, removed);
  QEventLoop loop;
  QObject::connect(&rc, &RunControl::runEnded, &loop, &QEventLoop::quit);
  const auto t0 = std::chrono::steady_clock::now();
  if (!rc.startMulti()) return {};
  loop.exec();
  gLastRunSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Counts c;
  for (const TFoundFileRec& r : results) c[r.fullPath] = r.matchCount;
  return c;
}

Counts runTool(const QString& program, QStringList args) {
  QProcess proc;
  proc.start(program, args);
  proc.waitForFinished(-1);
  Counts c;
  const QList<QByteArray> lines = proc.readAllStandardOutput().split('\n');
  for (const QByteArray& l : lines) {
    const qsizetype colon = l.lastIndexOf(':');
    if (colon <= 0) continue;
    const int64_t n = l.mid(colon + 1).toLongLong();
    if (n > 0) c[l.left(colon).toStdString()] = n;
  }
  return c;
}

Counts runGrep(const std::string& root, const Pattern& p) {
  return runTool("grep", {"-r", "-c", p.regex ? "-E" : "-F", "--include=*.txt", p.text,
                          QString::fromStdString(root)});
}

Counts runRg(const std::string& root, const Pattern& p) {
  QStringList args{"-c", "--no-ignore", "--hidden", "-g", "*.txt"};
  if (!p.regex) args << "-F";
  args << p.text << QString::fromStdString(root);
  return runTool("rg", args);
}

std::map<std::string, double> gSeconds;  // "tool/pattern" -> mean seconds per run

template <class F>
void timeTool(benchmark::State& state, const std::string& key, F run, bool ownClock = false) {
  const std::string root = treeDir();
  double total = 0;
  int64_t files = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Counts c = run(root);
    const double s = ownClock ? gLastRunSeconds
                              : std::chrono::duration<double>(std::chrono::steady_clock::now() - t0)
                                    .count();
    state.SetIterationTime(s);
    total += s;
    files = int64_t(c.size());
    benchmark::DoNotOptimize(c);
  }
  gSeconds[key] = total / double(state.iterations());
  state.counters["matching_files"] = double(files);
  state.SetBytesProcessed(int64_t(state.iterations()) * envInt("QUILLON_BENCH_FILES", 20000) *
                          envInt("QUILLON_BENCH_FILE_KB", 10) * 1024);
}

void BM_Quillon(benchmark::State& state) {
  const Pattern& p = kPatterns[state.range(0)];
  timeTool(
      state, std::string("quillon/") + p.name,
      [&](const std::string& r) { return runQuillon(r, p); }, true);
}
void BM_Grep(benchmark::State& state) {
  const Pattern& p = kPatterns[state.range(0)];
  timeTool(state, std::string("grep/") + p.name,
           [&](const std::string& r) { return runGrep(r, p); });
}
void BM_Rg(benchmark::State& state) {
  const Pattern& p = kPatterns[state.range(0)];
  timeTool(state, std::string("rg/") + p.name, [&](const std::string& r) { return runRg(r, p); });
}

BENCHMARK(BM_Quillon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Grep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Rg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Same files, same counts. Returns the number of differences.
int compareResults(const std::string& root) {
  int differences = 0;
  for (const Pattern& p : kPatterns) {
    const Counts q = runQuillon(root, p);
    const Counts g = runGrep(root, p);
    const Counts r = runRg(root, p);
    int64_t total = 0;
    for (const auto& [path, n] : q) total += n;
    std::fprintf(stderr, "%-8s quillon %zu files %lld matches, grep %zu files, rg %zu files\n",
                 p.name, q.size(), static_cast<long long>(total), g.size(), r.size());
    for (const Counts* other : {&g, &r}) {
      const char* tool = other == &g ? "grep" : "rg";
      if (*other == q) continue;
      for (const auto& [path, n] : q) {
        auto it = other->find(path);
        if (it == other->end() || it->second != n) {
          if (++differences <= 10) {
            std::fprintf(stderr, "  %s differs on %s: quillon %lld, %s %lld\n", tool, path.c_str(),
                         static_cast<long long>(n), tool,
                         static_cast<long long>(it == other->end() ? 0 : it->second));
          }
        }
      }
      for (const auto& [path, n] : *other) {
        if (!q.count(path) && ++differences <= 10) {
          std::fprintf(stderr, "  only %s matches %s (%lld)\n", tool, path.c_str(),
                       static_cast<long long>(n));
        }
      }
    }
  }
  return differences;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const std::string root = treeDir();
  makeTree(root);
  const int differences = compareResults(root);
  std::fprintf(stderr, "result check: %s\n",
               differences ? "DIFFERENCES" : "same files, same counts");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nratios (quillon time / tool time):\n");
  for (const Pattern& p : kPatterns) {
    const double q = gSeconds[std::string("quillon/") + p.name];
    const double g = gSeconds[std::string("grep/") + p.name];
    const double r = gSeconds[std::string("rg/") + p.name];
    if (q > 0 && g > 0 && r > 0) {
      std::printf("  %-8s quillon %.3f s, grep %.3f s (x%.1f), rg %.3f s (x%.1f)\n", p.name, q, g,
                  q / g, r, q / r);
    }
  }
  return differences ? 1 : 0;
}
