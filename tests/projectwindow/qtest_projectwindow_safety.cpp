// The safety net of Start Replace, end to end through the project window: the question
// before writing (in place said plainly, Cancel writes nothing), leaving files out, the
// preview in the comparison window, numbered backups in the outcome table and the report,
// and Undo Replace, also from a new window after the first was closed.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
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
#include "views/DiffModel.h"
#include "views/TDiffF.h"

using namespace quillon;

namespace {

// Checks that Start Replace writes what the user confirmed and that it can be taken back. A test
// makes a window whose destination is the source folder or a separate one, searches with
// runSearch, then calls replace, which answers the confirmation dialog and tells whether the
// replacement ran to its end. The search has to come first, since the replacement works on its
// results. Files on disk, the outcome table, the report and the recorded messages are then
// compared. Because replacing alters files, the tree is built anew for each test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened yields a marker text, so a comparison cannot mistake it for an
// empty one.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

TWordObj rule(const char* search, const char* replace) {
  TWordObj w;
  w.SearchText = T(search);
  w.ReplaceText = T(replace);
  w.CaseSens = true;
  return w;
}

}  // namespace

class ProjectWindowSafetyTest : public QObject {
  Q_OBJECT

  TAppDefRec settings_;
  ScriptedDialogs dialogs_;
  // Held by pointer so that init can swap in a new folder; destroying the old object removes its
  // folder from disk.
  std::unique_ptr<QTemporaryDir> root_;
  QString tree_;

  // Passing tree_ as dest makes the replacement work in place; another folder makes it write
  // copies there.
  std::unique_ptr<TRepFrmF> window(const QString& dest) {
    auto w = std::make_unique<TRepFrmF>(kModeMultiReplace, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    TSrcFileSelRec s;
    s.SourcePath = toTString(tree_ + QLatin1Char('/'));
    s.DestDir = toTString(dest + QLatin1Char('/'));
    s.IncludeMasks = T("*.txt");
    w->document().Sources.push_back(s);
    w->document().notifySourcesChanged();
    w->document().AddWordRule(rule("needle", "pin"));
    return w;
  }

  // False means that the end of the run did not arrive within ten seconds.
  bool runSearch(TRepFrmF& w) {
    QSignalSpy ended(w.runControl(), &RunControl::runEnded);
    w.SearchBtnClick();
    return ended.wait(10000);
  }

  // Start Replace with the answer; true when the replacement ran to its end.
  bool replace(TRepFrmF& w, std::function<int(ReplaceConfirmF&)> answer) {
    // Set before the click, because the dialog is answered inside StartReplaceClick. The cast
    // holds only if the confirmation is the next modal dialog to open.
    dialogs_.modalAnswers.setNext(
        [answer](QDialog& d) { return answer(static_cast<ReplaceConfirmF&>(d)); });
    QSignalSpy finished(w.replaceRun(), &ReplaceRun::finished);
    w.StartReplaceClick();
    // Drops an answer that was not used, so that it cannot reach a later dialog.
    dialogs_.modalAnswers.clear();
    // If files are still being written, wait for the end. Otherwise the run either finished inside
    // the click (count 1, true) or did not start, as after Cancel (count 0, false).
    return w.replacing() ? finished.wait(10000) : finished.count() == 1;
  }

  void shot(QWidget* widget, const char* name) {
    const QString dir = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    // Pictures are saved only when the variable names a folder; otherwise this does nothing.
    if (!dir.isEmpty()) widget->grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
  }

 private slots:
  void init() {
    root_ = std::make_unique<QTemporaryDir>();
    tree_ = root_->filePath(QStringLiteral("tree"));
    writeFile(tree_ + "/a.txt", "one needle\r\ntwo needle\r\n");
    writeFile(tree_ + "/b.txt", "nothing here\r\n");
    writeFile(tree_ + "/sub/c.txt", "needle and pin\n");
    dialogs_.reset();
    settings_ = TAppDefRec();
  }
  void cleanup() {
    QList<QPointer<TDiffF>> diffs;
    // The windows are collected first, because deleting them changes the set of top-level widgets.
    // If deleting one takes another with it, the QPointer turns null and deleting null does
    // nothing.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TDiffF*>(w)) diffs << d;
    for (const QPointer<TDiffF>& d : diffs) delete d.data();
  }

  // The source's own folder as destination (the old default of home and home): the user
  // is told "in place" and Cancel leaves every file as it was.
  void inPlaceIsAskedAndCancelWritesNothing() {
    auto w = window(tree_);
    QVERIFY(runSearch(*w));
    // replace returns false both after Cancel and when no dialog opened; this flag tells the two
    // apart.
    bool asked = false;
    QString where, summary;
    QVERIFY(!replace(*w, [&](ReplaceConfirmF& d) {
      asked = true;
      summary = d.SummaryLbl->text();
      where = d.WhereLbl->text();
      d.show();
      shot(&d, "replace_confirm_in_place.png");
      return int(QDialog::Rejected);
    }));
    QVERIFY(asked);
    // a.txt gives two matches and sub/c.txt one; b.txt has none and is not counted.
    QCOMPARE(summary, QStringLiteral("2 files with 3 matches to replace will be written."));
    QVERIFY2(where.contains(QStringLiteral("IN PLACE: 2 of the found files will be overwritten")),
             qPrintable(where));
    QCOMPARE(readFile(tree_ + "/a.txt"), QByteArray("one needle\r\ntwo needle\r\n"));
    QCOMPARE(readFile(tree_ + "/sub/c.txt"), QByteArray("needle and pin\n"));
    QVERIFY(!QFileInfo::exists(tree_ + "/a.txt.~1~"));
    QVERIFY(ui::statusPanel0(w)->text().contains(QStringLiteral("nothing was written")));
  }

  // Confirmed in place: the originals are kept as numbered backups, listed in the
  // outcome table and the report; Undo Replace puts them back byte for byte.
  void inPlaceWithBackupsAndUndo() {
    auto w = window(tree_);
    QVERIFY(runSearch(*w));
    QVERIFY(replace(*w, [](ReplaceConfirmF&) { return int(QDialog::Accepted); }));
    QCOMPARE(readFile(tree_ + "/a.txt"), QByteArray("one pin\r\ntwo pin\r\n"));
    QCOMPARE(readFile(tree_ + "/a.txt.~1~"), QByteArray("one needle\r\ntwo needle\r\n"));
    QCOMPARE(readFile(tree_ + "/sub/c.txt.~1~"), QByteArray("needle and pin\n"));
    QVERIFY(ui::replaceOutcomes(w)->topLevelItem(0)->text(3).contains(QStringLiteral("a.txt.~1~")));
    const QString report = ui::reportText(w)->toPlainText();
    QVERIFY2(
        report.contains(QStringLiteral("2 files that the copies replaced are kept as backups:")),
        qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("Undo Replace can restore the files")));
    QVERIFY(ui::undoReplaceButton(w)->isEnabled());
    // Undo does its work inside the click, so the files can be compared right away.
    QTest::mouseClick(ui::undoReplaceButton(w), Qt::LeftButton);
    QCOMPARE(readFile(tree_ + "/a.txt"), QByteArray("one needle\r\ntwo needle\r\n"));
    // This file already held a pin before the run, so turning each pin back into needle would give
    // "needle and needle". Equality shows that the kept original is used.
    QCOMPARE(readFile(tree_ + "/sub/c.txt"), QByteArray("needle and pin\n"));
    // Undo uses the backup up, and with nothing left to take back the button is disabled.
    QVERIFY(!QFileInfo::exists(tree_ + "/a.txt.~1~"));
    QVERIFY(!ui::undoReplaceButton(w)->isEnabled());
    QVERIFY(dialogs_.messages.last().contains(QStringLiteral("2 files are restored")));
  }

  void copiesAreSaidWithTheirDestination() {
    const QString dest = root_->filePath(QStringLiteral("out"));
    auto w = window(dest);
    QVERIFY(runSearch(*w));
    QString where, backups;
    QVERIFY(replace(*w, [&](ReplaceConfirmF& d) {
      where = d.WhereLbl->text();
      backups = d.BackupLbl->text();
      return int(QDialog::Accepted);
    }));
    QCOMPARE(where, QStringLiteral("Changed copies go into \"%1/\".").arg(dest));
    QVERIFY(backups.contains(QStringLiteral("name.~1~")));
    QCOMPARE(readFile(dest + "/a.txt"), QByteArray("one pin\r\ntwo pin\r\n"));
  }

  void leftOutFilesAreNotWritten() {
    const QString dest = root_->filePath(QStringLiteral("out"));
    auto w = window(dest);
    QVERIFY(runSearch(*w));
    QString summary;
    QVERIFY(replace(*w, [&](ReplaceConfirmF& d) {
      QTreeWidgetItem* first = d.FilesW->topLevelItem(0);
      // QVERIFY returns without a value on failure, which does not fit a lambda that returns int,
      // so it sits in a void lambda of its own. A failure leaves only that inner lambda, yet still
      // marks the test as failed.
      [&] { QVERIFY(first->text(0).endsWith(QStringLiteral("/a.txt"))); }();
      first->setCheckState(0, Qt::Unchecked);
      // Read after the box was cleared: the label follows at once, from 2 files and 3 matches down
      // to the 1 and 1 of sub/c.txt.
      summary = d.SummaryLbl->text();
      return int(QDialog::Accepted);
    }));
    QCOMPARE(summary, QStringLiteral("1 files with 1 matches to replace will be written."));
    QVERIFY(!QFileInfo::exists(dest + "/a.txt"));
    QCOMPARE(readFile(dest + "/sub/c.txt"), QByteArray("pin and pin\n"));
    // A file that was left out gets no outcome row at all.
    QCOMPARE(ui::replaceOutcomes(w)->topLevelItemCount(), 1);
  }

  // The preview is the stage's own change, shown in the comparison window before
  // anything is written; what is written is what it showed.
  void previewShowsWhatIsWritten() {
    const QString dest = root_->filePath(QStringLiteral("out"));
    auto w = window(dest);
    QVERIFY(runSearch(*w));
    // Both start values would fail the checks below, which therefore pass only if the callback got
    // as far as the preview.
    int differences = -1;
    bool existedDuringPreview = true;
    QVERIFY(replace(*w, [&](ReplaceConfirmF& d) {
      TDiffF* diff = d.previewRow(0);
      // Without a comparison window the dialog is cancelled, so replace returns false and the test
      // fails.
      if (!diff) return int(QDialog::Rejected);
      differences = diff->differenceCount();
      existedDuringPreview = QFileInfo::exists(dest + "/a.txt");
      d.show();
      shot(&d, "replace_confirm.png");
      shot(diff, "replace_preview.png");
      diff->close();
      return int(QDialog::Accepted);
    }));
    QCOMPARE(differences, 1);  // the two changed lines side by side
    QVERIFY(!existedDuringPreview);
    QCOMPARE(readFile(dest + "/a.txt"), QByteArray("one pin\r\ntwo pin\r\n"));
    // One hash for the one previewed file; sub/c.txt was confirmed without a preview.
    QCOMPARE(w->replaceRun()->options().previewHashes.size(), size_t(1));
  }

  // Undo survives closing the window: a new window on the same job finds the journal.
  void undoFromANewWindow() {
    const QString dest = root_->filePath(QStringLiteral("out"));
    // Gives the replacement a file to overwrite. sub/c.txt has no earlier copy in out, so undo
    // must restore the one and delete the other.
    writeFile(dest + "/a.txt", "an earlier copy");
    {
      auto w = window(dest);
      QVERIFY(runSearch(*w));
      QVERIFY(replace(*w, [](ReplaceConfirmF&) { return int(QDialog::Accepted); }));
      QCOMPARE(readFile(dest + "/a.txt.~1~"), QByteArray("an earlier copy"));
    }
    // The first window is destroyed by now, so the journal cannot come from its members.
    auto again = window(dest);
    QVERIFY(ui::undoReplaceButton(again));
    // Polled, as the new window may find the journal only after its constructor has returned.
    QTRY_VERIFY(!again->undoJournal().isEmpty());
    again->UndoReplaceClick();
    QCOMPARE(readFile(dest + "/a.txt"), QByteArray("an earlier copy"));
    QVERIFY(!QFileInfo::exists(dest + "/sub/c.txt"));
    QVERIFY(again->undoJournal().isEmpty());
  }

  // Changed after the search with its size and time kept (rsync -t, tar x): the
  // checksum of the search tells, and the file is refused instead of corrupted.
  void contentChangedSinceTheSearchIsRefused() {
    const QString dest = root_->filePath(QStringLiteral("out"));
    auto w = window(dest);
    QVERIFY(runSearch(*w));
    const QString path = tree_ + "/a.txt";
    const QFileInfo before(path);
    // Read before the write below, which gives the file a new time.
    const QDateTime modified = before.lastModified();
    // needle and xxxxxx are both six bytes long, so the size alone gives nothing away.
    writeFile(path, "one xxxxxx\r\ntwo needle\r\n");  // same size
    {
      // setFileTime needs an open file, and the inner scope closes it again before the replacement
      // reads it.
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    // True although one file is refused: the failure is recorded for that file and the run goes on
    // to its end.
    QVERIFY(replace(*w, [](ReplaceConfirmF&) { return int(QDialog::Accepted); }));
    QVERIFY(!QFileInfo::exists(dest + "/a.txt"));
    const QTreeWidgetItem* first = ui::replaceOutcomes(w)->topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("Failed"));
    QVERIFY2(first->text(3).contains(QStringLiteral("content changed")),
             qPrintable(first->text(3)));
    QCOMPARE(readFile(dest + "/sub/c.txt"), QByteArray("pin and pin\n"));
  }

  void undoRefusesAFileChangedSince() {
    const QString dest = root_->filePath(QStringLiteral("out"));
    auto w = window(dest);
    QVERIFY(runSearch(*w));
    QVERIFY(replace(*w, [](ReplaceConfirmF&) { return int(QDialog::Accepted); }));
    writeFile(dest + "/a.txt", "the user's later edit");
    w->UndoReplaceClick();
    QCOMPARE(readFile(dest + "/a.txt"), QByteArray("the user's later edit"));
    // The refusal counts per file: the copy of sub/c.txt, unchanged since the replacement, is
    // still removed.
    QVERIFY(!QFileInfo::exists(dest + "/sub/c.txt"));
    QVERIFY2(dialogs_.messages.last().contains(QStringLiteral("changed after the replacement")),
             qPrintable(dialogs_.messages.last()));
  }
};

QTEST_MAIN(ProjectWindowSafetyTest)
#include "qtest_projectwindow_safety.moc"
