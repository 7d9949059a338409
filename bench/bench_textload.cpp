// Loading a generated ~100 MB ASCII text file in the build's variant: throughput of the
// whole load (read, decode, line joining in the wide build) and its peak memory, plus the
// in-memory decoding and upper-casing that case-insensitive search runs over the text.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/CaseFold.h"
#include "engine/CodePage.h"
#include "engine/TextCodec.h"
#include "engine/TextFile.h"

using namespace quillon;

namespace {

constexpr size_t kFileSize = 100u << 20;

// Lines of words of varying length with LF ends, written in pieces (no 100 MB buffer in
// this process, so the peak measured below is the loader's own).
class GeneratedFile {
 public:
  GeneratedFile() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl;
    path_ = dir_ + "/text.txt";
    std::ofstream out(path_, std::ios::binary);
    std::string chunk;
    unsigned seed = 1;
    size_t written = 0;
    while (written < kFileSize) {
      chunk.clear();
      while (chunk.size() < (1u << 20)) {
        for (int w = 0; w < 12; ++w) {
          seed = seed * 1103515245u + 12345u;
          const int len = 2 + static_cast<int>((seed >> 16) % 9);
          for (int k = 0; k < len; ++k)
            chunk.push_back(static_cast<char>('a' + (seed >> (k % 16)) % 26));
          chunk.push_back(' ');
        }
        chunk.back() = '\n';
      }
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      written += chunk.size();
    }
    size_ = written;
  }
  ~GeneratedFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  size_t size() const { return size_; }

 private:
  std::string dir_, path_;
  size_t size_ = 0;
};

const GeneratedFile& file() {
  static GeneratedFile f;
  return f;
}

long maxRssKiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// One load in a fresh child process: its peak resident size minus what it had before.
double peakLoadBytes(const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const long before = maxRssKiB();
    LoadedText t = loadText(path, false, 0);
    benchmark::DoNotOptimize(t.text.data());
    const long grown = (maxRssKiB() - before) * 1024;
    if (write(fds[1], &grown, sizeof grown) != sizeof grown) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  long grown = -1;
  if (read(fds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return static_cast<double>(grown);
}

void BM_LoadText(benchmark::State& state) {
  const GeneratedFile& f = file();
  for (auto _ : state) {
    LoadedText t = loadText(f.path(), false, 0);
    if (t.status != ReadStatus::Ok) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(t.text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size()));
  const double peak = peakLoadBytes(f.path());
  state.counters["peak_MiB"] = peak / (1 << 20);
  state.counters["peak_per_byte"] = peak / static_cast<double>(f.size());
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::string memoryText() {
  std::ifstream in(file().path(), std::ios::binary);
  std::string s(32u << 20, '\0');
  in.read(s.data(), static_cast<std::streamsize>(s.size()));
  s.resize(static_cast<size_t>(in.gcount()));
  return s;
}

void BM_DecodeLinesUtf8(benchmark::State& state) {
  const std::string bytes = memoryText();
  for (auto _ : state) benchmark::DoNotOptimize(decodeCodePageLines(bytes).data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLinesUtf8)->Unit(benchmark::kMillisecond);

// A file of the size most searched trees hold, decoded while it sits in the cache: the
// cost per file of the loop itself. Argument 1 makes the breaks CR LF.
void BM_DecodeLinesSmall(benchmark::State& state) {
  std::string bytes = memoryText().substr(0, 10u << 10);
  if (state.range(0) == 1) {
    std::string crLf;
    for (char c : bytes) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    bytes = crLf;
  }
  for (auto _ : state) benchmark::DoNotOptimize(decodeUtf8Lines(bytes).data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLinesSmall)->Arg(0)->Arg(1);

// The decoding loop alone over the same file, into room that is already there.
// The joining decode loop over bytes, again and again into room for its most units.
void timeDecodeLoop(benchmark::State& state, const std::string& bytes) {
  std::u16string out(2 * bytes.size() + 2 + codec::kSlack, u'\0');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (auto _ : state) {
    codec::LineState st;
    benchmark::DoNotOptimize(codec::decodeUtf8<true>(in, bytes.size(), out.data(), st));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_DecodeLoopSmall(benchmark::State& state) {
  std::string bytes = memoryText().substr(0, 10u << 10);
  if (state.range(0) == 1) {
    std::string crLf;
    for (char c : bytes) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    bytes = crLf;
  }
  timeDecodeLoop(state, bytes);
}
BENCHMARK(BM_DecodeLoopSmall)->Arg(0)->Arg(1);

// The loop over 10 KiB of lines of 50 to 70 bytes (words of 2 to 9 letters), the text of
// most searched trees; argument 1 makes the breaks CR LF, 2 mixes in lines of 0 to 20.
void BM_DecodeLoopLines(benchmark::State& state) {
  std::string bytes;
  unsigned seed = 7;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  while (bytes.size() < (10u << 10)) {
    const size_t len = state.range(0) == 2 && next() % 3 == 0 ? next() % 21 : 50 + next() % 21;
    std::string line;
    while (line.size() < len) {
      for (unsigned k = 2 + next() % 8; k > 0; --k) line += static_cast<char>('a' + next() % 26);
      line += ' ';
    }
    line.resize(len);
    bytes += line + (state.range(0) == 1 ? "\r\n" : "\n");
  }
  bytes.resize(10u << 10);
  timeDecodeLoop(state, bytes);
}
BENCHMARK(BM_DecodeLoopLines)->Arg(0)->Arg(1)->Arg(2);

// Small files read and then decoded, as a search does: the bytes come fresh from the
// kernel's copy, not from a loop over one text in the cache. The read is the same for
// every vector level, so the differences between levels are the decoder's.
void BM_ReadAndDecodeSmallFiles(benchmark::State& state) {
  const std::string text = memoryText();
  std::string tmpl = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  constexpr size_t kFiles = 2000, kBytes = 10u << 10;
  std::vector<std::string> paths;
  for (size_t f = 0; f < kFiles; ++f) {
    paths.push_back(tmpl + "/f" + std::to_string(f) + ".txt");
    std::ofstream(paths.back(), std::ios::binary)
        << text.substr((f * 4099) % (text.size() - kBytes), kBytes);
  }
  std::vector<unsigned char> bytes(kBytes);
  std::vector<char16_t> out(2 * kBytes + 2 + codec::kSlack);
  size_t next = 0;
  for (auto _ : state) {
    const int fd = ::open(paths[next++ % kFiles].c_str(), O_RDONLY);
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    codec::LineState st;
    benchmark::DoNotOptimize(codec::decodeUtf8<true>(
        bytes.data(), static_cast<size_t>(std::max<ssize_t>(got, 0)), out.data(), st));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_ReadAndDecodeSmallFiles);

void BM_UpperCase(benchmark::State& state) {
  const std::string bytes = memoryText();
  TString text = TString(bytes.begin(), bytes.end());
  for (auto _ : state) {
    upperCaseInPlace(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_UpperCase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
