// Gathering the detail viewer's inputs for a 4 MiB UTF-8 text with LF line ends and a
// match every kilobyte: the text view (8-bit build: byte positions carried onto the
// decoded text) and the hex view (wide build: text positions carried to byte offsets).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/CodePage.h"
#include "engine/MatchEngine.h"
#include "project/DetailInputs.h"

using namespace quillon;

namespace {

constexpr size_t kFileSize = 4u << 20;
constexpr int kWindow = 1;

class Sample {
 public:
  Sample() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl + "/";
    rec_.fullPath = rec_.textFile = dir_ + "text.txt";
    const std::string line = "gr\xC3\xBC\xC3\x9F dich, \xC3\xA4rger \xE2\x82\xAC 12345 over the lazy dog\n";
    std::string text;
    while (text.size() + line.size() <= kFileSize) text += line;
    std::ofstream(rec_.fullPath, std::ios::binary) << text;
    // One match a kilobyte, 4 long, written little-endian as the engine writes them.
    std::ofstream pos(rulePositionFileName(dir_, kWindow, 0, 0), std::ios::binary);
    for (int32_t p = 1; p + 4 < static_cast<int32_t>(text.size()) - 4096; p += 1024) {
      const int32_t rec[2] = {p, 4};
      pos.write(reinterpret_cast<const char*>(rec), sizeof rec);
    }
    rule_.SearchText = T("x");
  }
  ~Sample() { std::filesystem::remove_all(dir_); }
  const TFoundFileRec& rec() const { return rec_; }
  std::vector<TWordObj> rules() const { return {rule_}; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  TFoundFileRec rec_;
  TWordObj rule_;
};

void gather(benchmark::State& state, int view) {
  setSystemCodePage("UTF-8");
  static const Sample sample;
  for (auto _ : state) {
    QString error;
    auto in = gatherDetailInputs(sample.rec(), sample.rules(), sample.dir(), kWindow, view, 0, &error);
    if (!in || !in->matchNote.isEmpty()) state.SkipWithError("no inputs");
    benchmark::DoNotOptimize(in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kFileSize));
}

void BM_GatherText(benchmark::State& state) { gather(state, kDetailNormal); }
void BM_GatherHex(benchmark::State& state) { gather(state, kDetailHex); }

}  // namespace

BENCHMARK(BM_GatherText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatherHex)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
