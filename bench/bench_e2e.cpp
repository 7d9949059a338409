// End to end: this build's program (QuillonUni or QuillonAnsi, as a hidden run) beside
// `rg -j1`, `rg`, `ugrep` and `grep -r`, in one loop over the same generated files: a tree
// of small files (rare literal, case-insensitive, regular expression, whole words, a
// 50-word list from a project file, many results) and two big files (rare matches, and
// one long line). Every tool must report the same number of matching files and matches;
// the table gives each tool's median time, the program's time as a ratio of it (with the
// default scanners, and with one scanner: `-SCN=1`, the row beside `rg -j1`), and the
// peak resident memory of each child (wait4). Last, how long the program takes to end
// after SIGTERM in the middle of each big file. The program runs with settings of its own
// (no size limit), in a settings folder of the bench.
//
//   QUILLON_BENCH_FILES    files in the tree (default 2000; 20000 for the full tree)
//   QUILLON_BENCH_FILE_KB  size of each file in KiB (default 10)
//   QUILLON_BENCH_BIG_MB   the big file in MiB (default 64; 1024 for the full run)
//   QUILLON_BENCH_LINE_MB  the long line in MiB, in a file of twice that (default 8; 100)
//   QUILLON_BENCH_RUNS     runs of each tool per workload (default 3)
//   QUILLON_BENCH_DIR      where the files live (default $TMPDIR/quillon-bench); files
//                          made before with the same sizes are reused
//   QUILLON_BENCH_ARGS     more switches for the program (";"-separated)
//   QUILLON_BENCH_OUT      where the outputs and the report go (default /dev/shm when
//                          writable, else $TMPDIR)
//   QUILLON_BENCH_ONLY     the workloads to run, ","-separated (default: all); the stop
//                          check runs only with the big files' workloads
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/CodePage.h"
#include "engine/TextFile.h"
#include "project/ProjectDocument.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"

using namespace quillon;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The bench's documents ask nothing; a question would be answered Cancel.
class QuietDialogs : public UserDialogs {
 public:
  int AskDialog(int, const QString&) override { return kAnswerCancel; }
};

int64_t envInt(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}

std::string envText(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

const char* const kFiller[] = {"alpha", "bravo", "charlie", "delta",  "echo",   "foxtrot",
                               "golf",  "hotel", "india",   "juliet", "kilo",   "lima",
                               "mike",  "november", "oscar", "papa",  "quebec", "romeo"};

// The 50 words of the list: equal length, none inside another or inside a filler word.
std::vector<std::string> listWords() {
  std::vector<std::string> w;
  for (int i = 0; i < 50; ++i) w.push_back(std::string("quox") + char('a' + i / 26) + char('a' + i % 26));
  return w;
}

// One line of filler words. Each line holds at most one of the special words of a
// workload, so a count of matching lines (grep, ugrep, rg) is a count of matches.
std::string makeLine(std::mt19937& rng, bool rare) {
  std::string line;
  const unsigned r = rng() % 120;
  const bool many = rng() % 3 == 0;
  const int words = 6 + int(rng() % 6);
  static const std::vector<std::string> list = listWords();
  for (int w = 0; w < words; ++w) {
    if (w == 1 && many) line += "manyhit ";
    if (w == 3 && rare && r < 7) {
      static const char* const kSpecial[] = {"needle", "needle", "needlex", "NEEDLE",
                                             "Needle", "neeedle", "neeedle"};
      line += kSpecial[r];
      if (r >= 5) line += std::to_string(rng() % 10);
      line += ' ';
    } else if (w == 3 && r >= 7 && r < 10) {
      line += list[rng() % list.size()] + " ";
    } else {
      line += std::string(kFiller[rng() % 18]) + " ";
    }
  }
  line.back() = '\n';
  return line;
}

struct Files {
  std::string tree, big, longLine, listFile, project;
};

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

Files makeFiles(const std::string& programName) {
  const int64_t files = envInt("QUILLON_BENCH_FILES", 2000);
  const int64_t kb = envInt("QUILLON_BENCH_FILE_KB", 10);
  const int64_t bigMb = envInt("QUILLON_BENCH_BIG_MB", 64);
  const int64_t lineMb = envInt("QUILLON_BENCH_LINE_MB", 8);
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = envText("QUILLON_BENCH_DIR", std::string(tmp && *tmp ? tmp : "/tmp") + "/quillon-bench");
  Files f;
  f.tree = base + "/tree-" + std::to_string(files) + "-" + std::to_string(kb);
  f.big = base + "/big-" + std::to_string(bigMb) + ".txt";
  f.longLine = base + "/line-" + std::to_string(lineMb) + ".txt";
  f.listFile = base + "/list.txt";
  f.project = base + "/list-" + programName + (kWideBuild ? ".uqvf" : ".qvf");
  fs::create_directories(base);
  std::mt19937 rng(12345);
  if (!fs::exists(f.tree + ".complete")) {
    fs::remove_all(f.tree);
    std::fprintf(stderr, "making %lld files of %lld KiB in %s\n", (long long)files, (long long)kb,
                 f.tree.c_str());
    for (int64_t i = 0; i < files; ++i) {
      const std::string dir = f.tree + "/d" + std::to_string(i % 50) + "/e" + std::to_string(i % 7);
      fs::create_directories(dir);
      std::string text;
      while (text.size() < size_t(kb) * 1024) text += makeLine(rng, true);
      writeFile(dir + "/f" + std::to_string(i) + ".txt", text);
    }
    writeFile(f.tree + ".complete", "ok\n");
  }
  auto bigText = [&](const std::string& path, size_t bytes, size_t longLine) {
    if (fs::exists(path + ".complete")) return;
    std::fprintf(stderr, "making %s\n", path.c_str());
    std::ofstream out(path, std::ios::binary);
    size_t done = 0;
    std::string chunk;
    if (longLine > 0) {  // one line of words, one needle in its middle
      std::string line;
      while (line.size() < longLine) line += std::string(kFiller[rng() % 18]) + " ";
      line.replace(line.size() / 2, 7, "needle ");
      line.back() = '\n';
      out << line;
      done = line.size();
    }
    while (done < bytes) {
      chunk.clear();
      while (chunk.size() < (1u << 20)) chunk += makeLine(rng, rng() % 2000 == 0);
      out << chunk;
      done += chunk.size();
    }
    out.close();
    writeFile(path + ".complete", "ok\n");
  };
  bigText(f.big, size_t(bigMb) << 20, 0);
  bigText(f.longLine, size_t(lineMb) << 21, size_t(lineMb) << 20);
  {
    std::string list;
    for (const std::string& w : listWords()) list += w + "\n";
    writeFile(f.listFile, list);
  }
  TAppDefRec settings;
  QuietDialogs dialogs;
  ProjectDocument doc(settings, dialogs);
  doc.setMode(kModeMultiSearch);
  for (const std::string& w : listWords()) {
    TWordObj rule;
    rule.SearchText = fromUtf8(w);
    rule.ReplaceText = rule.SearchText;
    rule.CaseSens = true;
    rule.RegExUse = false;
    doc.Words.push_back(rule);
  }
  TSrcFileSelRec s;
  s.SourcePath = fromUtf8(f.tree + "/");
  s.IncludeMasks = T("*.txt");
  s.SubDirs = 'Y';
  doc.Sources = {s};
  doc.ProjectFileName = QString::fromStdString(f.project);
  if (!doc.WriteProjectFile()) std::fprintf(stderr, "cannot write %s\n", f.project.c_str());
  return f;
}

struct Outcome {
  double seconds = 0;
  long peakKb = 0;
  int status = -1;
  std::string out;  // standard output
};

// Runs argv with standard output into a file; the time is from fork to wait4.
Outcome runChild(const std::vector<std::string>& argv, const std::string& outPath,
                 double killAfterSeconds = -1) {
  Outcome o;
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    FILE* out = std::fopen(outPath.c_str(), "w");
    if (out) ::dup2(::fileno(out), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  if (killAfterSeconds >= 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(killAfterSeconds));
    ::kill(pid, SIGTERM);
  }
  const auto tKill = Clock::now();
  int status = 0;
  struct rusage ru {};
  ::wait4(pid, &status, 0, &ru);
  const auto t1 = Clock::now();
  o.seconds = std::chrono::duration<double>(t1 - (killAfterSeconds >= 0 ? tKill : t0)).count();
  o.peakKb = ru.ru_maxrss;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(outPath, std::ios::binary);
  o.out.assign(std::istreambuf_iterator<char>(in), {});
  return o;
}

struct Counts {
  int64_t files = 0, matches = 0;
  bool operator==(const Counts&) const = default;
};

// "path:count" lines (files with 0 left out).
Counts peerCounts(const std::string& out) {
  Counts c;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    const size_t colon = line.rfind(':');
    if (colon == std::string::npos) continue;
    const int64_t n = std::atoll(line.c_str() + colon + 1);
    if (n > 0) {
      ++c.files;
      c.matches += n;
    }
  }
  return c;
}

Counts reportCounts(const std::string& reportPath) {
  std::vector<TString> lines;
  Counts c;
  if (!loadTextList(reportPath, lines)) return c;
  static const std::regex files("^([0-9]+) files are selected with matches");
  static const std::regex matches("^([0-9]+) matched as a result");
  for (const TString& l : lines) {
    const std::string s = toUtf8(l);
    std::smatch m;
    if (std::regex_search(s, m, files)) c.files += std::atoll(m[1].str().c_str());
    if (std::regex_search(s, m, matches)) c.matches += std::atoll(m[1].str().c_str());
  }
  return c;
}

struct Workload {
  std::string name;
  std::string root;                      // a folder or one file
  std::vector<std::string> programArgs;  // the search switches, or the project file
  std::vector<std::string> peerFlags;    // flags and pattern(s) for rg, ugrep and grep
  bool grepNeedsE = false;               // grep's extended syntax
  double bytes = 0;
};

struct Tool {
  std::string name;
  std::vector<std::string> head;  // before the flags
  bool isProgram = false;
  std::vector<std::string> programExtra = {};  // the program's own switches of this row
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string programName = kWideBuild ? "QuillonUni" : "QuillonAnsi";
  const fs::path self = fs::canonical("/proc/self/exe");
  const std::string program = (self.parent_path().parent_path() / "bin" / programName).string();
  if (!fs::exists(program)) {
    std::fprintf(stderr, "%s is not built\n", program.c_str());
    return 2;
  }
  const Files f = makeFiles(programName);
  const int runs = int(std::max<int64_t>(1, envInt("QUILLON_BENCH_RUNS", 3)));
  std::vector<std::string> extra;
  {
    const std::string e = envText("QUILLON_BENCH_ARGS", "");
    size_t pos = 0;
    while (pos < e.size()) {
      size_t end = e.find(';', pos);
      if (end == std::string::npos) end = e.size();
      if (end > pos) extra.push_back(e.substr(pos, end - pos));
      pos = end + 1;
    }
  }
  // The wide build takes every text as a pattern; the 8-bit build is told plain text.
  const std::string plain = kWideBuild ? "-RX" : "-NRX";
  const double treeBytes = double(envInt("QUILLON_BENCH_FILES", 2000)) *
                           double(envInt("QUILLON_BENCH_FILE_KB", 10)) * 1024;
  std::vector<Workload> loads = {
      {"literal", f.tree, {"-STX=needle", "-C", plain, "-S", "-IP=*.txt"}, {"-F", "needle"}, false, treeBytes},
      {"caseless", f.tree, {"-STX=needle", "-NC", plain, "-S", "-IP=*.txt"}, {"-i", "-F", "needle"}, false, treeBytes},
      {"regex", f.tree, {"-STX=nee+dle[0-9]", "-C", "-RX", "-S", "-IP=*.txt"}, {"nee+dle[0-9]"}, true, treeBytes},
      {"words", f.tree, {"-STX=needle", "-C", plain, "-WO", "-S", "-IP=*.txt"}, {"-w", "-F", "needle"}, false, treeBytes},
      {"list50", f.tree, {f.project}, {"-F", "-f", f.listFile}, false, treeBytes},
      {"many", f.tree, {"-STX=manyhit", "-C", plain, "-S", "-IP=*.txt"}, {"-F", "manyhit"}, false, treeBytes},
      {"bigfile", f.big, {"-STX=needle", "-C", plain}, {"-F", "needle"}, false, double(fs::file_size(f.big))},
      {"longline", f.longLine, {"-STX=needle", "-C", plain}, {"-F", "needle"}, false, double(fs::file_size(f.longLine))},
  };
  {
    const std::string only = envText("QUILLON_BENCH_ONLY", "");
    if (!only.empty()) {
      const std::string list = "," + only + ",";
      std::erase_if(loads, [&](const Workload& w) { return list.find("," + w.name + ",") == std::string::npos; });
    }
  }
  const bool bigLoads = std::any_of(loads.begin(), loads.end(), [](const Workload& w) {
    return w.name == "bigfile" || w.name == "longline";
  });
  std::vector<Tool> tools = {
      {programName, {program}, true},
      {programName + " -SCN=1", {program}, true, {"-SCN=1"}},
      {"rg -j1", {"rg", "-j1", "-c", "--with-filename", "--no-ignore", "--hidden", "--no-messages"}},
      {"rg", {"rg", "-c", "--with-filename", "--no-ignore", "--hidden", "--no-messages"}},
      {"ugrep", {"ugrep", "-r", "-c", "-H", "--no-messages"}},
      {"grep -r", {"grep", "-r", "-c", "-H"}},
  };
  // Every tool's output (and the program's report) goes to memory when the machine has a
  // tmpfs: the report is synced to its disk before it is renamed into place, which on a
  // busy disk costs tens of milliseconds the peers never pay. QUILLON_BENCH_OUT names
  // another folder (a disk one, to time that sync too).
  const std::string outBase = envText(
      "QUILLON_BENCH_OUT", ::access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : fs::temp_directory_path().string());
  const std::string scratch = outBase + "/quillon-bench-out-" + std::to_string(::getpid());
  fs::create_directories(scratch);
  // The program's own settings, in a folder of the bench: the 8-bit build skips files above
  // "GenMaxFileSize" (64 MB by default), which would leave the big files unsearched.
  ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
  {
    TAppDefRec options;
    options.GenMaxFileSize = 0;
    QuietDialogs quiet;
    auto store = openSettingsStore();
    if (!saveOptions(options, *store, &quiet)) std::fprintf(stderr, "cannot write the settings\n");
  }
  int differences = 0;
  std::printf("%-9s %-18s %9s %9s %8s %8s %8s %10s  %s\n", "workload", "tool", "median_s", "MB/s",
              "ratio", "ratio_1", "peak_MB", "matches", "files");
  for (const Workload& w : loads) {
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, long> peaks;
    std::map<std::string, Counts> counts;
    for (int r = 0; r < runs; ++r) {
      for (const Tool& t : tools) {  // one loop: the tools take turns, none gets a warmer cache
        std::vector<std::string> argv = t.head;
        const std::string report = scratch + "/report.txt";
        if (t.isProgram) {
          argv.insert(argv.end(), w.programArgs.begin(), w.programArgs.end());
          argv.insert(argv.end(), extra.begin(), extra.end());
          argv.insert(argv.end(), t.programExtra.begin(), t.programExtra.end());
          argv.insert(argv.end(), {"-STS", "-HIDE", "-AC", "-RF=" + report});
          if (w.programArgs.size() > 1) argv.push_back(w.root);  // a project names its sources
          fs::remove(report);
        } else {
          if (t.name == "grep -r" && w.grepNeedsE) argv.push_back("-E");
          argv.insert(argv.end(), w.peerFlags.begin(), w.peerFlags.end());
          if (fs::is_directory(w.root)) {
            if (t.name == "grep -r") argv.push_back("--include=*.txt");
            else if (t.name == "ugrep") argv.push_back("--include=*.txt");
            else argv.insert(argv.end(), {"-g", "*.txt"});
          }
          argv.push_back(w.root);
        }
        const Outcome o = runChild(argv, scratch + "/out.txt");
        if (o.status == 127) {
          if (r == 0) std::fprintf(stderr, "%s did not start\n", t.name.c_str());
          continue;
        }
        times[t.name].push_back(o.seconds);
        peaks[t.name] = std::max(peaks[t.name], o.peakKb);
        counts[t.name] = t.isProgram ? reportCounts(report) : peerCounts(o.out);
      }
    }
    const double ours = median(times[programName]);
    const double oursOne = median(times[programName + " -SCN=1"]);
    const Counts reference = counts["rg -j1"];
    for (const Tool& t : tools) {
      if (times[t.name].empty()) continue;
      const double s = median(times[t.name]);
      const Counts& c = counts[t.name];
      const bool same = c == reference;
      differences += same ? 0 : 1;
      auto ratio = [&](double program) {
        return t.isProgram ? std::string() : std::to_string(program / s).substr(0, 5) + "x";
      };
      std::printf("%-9s %-18s %9.3f %9.0f %8s %8s %8.1f %10lld  %lld%s\n", w.name.c_str(), t.name.c_str(), s,
                  w.bytes / s / 1e6, ratio(ours).c_str(), ratio(oursOne).c_str(),
                  double(peaks[t.name]) / 1024, (long long)c.matches, (long long)c.files,
                  same ? "" : "  DIFFERS from rg -j1");
    }
    std::fflush(stdout);
  }
  // Stop inside one big file: SIGTERM a quarter of a second in, the time to the exit.
  for (const std::string& file : {f.big, f.longLine}) {
    if (!bigLoads) break;
    double worst = 0;
    for (int r = 0; r < runs; ++r) {
      const std::vector<std::string> argv = {program, "-STX=e.*n.*d", "-NC", "-RX", "-STS", "-HIDE",
                                             "-AC", "-RF=" + scratch + "/stop.txt", file};
      worst = std::max(worst, runChild(argv, scratch + "/out.txt", 0.25).seconds);
    }
    std::printf("stop: %s ends %.3f s after SIGTERM at most (%d runs) in %s\n", programName.c_str(),
                worst, runs, fs::path(file).filename().c_str());
  }
  fs::remove_all(scratch);
  std::printf("result check: %s\n", differences ? "DIFFERENCES" : "all tools report the same files and matches");
  return differences ? 1 : 0;
}
