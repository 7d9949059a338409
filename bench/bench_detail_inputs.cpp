// The detail viewer's inputs and its opening. Gathering: a 4 MiB UTF-8 text with LF line
// ends and a match every kilobyte, the text view (8-bit build: byte positions carried onto
// the decoded text) and the hex view (wide build: text positions carried to byte offsets).
// Opening: a text of QUILLON_BENCH_DETAIL_MB megabytes (default 3.7 and 50) with a match
// on every line, from its file to the first screen painted (read and built on the
// viewer's loading thread, then shown and grabbed), beside a plain QPlainTextEdit given
// the same text in the same loop. "CPU" is the window thread's; stall_ms is the longest
// the window thread went without turning its event loop (a 5 ms timer's largest gap).
//
//   QUILLON_BENCH_DETAIL_MB   comma-separated sizes in MB of the opened texts
//   QT_QPA_PLATFORM           offscreen unless set

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/CodePage.h"
#include "engine/MatchEngine.h"
#include "project/DetailInputs.h"
#include "views/DetailTextArea.h"
#include "views/TDetailF.h"

using namespace quillon;

namespace {

constexpr size_t kFileSize = 4u << 20;
constexpr int kWindow = 1;

std::string makeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl + "/";
}

class Sample {
 public:
  Sample() {
    dir_ = makeTempDir();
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

// An ASCII text of about `bytes` bytes, lines of 64 with one "needle" each.
class BigText {
 public:
  explicit BigText(int64_t bytes) {
    dir_ = makeTempDir();
    rec_.fullPath = rec_.textFile = dir_ + "big.txt";
    std::string text;
    text.reserve(static_cast<size_t>(bytes) + 64);
    std::ofstream pos(rulePositionFileName(dir_, kWindow, 0, 0), std::ios::binary);
    for (int n = 0; static_cast<int64_t>(text.size()) < bytes; ++n) {
      std::string line = "line " + std::to_string(n) + " of the text with a needle inside";
      line.resize(63, '.');
      const auto at = static_cast<int32_t>(text.size() + line.find("needle") + 1);
      const int32_t rec[2] = {at, 6};
      pos.write(reinterpret_cast<const char*>(rec), sizeof rec);
      text += line + "\n";
    }
    std::ofstream(rec_.fullPath, std::ios::binary) << text;
    text_ = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    rule_.SearchText = T("needle");
  }
  ~BigText() { std::filesystem::remove_all(dir_); }
  const TFoundFileRec& rec() const { return rec_; }
  std::vector<TWordObj> rules() const { return {rule_}; }
  const std::string& dir() const { return dir_; }
  const QString& text() const { return text_; }

 private:
  std::string dir_;
  TFoundFileRec rec_;
  TWordObj rule_;
  QString text_;
};

// The longest gap between the ticks of a 5 ms timer on the window thread while it lives.
class StallMeter {
 public:
  StallMeter() {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, clock_.restart());
    });
    timer_.start(5);
  }
  double longestMs() {
    longest_ = std::max(longest_, clock_.elapsed());
    return static_cast<double>(longest_);
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

void BM_OpenDetailViewer(benchmark::State& state, double mb) {
  setSystemCodePage("UTF-8");
  const BigText sample(static_cast<int64_t>(mb * 1e6));
  for (auto _ : state) {
    StallMeter stalls;
    QPointer<TDetailF> viewer = TDetailF::openLater(sample.rec(), sample.rules(), sample.dir(),
                                                    kWindow, kDetailNormal, 0,
                                                    [&state](const QString& error) {
                                                      state.SkipWithError(error.toUtf8().constData());
                                                    });
    QEventLoop wait;
    bool built = false;
    QObject::connect(viewer.data(), &TDetailF::buildFinished, &wait, [&](bool ok) {
      built = ok;
      wait.quit();
    });
    wait.exec();
    if (!built || !viewer) break;
    benchmark::DoNotOptimize(viewer->grab());
    state.counters["marks"] = static_cast<double>(viewer->matchIndex().size());
    state.counters["stall_ms"] = stalls.longestMs();
    delete viewer.data();
  }
}

// Save As and Print take a copy of the document with every mark as a character format.
void BM_MarkedCopy(benchmark::State& state, double mb) {
  setSystemCodePage("UTF-8");
  const BigText sample(static_cast<int64_t>(mb * 1e6));
  QString error;
  auto in = gatherDetailInputs(sample.rec(), sample.rules(), sample.dir(), kWindow, kDetailNormal,
                               0, &error);
  if (!in) {
    state.SkipWithError(error.toUtf8().constData());
    return;
  }
  TDetailF viewer;
  viewer.setInputs(std::move(*in));
  if (!viewer.Build()) state.SkipWithError("not built");
  for (auto _ : state) benchmark::DoNotOptimize(viewer.TextArea->markedCopy());
}

// The peer: the same text in a plain text area, shown and painted, without marks.
void BM_PlainTextArea(benchmark::State& state, double mb) {
  const BigText sample(static_cast<int64_t>(mb * 1e6));
  for (auto _ : state) {
    StallMeter stalls;
    QPlainTextEdit area;
    area.setUndoRedoEnabled(false);
    area.setReadOnly(true);
    area.setLineWrapMode(QPlainTextEdit::NoWrap);
    area.setPlainText(sample.text());
    area.resize(800, 600);
    area.show();
    benchmark::DoNotOptimize(area.grab());
    state.counters["stall_ms"] = stalls.longestMs();
  }
}

}  // namespace

BENCHMARK(BM_GatherText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatherHex)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString sizes = qEnvironmentVariable("QUILLON_BENCH_DETAIL_MB");
  if (sizes.isEmpty()) sizes = QStringLiteral("3.7,50");
  for (const QString& s : sizes.split(u',', Qt::SkipEmptyParts)) {
    const double mb = s.toDouble();
    const std::string tag = s.trimmed().toStdString() + "MB";
    benchmark::RegisterBenchmark(("BM_OpenDetailViewer/" + tag).c_str(), BM_OpenDetailViewer, mb)
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark(("BM_PlainTextArea/" + tag).c_str(), BM_PlainTextArea, mb)
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark(("BM_MarkedCopy/" + tag).c_str(), BM_MarkedCopy, mb)
        ->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
