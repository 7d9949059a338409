// What the content checksum of a found file costs in the replace modes, next to its peer
// in the same loop: loading the same file's text for the search. Both read a generated
// file of 32 MB from the page cache; bytes per second are the file's bytes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/ContentHash.h"
#include "engine/TextFile.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

constexpr size_t kFileBytes = 32u << 20;

struct HashFixture {
  std::string dir;
  std::string path;
  HashFixture() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-bench-hash-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    path = dir + "/big.txt";
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string bytes;
    bytes.reserve(kFileBytes);
    while (bytes.size() < kFileBytes) {
      for (int i = 0; i < 70; ++i) bytes += char(letter(rng));
      bytes += '\n';
    }
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~HashFixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

HashFixture& fixture() {
  static HashFixture f;
  return f;
}

void BM_LoadTextForTheSearch(benchmark::State& state) {
  const std::string& path = fixture().path;
  for (auto _ : state) {
    LoadedText t = loadText(path, false, 0);
    benchmark::DoNotOptimize(t.text.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_LoadTextForTheSearch)->Unit(benchmark::kMillisecond);

void BM_ContentHashOfTheFile(benchmark::State& state) {
  const std::string& path = fixture().path;
  for (auto _ : state) benchmark::DoNotOptimize(contentHashOfFile(path));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_ContentHashOfTheFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
