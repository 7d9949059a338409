// How long the project window stops answering while a run over many small files goes on.
// The real window (Multi Search) is given a tree where every file matches and its Start
// Search button is pressed; a 10 ms timer on the window thread records the gap between
// its ticks, and each tick posts an event whose delivery time is recorded too. A gap far
// above 10 ms is a stall: the window could neither repaint nor take input meanwhile.
// The second run over the same tree starts while the first run's results are listed, so
// it also measures clearing them. `rg -j1 -l` and `rg -l` run over the same tree in the
// same loop for comparison. Each event that held the window thread over 100 ms is listed
// with its receiver (a timer without a parent is a member of some object, such as the run
// control's timers). Nothing is asserted; the figures are printed. With few ticks (a short
// run, or long stalls) the 99th percentile is close to the longest gap.
//
//   QUILLON_BENCH_WINDOW_FILES   number of files (default 100000), each one result row
//   QUILLON_BENCH_WINDOW_ROUNDS  rounds of the loop (default 1)
//   QT_QPA_PLATFORM              offscreen unless set
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/FileListPage.h"
#include "projectwindow/TRepFrmF.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

constexpr int kTickMs = 10;
constexpr double kStallMs = 100.0;
// After the run has ended the window still lists the last rows and shows the File List
// page: the ticks go on this long so that this work is measured too.
constexpr int kTailMs = 500;
constexpr int kFilesPerFolder = 100;
constexpr size_t kSlowestShown = 5;
constexpr char kWord[] = "needle";

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Small files of a few lines, each with the word once, 100 to a folder.
void makeTree(const std::string& root, int files) {
  for (int i = 0; i < files; ++i) {
    const std::string dir = root + "/d" + std::to_string(i / kFilesPerFolder);
    if (i % kFilesPerFolder == 0) fs::create_directories(dir);
    std::ofstream(dir + "/f" + std::to_string(i) + ".txt", std::ios::binary)
        << "alpha bravo charlie\nfile " << i << " holds the " << kWord << " once\nzulu\n";
  }
}

// Times each event the window thread handles at the outermost level, so that a stall
// can be put down to what held it: the receiver's class and name and the event type (for
// a timer, the timer's owner).
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  struct Slow {
    double ms = 0;
    std::string what;
  };

  bool notify(QObject* receiver, QEvent* e) override {
    if (depth_ > 0 || !recording_) return QApplication::notify(receiver, e);
    // The receiver may delete itself in the event (a deferred delete): only its class,
    // which is static text, is taken before.
    const char* className = receiver->metaObject()->className();
    const int type = int(e->type());
    QPointer<QObject> alive(receiver);
    ++depth_;
    QElapsedTimer t;
    t.start();
    const bool done = QApplication::notify(receiver, e);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    --depth_;
    if (ms > kStallMs) {
      slow_.push_back({ms, alive ? describe(receiver, type)
                                 : std::string(className) + " (deleted), event type " +
                                       std::to_string(type)});
    }
    return done;
  }

  void record(bool on) {
    recording_ = on;
    if (on) slow_.clear();
  }
  // The slowest events of the last recording, slowest first.
  std::vector<Slow> slowest(size_t count) const {
    std::vector<Slow> v = slow_;
    std::sort(v.begin(), v.end(), [](const Slow& a, const Slow& b) { return a.ms > b.ms; });
    if (v.size() > count) v.resize(count);
    return v;
  }

 private:
  static std::string describe(QObject* receiver, int type) {
    QObject* owner = receiver;
    if (type == QEvent::Timer && receiver->parent()) owner = receiver->parent();
    std::string s = receiver->metaObject()->className();
    if (owner != receiver) s += std::string(" of ") + owner->metaObject()->className();
    if (!owner->objectName().isEmpty()) s += " \"" + owner->objectName().toStdString() + "\"";
    return s + ", event type " + std::to_string(type);
  }

  int depth_ = 0;
  bool recording_ = false;
  std::vector<Slow> slow_;
};

// Records the gaps between the ticks of a timer on this thread, and how long an event
// posted at each tick waits before it is delivered.
class StallMeter : public QObject {
 public:
  StallMeter() {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(kTickMs);
    QObject::connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
  }

  void start() {
    gaps_.clear();
    deliveries_.clear();
    clock_.start();
    last_ = 0;
    ticker_.start();
  }
  void stop() {
    ticker_.stop();
    // The time since the last tick counts as a gap as well.
    gaps_.push_back(double(clock_.nsecsElapsed() - last_) / 1e6);
  }

  const std::vector<double>& gaps() const { return gaps_; }
  const std::vector<double>& deliveries() const { return deliveries_; }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kProbe) return QObject::event(e);
    deliveries_.push_back(double(clock_.nsecsElapsed() - postedAt_) / 1e6);
    probeWaiting_ = false;
    return true;
  }

 private:
  static constexpr QEvent::Type kProbe = QEvent::Type(QEvent::User + 17);

  void tick() {
    const qint64 now = clock_.nsecsElapsed();
    gaps_.push_back(double(now - last_) / 1e6);
    last_ = now;
    if (!probeWaiting_) {
      probeWaiting_ = true;
      postedAt_ = now;
      QCoreApplication::postEvent(this, new QEvent(kProbe));
    }
  }

  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 postedAt_ = 0;
  bool probeWaiting_ = false;
  std::vector<double> gaps_;
  std::vector<double> deliveries_;
};

struct Figures {
  double wallSeconds = 0;
  double longestMs = 0;
  double p99Ms = 0;
  int stalls = 0;
  double longestDeliveryMs = 0;
  int results = 0;
  int ticks = 0;
  std::vector<TimedApplication::Slow> slowest;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = size_t(std::ceil(p * double(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

Figures figuresOf(const StallMeter& meter, double wallSeconds, int results) {
  Figures f;
  f.wallSeconds = wallSeconds;
  f.results = results;
  f.ticks = int(meter.gaps().size());
  const std::vector<double>& g = meter.gaps();
  if (!g.empty()) f.longestMs = *std::max_element(g.begin(), g.end());
  f.p99Ms = percentile(g, 0.99);
  f.stalls = int(std::count_if(g.begin(), g.end(), [](double ms) { return ms > kStallMs; }));
  const std::vector<double>& d = meter.deliveries();
  if (!d.empty()) f.longestDeliveryMs = *std::max_element(d.begin(), d.end());
  return f;
}

// Presses Start Search from the event loop, with the meter already ticking, so that
// whatever the press does on the window thread (clearing the previous run included)
// counts; waits for the run's end and a short tail.
Figures measuredRun(TimedApplication& app, TRepFrmF& window, StallMeter& meter) {
  RunControl* run = window.runControl();
  auto* start = window.findChild<QPushButton*>(QStringLiteral("startSearchButton"));
  auto* list = window.findChild<FileListPage*>(QStringLiteral("fileListPage"));
  if (!start || !list) {
    std::fprintf(stderr, "the window has no Start Search button or File List page\n");
    return {};
  }
  QEventLoop loop;
  QElapsedTimer wall;
  double wallSeconds = 0;
  bool ended = false;
  const QMetaObject::Connection endedLink = QObject::connect(run, &RunControl::runEnded, &loop, [&] {
    wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    ended = true;
    QTimer::singleShot(kTailMs, &loop, &QEventLoop::quit);
  });
  meter.start();
  app.record(true);
  QTimer::singleShot(kTickMs * 3, &window, [&] {
    wall.start();
    start->click();
    if (!run->isRunning() && !ended) {
      std::fprintf(stderr, "the run did not start\n");
      loop.quit();
    }
  });
  loop.exec();
  meter.stop();
  app.record(false);
  QObject::disconnect(endedLink);
  Figures f = figuresOf(meter, wallSeconds, list->fileRowCount());
  f.slowest = app.slowest(kSlowestShown);
  return f;
}

struct ToolRun {
  double seconds = 0;
  int files = 0;
};

ToolRun runRg(const std::string& root, bool oneThread) {
  QStringList args;
  if (oneThread) args << QStringLiteral("-j1");
  args << QStringLiteral("-l") << QStringLiteral("--no-ignore") << QStringLiteral("--hidden")
       << QStringLiteral("-g") << QStringLiteral("*.txt") << QStringLiteral("-F")
       << QString::fromLatin1(kWord) << QString::fromStdString(root);
  QProcess proc;
  QElapsedTimer t;
  t.start();
  proc.start(QStringLiteral("rg"), args);
  if (!proc.waitForStarted()) return {};
  proc.waitForFinished(-1);
  ToolRun r;
  r.seconds = double(t.nsecsElapsed()) / 1e9;
  r.files = int(proc.readAllStandardOutput().count('\n'));
  return r;
}

void printRun(const char* name, const Figures& f) {
  std::printf(
      "  %-11s %7d rows  wall %7.3f s  longest stall %8.1f ms  p99 gap %6.1f ms  "
      "stalls >100 ms %4d  longest posted-event wait %8.1f ms  (%d ticks)\n",
      name, f.results, f.wallSeconds, f.longestMs, f.p99Ms, f.stalls, f.longestDeliveryMs,
      f.ticks);
  for (const TimedApplication::Slow& s : f.slowest)
    std::printf("      %8.1f ms in one event: %s\n", s.ms, s.what.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window reads and writes settings: keep them away from the user's.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  TimedApplication app(argc, argv);

  const int files = envInt("QUILLON_BENCH_WINDOW_FILES", 100000);
  const int rounds = std::max(1, envInt("QUILLON_BENCH_WINDOW_ROUNDS", 1));
  QTemporaryDir treeDir;
  if (!treeDir.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 2;
  }
  const std::string root = treeDir.path().toStdString() + "/tree";
  std::fprintf(stderr, "making %d files in %s\n", files, root.c_str());
  makeTree(root, files);

  TAppDefRec settings;
  ScriptedDialogs dialogs;
  StallMeter meter;
  std::printf("window responsiveness, %d files, each one result (%s build)\n", files,
              kWideBuild ? "wide" : "8-bit");
  for (int round = 1; round <= rounds; ++round) {
    auto window = std::make_unique<TRepFrmF>(kModeMultiSearch, settings, dialogs);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    TSrcFileSelRec source;
    source.SourcePath = toTString(QString::fromStdString(root) + QLatin1Char('/'));
    source.IncludeMasks = T("*.txt");
    window->document().Sources.push_back(source);
    TWordObj rule;
    rule.SearchText = toTString(QString::fromLatin1(kWord));
    window->document().AddWordRule(rule);
    window->document().notifySourcesChanged();
    window->resize(1000, 700);
    window->show();

    const Figures first = measuredRun(app, *window, meter);
    // The second press clears the first run's results and their files first.
    const Figures second = measuredRun(app, *window, meter);
    QElapsedTimer closing;
    closing.start();
    window.reset();
    const double closeSeconds = double(closing.nsecsElapsed()) / 1e9;

    const ToolRun rgOne = runRg(root, true);
    const ToolRun rgAll = runRg(root, false);

    std::printf("round %d\n", round);
    printRun("first run", first);
    printRun("second run", second);
    std::printf("  freeing the window with its results: %.3f s\n", closeSeconds);
    std::printf("  rg -j1 -l   %7d files wall %7.3f s   first run x%.1f\n", rgOne.files,
                rgOne.seconds, rgOne.seconds > 0 ? first.wallSeconds / rgOne.seconds : 0.0);
    std::printf("  rg -l       %7d files wall %7.3f s   first run x%.1f\n", rgAll.files,
                rgAll.seconds, rgAll.seconds > 0 ? first.wallSeconds / rgAll.seconds : 0.0);
    if (first.results != files || second.results != files)
      std::printf("  note: the list shows %d / %d rows, not %d\n", first.results, second.results,
                  files);
    std::fflush(stdout);
  }
  return 0;
}
