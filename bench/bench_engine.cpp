// Loading and searching a generated text of about 100 MB: a case-sensitive literal, a
// case-insensitive literal, a simple regular expression and a list of 20 words; and word
// lists of 2 to 50 words that never occur, searched in one combined pass or each word on
// its own (the second argument: 1 combined, 0 alone).
// Bytes per second are the file's bytes (what the user waits for), in both builds.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/MatchEngine.h"
#include "engine/PlainSearch.h"
#include "engine/PreparedRules.h"
#include "engine/RegexObj.h"
#include "engine/TextFile.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

constexpr size_t kTargetBytes = 100u << 20;

// Rare words sit among common ones: each appears about once per 30 lines.
const char* const kCommon[] = {"the",     "search", "of",     "and",   "file",   "text",
                               "window",  "match",  "line",   "rule",  "with",   "in",
                               "project", "result", "to",     "a",     "engine", "group",
                               "value",   "column", "record", "order", "number", "mode"};
const char* const kRare[] = {"quillon", "zephyr", "jukebox", "quartz", "vortex", "wizard", "kayak",
                             "fjord",   "oxygen", "sphinx",  "banjo",  "cobalt", "dwarf",  "glyph",
                             "hymn",    "ivory",  "jigsaw",  "lynx",   "mystic", "nymph"};

// One instance serves the whole process. runRules points its context at the settings, regex and
// active flag in here, so they must outlive each pass.
struct Fixture {
  std::string dir;
  std::string path;
  size_t bytes = 0;
  LoadedText loaded;
  RunSettings settings;
  RegexObj regex;
  std::atomic<bool> active{true};

  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl + "/";
    path = dir + "big.txt";
    // A fixed seed repeats the same text on each run, so match counts compare between builds that
    // use the same standard library; another library's distributions may draw differently.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<size_t> common(0, std::size(kCommon) - 1);
    std::uniform_int_distribution<size_t> rare(0, std::size(kRare) - 1);
    std::uniform_int_distribution<int> roll(0, 999);
    std::string out;
    out.reserve(kTargetBytes + 4096);
    while (out.size() < kTargetBytes) {
      for (int w = 0; w < 12; ++w) {
        // Of 1000 rolls, 0 to 2 give a rare word, 3 and 4 a foo word, 5 and 6 Quillon, and the
        // rest a common word. At 12 words a line that makes 0.036 rare words per line, shared
        // among 20 words, and 0.024 Quillon.
        const int r = roll(rng);
        if (r < 3)
          out += kRare[rare(rng)];
        else if (r < 5)
          out += "foo" + std::to_string(roll(rng));
        else if (r < 7)
          out += "Quillon";
        else
          out += kCommon[common(rng)];
        out += w == 11 ? "." : " ";
      }
      out += "\n";
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // loadText opens the file.
    std::ofstream(path, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
    bytes = out.size();
    loaded = loadText(path, false, 0);
    settings.tempDir = dir;
    regex.setModifiers(settings.regexGreedy, settings.regexMultiLine, settings.regexSingleLine,
                       settings.regexExtended);
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The first call builds the text and later calls reuse it. Callers take the reference before their
// timing loop, so the generation is not measured.
Fixture& fixture() {
  static Fixture f;
  return f;
}

TWordObj word(const char* text, bool caseSens = true, bool regex = false) {
  TWordObj w;
  w.SearchText = T(text);
  w.ReplaceText = w.SearchText;
  w.CaseSens = caseSens;
  w.RegExUse = regex;
  return w;
}

// Times one file pass per iteration. With load true the file is read again inside the timed loop,
// and freeing that text is timed too; otherwise the pass runs on the text the fixture already
// holds.
void runRules(benchmark::State& state, const std::vector<TWordObj>& rules, bool load,
              PreparedRules* prepared = nullptr) {
  Fixture& f = fixture();
  FilePassContext ctx;
  ctx.prepared = prepared;
  // Only the address is stored, so rules must live until the loop ends. A temporary list written
  // in the call does, because it lasts for the whole call expression.
  ctx.words = &rules;
  ctx.settings = &f.settings;
  ctx.filePath = f.path;
  ctx.active = &f.active;
  ctx.regex = &f.regex;
  int64_t total = 0;
  for (auto _ : state) {
    TString words, lines;
    if (load) {
      LoadedText t = loadText(f.path, false, 0);
      // Assigned, not added: the matches counter shows one pass, however many iterations ran.
      total = runFilePass(ctx, t.text, words, lines).matchTotal;
    } else {
      total = runFilePass(ctx, f.loaded.text, words, lines).matchTotal;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["matches"] = static_cast<double>(total);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_Load(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    LoadedText t = loadText(f.path, false, 0);
    benchmark::DoNotOptimize(t.text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_LiteralCaseSensitive(benchmark::State& state) { runRules(state, {word("Quillon")}, false); }
// Also finds the lowercase quillon of the rare list, so it should count more than the
// case-sensitive run: about 2.15 instead of 2 matches per 1000 words.
void BM_LiteralCaseInsensitive(benchmark::State& state) {
  runRules(state, {word("quillon", false)}, false);
}
void BM_SimpleRegex(benchmark::State& state) {
  runRules(state, {word("\\bfoo[0-9]+\\b", true, true)}, false);
}
void BM_WordList20(benchmark::State& state) {
  std::vector<TWordObj> rules;
  for (const char* w : kRare) rules.push_back(word(w));
  runRules(state, rules, false);
}
void BM_AbsentWordList(benchmark::State& state) {
  std::vector<std::string> texts;
  // The two letters count in base 26, low digit first: i = 0 gives absentaaword, i = 27
  // absentbbword and i = 49 absentxbword. They stay distinct and within a to z up to 676 words;
  // the largest list registered below has 50.
  for (int64_t i = 0; i < state.range(0); ++i)
    texts.push_back("absent" + std::string(1, char('a' + i % 26)) + char('a' + i / 26) + "word");
  std::vector<TWordObj> rules;
  for (const std::string& t : texts) rules.push_back(word(t.c_str(), state.range(2) == 0));
  // One object serves all iterations of a run, and its mode is set before the first pass.
  PreparedRules prepared;
  prepared.setCombinedSearches(state.range(1) != 0);
  runRules(state, rules, false, &prepared);
}
void BM_LoadAndLiteralCaseSensitive(benchmark::State& state) {
  runRules(state, {word("Quillon")}, true);
}

}  // namespace

// The plain search alone over a text of 10 KiB in the cache (a file of a searched tree):
// a word and a unit that are not there, so every unit is scanned. Bytes are the text's units.
void BM_PlainFindSmall(benchmark::State& state) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> common(0, std::size(kCommon) - 1);
  TString text;
  while (text.size() < (10u << 10)) {
    for (int w = 0; w < 10; ++w) {
      const std::string word = kCommon[common(rng)];
      text.append(word.begin(), word.end());
      text += TChar(' ');
    }
    text += TChar('\r');
    text += TChar('\n');
  }
  // Neither text can come out of kCommon: no word there contains needle, and # is not a letter.
  const std::string needle = state.range(0) == 0 ? "needle" : "#";
  // Built once outside the loop, so only find is timed.
  const PlainSearcher searcher(TString(needle.begin(), needle.end()));
  for (auto _ : state) benchmark::DoNotOptimize(searcher.find(text, 0, text.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LiteralCaseSensitive)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LiteralCaseInsensitive)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SimpleRegex)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WordList20)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Five list sizes, two search modes and two case settings make 20 runs of at least 0.3 seconds
// each.
BENCHMARK(BM_AbsentWordList)
    ->ArgNames({"words", "combined", "caseless"})
    ->ArgsProduct({{2, 3, 4, 8, 50}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
BENCHMARK(BM_LoadAndLiteralCaseSensitive)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainFindSmall)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
