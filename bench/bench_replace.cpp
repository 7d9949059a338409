// The replacement stage over a generated text of about 32 MB with LF line ends (so the
// wide build maps every line break back onto its byte): the whole file step (read, map,
// write a temporary file, rename) and the mapping in memory alone, for a rare word (about
// one match per 30 lines) and a common one (several per line). Bytes per second are the
// file's bytes, in both builds.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/MatchEngine.h"
#include "engine/ReplaceStage.h"
#include "engine/TextFile.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

constexpr size_t kTargetBytes = 32u << 20;
constexpr int kWindow = 1;
constexpr int kFileNumber = 1;

const char* const kCommon[] = {"the",  "search", "of",   "and", "file", "text",  "window",
                               "line", "rule",   "with", "in",  "a",    "group", "value"};

struct Fixture {
  std::string dir;
  std::string path;
  std::string utf16Path;  // the same text in UTF-16 LE with its mark
  std::string bytes;
  RunSettings settings;
  std::vector<TWordObj> rareWords;
  std::vector<TWordObj> commonWords;
  std::vector<TextReplacement> rareEdits;
  std::vector<TextReplacement> commonEdits;

  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-bench-rs-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl + "/";
    path = dir + "big.txt";
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> common(0, std::size(kCommon) - 1);
    std::uniform_int_distribution<int> roll(0, 999);
    bytes.reserve(kTargetBytes + 4096);
    while (bytes.size() < kTargetBytes) {
      for (int w = 0; w < 12; ++w) {
        bytes += roll(rng) < 3 ? "quillon" : kCommon[common(rng)];
        bytes += w == 11 ? "." : " ";
      }
      bytes += "\n";
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    utf16Path = dir + "big16.txt";
    {
      std::string wide = "\xFF\xFE";
      wide.reserve(2 + bytes.size() * 2);
      for (char c : bytes) wide += c, wide += '\0';
      std::ofstream(utf16Path, std::ios::binary)
          .write(wide.data(), static_cast<std::streamsize>(wide.size()));
    }
    settings.tempDir = dir;
    rareWords = {rule("quillon", "QUILLON-REPLACED")};
    commonWords = {rule("the", "THE")};
    rareEdits = editsOf(rareWords);
    commonEdits = editsOf(commonWords);
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static TWordObj rule(const char* search, const char* replace) {
    TWordObj w;
    w.SearchText = T(search);
    w.ReplaceText = T(replace);
    w.CaseSens = true;
    return w;
  }

  // Searches the file with the real engine, which leaves the position file, and reads
  // the matches back as replacements for the in-memory case.
  std::vector<TextReplacement> editsOf(const std::vector<TWordObj>& words) {
    return editsOf(words, path);
  }
  std::vector<TextReplacement> editsOf(const std::vector<TWordObj>& words,
                                       const std::string& path) {
    const LoadedText loaded = loadText(path, false, 0);
    FilePassContext ctx;
    ctx.words = &words;
    ctx.settings = &settings;
    ctx.stamps.windowNumber = kWindow;
    ctx.fileNumber = kFileNumber;
    ctx.filePath = path;
    TString w, l;
    const FilePassResult r = runFilePass(ctx, loaded.text, w, l);
    std::vector<TextReplacement> edits;
    for (const MatchEntry& m : r.matches)
      edits.push_back({m.position, m.length, words[0].ReplaceText});
    return edits;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void runFile(benchmark::State& state, const std::vector<TWordObj>& words, bool utf16 = false) {
  Fixture& f = fixture();
  const std::string& path = utf16 ? f.utf16Path : f.path;
  // Position files are per rule set: write this set's file again.
  const std::vector<TextReplacement> edits = f.editsOf(words, path);
  ReplaceContext ctx;
  ctx.words = &words;
  ctx.settings = &f.settings;
  ctx.stamps.windowNumber = kWindow;
  ReplaceFileInput in;
  in.fullPath = in.textFile = path;
  in.destDir = f.dir + "out/";
  in.fileNumber = kFileNumber;
  for (auto _ : state) {
    const ReplaceFileResult r = replaceInFile(ctx, in);
    if (r.outcome != ReplaceOutcome::Replaced) state.SkipWithError(r.reason.c_str());
    benchmark::DoNotOptimize(r.replacements);
  }
  state.counters["replacements"] = double(edits.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

void runMemory(benchmark::State& state, const std::vector<TextReplacement>& edits) {
  Fixture& f = fixture();
  for (auto _ : state) {
    ApplyResult r = applyReplacements(f.bytes, edits);
    if (!r.ok) state.SkipWithError(r.reason.c_str());
    benchmark::DoNotOptimize(r.bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

void BM_ReplaceFileRare(benchmark::State& s) { runFile(s, fixture().rareWords); }
void BM_ReplaceFileCommon(benchmark::State& s) { runFile(s, fixture().commonWords); }
// Bytes per second here are those of the 8-bit text, so the two files compare.
void BM_ReplaceFileUtf16Rare(benchmark::State& s) {
  if (!kWideBuild) {
    s.SkipWithError("the 8-bit build reads a UTF-16 file as bytes");
    return;
  }
  runFile(s, fixture().rareWords, true);
}
void BM_ApplyInMemoryRare(benchmark::State& s) { runMemory(s, fixture().rareEdits); }
void BM_ApplyInMemoryCommon(benchmark::State& s) { runMemory(s, fixture().commonEdits); }

BENCHMARK(BM_ReplaceFileRare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceFileCommon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceFileUtf16Rare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyInMemoryRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyInMemoryCommon)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
