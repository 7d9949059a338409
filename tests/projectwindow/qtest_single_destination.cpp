// Single Replace from the window: a destination typed into the page's field after the
// source was chosen is where the changed copies go, not the folder the source was
// chosen with.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "project/ByteTableEscape.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ReplaceRun.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/ReplaceConfirmF.h"
#include "projectwindow/TRepFrmF.h"
#include "tests/projectwindow/WindowChildren.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;

// Runs one complete search and replace through a real window and looks at the folder in which the
// copy appears. init() writes the source file and arranges for modal dialogs to be accepted; the
// test then applies a source row, types over the destination, and starts the search and the
// replacement one after the other. All paths lie below root_, which the test object removes at its
// end.
class SingleDestinationTest : public QObject {
  Q_OBJECT

  TAppDefRec settings_;
  ScriptedDialogs dialogs_;
  QTemporaryDir root_;

  QString path(const char* rel) const { return root_.filePath(QString::fromLatin1(rel)); }

 private slots:
  void init() {
    QDir().mkpath(path("tree"));
    QFile f(path("tree/a.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("one needle\n");
    // Closing flushes the text to disk, so the run reads the whole line.
    f.close();
    // Nothing of this test may land in the user's own folders.
    settings_.DestDir = toTString(path("default") + QLatin1Char('/'));
    dialogs_.reset();
    // With each modal dialog accepted, the replacement is not held up waiting for a person.
    dialogs_.modalAnswers.always([](QDialog&) { return int(QDialog::Accepted); });
  }

  void typedDestinationTakesTheCopies() {
    TRepFrmF w(kModeSingleReplace, settings_, dialogs_);
    // The window lives on the stack, so closing it must not delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    TSrcFileSelRec s;
    s.SourcePath = toTString(path("tree") + QLatin1Char('/'));
    s.DestDir = toTString(path("chosen") + QLatin1Char('/'));
    s.IncludeMasks = T("*.txt");
    s.SourceKind = 'D';
    std::vector<std::string> rows = {makeSourceRow(s, false)};
    QVERIFY(w.document().ApplySourceRows(rows));
    QLineEdit* dest = w.findChild<QLineEdit*>(QStringLiteral("singleDestinationField"));
    QVERIFY(dest);
    // Shows that the chosen folder had reached the field, so the typing below really replaces
    // something.
    QCOMPARE(dest->text(), path("chosen") + QLatin1Char('/'));
    // With the old text selected the first key replaces it; otherwise "typed" would be appended to
    // the chosen path. The typed path has no trailing slash, unlike the chosen one.
    dest->selectAll();
    QTest::keyClicks(dest, path("typed"));
    ui::searchTextBox(&w)->setPlainText(QStringLiteral("needle"));
    ui::replaceTextBox(&w)->setPlainText(QStringLiteral("pin"));
    QSignalSpy ended(w.runControl(), &RunControl::runEnded);
    w.SearchBtnClick();
    QVERIFY(ended.wait(10000));
    QSignalSpy finished(w.replaceRun(), &ReplaceRun::finished);
    // The replacement works on what the search found, so it starts after runEnded has been seen.
    w.StartReplaceClick();
    QVERIFY(finished.wait(10000));
    QFile copy(path("typed/a.txt"));
    QVERIFY2(copy.open(QIODevice::ReadOnly), "no copy in the typed folder");
    QCOMPARE(copy.readAll(), QByteArray("one pin\n"));
    // A copy in both folders would pass the checks above, so the chosen folder is checked as well.
    QVERIFY(!QFileInfo::exists(path("chosen/a.txt")));
  }
};

QTEST_MAIN(SingleDestinationTest)
#include "qtest_single_destination.moc"
