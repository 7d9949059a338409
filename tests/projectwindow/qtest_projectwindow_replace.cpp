// The replacement stage driven from the project window over a small tree in a temporary
// folder: real runs in Single Replace and Multi Replace, Start Replace by the button and
// by F4, StartReplaceFlag, a destination that cannot be written, and closing the window
// while a replacement goes on.

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ReplaceRun.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "views/ScriptedDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/ReplaceConfirmF.h"
#include "projectwindow/TRepFrmF.h"
#include "tests/projectwindow/WindowChildren.h"

using namespace quillon;

namespace {

// Makes the parent folder first, so a path such as "sub/c.txt" can be written into a tree that
// does not exist yet. A failed check leaves only this helper: the test that called it is marked
// failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened gives the marker "<missing>", so a failed comparison tells a copy
// that was never made from one that is empty.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

TSrcFileSelRec dirSource(const QString& path, const QString& dest) {
  TSrcFileSelRec s;
  s.SourcePath = toTString(path + QLatin1Char('/'));
  s.DestDir = toTString(dest + QLatin1Char('/'));
  s.IncludeMasks = T("*.txt");
  return s;
}

// The rule matches case, so the texts of the tree are lower case like the words searched for.
TWordObj rule(const char* search, const char* replace) {
  TWordObj w;
  w.SearchText = T(search);
  w.ReplaceText = T(replace);
  w.CaseSens = true;
  return w;
}

// Files left by an interrupted write.
int temporaryFilesIn(const QString& dir) {
  // Hidden files are included because a name that starts with a dot is skipped otherwise. A folder
  // that does not exist gives 0.
  int n = 0;
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    if (it.next().contains(QStringLiteral(".quillon-"))) ++n;
  return n;
}

}  // namespace

// The source tree is made once and shared, and no test may change it. Each replacing test
// therefore writes below its own folder in root_, so the copies of one test cannot satisfy the
// checks of another. The usual order is a search to its end, then the replacement, then the wait
// for finished, and only then a look at the copies.
class ProjectWindowReplaceTest : public QObject {
  Q_OBJECT

  TAppDefRec settings_;
  ScriptedDialogs dialogs_;
  QTemporaryDir root_;
  QString tree_;

  // The unique_ptr owns the window, so deletion on close is turned off; otherwise a closed window
  // would be deleted twice. The source goes straight into the document's list, which is why the
  // change has to be announced by hand.
  std::unique_ptr<TRepFrmF> window(int mode, const QString& dest) {
    auto w = std::make_unique<TRepFrmF>(mode, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->document().Sources.push_back(dirSource(tree_, dest));
    w->document().notifySourcesChanged();
    return w;
  }

  // The spy is connected before the click starts the run. False means that the run did not end
  // within ten seconds.
  bool runSearch(TRepFrmF& w) {
    QSignalSpy ended(w.runControl(), &RunControl::runEnded);
    w.SearchBtnClick();
    return ended.wait(10000);
  }

 private slots:
  void initTestCase() {
    tree_ = root_.filePath(QStringLiteral("tree"));
    // The line ends differ on purpose to the tests: CRLF here and LF in sub/c.txt, and the
    // expected copies keep each file's own. b.txt holds none of the words replaced, so it must
    // never get a copy.
    writeFile(tree_ + "/a.txt", "one needle\r\ntwo needle\r\n");
    writeFile(tree_ + "/b.txt", "nothing here\r\n");
    writeFile(tree_ + "/sub/c.txt", "needle and pin\n");
  }
  void init() {
    dialogs_.reset();
    // The question before writing is answered "Replace" (its own tests answer otherwise).
    dialogs_.modalAnswers.always([](QDialog&) { return int(QDialog::Accepted); });
  }

  void multiReplaceByButton() {
    const QString dest = root_.filePath(QStringLiteral("multi"));
    auto w = window(kModeMultiReplace, dest);
    w->document().AddWordRule(rule("needle", "pin"));
    w->document().AddWordRule(rule("one", "1"));
    QVERIFY(!ui::startReplaceButton(w)->isHidden());
    QVERIFY(!ui::startReplaceButton(w)->isEnabled());  // no run yet
    w->show();
    QVERIFY(runSearch(*w));
    QVERIFY(ui::startReplaceButton(w)->isEnabled());
    w->showPage(kPageChange);
    QSignalSpy finished(w->replaceRun(), &ReplaceRun::finished);
    QTest::mouseClick(ui::startReplaceButton(w), Qt::LeftButton);
    // The replacement goes on after the click returns, and no events have been handled since. That
    // is why the state during the work can be checked here: the button is off and a new search is
    // refused.
    QVERIFY(w->replacing());
    QVERIFY(!ui::startReplaceButton(w)->isEnabled());
    w->SearchBtnClick();  // no new run while the copies are written
    QVERIFY(!w->runControl()->isRunning());
    QVERIFY(finished.wait(10000));

    // Both rules act on the first line, "one needle" to "1 pin", while the second line has only
    // the needle to change.
    QCOMPARE(readFile(dest + "/a.txt"), QByteArray("1 pin\r\ntwo pin\r\n"));
    QCOMPARE(readFile(dest + "/sub/c.txt"), QByteArray("pin and pin\n"));
    QVERIFY(!QFileInfo::exists(dest + "/b.txt"));
    // The replacement writes to the destination and leaves the source as it was.
    QCOMPARE(readFile(tree_ + "/a.txt"), QByteArray("one needle\r\ntwo needle\r\n"));
    QCOMPARE(ui::replaceOutcomes(w)->topLevelItemCount(), 2);
    const QTreeWidgetItem* first = ui::replaceOutcomes(w)->topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("Replaced"));
    QCOMPARE(first->text(1), tree_ + "/a.txt");
    // Three replacements in a.txt: "one" once and "needle" twice.
    QCOMPARE(first->text(2), QStringLiteral("3"));
    QCOMPARE(first->text(3), dest + "/a.txt");
    // The bar counts the files that have matches, so it ends at 2 although the tree has three text
    // files.
    QCOMPARE(ui::replaceProgressBar(w)->value(), 2);
    QCOMPARE(ui::replaceProgressBar(w)->maximum(), 2);
    const QString report = ui::reportText(w)->toPlainText();
    QVERIFY2(report.contains(QStringLiteral("2 files are replaced")), qPrintable(report));
    // The 3 of a.txt and the 1 of sub/c.txt.
    QVERIFY(report.contains(QStringLiteral("4 replacements are made")));
    QVERIFY(!report.contains(QStringLiteral("could not be replaced")));
    QVERIFY(ui::startReplaceButton(w)->isEnabled());  // again, for another go
    QCOMPARE(ui::statusPanel0(w)->text(), QStringLiteral("Replace operation is Completed."));
    // With QUILLON_SCREENSHOT_DIR set the page is saved there for a look.
    const QString shots = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
      w->grab().save(QDir(shots).filePath(QStringLiteral("change_page.png")));
      w->showPage(kPageReport);
      w->grab().save(QDir(shots).filePath(QStringLiteral("report_after_replace.png")));
    }
  }

  void singleReplaceByF4() {
    const QString dest = root_.filePath(QStringLiteral("single"));
    auto w = window(kModeSingleReplace, dest);
    // In Single Replace the pair comes from the two text boxes; no rule is added to the document.
    ui::searchTextBox(w)->setPlainText(QStringLiteral("needle"));
    ui::replaceTextBox(w)->setPlainText(QStringLiteral("thread"));
    QAction* f4 = w->findChild<QAction*>(QStringLiteral("StartReplaceA"));
    QVERIFY(f4);
    QCOMPARE(f4->shortcut(), QKeySequence(Qt::Key_F4));
    w->show();
    w->activateWindow();
    // Keys reach the window's shortcuts only when it is active (a bare X server without
    // a window manager may not make it so; the offscreen platform does).
    if (!QTest::qWaitForWindowActive(w.get())) QSKIP("the window cannot be activated here");
    QVERIFY(runSearch(*w));
    QVERIFY(f4->isEnabled());
    QSignalSpy finished(w->replaceRun(), &ReplaceRun::finished);
    QTest::keyClick(w.get(), Qt::Key_F4);
    QVERIFY(finished.wait(10000));
    // The test never turns the page: starting the replacement brings the change page up.
    QCOMPARE(w->currentPage(), int(kPageChange));
    QCOMPARE(readFile(dest + "/a.txt"), QByteArray("one thread\r\ntwo thread\r\n"));
    QCOMPARE(readFile(dest + "/sub/c.txt"), QByteArray("thread and pin\n"));
    QVERIFY(ui::reportText(w)->toPlainText().contains(QStringLiteral("3 replacements are made")));
  }

  void searchModesHaveNoReplace() {
    auto w = window(kModeMultiSearch, QString());
    w->document().AddWordRule(rule("needle", "needle"));
    QVERIFY(runSearch(*w));
    QVERIFY(!ui::startReplaceButton(w)->isEnabled());
    QSignalSpy started(w->replaceRun(), &ReplaceRun::started);
    // Called directly because the disabled button would swallow a click, so the handler itself has
    // to refuse in a search mode. A start would already be counted when the call returns, as
    // closingDuringReplacement relies on, so no wait is needed.
    w->StartReplaceClick();
    QCOMPARE(started.count(), 0);
  }

  void startReplaceFlagReplacesAfterTheRun() {
    const QString dest = root_.filePath(QStringLiteral("flag"));
    auto w = window(kModeMultiReplace, dest);
    w->document().AddWordRule(rule("needle", "nail"));
    w->setStartReplaceFlag(true);
    // With the flag set the replacement starts without a click, so its spy must be in place before
    // the search.
    QSignalSpy finished(w->replaceRun(), &ReplaceRun::finished);
    QVERIFY(runSearch(*w));
    // A small tree may be finished by the time runSearch returns. Both states are accepted, and
    // the count is looked at before waiting, since wait would otherwise sit out its time for a
    // second signal.
    QVERIFY(w->replacing() || finished.count() == 1);
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    QCOMPARE(readFile(dest + "/a.txt"), QByteArray("one nail\r\ntwo nail\r\n"));
    QCOMPARE(readFile(dest + "/sub/c.txt"), QByteArray("nail and pin\n"));
  }

  void startReplaceFlagNotAfterStop() {
    const QString dest = root_.filePath(QStringLiteral("stopped"));
    auto w = window(kModeMultiReplace, dest);
    w->document().AddWordRule(rule("needle", "nail"));
    w->setStartReplaceFlag(true);
    QSignalSpy started(w->replaceRun(), &ReplaceRun::started);
    QSignalSpy ended(w->runControl(), &RunControl::runEnded);
    w->SearchBtnClick();
    // Makes sure that the stop meets a run that is still going. A stopped run signals its end too,
    // but must not go on to the replacement.
    QVERIFY(w->runControl()->isRunning());
    w->StopRun();
    QVERIFY(ended.wait(10000));
    QCOMPARE(started.count(), 0);
    QVERIFY(!QFileInfo::exists(dest));
    // How much was found before the stop depends on timing. With any result the user can still
    // start the replacement; with none the button may stay off.
    QVERIFY(ui::startReplaceButton(w)->isEnabled() || w->document().Results.empty());
  }

  void unwritableDestinationIsReported() {
    // A destination below a plain file cannot be made.
    const QString blocker = root_.filePath(QStringLiteral("blocker"));
    writeFile(blocker, "x");
    auto w = window(kModeMultiReplace, blocker + "/dest");
    w->document().AddWordRule(rule("needle", "pin"));
    QVERIFY(runSearch(*w));
    QSignalSpy finished(w->replaceRun(), &ReplaceRun::finished);
    w->StartReplaceClick();
    QVERIFY(finished.wait(10000));
    // Both files with matches fail one by one and the run still finishes. The outcome's fourth
    // column, which holds the copy's path on success, holds the reason here.
    QCOMPARE(w->replaceRun()->totals().filesFailed, 2);
    QCOMPARE(ui::replaceOutcomes(w)->topLevelItem(0)->text(0), QStringLiteral("Failed"));
    QVERIFY(ui::replaceOutcomes(w)->topLevelItem(0)->text(3).contains(QStringLiteral("not a folder")));
    const QString report = ui::reportText(w)->toPlainText();
    QVERIFY2(report.contains(QStringLiteral("0 files are replaced")), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("2 files could not be replaced.")));
    // The message names the plain file that is in the way, not the "dest" folder below it.
    QVERIFY(report.contains(
        QStringLiteral("a.txt\": the destination %1 is not a folder").arg(blocker)));
  }

  void closingDuringReplacement() {
    // Enough data that the replacement is still going when the window closes.
    QTemporaryDir big;
    const QString src = big.filePath(QStringLiteral("src"));
    const QString dest = big.filePath(QStringLiteral("dest"));
    // A line is 19 bytes, so each file has 380,000 bytes and the 40 files about 15 MB.
    QByteArray line = QByteArray("a needle among hay\n").repeated(20000);
    for (int i = 0; i < 40; ++i) writeFile(src + QStringLiteral("/f%1.txt").arg(i), line);

    // This window deletes itself when closed, so nothing else may own it. The QPointer turns null
    // at that moment, which is how the test sees the end.
    QPointer<TRepFrmF> w = new TRepFrmF(kModeMultiReplace, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->document().Sources.push_back(dirSource(src, dest));
    w->document().AddWordRule(rule("needle", "pin"));
    w->document().setModified(false);
    w->show();
    QVERIFY(runSearch(*w));
    QSignalSpy started(w->replaceRun(), &ReplaceRun::started);
    w->StartReplaceClick();
    QCOMPARE(started.count(), 1);
    w->close();
    // close() returns while the window still exists; the deletion follows once the event loop
    // runs, which the wait below allows for.
    QVERIFY(w->closing());
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 20000);

    // Every copy written is whole; none is half written.
    QCOMPARE(temporaryFilesIn(dest), 0);
    QByteArray changed = QByteArray("a pin among hay\n").repeated(20000);
    for (int i = 0; i < 40; ++i) {
      const QString copy = dest + QStringLiteral("/f%1.txt").arg(i);
      // How many copies were made depends on when the close took effect, so a missing one is no
      // failure. One that exists must have all 20,000 lines changed.
      if (QFileInfo::exists(copy)) QVERIFY(readFile(copy) == changed);
    }
  }
};

QTEST_MAIN(ProjectWindowReplaceTest)
#include "qtest_projectwindow_replace.moc"
