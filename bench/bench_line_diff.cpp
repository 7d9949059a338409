// The line diff behind the diff view: a text of 100 000 lines against a copy with 1% of
// its lines changed (as a replace run leaves it), with 1% inserted and deleted blocks, and
// against a totally different text and a reversed one (the worst cases). Items per second
// are the lines of both texts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LineDiff.h"

using namespace quillon;

namespace {

constexpr size_t kLines = 100000;

std::vector<std::string> baseText() {
  std::mt19937 rng(7);
  const char* const words[] = {"search", "replace", "file", "line", "window", "rule", "text"};
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (size_t i = 0; i < kLines; ++i) {
    std::string line = "    ";
    const int n = 3 + static_cast<int>(rng() % 8);
    for (int w = 0; w < n; ++w) line += std::string(words[rng() % 7]) + " ";
    line += std::to_string(rng() % 500);  // repeats, like real code and prose
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& lines) {
  return std::vector<std::string_view>(lines.begin(), lines.end());
}

void runDiff(benchmark::State& state, const std::vector<std::string>& a,
             const std::vector<std::string>& b) {
  const auto va = viewsOf(a);
  const auto vb = viewsOf(b);
  size_t blocks = 0;
  for (auto _ : state) {
    DiffResult r = diffLines(va, vb);
    blocks = r.changedBlocks();
    benchmark::DoNotOptimize(r);
  }
  state.counters["blocks"] = static_cast<double>(blocks);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (a.size() + b.size())));
}

void BM_OnePercentChanged(benchmark::State& state) {
  const auto a = baseText();
  auto b = a;
  std::mt19937 rng(11);
  for (size_t n = 0; n < kLines / 100; ++n) b[rng() % kLines] += " (changed)";
  runDiff(state, a, b);
}
BENCHMARK(BM_OnePercentChanged)->Unit(benchmark::kMillisecond);

void BM_OnePercentInsertedAndDeleted(benchmark::State& state) {
  const auto a = baseText();
  std::vector<std::string> b;
  std::mt19937 rng(13);
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned r = rng() % 200;
    if (r == 0) continue;  // deleted
    if (r == 1) b.push_back("inserted " + std::to_string(i));
    b.push_back(a[i]);
  }
  runDiff(state, a, b);
}
BENCHMARK(BM_OnePercentInsertedAndDeleted)->Unit(benchmark::kMillisecond);

void BM_TotallyDifferent(benchmark::State& state) {
  const auto a = baseText();
  auto b = a;
  for (auto& line : b) line = "other " + line;
  runDiff(state, a, b);
}
BENCHMARK(BM_TotallyDifferent)->Unit(benchmark::kMillisecond);

void BM_Reversed(benchmark::State& state) {
  const auto a = baseText();
  auto b = a;
  std::reverse(b.begin(), b.end());
  runDiff(state, a, b);
}
BENCHMARK(BM_Reversed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
