// The options dialog's code page of 8-bit text: shown from the record, checked, stored,
// and in use once saved, the record's texts carried over into it.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include "tests/support/TempDir.h"
#include <QTest>

#include "engine/CodePage.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "shell/TPrmF.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;

// Moves one setting through three places that have to agree: the record, the settings store and
// the code page in use. The tests set the state directly or through the dialog, call
// SaveOptions(), applyStoredCodePage() or switchCodePage(), then compare those places. The store
// and the code page outlive a test, so init() and cleanup() reset them.
class OptionsCodePageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dialogs_.reset();
    dialogs_.attachTo(qApp);
    openSettingsStore()->clear();
    setSystemCodePage("UTF-8");
  }
  // QTest runs this after a failed test too, so a code page selected there does not reach the next
  // one.
  void cleanup() { setSystemCodePage("UTF-8"); }

  // The box must stay editable, as names outside its list can be typed; an empty record shows as
  // empty text, not as a default name.
  void showsTheRecord() {
    TAppDefRec rec;
    rec.CodePage = "ISO-8859-1";
    TPrmF dlg(rec);
    QCOMPARE(dlg.CodePageE->currentText(), QStringLiteral("ISO-8859-1"));
    QVERIFY(dlg.CodePageE->isEditable());
    QVERIFY(dlg.CodePageE->findText(QStringLiteral("windows-1252")) >= 0);
    TAppDefRec none;
    TPrmF empty(none);
    QVERIFY(empty.CodePageE->currentText().isEmpty());
  }

  // The "blanks" row has spaces on both sides, and only the bare name may reach the record and the
  // store.
  void savedNameIsStoredAndInUse_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("windows-1252") << "windows-1252" << "windows-1252" << false;
    QTest::newRow("blanks") << "  ISO-8859-1 " << "ISO-8859-1" << false;
    QTest::newRow("utf-8") << "UTF-8" << "UTF-8" << true;
  }
  void savedNameIsStoredAndInUse() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, utf8);
    TAppDefRec rec;
    TPrmF dlg(rec);
    dialogs_.attachTo(&dlg);
    dlg.CodePageE->setEditText(typed);
    QVERIFY(dlg.SaveOptions());
    QVERIFY2(dialogs_.errors.isEmpty(), qPrintable(dialogs_.errors.join(QLatin1Char('\n'))));
    QCOMPARE(QString::fromStdString(rec.CodePage), stored);
    QCOMPARE(openSettingsStore()->value("CodePage").toString(), stored);
    QCOMPARE(systemCodePageIsUtf8(), utf8);
  }

  // Starts with windows-1252 in use, so the last check proves a change. The locale's own name
  // differs between machines, so only the absence of 1252 is tested.
  void backToTheLocalesWhenEmptied() {
    TAppDefRec rec;
    rec.CodePage = "windows-1252";
    selectCodePage("windows-1252");
    TPrmF dlg(rec);
    dialogs_.attachTo(&dlg);
    dlg.CodePageE->setEditText(QString());
    QVERIFY(dlg.SaveOptions());
    QVERIFY(rec.CodePage.empty());
    QVERIFY(!openSettingsStore()->contains("CodePage"));
    QVERIFY(!QString::fromStdString(systemCodePage()).contains(QStringLiteral("1252")));
  }

  // A refusal leaves all three places as they were; UTF-8 is still the one init() selected.
  void unknownNameIsRefused() {
    TAppDefRec rec;
    TPrmF dlg(rec);
    dialogs_.attachTo(&dlg);
    dlg.CodePageE->setEditText(QStringLiteral("no-such-page"));
    QVERIFY(!dlg.SaveOptions());
    QCOMPARE(dialogs_.errors, QStringList{QStringLiteral("Unknown code page \"no-such-page\".")});
    QVERIFY(rec.CodePage.empty());
    QVERIFY(!openSettingsStore()->contains("CodePage"));
    QVERIFY(systemCodePageIsUtf8());
  }

  void storedNameIsAppliedBeforeTheTexts() {
    auto store = openSettingsStore();
    store->setValue("CodePage", QStringLiteral("windows-1252"));
    store->setValue("DestDir", QStringLiteral("/home/caf\u00E9/"));
    store->sync();
    QVERIFY(applyStoredCodePage(*store));
    TAppDefRec rec;
    QVERIFY(LoadDefaultSettings(rec, *store, &dialogs_));
    QCOMPARE(rec.CodePage, std::string("windows-1252"));
    QCOMPARE(toQString(rec.DestDir), QStringLiteral("/home/caf\u00E9/"));
    // One byte for the accented letter, where UTF-8 would need two (C3 A9): the name was in use
    // before the texts were converted.
    if constexpr (!kWideBuild) QCOMPARE(rec.DestDir, std::string("/home/caf\xE9/"));
  }

  // With no stored name the call succeeds and changes nothing; a stored name that is unknown makes
  // it return false.
  void missingStoredNameLeavesTheCodePage() {
    selectCodePage("ISO-8859-1");
    QVERIFY(applyStoredCodePage(*openSettingsStore()));
    QVERIFY(QString::fromStdString(systemCodePage()).contains(QStringLiteral("8859-1")));
    openSettingsStore()->setValue("CodePage", QStringLiteral("no-such-page"));
    QVERIFY(!applyStoredCodePage(*openSettingsStore()));
  }

  void switchingCarriesTheTextsOver() {
    TAppDefRec rec;
    rec.DestDir = toTString(QStringLiteral("/d\u00E9st/"));
    rec.IncFilePtr = toTString(QStringLiteral("*.\u00E9"));
    QVERIFY(switchCodePage(rec, "windows-1252"));
    QCOMPARE(toQString(rec.DestDir), QStringLiteral("/d\u00E9st/"));
    QCOMPARE(toQString(rec.IncFilePtr), QStringLiteral("*.\u00E9"));
    // The text reads the same but its bytes change: C3 A9 became E9. The hex escape ends before
    // "s", which is no hex digit.
    if constexpr (!kWideBuild) QCOMPARE(rec.DestDir, std::string("/d\xE9st/"));
  }

 private:
  static void selectCodePage(const char* name) { QVERIFY(setSystemCodePage(name)); }
  ScriptedDialogs dialogs_;
};

// The folder is set before the application exists, so no settings are opened elsewhere; being
// declared first, it is also removed last.
int main(int argc, char** argv) {
  test::TempDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  OptionsCodePageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_options_codepage.moc"
