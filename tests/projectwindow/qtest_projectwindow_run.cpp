// Runs started from the project window over a small tree in a temporary folder: the
// results and the report, Pause and Stop through the process viewer, and closing the
// window while a run goes on.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "controls/TMarqueeProgressBar.h"
#include "engine/MatchRecords.h"
#include "project/ProcessTemp.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ResultRecordFiles.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "views/ScriptedDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/TProcessViewF.h"
#include "projectwindow/TRepFrmF.h"
#include "tests/projectwindow/WindowChildren.h"

using namespace quillon;

namespace {

// Drives project windows over four small files and checks what a run leaves behind: list rows,
// report text, viewer counts and temporary files. A typical test builds a window, attaches a spy
// to runEnded, clicks Search and then waits, because the end of the run arrives through the event
// loop and not inside the click. The file tree is made once and shared, so a test must leave it
// unchanged. Dialogs are answered from a script that is reset before each test. Two tests use the
// process viewer alone, and the last two close a window in mid-run.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The expected counts rely on subfolders being walked too, since sub/c.txt is one of the two hits.
TSrcFileSelRec dirSource(const QString& path) {
  TSrcFileSelRec s;
  s.SourcePath = toTString(path + QLatin1Char('/'));
  s.IncludeMasks = T("*.txt");
  return s;
}

// Sets just the search text; a test that wants a regular expression must switch RegExUse on
// itself.
TWordObj rule(const char* text) {
  TWordObj w;
  w.SearchText = T(text);
  return w;
}

}  // namespace

class ProjectWindowRunTest : public QObject {
  Q_OBJECT

  TAppDefRec settings_;
  // Plays the user: it hands out queued answers and records what was asked or said. Without the
  // reset in init, a check such as asked.size() being 1 would also count the previous test's
  // questions.
  ScriptedDialogs dialogs_;
  QTemporaryDir tree_;

  // a.txt and sub/c.txt hold the word, b.txt does not, d.log is not a text pattern.
  void makeTree() {
    // QFile does not create folders, so sub has to exist before sub/c.txt is opened.
    QVERIFY(QDir(tree_.path()).mkpath(QStringLiteral("sub")));
    writeFile(tree_.filePath(QStringLiteral("a.txt")), "one needle\r\ntwo needle\r\n");
    writeFile(tree_.filePath(QStringLiteral("b.txt")), "nothing here\r\n");
    writeFile(tree_.filePath(QStringLiteral("sub/c.txt")), "needle\r\n");
    // Holds the word but fails the *.txt mask; a search that ignored the mask would list 3 files
    // instead of 2.
    writeFile(tree_.filePath(QStringLiteral("d.log")), "needle\r\n");
  }

  std::unique_ptr<TRepFrmF> multiWindow() {
    auto w = std::make_unique<TRepFrmF>(kModeMultiSearch, settings_, dialogs_);
    // The unique_ptr owns the window; if closing deleted it as well, it would be destroyed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->document().Sources.push_back(dirSource(tree_.path()));
    w->document().AddWordRule(rule("needle"));
    // Appending to Sources directly announces nothing, so the document has to be told.
    w->document().notifySourcesChanged();
    return w;
  }

 private slots:
  void initTestCase() { makeTree(); }
  void init() { dialogs_.reset(); }

  // A rule that does not compile is named before the run, which starts only on Yes.
  void brokenRuleAskedBeforeTheRun_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("starts");
    QTest::newRow("yes runs") << int(kAnswerYes) << true;
    QTest::newRow("no stays") << int(kAnswerNo) << false;
  }
  void brokenRuleAskedBeforeTheRun() {
    QFETCH(int, answer);
    QFETCH(bool, starts);
    auto w = multiWindow();
    // Added after the needle rule, which makes it Text Item 2 in the question.
    TWordObj broken = rule("foo(");
    broken.RegExUse = true;
    w->document().AddWordRule(broken);
    dialogs_.setNextAnswers({answer});
    // The spy has to exist before the click, as it cannot see signals sent earlier.
    QSignalSpy ended(w->runControl(), &RunControl::runEnded);
    w->SearchBtnClick();
    QCOMPARE(dialogs_.asked.size(), 1);
    const QString asked = dialogs_.asked.front();
    QVERIFY2(
        asked.startsWith(QStringLiteral("Text Item 2: \"foo(\" is no valid regular expression (")),
        qPrintable(asked));
    // The offset is the end of the pattern: foo( has four characters and its group is still open
    // there.
    QVERIFY2(asked.contains(QStringLiteral(" at offset 4), it finds nothing.")), qPrintable(asked));
    QVERIFY(asked.endsWith(QStringLiteral("Do you want to start the search anyway?")));
    QCOMPARE(w->runControl()->isRunning(), starts);
    // After No there is no run whose end could be waited for.
    if (!starts) return;
    QVERIFY(ended.wait(10000));
    // The broken rule counts as no match; the other one still finds its files.
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
  }

  void refusedStartKeepsTheListedResults() {
    auto w = multiWindow();
    QSignalSpy ended(w->runControl(), &RunControl::runEnded);
    w->SearchBtnClick();
    QVERIFY(ended.wait(10000));
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
    TWordObj broken = rule("(");
    broken.RegExUse = true;
    w->document().AddWordRule(broken);
    dialogs_.setNextAnswers({kAnswerNo});
    w->SearchBtnClick();
    QCOMPARE(dialogs_.asked.size(), 1);
    QVERIFY(!w->runControl()->isRunning());
    // The question comes before anything is cleared, so after No the two rows of the first run
    // remain, and list and document still agree on the count.
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
    QCOMPARE(ui::fileListPage(w)->listedResults(), int(w->document().Results.size()));
  }

  void multiRunFillsListAndReport() {
    auto w = multiWindow();
    QSignalSpy ended(w->runControl(), &RunControl::runEnded);
    w->SearchBtnClick();
    QVERIFY(w->runControl()->isRunning());
    QVERIFY(ui::runMarquee(w)->Active());
    QVERIFY(ended.wait(10000));
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
    QCOMPARE(ui::fileListPage(w)->listedResults(), 2);
    QCOMPARE(w->currentPage(), int(kPageFileList));
    QVERIFY(!ui::runMarquee(w)->Active());
    QVERIFY(!w->processViewer()->isVisible());
    const QString report = ui::reportText(w)->toPlainText();
    QVERIFY2(report.startsWith(QStringLiteral("Search operation is started at ")),
             qPrintable(report));
    QVERIFY(!report.contains(QStringLiteral("Operation Type:")));  // the multi start's header
    // The tree gives these numbers: four files in all, three named *.txt, two of them with the
    // word, and 2 + 1 = 3 matches.
    QVERIFY(report.contains(QStringLiteral("4 files are scanned")));
    QVERIFY(report.contains(QStringLiteral("3 files are matched the file patterns")));
    QVERIFY(report.contains(QStringLiteral("2 files are selected with matches")));
    QVERIFY(report.contains(QStringLiteral("3 matched as a result of search operations.")));
    QVERIFY(!report.contains(QStringLiteral("could not read")));
    QCOMPARE(ui::statusPanel0(w)->text(), QStringLiteral("Search operation is Completed."));
    // The viewer got the final counts.
    QCOMPARE(w->processViewer()->MatchedLbl->text(), QStringLiteral("2"));
    QCOMPARE(w->processViewer()->FoundLbl->text(), QStringLiteral("3"));
    // The total is the 3 files that fit the mask, not the 4 scanned.
    QCOMPARE(w->processViewer()->DoneLbl->text(), QStringLiteral("3 of 3 files done"));

    // The temporary files of the run go with the window.
    // A run writes none; a viewer has them made from the in-memory matches.
    const std::string tempDir = w->runControl()->settings().tempDir;
    const int number = w->document().windowNumber();
    std::vector<std::string> files;
    for (const TFoundFileRec& r : w->document().Results) {
      files.push_back(matchesFileName(tempDir, number, r.fileNumber));
      // Checked before the write, so a file left by the run itself would show up here.
      QVERIFY(!QFileInfo::exists(QString::fromStdString(files.back())));
      QVERIFY(writeResultRecordFiles(r, w->document().Words, tempDir, number));
    }
    QVERIFY(!files.empty());
    QVERIFY(QFileInfo::exists(QString::fromStdString(files.front())));
    w.reset();
    for (const std::string& f : files) QVERIFY(!QFileInfo::exists(QString::fromStdString(f)));
  }

  // Found rows reach the list while the run is still going: held at its first batch of
  // results, the run shows those rows without ending.
  void rowsReachTheListDuringTheRun() {
    auto w = multiWindow();
    // A zero interval keeps the list's own refresh delay out of the wait below.
    ui::fileListPage(w)->setRefreshMs(0);
    bool paused = false;
    int firstBatch = 0;
    connect(w->runControl(), &RunControl::resultsAdded, this, [&](int first, int count) {
      // Only the first batch pauses the run and sets the expected row count: first 0 and count 1
      // give 1. Batches after the resume must change neither.
      if (!paused) {
        w->runControl()->pause();
        firstBatch = first + count;
      }
      paused = true;
    });
    QSignalSpy ended(w->runControl(), &RunControl::runEnded);
    w->SearchBtnClick();
    QTRY_VERIFY(paused);
    QVERIFY(firstBatch >= 1);
    QTRY_COMPARE(ui::fileListPage(w)->fileRowCount(), firstBatch);
    QVERIFY(w->runControl()->isRunning());
    // Rows without a runEnded show that the list was filled from the batch and not at the end of
    // the run.
    QCOMPARE(ended.count(), 0);
    // Without this the run would stay held and the wait below would time out.
    w->runControl()->resume();
    QVERIFY(ended.wait(10000));
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
  }

  void singleRunWritesHeader() {
    auto w = std::make_unique<TRepFrmF>(kModeSingleSearch, settings_, dialogs_);
    w->document().Sources.push_back(dirSource(tree_.path()));
    // The document gets no rule here, so the two rows expected below depend on the start reading
    // this box.
    ui::searchTextBox(w)->setPlainText(QStringLiteral("needle"));
    QSignalSpy ended(w->runControl(), &RunControl::runEnded);
    w->SearchBtnClick();
    QVERIFY(ended.wait(10000));
    const QString report = ui::reportText(w)->toPlainText();
    QVERIFY(report.contains(QStringLiteral("Operation Type:Single Search")));
    QVERIFY(report.contains(QStringLiteral("Text Item 1\nSearch Text=\"needle\"")));
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
    // The run took the rule from the page.
    QCOMPARE(int(w->document().Words.size()), 1);
  }

  void missingSourceIsSaidAndEndsWithZeroCounts() {
    auto w = std::make_unique<TRepFrmF>(kModeMultiSearch, settings_, dialogs_);
    w->document().Sources.push_back(dirSource(tree_.filePath(QStringLiteral("not-there"))));
    w->document().AddWordRule(rule("needle"));
    QSignalSpy ended(w->runControl(), &RunControl::runEnded);
    w->SearchBtnClick();
    // Even with nothing to walk, the run has to start and report its end, or this wait would time
    // out.
    QVERIFY(ended.wait(10000));
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 0);
    QVERIFY(ui::reportText(w)->toPlainText().contains(QStringLiteral("0 files are scanned")));
    // Said before the run, naming the source, instead of a silent empty result.
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains(QStringLiteral("not-there")));
  }

  void pauseContinueAndStop() {
    auto w = multiWindow();
    TProcessViewF* v = w->processViewer();
    QSignalSpy ended(w->runControl(), &RunControl::runEnded);
    w->SearchBtnClick();
    QVERIFY(v->PauseBtn->isEnabled());
    // isHidden tells whether the button itself was hidden; isVisible would also be false while the
    // viewer is not on screen.
    QVERIFY(!v->PauseBtn->isHidden());
    QVERIFY(v->PlayBtn->isHidden());
    // The walk's end has not reached the window yet: Pause holds the walk.
    QVERIFY(w->runControl()->searching());
    v->PauseBtnClick();
    QVERIFY(v->paused());
    QVERIFY(v->PauseBtn->isHidden());
    QVERIFY(!v->PlayBtn->isHidden());
    QVERIFY(!ui::runMarquee(w)->Active());
    // The same handler resumes when the run is paused, and the marquee follows in both directions.
    v->PauseBtnClick();
    QVERIFY(!v->paused());
    QVERIFY(ui::runMarquee(w)->Active());
    // A second start while running does nothing.
    w->SearchBtnClick();
    QVERIFY(w->runControl()->isRunning());
    // Stop makes isRunning false at once, while runEnded follows later through the event loop, so
    // the two are checked in that order.
    QTest::mouseClick(v->StopBtn, Qt::LeftButton);
    QVERIFY(!w->runControl()->isRunning());
    QVERIFY(ended.wait(10000));
    QVERIFY(ui::reportText(w)->toPlainText().contains(QStringLiteral("Operation cancelled by the user.")));
    QVERIFY(!v->StopBtn->isEnabled());
    // After the run Pause does nothing.
    v->PauseBtnClick();
    QVERIFY(!v->paused());
    // A new run starts after a stopped one.
    w->SearchBtnClick();
    // The wait needs a new signal, so the runEnded of the stopped run, already in the spy, does
    // not satisfy it.
    QVERIFY(ended.wait(10000));
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
  }

  // The viewer says how far the run is: the found files that have left the queue.
  void viewerShowsFilesDoneOfFilesFound_data() {
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("queued");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bar");
    // With nothing found the share would be 0 divided by 0; the bar has to stay at 0.
    QTest::newRow("nothing yet") << "0" << "0" << "0 of 0 files done" << 0;
    // Done is found minus queued, 40 - 28 = 12, and the bar counts in thousandths: 12 * 1000 / 40
    // = 300.
    QTest::newRow("under way") << "40" << "28" << "12 of 40 files done" << 300;
    QTest::newRow("all done") << "40" << "0" << "40 of 40 files done" << 1000;
    // 3000000000 does not fit a signed 32-bit number, so the counting needs a wider type. Two
    // thirds of 1000 is 666.67, which is cut to 666 and not rounded up.
    QTest::newRow("many files") << "3000000000" << "1000000000" << "2000000000 of 3000000000 files done"
                                << 666;
  }
  void viewerShowsFilesDoneOfFilesFound() {
    QFETCH(QString, found);
    QFETCH(QString, queued);
    QFETCH(QString, text);
    QFETCH(int, bar);
    TProcessViewF v;
    v.FoundText = found;
    v.QueueText = queued;
    v.RefreshTimerTimer();
    QCOMPARE(v.DoneLbl->text(), text);
    QCOMPARE(v.DoneBar->value(), bar);
  }

  void viewerPathsAndHiding() {
    TProcessViewF v;
    QCOMPARE(v.PathChars, 40);
    QVERIFY(v.PlayBtn->isHidden());
    QVERIFY(!v.PauseBtn->isEnabled());
    QVERIFY(!v.StopBtn->isEnabled());
    v.show();
    v.resize(138, 138);
    // The window system may apply the resize late, hence the polling.
    QTRY_COMPARE(v.width(), 138);
    QCOMPARE(v.PathChars, 25);  // a narrow viewer still shows 25
    const QString longPath =
        QStringLiteral("/home/user/a/very/long/folder/name/with/many/parts/file.txt");
    // 25 is also the floor for the argument, so asking for 10 gives 25. At 30 the 59-character
    // path is cut to exactly 30 and keeps its file name, while a path that already fits comes back
    // unchanged.
    QCOMPARE(TProcessViewF::shortenPath(longPath, 10).size(), 25);
    QCOMPARE(TProcessViewF::shortenPath(longPath, 30).size(), 30);
    QVERIFY(TProcessViewF::shortenPath(longPath, 30).endsWith(QStringLiteral("file.txt")));
    QCOMPARE(TProcessViewF::shortenPath(QStringLiteral("/short"), 25), QStringLiteral("/short"));
    // The texts reach the labels on the timer, not before.
    v.FoundText = QStringLiteral("7");
    QCOMPARE(v.FoundLbl->text(), QStringLiteral("0"));
    QTRY_COMPARE(v.FoundLbl->text(), QStringLiteral("7"));
    // Closing only hides it.
    QPointer<TProcessViewF> alive(&v);
    v.close();
    QVERIFY(!v.isVisible());
    QVERIFY(!alive.isNull());
    v.show();
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    QVERIFY(!v.isVisible());
    // Stop calls the window's handler.
    bool stopped = false;
    v.OnStopRequest = [&] { stopped = true; };
    // StopBtn is disabled without a run and would ignore a mouse click, so the handler is called
    // directly.
    v.StopBtnClick();
    QVERIFY(stopped);
  }

  void closingDuringRun() {
    // No unique_ptr here: WA_DeleteOnClose lets the window delete itself, and the QPointer turns
    // null once that has happened.
    QPointer<TRepFrmF> w = new TRepFrmF(kModeMultiSearch, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->document().Sources.push_back(dirSource(tree_.path()));
    w->document().AddWordRule(rule("needle"));
    // Cleared after the last edit, so that close has no unsaved changes to ask about; the empty
    // asked list below confirms it.
    w->document().setModified(false);
    w->show();
    w->SearchBtnClick();
    QVERIFY(w->runControl()->isRunning());
    w->close();
    // close returns with the window still alive and marked as closing; the deletion follows
    // through the event loop.
    QVERIFY(w->closing());
    QVERIFY(dialogs_.asked.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
  }

  void closeWindowDuringRunEndsAtOnce() {
    QPointer<TRepFrmF> w = new TRepFrmF(kModeMultiSearch, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->document().Sources.push_back(dirSource(tree_.path()));
    w->document().AddWordRule(rule("needle"));
    w->show();
    w->SearchBtnClick();
    w->closeWindow();
    // The null test comes first because a deleted window must not be dereferenced. A window that
    // still exists must already have let go of its run control.
    QVERIFY(w.isNull() || w->runControl() == nullptr);
    QTRY_VERIFY(w.isNull());
  }
};

// Supplies main with the application object. The .moc include below is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(ProjectWindowRunTest)
#include "qtest_projectwindow_run.moc"
