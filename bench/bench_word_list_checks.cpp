// The Check page's pairwise search over a word list of 300 rules (44,850 pairs), through
// the match engine's own rule search, beside a peer that only asks QString::indexOf the
// same question (what a matcher of its own would cost); and the list of rules whose
// regular expression does not compile.

#include <benchmark/benchmark.h>

#include <QString>
#include <random>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/WordListChecks.h"
#include "project/QtTextConvert.h"

using namespace quillon;

namespace {

constexpr size_t kRules = 300;

std::vector<TWordObj> makeRules(bool regex) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> length(2, 12);
  std::vector<TWordObj> words;
  for (size_t i = 0; i < kRules; ++i) {
    TWordObj w;
    const int n = length(rng);
    std::string s;
    for (int k = 0; k < n; ++k) s.push_back(char(letter(rng)));
    w.SearchText = T(s);
    w.RegExUse = regex;
    words.push_back(w);
  }
  return words;
}

void BM_CheckPairsWithTheEngine(benchmark::State& state) {
  const std::vector<TWordObj> words = makeRules(state.range(0) != 0);
  const RunSettings settings;
  for (auto _ : state) benchmark::DoNotOptimize(interferingRules(words, settings).size());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRules * (kRules - 1) / 2));
}
BENCHMARK(BM_CheckPairsWithTheEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CheckPairsPeerIndexOf(benchmark::State& state) {
  const std::vector<TWordObj> words = makeRules(false);
  std::vector<QString> texts;
  for (const TWordObj& w : words) texts.push_back(toQString(w.SearchText));
  for (auto _ : state) {
    int faults = 0;
    for (size_t j = 0; j < texts.size(); ++j)
      for (size_t i = j + 1; i < texts.size(); ++i)
        faults += texts[j].indexOf(texts[i], 0, Qt::CaseSensitive) >= 0;
    benchmark::DoNotOptimize(faults);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRules * (kRules - 1) / 2));
}
BENCHMARK(BM_CheckPairsPeerIndexOf)->Unit(benchmark::kMillisecond);

void BM_BrokenRegexRules(benchmark::State& state) {
  std::vector<TWordObj> words = makeRules(true);
  for (size_t i = 0; i < words.size(); i += 10) words[i].SearchText += T("(");
  const RunSettings settings;
  for (auto _ : state) benchmark::DoNotOptimize(brokenRegexRules(words, settings).size());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRules));
}
BENCHMARK(BM_BrokenRegexRules)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
