// The dialogs take their defaults from the settings record and speak through the
// dialogs of their window.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "views/DialogDefaults.h"
#include "views/ScriptedDialogs.h"
#include "views/TSelDirF.h"
#include "views/TWordEditF.h"

using namespace quillon;

// Each test fills a record or dialog by hand and reads the result back from the widgets or the
// rule, so a field copied to the wrong place shows up.
class DialogDefaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void sourceDefaultsFromSettings() {
    TAppDefRec rec;
    rec.SourceDir = T("/src/");
    rec.IncFilePtr = T("*.log");
    rec.ExcFilePtr = T("x*");
    rec.DestDir = T("/dst/");
    rec.SubDirs = false;
    rec.MinFileSize = 1024;
    rec.MaxFileSize = 0;
    rec.DateOption = 7;
    // The half is there on purpose of the check: a date cut to a whole number would not compare
    // equal below.
    rec.MinDate = 39512.5;
    rec.MaxDate = 39600;
    TSelDirF dlg(kModeMultiReplace, sourceDefaultsOf(rec));
    QCOMPARE(dlg.DirE->text(), QStringLiteral("/src/"));
    QCOMPARE(dlg.InMaskE->text(), QStringLiteral("*.log"));
    QCOMPARE(dlg.ExMaskE->text(), QStringLiteral("x*"));
    QVERIFY(!dlg.SubsChk->isChecked());
    // The order is smallest size, largest size, date option, first date, last date.
    QCOMPARE(dlg.filterState, (SourceFilters{1024, 0, 7, 39512.5, 39600}));
  }

  void wordDefaultsFromSettings() {
    TAppDefRec rec;
    rec.CaseSensChk = true;
    // One false between two true values, so that a mix-up with its neighbours is noticed.
    rec.RegExUseChk = false;
    rec.KeepCaseDefault = true;
    const TWordObj r = newWordRule(wordDefaultsOf(rec));
    QVERIFY(r.CaseSens);
    QVERIFY(!r.RegExUse);
    QVERIFY(r.KeepCaseSens);
    // The test does not set a separator, so this one comes from the defaults.
    QCOMPARE(r.CsvSeparator, T(";"));
  }

  // A dialog's own message goes to the dialogs of its window, parented to the dialog.
  void messagesGoThroughTheWindowsDialogs() {
    ScriptedDialogs answers;
    TWordEditF dlg(kModeMultiSearch, TWordObj{}, false);
    // Attached to the dialog itself, so no application-wide dialogs are needed.
    answers.attachTo(&dlg);
    dlg.show();
    // The rule is empty, so OK must be refused and the dialog stay open.
    QTest::mouseClick(dlg.OkBtn, Qt::LeftButton);
    QCOMPARE(answers.messages, QStringList{QStringLiteral("Please enter the search text.")});
    QCOMPARE(answers.parents.size(), 1);
    QCOMPARE(answers.parents[0].data(), &dlg);
    QVERIFY(dlg.isVisible());
  }
};

QTEST_MAIN(DialogDefaultsTest)
#include "qtest_dialogdefaults.moc"
