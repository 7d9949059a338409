// The detail viewer's inputs and its opening. Gathering: a 4 MiB UTF-8 text with LF line
// ends and a match every kilobyte, the text view (8-bit build: byte positions carried onto
// the decoded text) and the hex view (wide build: text positions carried to byte offsets).
// Opening: a text of QUILLON_BENCH_DETAIL_MB megabytes (default 3.7 and 50) with a match
// on every line, from its file to the first screen painted (read and built on the
// viewer's loading thread, then shown and grabbed), beside a plain QPlainTextEdit given
// the same text in the same loop. "CPU" is the window thread's; stall_ms is the longest
// the window thread went without turning its event loop (a 5 ms timer's largest gap).
// Save As: the viewer's marked copy made and written as text and as RTF on its writing
// thread, beside a plain write of the same bytes (made beforehand) in the same loop; Print:
// the marked copy printed to a PDF on that thread, beside a plain text document printed to
// a PDF on the window thread. Hand-over: the window thread's part of the end of an open
// (the layout attached, the document given to the area, the first paint), beside a plain
// QPlainTextEdit taking the same text (QUILLON_BENCH_HANDOVER_AS_BEFORE: the hand-over as
// the viewer did it before, the wrap mode given after the layout).
//
//   QUILLON_BENCH_DETAIL_MB   comma-separated sizes in MB of the opened texts
//   QUILLON_BENCH_DETAIL_PRINT_MB  comma-separated sizes in MB of the printed texts (1)
//   QT_QPA_PLATFORM           offscreen unless set

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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
#include <QPlainTextDocumentLayout>
#include <QPrinter>
#include <QTextDocument>

#include "engine/FileIo.h"
#include "views/DetailBuild.h"
#include "views/DetailTextArea.h"
#include "views/DetailWriteSteps.h"
#include "views/DetailWriter.h"
#include "views/RichTextSave.h"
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

// A viewer built for the text, shown.
std::unique_ptr<TDetailF> builtViewer(const BigText& sample, benchmark::State& state) {
  QString error;
  auto in = gatherDetailInputs(sample.rec(), sample.rules(), sample.dir(), kWindow, kDetailNormal,
                               0, &error);
  if (!in) {
    state.SkipWithError(error.toUtf8().constData());
    return nullptr;
  }
  auto viewer = std::make_unique<TDetailF>();
  viewer->setInputs(std::move(*in));
  if (!viewer->Build()) {
    state.SkipWithError("not built");
    return nullptr;
  }
  viewer->show();
  return viewer;
}

// Runs one write as Save As and Print do (the marked text taken on the window thread, the
// rest on the writing thread) and waits for it.
bool runWriter(TDetailF& viewer, std::unique_ptr<DetailWriter::Steps> steps) {
  DetailWriter writer(viewer.TextArea->markedText(), std::move(steps), &viewer);
  QEventLoop wait;
  bool ok = false;
  QObject::connect(&writer, &DetailWriter::finished, &wait, [&](bool written, const QString&) {
    ok = written;
    wait.quit();
  });
  writer.start();
  wait.exec();
  return ok;
}

// The viewer's Save As of the marked text, and the peer: a plain atomic write of the bytes
// it wrote, in the same loop. ratio = viewer / plain write.
void BM_SaveAsDetailViewer(benchmark::State& state, double mb, const char* extension) {
  setSystemCodePage("UTF-8");
  const BigText sample(static_cast<int64_t>(mb * 1e6));
  std::unique_ptr<TDetailF> viewer = builtViewer(sample, state);
  if (!viewer) return;
  const QString out = QString::fromStdString(sample.dir()) + QStringLiteral("saved") +
                      QString::fromLatin1(extension);
  const std::string peerPath = sample.dir() + "peer.out";
  double viewerMs = 0, plainMs = 0, stallMs = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    {
      StallMeter stalls;
      if (!runWriter(*viewer, detailSaveSteps(out))) state.SkipWithError("not written");
      stallMs = std::max(stallMs, stalls.longestMs());
    }
    viewerMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QFile written(out);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    clock.restart();
    fileio::writeFileAtomically(peerPath, std::string_view(bytes.constData(), size_t(bytes.size())));
    plainMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["viewer_ms"] = viewerMs / n;
  state.counters["plain_write_ms"] = plainMs / n;
  state.counters["ratio"] = plainMs > 0 ? viewerMs / plainMs : 0;
  state.counters["stall_ms"] = stallMs;
}

// The viewer's Print to a PDF, and the peer: the plain text in a QTextDocument printed to a
// PDF on the window thread, in the same loop. ratio = viewer / plain print.
void BM_PrintDetailViewer(benchmark::State& state, double mb) {
  setSystemCodePage("UTF-8");
  const BigText sample(static_cast<int64_t>(mb * 1e6));
  std::unique_ptr<TDetailF> viewer = builtViewer(sample, state);
  if (!viewer) return;
  const QString pdf = QString::fromStdString(sample.dir()) + QStringLiteral("viewer.pdf");
  const QString peerPdf = QString::fromStdString(sample.dir()) + QStringLiteral("plain.pdf");
  double viewerMs = 0, plainMs = 0, stallMs = 0, plainStallMs = 0;
  for (auto _ : state) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    QElapsedTimer clock;
    clock.start();
    {
      StallMeter stalls;
      if (!runWriter(*viewer, detailPrintSteps(printer))) state.SkipWithError("not printed");
      stallMs = std::max(stallMs, stalls.longestMs());
    }
    viewerMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QPrinter peer(QPrinter::HighResolution);
    peer.setOutputFormat(QPrinter::PdfFormat);
    peer.setOutputFileName(peerPdf);
    clock.restart();
    {
      StallMeter stalls;
      QTextDocument plain;
      plain.setDefaultFont(viewer->TextArea->font());
      plain.setPlainText(sample.text());
      plain.print(&peer);
      plainStallMs = std::max(plainStallMs, stalls.longestMs());
    }
    plainMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["viewer_ms"] = viewerMs / n;
  state.counters["plain_print_ms"] = plainMs / n;
  state.counters["ratio"] = plainMs > 0 ? viewerMs / plainMs : 0;
  state.counters["stall_ms"] = stallMs;
  state.counters["plain_stall_ms"] = plainStallMs;
}

// The window thread's part of the end of an open, step by step, for a document built as
// the loading thread builds it; the peer is a plain QPlainTextEdit taking the text with
// setPlainText and painting it, in the same loop. ratio = hand-over / peer.
void BM_HandOver(benchmark::State& state, double mb) {
  setSystemCodePage("UTF-8");
  const BigText sample(static_cast<int64_t>(mb * 1e6));
  QString error;
  auto in = gatherDetailInputs(sample.rec(), sample.rules(), sample.dir(), kWindow, kDetailNormal,
                               0, &error);
  if (!in) {
    state.SkipWithError(error.toUtf8().constData());
    return;
  }
  double setMs = 0, paintMs = 0, peerMs = 0;
  for (auto _ : state) {
    DetailBuildProgress progress;
    std::optional<DetailBuildResult> result = buildDetail(*in, progress, nullptr);
    if (!result) {
      state.SkipWithError("not built");
      break;
    }
    DetailTextArea area;
    area.resize(800, 600);
    area.show();
    QTextDocument* doc = result->document.release();
    doc->setParent(&area);
    QElapsedTimer clock;
    clock.start();
    if (qEnvironmentVariableIsSet("QUILLON_BENCH_HANDOVER_AS_BEFORE")) {
      // As the viewer did before: the area's wrap mode given after the layout.
      doc->setDefaultFont(area.font());
      doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
      area.setDocument(doc);
    } else {
      area.showDocument(doc);
    }
    setMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    benchmark::DoNotOptimize(area.grab());
    paintMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;

    QPlainTextEdit peer;
    peer.setUndoRedoEnabled(false);
    peer.setLineWrapMode(QPlainTextEdit::NoWrap);
    peer.resize(800, 600);
    peer.show();
    clock.restart();
    peer.setPlainText(sample.text());
    benchmark::DoNotOptimize(peer.grab());
    peerMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["hand_over_ms"] = setMs / n;
  state.counters["first_paint_ms"] = paintMs / n;
  state.counters["peer_set_plain_text_ms"] = peerMs / n;
  state.counters["ratio"] = peerMs > 0 ? (setMs + paintMs) / peerMs : 0;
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
    benchmark::RegisterBenchmark(("BM_SaveAsDetailViewer/txt/" + tag).c_str(),
                                 BM_SaveAsDetailViewer, mb, ".txt")
        ->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark(("BM_SaveAsDetailViewer/rtf/" + tag).c_str(),
                                 BM_SaveAsDetailViewer, mb, ".rtf")
        ->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark(("BM_HandOver/" + tag).c_str(), BM_HandOver, mb)
        ->Unit(benchmark::kMillisecond)->Iterations(2);
  }
  // Printing lays out every page: a size of its own (QUILLON_BENCH_DETAIL_PRINT_MB).
  QString printSizes = qEnvironmentVariable("QUILLON_BENCH_DETAIL_PRINT_MB");
  if (printSizes.isEmpty()) printSizes = QStringLiteral("1");
  for (const QString& s : printSizes.split(u',', Qt::SkipEmptyParts)) {
    benchmark::RegisterBenchmark(("BM_PrintDetailViewer/" + s.trimmed().toStdString() + "MB").c_str(),
                                 BM_PrintDetailViewer, s.toDouble())
        ->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
