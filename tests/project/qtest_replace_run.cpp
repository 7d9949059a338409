// The replacement over a list of results without a window: which results it takes, two
// results that would share one changed copy, outcomes that write nothing, the report,
// cancelling, and destroying it while it works.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "engine/MatchEngine.h"
#include "engine/TextFile.h"
#include "project/ReplaceRun.h"

using namespace quillon;

namespace {

// Goes into the stamps in init. The pass in found and the replacement both get those stamps, so
// both work with position files of the same window number.
constexpr int kWindow = 9;

// QVERIFY returns from this helper only, so after a failed open the calling test runs on, already
// marked as failed.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The marker keeps a missing file apart from an empty one and shows up in the message of a failed
// QCOMPARE.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

}  // namespace

class ReplaceRunTest : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  RunSettings settings_;
  std::vector<TWordObj> words_;
  JobStamps stamps_;

  // A found file as a run leaves it: its position files and its record.
  TFoundFileRec found(const QString& path, const QString& destDir, int number) {
    // The real engine pass runs over the file so that its position files exist in tempDir before a
    // replacement starts. The record takes only the match total from its result.
    const std::string p = path.toStdString();
    const LoadedText loaded = loadText(p, false, 0);
    FilePassContext ctx;
    ctx.words = &words_;
    ctx.settings = &settings_;
    ctx.stamps = stamps_;
    // Must differ for each result: the temporary folder is shared by all tests and the number
    // tells the files' positions apart. The later tests therefore count from 100 and from 500.
    ctx.fileNumber = number;
    ctx.filePath = p;
    TString w, l;
    const FilePassResult r = runFilePass(ctx, loaded.text, w, l);
    TFoundFileRec rec;
    rec.fullPath = rec.textFile = p;
    rec.destDir = destDir.toStdString() + "/";
    rec.fileNumber = number;
    rec.matchCount = r.matchTotal;
    rec.size = QFileInfo(path).size();
    return rec;
  }

 private slots:
  // Qt Test calls this before each test function, but root_ lasts for the whole object. Each test
  // that writes files uses its own source and destination folders, s1 and d1, s2 and d2, s3 and
  // d3.
  void init() {
    settings_.tempDir = root_.filePath(QStringLiteral("tmp/")).toStdString();
    QDir().mkpath(QString::fromStdString(settings_.tempDir));
    TWordObj w;
    w.SearchText = T("old");
    w.ReplaceText = T("new");
    w.CaseSens = true;
    words_ = {w};
    stamps_.windowNumber = kWindow;
  }

  void takesResultsAndGuardsSharedCopies() {
    const QString dest = root_.filePath(QStringLiteral("d1"));
    writeFile(root_.filePath("s1/x/a.txt"), "old 1");
    writeFile(root_.filePath("s1/y/a.txt"), "old 2");  // the same name, the same destination
    writeFile(root_.filePath("s1/removed.txt"), "old 3");
    writeFile(root_.filePath("s1/doc.txt"), "old 4");
    TFoundFileList results;
    results.push_back(found(root_.filePath("s1/x/a.txt"), dest, 0));
    results.push_back(found(root_.filePath("s1/y/a.txt"), dest, 1));
    results.push_back(found(root_.filePath("s1/removed.txt"), dest, 2));
    results.back().Removed = true;
    results.push_back(found(root_.filePath("s1/doc.txt"), dest, 3));
    // A textFile that differs from fullPath is what makes this result a converted document. The
    // run has to skip it, so converted.txt need not exist.
    results.back().textFile = settings_.tempDir + "converted.txt";

    ReplaceRun run;
    QSignalSpy finished(&run, &ReplaceRun::finished);
    QSignalSpy files(&run, &ReplaceRun::fileReplaced);
    QVERIFY(run.start(words_, settings_, stamps_, results));
    QCOMPARE(run.total(), 3);
    QVERIFY(!run.start(words_, settings_, stamps_, results));  // one at a time
    QVERIFY(finished.wait(10000));
    QCOMPARE(files.count(), 3);
    QVERIFY(!run.isRunning());

    // "new 1" and not "new 2": the second a.txt fails instead of overwriting the copy made from
    // the first.
    QCOMPARE(readFile(dest + "/a.txt"), QByteArray("new 1"));
    QVERIFY(!QFileInfo::exists(dest + "/removed.txt"));
    QVERIFY(!QFileInfo::exists(dest + "/doc.txt"));
    const auto& o = run.outcomes();
    QCOMPARE(int(o.size()), 3);
    QCOMPARE(o[0].result.outcome, ReplaceOutcome::Replaced);
    QCOMPARE(o[1].result.outcome, ReplaceOutcome::Failed);
    QVERIFY(o[1].result.reason.find("already written") != std::string::npos);
    QCOMPARE(o[2].result.outcome, ReplaceOutcome::Skipped);
    // resultIndex counts in the list given to start, not in the outcomes. The removed result at 2
    // has no outcome, so the third outcome points to 3.
    QCOMPARE(o[2].resultIndex, 3);

    const QStringList report = run.reportLines();
    QVERIFY(report.first().startsWith(QStringLiteral("Replace operation is started at ")));
    QVERIFY(report.contains(QStringLiteral("1 files are replaced")));
    QVERIFY(report.contains(QStringLiteral("1 replacements are made")));
    QVERIFY(report.contains(QStringLiteral("1 files are not written:")));
    QVERIFY(report.contains(QStringLiteral("1 files could not be replaced.")));
    QVERIFY(
        report.contains(QStringLiteral("  \"%1\": it is a document read through a converted copy")
                            .arg(root_.filePath("s1/doc.txt"))));
    QVERIFY(report.last().startsWith(QStringLiteral("Replace operation is Completed at ")));
    QVERIFY(!report.join('\n').contains(QStringLiteral("cancelled")));
  }

  void nothingToStart() {
    ReplaceRun run;
    TFoundFileList results(1);
    results[0].Removed = true;
    QVERIFY(!run.start(words_, settings_, stamps_, results));
    QVERIFY(!run.start(words_, settings_, stamps_, {}));
    QVERIFY(!run.isRunning());
  }

  // 300 files of 18000 bytes each give the worker enough to do that the cancel right after start
  // arrives before the last file.
  void cancelStopsBetweenFiles() {
    const QString dest = root_.filePath(QStringLiteral("d2"));
    TFoundFileList results;
    for (int i = 0; i < 300; ++i) {
      const QString path = root_.filePath(QStringLiteral("s2/f%1.txt").arg(i));
      writeFile(path, QByteArray("old text\n").repeated(2000));
      results.push_back(found(path, dest, 100 + i));
    }
    ReplaceRun run;
    QSignalSpy finished(&run, &ReplaceRun::finished);
    QVERIFY(run.start(words_, settings_, stamps_, results));
    run.cancel();
    QVERIFY(finished.wait(10000));
    QVERIFY(run.cancelled());
    QVERIFY(run.done() < run.total());
    QVERIFY(run.reportLines().contains(QStringLiteral("Replace operation cancelled by the user.")));
    // What was written is whole.
    const QByteArray changed = QByteArray("new text\n").repeated(2000);
    // A cancelled run has outcomes only for files it finished, so each destPath must hold the
    // complete changed text.
    for (const ReplaceFileOutcome& o : run.outcomes())
      QCOMPARE(readFile(QString::fromStdString(o.result.destPath)), changed);
    // Hidden files are listed too, so a temporary file left beside the copies would make the count
    // differ from done().
    QCOMPARE(QDir(dest).entryList(QDir::Files | QDir::Hidden).size(), run.done());
  }

  void destroyedWhileWorking() {
    const QString dest = root_.filePath(QStringLiteral("d3"));
    TFoundFileList results;
    for (int i = 0; i < 50; ++i) {
      const QString path = root_.filePath(QStringLiteral("s3/f%1.txt").arg(i));
      writeFile(path, QByteArray("old text\n").repeated(2000));
      results.push_back(found(path, dest, 500 + i));
    }
    {
      // The inner scope ends right after start, without an event loop in between, so the
      // destructor meets a run that has not reported its end.
      ReplaceRun run;
      QVERIFY(run.start(words_, settings_, stamps_, results));
    }  // joins the worker; its queued calls are dropped with the object
    for (const QString& name : QDir(dest).entryList(QDir::Files | QDir::Hidden))
      QVERIFY2(!name.contains(QStringLiteral(".quillon-")), qPrintable(name));
  }
};

QTEST_MAIN(ReplaceRunTest)
#include "qtest_replace_run.moc"
