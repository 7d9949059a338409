// The detail viewer's Save As and Print of large texts: written on another thread while
// the window thread goes on turning, the same bytes as the marked copy gives, a Cancel
// that leaves the old file as it was, progress windows that belong to the window that
// asked, and no thread left running when the viewer closes or the program quits while a
// file still loads or is written.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/CodePage.h"
#include "engine/MatchEngine.h"
#include "project/DetailInputs.h"
#include "project/QtTextConvert.h"
#include "views/DetailLoader.h"
#include "views/DetailTextArea.h"
#include "views/DetailWriter.h"
#include "views/RichTextSave.h"
#include "views/ScriptedDialogs.h"
#include "views/TDetailF.h"

using namespace quillon;

namespace {

// lines lines of 64 characters, "needle" marked on each.
DetailInputs bigInputs(int lines) {
  // The mark positions and the text must come from the same raw string, so both are built in one
  // loop before the line breaks are completed.
  DetailInputs in;
  in.fileName = QStringLiteral("/data/big.txt");
  in.view = kDetailNormal;
  QString raw;
  // The reserve is exact: each line is padded to 63 characters and its newline makes 64.
  raw.reserve(qsizetype(lines) * 64);
  std::vector<std::pair<int64_t, int64_t>> marks;
  for (int i = 1; i <= lines; ++i) {
    QString line = QStringLiteral("line %1 with a needle ").arg(i);
    marks.push_back({raw.size() + line.indexOf(QStringLiteral("needle")) + 1, 6});
    line = line.leftJustified(63, QLatin1Char('.'));
    raw += line + QLatin1Char('\n');
  }
  // The marks were counted in raw, where a break is one character; insertList is filled here, by
  // the call that completes the breaks.
  in.text = completeLineBreaks(raw, in.insertList);
  in.matchLists = {marks};
  return in;
}

// Builds the viewer on the calling thread without showing it. A failed Build gives null, so
// callers check the pointer before they use it.
std::unique_ptr<TDetailF> built(DetailInputs in) {
  auto f = std::make_unique<TDetailF>();
  f->setInputs(std::move(in));
  if (!f->Build()) return nullptr;
  return f;
}

// A file that can not be opened gives a marker text, so that it is not taken for an empty file.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// True only if the file opened and took every byte; the destructor closes it before the caller
// goes on.
bool writeAll(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A dialog with a parent is still a top-level widget, so this finds owned progress windows too.
// Hidden ones are passed over, and null means none is on screen.
QProgressDialog* visibleProgressWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
  return nullptr;
}

// A big ASCII file in dir with "needle" on every 97th line and its rule position file.
TFoundFileRec writeBigFile(const QString& dir, int64_t bytes) {
  const std::string path = dir.toStdString() + "/big.txt";
  std::string text;
  // The last line may run past bytes: a text one byte short still gets a whole line of 71, ending
  // 70 over. The 80 spare bytes cover that.
  text.reserve(size_t(bytes) + 80);
  QFile pos(QString::fromStdString(rulePositionFileName(dir.toStdString() + "/", 1, 0, 0)));
  // On failure the record comes back empty; callers see it by the empty fullPath.
  if (!pos.open(QIODevice::WriteOnly)) return {};
  for (int line = 1; int64_t(text.size()) < bytes; ++line) {
    std::string l = "line " + std::to_string(line) + " ";
    if (line % 97 == 0) {
      const size_t crs = kWideBuild ? size_t(line - 1) : 0;
      const int32_t rec[2] = {int32_t(text.size() + crs + l.size() + 1), 6};
      // One record is two 32-bit numbers, the position counted from 1 and the length, written as
      // they lie in memory.
      pos.write(reinterpret_cast<const char*>(rec), sizeof rec);
      l += "needle";
    }
    // Pads with dots to 70 after the word is in, so the word's position is not moved and each line
    // takes 71 bytes with its newline.
    l.resize(70, '.');
    text += l + "\n";
  }
  QFile out(QString::fromStdString(path));
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.write(text.data(), qint64(text.size()));
  TFoundFileRec rec;
  rec.fullPath = rec.textFile = path;
  // The size is that of the text really built, which can be a little over the bytes asked for.
  rec.size = int64_t(text.size());
  return rec;
}

TWordObj needleRule() {
  TWordObj rule;
  rule.SearchText = T("needle");
  return rule;
}

// Steps that stop on the writing thread until the test lets them go on.
class GatedSteps : public DetailWriter::Steps {
 public:
  // The meeting point of the test and the writing thread. The mutex guards open alone; the three
  // flags are atomic because the writing thread sets them while the test polls them.
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    std::atomic<bool> preparing{false};
    std::atomic<bool> committing{false};
    std::atomic<bool> committed{false};
    void waitOpen() {
      std::unique_lock<std::mutex> hold(lock);
      // The condition is checked before sleeping and after each wake, so a letGo that came first
      // is not missed and a chance wake does not pass the gate. Nothing closes it again.
      changed.wait(hold, [this] { return open; });
    }
    void letGo() {
      {
        // open changes under the lock, so the change can not fall between a waiter's check and its
        // sleep, where the notify would be lost.
        std::lock_guard<std::mutex> hold(lock);
        open = true;
      }
      changed.notify_all();
    }
  };
  // With gateBeforeCommit true the thread stops inside prepare, otherwise inside commit, so one
  // class serves both Cancel tests.
  GatedSteps(std::shared_ptr<Gate> gate, bool gateBeforeCommit)
      : gate_(std::move(gate)), gateBeforeCommit_(gateBeforeCommit) {}
  bool prepare(const QTextDocument&, QString*) override {
    // Set before the wait: once the test sees it, the thread is known to have reached prepare.
    gate_->preparing = true;
    if (gateBeforeCommit_) gate_->waitOpen();
    return true;
  }
  bool commit(QString*) override {
    // committing is set before the gate and committed after it, so the first without the second
    // means the commit has begun and is held half way.
    gate_->committing = true;
    if (!gateBeforeCommit_) gate_->waitOpen();
    gate_->committed = true;
    return true;
  }

 private:
  // Shared with the test, so the gate lives as long as either side still needs it.
  std::shared_ptr<Gate> gate_;
  bool gateBeforeCommit_;
};

// The content does not matter, since GatedSteps never looks at the document it is handed.
DetailMarkedText smallText() {
  DetailMarkedText text;
  text.text = QStringLiteral("some text");
  return text;
}

}  // namespace

class DetailWritesTest : public QObject {
  Q_OBJECT
  ScriptedDialogs dialogs_;

 private slots:
  void init() {
    // Clears what the last test queued or recorded. Attached to the application, these dialogs
    // answer for a viewer that has none of its own.
    dialogs_.reset();
    dialogs_.attachTo(qApp);
  }
  void cleanup() {
    // A thread may still be ending when the test body returns, so the counts are polled. One that
    // stays fails here instead of upsetting the counts of the next test.
    QTRY_COMPARE(DetailWriter::threadsAlive(), 0);
    QTRY_COMPARE(DetailLoader::threadsAlive(), 0);
  }

  // ---- Save As and Print away from the window thread -------------------------------

  void saveAsRunsWhileTheWindowThreadTurns_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("extension");
    QTest::newRow("plain text") << 0 << ".txt";
    QTest::newRow("rich text") << 1 << ".rtf";
  }
  void saveAsRunsWhileTheWindowThreadTurns() {
    QFETCH(int, filter);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("saved"));
    auto f = built(bigInputs(20000));
    QVERIFY(f);
    f->show();
    // The path is given without an extension; the file is later looked for with the one that
    // belongs to the chosen filter, such as saved.rtf for filter 1.
    dialogs_.setNextPath(base, filter);
    int turnsWhileWriting = 0;
    bool progressSeen = false;
    QTimer turn;
    // With interval 0 the timer fires whenever the event loop comes round, so each count is proof
    // that the window thread was not blocked by the write.
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, [&] {
      if (!f->isWriting()) return;
      ++turnsWhileWriting;
      if (visibleProgressWindow()) progressSeen = true;
    });
    turn.start();
    // The spy stands before SaveAs, so that no finish can be missed.
    QSignalSpy written(f.get(), &TDetailF::writeFinished);
    QVERIFY(f->SaveAs());
    QVERIFY(f->isWriting());
    // wait runs the event loop, which is what lets the timer above fire during the write.
    QVERIFY(written.wait(120000));
    turn.stop();
    QCOMPARE(written.first().first().toBool(), true);
    QVERIFY2(turnsWhileWriting >= 1, qPrintable(QString::number(turnsWhileWriting)));
    QVERIFY(progressSeen);
    QVERIFY(!visibleProgressWindow());
    // The same bytes as the marked copy written on the window thread.
    const QString expected = dir.filePath(QStringLiteral("expected") + extension);
    QString error;
    // The reference file is made from the same viewer's marked copy, here on the window thread,
    // and then compared byte for byte.
    QVERIFY(writeTextDocument(*f->TextArea->markedCopy(), expected, &error));
    QCOMPARE(readAll(base + extension), readAll(expected));
    QVERIFY(dialogs_.messages.isEmpty());
  }

  void printRunsWhileTheWindowThreadTurns() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // Stands in for the user at the print dialog: it turns the output into a PDF file, so no real
    // printer is needed, and returns true as an accepted dialog does.
    dialogs_.printerAnswers.setNext([&](QPrinter& printer, int, int, bool) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    auto f = built(bigInputs(3000));
    QVERIFY(f);
    int turnsWhileWriting = 0;
    QTimer turn;
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, [&] {
      if (f->isWriting()) ++turnsWhileWriting;
    });
    turn.start();
    QSignalSpy written(f.get(), &TDetailF::writeFinished);
    f->Print();
    QVERIFY(f->isWriting());
    QVERIFY(written.wait(120000));
    turn.stop();
    QCOMPARE(written.first().first().toBool(), true);
    QVERIFY(turnsWhileWriting >= 1);
    // Only the head of the file is checked: that a PDF came out, not what its pages show.
    QVERIFY(readAll(pdf).startsWith("%PDF"));
  }

  // A Cancel given while the copy is made leaves the file that was there as it was, and
  // nothing else in its folder.
  void cancelledSaveLeavesTheOldFile_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain text") << 0 << "old.txt";
    QTest::newRow("rich text") << 1 << "old.rtf";
  }
  void cancelledSaveLeavesTheOldFile() {
    QFETCH(int, filter);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeAll(path, "the old content"));
    // 200000 lines of 64 make 12.8 million characters, enough for the write to be still going when
    // Cancel is clicked.
    auto f = built(bigInputs(200000));
    QVERIFY(f);
    dialogs_.setNextPath(path, filter);
    QSignalSpy written(f.get(), &TDetailF::writeFinished);
    QVERIFY(f->SaveAs());
    // No event loop turns between SaveAs and this line, so the progress window has to be up when
    // SaveAs returns.
    QProgressDialog* progress = visibleProgressWindow();
    QVERIFY(progress);
    QPushButton* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    cancel->click();
    // Checked with no wait: the click itself must report the end, as not written.
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().first().toBool(), false);
    QVERIFY(!f->isWriting());
    // The viewer is free at once, but the thread may need a moment more. The folder is read only
    // after it has gone, when it can change nothing further.
    QTRY_COMPARE(DetailWriter::threadsAlive(), 0);
    QCOMPARE(readAll(path), QByteArray("the old content"));
    // Hidden files are listed too, so a temporary file left behind would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    QVERIFY(dialogs_.messages.isEmpty());
  }

  // Once the write has begun to replace the file it is not taken back: the Cancel is
  // refused and the file comes out whole.
  void cancelAfterTheCommitIsRefused() {
    auto gate = std::make_shared<GatedSteps::Gate>();
    DetailWriter writer(smallText(), std::make_unique<GatedSteps>(gate, false), nullptr);
    QSignalSpy finished(&writer, &DetailWriter::finished);
    writer.start();
    // Waits until the thread is held inside commit; a Cancel given earlier would be accepted.
    QTRY_VERIFY(gate->committing);
    QVERIFY(!writer.cancel());
    QVERIFY(writer.running());
    // Must come before the wait below: the thread stands at the gate, and finished can not arrive
    // until it is let through.
    gate->letGo();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(gate->committed);
  }

  void cancelBeforeTheCommitStopsIt() {
    auto gate = std::make_shared<GatedSteps::Gate>();
    DetailWriter writer(smallText(), std::make_unique<GatedSteps>(gate, true), nullptr);
    QSignalSpy finished(&writer, &DetailWriter::finished);
    writer.start();
    QTRY_VERIFY(gate->preparing);
    QVERIFY(writer.cancel());
    // finished comes from within cancel, while the thread still stands in prepare. The result is
    // false with an empty error text, for a Cancel is no error to show.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(finished.first().at(1).toString(), QString());
    // The thread can end only after this. Its prepare then returns true, and still commit must not
    // follow.
    gate->letGo();
    QTRY_COMPARE(DetailWriter::threadsAlive(), 0);
    QVERIFY(!gate->committing);
  }

  // ---- progress windows belong to the window that asked ---------------------------

  void loadingProgressBelongsToTheWindowThatAsked() {
    setSystemCodePage("UTF-8");
    QTemporaryDir dir;
    const TFoundFileRec rec = writeBigFile(dir.path(), int64_t(4) << 20);
    QVERIFY(!rec.fullPath.empty());
    QWidget owner;
    // The asker is a child widget, not a window, so the test shows that the progress window goes
    // to the window around it.
    auto* page = new QWidget(&owner);
    owner.show();
    // The native window has to exist before its handle is compared with the transient parent
    // below.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QPointer<TDetailF> f = TDetailF::openLater(rec, {needleRule()}, dir.path().toStdString() + "/",
                                               1, kDetailNormal, 0, nullptr, page);
    QVERIFY(f && f->loader());
    QProgressDialog* progress = f->loader()->progressWindow();
    QVERIFY(progress);
    QCOMPARE(progress->parentWidget(), &owner);
    QVERIFY(progress->isWindow());
    QVERIFY(progress->windowHandle());
    // The widget parent alone is not enough: the transient parent is what tells the window system
    // which window the progress belongs to.
    QCOMPARE(progress->windowHandle()->transientParent(), owner.windowHandle());
    QSignalSpy done(f.data(), &TDetailF::buildFinished);
    QVERIFY(done.wait(120000));
    QCOMPARE(done.first().first().toBool(), true);
    delete f.data();
    setSystemCodePage("");
  }

  void writingProgressBelongsToTheViewer() {
    QTemporaryDir dir;
    auto f = built(bigInputs(20000));
    QVERIFY(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    dialogs_.setNextPath(dir.filePath(QStringLiteral("out.txt")), 0);
    QSignalSpy written(f.get(), &TDetailF::writeFinished);
    QVERIFY(f->SaveAs());
    QProgressDialog* progress = f->writer()->progressWindow();
    QVERIFY(progress);
    QCOMPARE(progress->parentWidget(), f.get());
    QCOMPARE(progress->windowHandle()->transientParent(), f->windowHandle());
    QVERIFY(written.wait(120000));
  }

  // ---- closing while a thread still works -----------------------------------------

  void closingWhileLoadingStopsTheThread() {
    setSystemCodePage("UTF-8");
    QTemporaryDir dir;
    // 17 << 20 is 17825792 bytes, so that the load is still running when the viewer is deleted.
    const TFoundFileRec rec = writeBigFile(dir.path(), int64_t(17) << 20);
    QVERIFY(!rec.fullPath.empty());
    QPointer<TDetailF> f = TDetailF::openLater(rec, {needleRule()}, dir.path().toStdString() + "/",
                                               1, kDetailNormal, 0);
    QVERIFY(f && f->isBuilding());
    QCOMPARE(DetailLoader::threadsAlive(), 1);
    delete f.data();
    // Joined before the viewer was gone.
    QCOMPARE(DetailLoader::threadsAlive(), 0);
    QVERIFY(dialogs_.messages.isEmpty());
    setSystemCodePage("");
  }

  void closingWhileSavingStopsTheThreadAndKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    QVERIFY(writeAll(path, "the old content"));
    QPointer<TDetailF> f = TDetailF::openViewer(bigInputs(200000), QString());
    QVERIFY(f);
    dialogs_.setNextPath(path, 0);
    QVERIFY(f->SaveAs());
    QCOMPARE(DetailWriter::threadsAlive(), 1);
    f->close();
    // The viewer deletes itself after close, through the event loop, so its end is polled. The
    // thread count below is not: the thread must be gone by the time the viewer is.
    QTRY_VERIFY(f.isNull());
    QCOMPARE(DetailWriter::threadsAlive(), 0);
    QCOMPARE(readAll(path), QByteArray("the old content"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.txt")});
  }

  // ---- quitting while a thread still works (last: they end the event loop) ---------

  void quittingWhileLoadingStopsTheThread() {
    setSystemCodePage("UTF-8");
    QTemporaryDir dir;
    const TFoundFileRec rec = writeBigFile(dir.path(), int64_t(17) << 20);
    QVERIFY(!rec.fullPath.empty());
    QPointer<TDetailF> f = TDetailF::openLater(rec, {needleRule()}, dir.path().toStdString() + "/",
                                               1, kDetailNormal, 0);
    QVERIFY(f && f->isBuilding());
    QSignalSpy done(f.data(), &TDetailF::buildFinished);
    // Queued rather than called, because a quit before exec has no effect. It runs as soon as the
    // loop starts, while the thread is still loading.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Joined as the program's event loop ended, the viewer told it did not open.
    QCOMPARE(DetailLoader::threadsAlive(), 0);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().first().toBool(), false);
    // Quitting ends the thread but not the viewer, which the test still has to delete.
    delete f.data();
    setSystemCodePage("");
  }

  void quittingWhileSavingStopsTheThreadAndKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.rtf"));
    QVERIFY(writeAll(path, "the old content"));
    auto f = built(bigInputs(200000));
    QVERIFY(f);
    dialogs_.setNextPath(path, 1);
    QSignalSpy written(f.get(), &TDetailF::writeFinished);
    QVERIFY(f->SaveAs());
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Compared without polling: the writing thread must have ended by the time exec returns, and
    // the viewer must have been told once that nothing was written.
    QCOMPARE(DetailWriter::threadsAlive(), 0);
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().first().toBool(), false);
    QCOMPARE(readAll(path), QByteArray("the old content"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.rtf")});
  }
};

// Makes the QApplication that the widgets and qApp need, then runs the slots in the order they are
// declared.
QTEST_MAIN(DetailWritesTest)
#include "qtest_detailwrites.moc"
