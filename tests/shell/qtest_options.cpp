// The options dialog: controls from the record, the save checks, the store, Escape.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include "engine/Formats.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "shell/TPrmF.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;

// Exercises the options dialog against a settings record and a settings store. The dialog is
// filled from the record; saving checks the typed values and then carries them to both the record
// and the store, while the other ways out leave both alone. The main function points the
// configuration folder at a temporary directory before the application starts, and init empties
// the store and the scripted dialogs before each test. The scripted dialogs stand in for error
// boxes and folder pickers, recording the messages and supplying the paths.
class OptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void captionsAndPages();
  void controlsShowTheRecord();
  void storedSizeChoiceOpensByItsBounds_data();
  void storedSizeChoiceOpensByItsBounds();
  void walkOptionsShowAndEditTheRecord();
  void customGroupsFollowTheChoice();
  void saveChecks_data();
  void saveChecks();
  void customDatesAreStored_data();
  void customDatesAreStored();
  void escapeClosesWithoutSaving();
  void escapeWithModifierKeepsTheDialog();
  void closeButtonDoesNotSave();
  void backupsAndDestinationAreEdited();
  void altSSavesFromTheKeyboard();
  void unwritableStoreChangesNothing();
  void saveKeepsUneditedFields();
  void browseButtonsFillTheEdits();

 private:
  // Uses click() and not setChecked(), so the choice goes through the same signals as a user's
  // click.
  static void setSizeChoice(TPrmF& dlg, int choice) { dlg.FileSizeGroup->button(choice)->click(); }
  // Shared by all tests in the object, so messages and queued paths would carry over if init did
  // not reset it.
  ScriptedDialogs dialogs_;
};

// Qt Test calls this before each test function and before each data row, so rows cannot see each
// other's saved values.
void OptionsTest::init() {
  dialogs_.reset();
  // Attached to the whole application, which is enough for the tests that do not attach it to
  // their own dialog, such as the browse test.
  dialogs_.attachTo(qApp);
  // Several tests prove that nothing was saved by finding no keys at all, which needs an empty
  // store at the start.
  openSettingsStore()->clear();
}

void OptionsTest::captionsAndPages() {
  TAppDefRec rec;
  TPrmF dlg(rec);
  QCOMPARE(dlg.PageControl->count(), 4);
  QCOMPARE(dlg.PageControl->tabText(0), QStringLiteral("General Options"));
  QCOMPARE(dlg.PageControl->tabText(1), QStringLiteral("Default Search properties"));
  QCOMPARE(dlg.PageControl->tabText(2), QStringLiteral("Default File Selection Options"));
  QCOMPARE(dlg.PageControl->tabText(3), QStringLiteral("Regular Expressions"));
  // A doubled ampersand shows as one "&", and the single one before "S" makes Alt+S the shortcut
  // that a later test presses.
  QCOMPARE(dlg.SaveBtn->text(), QStringLiteral("&Save && Close"));
  // The spaces around the caption are part of the expected text.
  QCOMPARE(dlg.CloseBtn->text(), QStringLiteral("   &Close   "));
  QCOMPARE(dlg.OnExitAskSave1->text(), QStringLiteral("On exit ask to save a new project"));
  QCOMPARE(dlg.CaseSens1->text(), QStringLiteral("Using Case sensitive by default"));
  QCOMPARE(dlg.RegExUse1->text(), QStringLiteral("Use regular expressions by default"));
  QCOMPARE(dlg.OleChk->text(), QStringLiteral("Using Ole Automation"));
  QCOMPARE(dlg.PDFCheck->text(), QStringLiteral("PDF Support"));
  QCOMPARE(dlg.FileModifyR->title(), QStringLiteral("File modified dates"));
  QCOMPARE(dlg.FileSizeR->title(), QStringLiteral("File Sizes"));
  QStringList dates, sizes;
  // The button ids 0 to 7 are also the values kept in DateOption and FileSizeOption. Reordering
  // the captions would change the meaning of settings already saved.
  for (int i = 0; i < 8; ++i) {
    dates << dlg.FileModifyGroup->button(i)->text();
    sizes << dlg.FileSizeGroup->button(i)->text();
  }
  QCOMPARE(dates, (QStringList{"Any time", "Within an hour", "Today", "Yesterday", "This week",
                               "This month", "This Year", "Custom"}));
  QCOMPARE(sizes, (QStringList{"Any Size", "Up To 1 KB", "Up To 100 KB", "Up To 1 MB", "Over 25 KB",
                               "Over 100 KB", "Over 1 MB", "Custom"}));
  QCOMPARE(dlg.CustomDateGrp->title(), QStringLiteral("Custom File Modified Dates"));
  QCOMPARE(dlg.AfterDateChk->text(), QStringLiteral("Modified on or after"));
  QCOMPARE(dlg.BeforeDateChk->text(), QStringLiteral("Modified on or before"));
  QCOMPARE(dlg.CustomSizeGrp->title(), QStringLiteral("Custom File Sizes"));
  QCOMPARE(dlg.MinSizeChk->text(), QStringLiteral("This size or bigger (Byte)"));
  QCOMPARE(dlg.MaxSizeChk->text(), QStringLiteral("This size or smaller (Byte)"));
  QCOMPARE(dlg.SubsChk->text(), QStringLiteral("Sub Directories"));
  QCOMPARE(dlg.DirBtn->text(), QStringLiteral("..."));
  QCOMPARE(dlg.DestBtn->text(), QStringLiteral("..."));
  QCOMPARE(dlg.RegExGreedy1->text(), QStringLiteral("Greedy"));
  QCOMPARE(dlg.RegExMultiLineChk1->text(), QStringLiteral("MultiLine"));
  QCOMPARE(dlg.RegExSingleLineChk1->text(), QStringLiteral("SingleLine "));
  QCOMPARE(dlg.RegExExtendedChk1->text(), QStringLiteral("Extended"));
  dlg.show();
  // Widgets on a page that is not current report themselves as not visible. Only with this page
  // open does the second check show that the anchored box itself is hidden.
  dlg.PageControl->setCurrentIndex(3);
  QVERIFY(dlg.RegExGreedy1->isVisible());
  QVERIFY(!dlg.RegExAnchoredChk1->isVisible());
}

// Fills a record with a mixture of set and unset values and checks that each one reaches its
// control when the dialog is built.
void OptionsTest::controlsShowTheRecord() {
  TAppDefRec rec;
  rec.OnExitAskSaveChk = false;
  rec.CaseSensChk = true;
  rec.RegExUseChk = false;
  rec.UseOLEAutomation = false;
  rec.UsePDFFiles = true;
  rec.WarmBeforeOpenPtr = T("*.sh");
  rec.GenMaxFileSize = 99;
  // Choice 7 is "Custom", the one that uses the two dates below.
  rec.DateOption = 7;
  // One date value feeds two controls: the date edit gets 5 March 2024 and the time edit 14:30:15.
  rec.MinDate = encodeDateTime(2024, 3, 5, 14, 30, 15);
  rec.MaxDate = 0;
  rec.FileSizeOption = 7;
  // A size of 0 means no bound: the box stays unchecked though the edit shows "0". The 4096 below
  // checks its box.
  rec.MinFileSize = 0;
  rec.MaxFileSize = 4096;
  rec.SourceDir = T("/src/");
  rec.IncFilePtr = T("*.txt");
  rec.ExcFilePtr = T("*.bak");
  rec.SubDirs = false;
  rec.DestDir = T("/dst/");
  rec.RegExGreedyChk = false;
  rec.RegExExtendedChk = true;
  TPrmF dlg(rec);
  QVERIFY(!dlg.OnExitAskSave1->isChecked());
  QVERIFY(dlg.CaseSens1->isChecked());
  QVERIFY(!dlg.RegExUse1->isChecked());
  QVERIFY(!dlg.OleChk->isChecked());
  QVERIFY(dlg.PDFCheck->isChecked());
  QCOMPARE(dlg.WarmBeforeOpenPtr1->text(), QStringLiteral("*.sh"));
  QCOMPARE(dlg.MaxFileSizeE->text(), QStringLiteral("99"));
  QCOMPARE(dlg.FileModifyGroup->checkedId(), 7);
  QVERIFY(dlg.AfterDateChk->isChecked());
  QCOMPARE(dlg.AfterDateE->date(), QDate(2024, 3, 5));
  QCOMPARE(dlg.AfterTimeE->time(), QTime(14, 30, 15));
  // A date of 0 shows today, unchecked.
  QVERIFY(!dlg.BeforeDateChk->isChecked());
  QCOMPARE(dlg.BeforeDateE->date(), QDate::currentDate());
  QCOMPARE(dlg.FileSizeGroup->checkedId(), 7);
  QVERIFY(!dlg.MinSizeChk->isChecked());
  QCOMPARE(dlg.MinSizeE->text(), QStringLiteral("0"));
  QVERIFY(dlg.MaxSizeChk->isChecked());
  QCOMPARE(dlg.MaxSizeE->text(), QStringLiteral("4096"));
  QCOMPARE(dlg.DirE->text(), QStringLiteral("/src/"));
  QCOMPARE(dlg.InMaskE->text(), QStringLiteral("*.txt"));
  QCOMPARE(dlg.ExMaskE->text(), QStringLiteral("*.bak"));
  QVERIFY(!dlg.SubsChk->isChecked());
  QCOMPARE(dlg.DestE1->text(), QStringLiteral("/dst/"));
  QVERIFY(!dlg.RegExGreedy1->isChecked());
  QVERIFY(dlg.RegExExtendedChk1->isChecked());
}

// Each row pairs a stored choice with stored bounds and gives the choice the dialog should show. A
// preset is shown only when the bounds are the ones it stands for; otherwise the choice becomes 7,
// "Custom".
void OptionsTest::storedSizeChoiceOpensByItsBounds_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<qint64>("lower");
  QTest::addColumn<qint64>("upper");
  QTest::addColumn<int>("shown");
  // An "Up To" choice limits from above: 1 KB is 1024 in the upper bound, with 0 for no lower
  // bound.
  QTest::newRow("up to 1 KB") << 1 << 0LL << 1024LL << 1;
  // An "Over" choice limits from below: 25 * 1024 = 25600 in the lower bound.
  QTest::newRow("over 25 KB") << 4 << 25600LL << 0LL << 4;
  // Saved when "Up To" set the lower bound: the bound keeps its meaning, shown as custom.
  QTest::newRow("up to 1 KB with lower bound 1024") << 1 << 1024LL << 0LL << 7;
  // Choice 6 should have 1048576 as its lower bound. Here the value is the upper one, so the
  // bounds win and the choice opens as custom.
  QTest::newRow("over 1 MB with upper bound") << 6 << 0LL << 1048576LL << 7;
  QTest::newRow("any size") << 0 << 0LL << 0LL << 0;
}

void OptionsTest::storedSizeChoiceOpensByItsBounds() {
  QFETCH(int, stored);
  QFETCH(qint64, lower);
  QFETCH(qint64, upper);
  QFETCH(int, shown);
  TAppDefRec rec;
  rec.FileSizeOption = stored;
  rec.MinFileSize = lower;
  rec.MaxFileSize = upper;
  TPrmF dlg(rec);
  QCOMPARE(dlg.FileSizeGroup->checkedId(), shown);
  // Reads the controls back without saving. The bounds must survive unchanged: if 1024 and 0 were
  // still treated as choice 1, they would come back as 0 and 1024, the opposite filter.
  const TAppDefRec edited = dlg.editedRecord();
  // The cast gives both sides the same type, which QCOMPARE requires.
  QCOMPARE(qint64(edited.MinFileSize), lower);
  QCOMPARE(qint64(edited.MaxFileSize), upper);
}

void OptionsTest::walkOptionsShowAndEditTheRecord() {
  TAppDefRec rec;
  // All four options are off in a new record, so the two switched on below are the only ones that
  // should appear checked.
  QVERIFY(!rec.SkipBinaryFiles && !rec.SkipHiddenFiles && !rec.UseIgnoreFiles && !rec.FollowDirLinks);
  rec.SkipHiddenFiles = true;
  rec.FollowDirLinks = true;
  TPrmF dlg(rec);
  QVERIFY(!dlg.SkipBinaryChk->isChecked());
  QVERIFY(dlg.SkipHiddenChk->isChecked());
  QVERIFY(!dlg.UseIgnoreFilesChk->isChecked());
  QVERIFY(dlg.FollowLinksChk->isChecked());
  // Three boxes are changed and the links box is left alone, so the result shows both edited and
  // untouched values coming through.
  dlg.SkipBinaryChk->setChecked(true);
  dlg.SkipHiddenChk->setChecked(false);
  dlg.UseIgnoreFilesChk->setChecked(true);
  const TAppDefRec e = dlg.editedRecord();
  QVERIFY(e.SkipBinaryFiles);
  QVERIFY(!e.SkipHiddenFiles);
  QVERIFY(e.UseIgnoreFiles);
  QVERIFY(e.FollowDirLinks);
}

void OptionsTest::customGroupsFollowTheChoice() {
  TAppDefRec rec;
  TPrmF dlg(rec);
  dlg.show();
  // The custom groups are on this page. Without making it current they would report as hidden
  // whatever the choice.
  dlg.PageControl->setCurrentIndex(1);
  QVERIFY(!dlg.CustomDateGrp->isVisible());
  QVERIFY(!dlg.CustomSizeGrp->isVisible());
  // The date and size groups depend on their own choices only, so choosing a custom date must not
  // bring up the size group.
  dlg.FileModifyGroup->button(7)->click();
  QVERIFY(dlg.CustomDateGrp->isVisible());
  QVERIFY(!dlg.CustomSizeGrp->isVisible());
  setSizeChoice(dlg, 7);
  QVERIFY(dlg.CustomSizeGrp->isVisible());
  // Leaving "Custom" for "Today" hides the date group again.
  dlg.FileModifyGroup->button(2)->click();
  QVERIFY(!dlg.CustomDateGrp->isVisible());
  // The edit of an unchecked bound rests.
  QVERIFY(!dlg.MinSizeE->isEnabled());
  // Checking the box is what makes its edit usable.
  dlg.MinSizeChk->click();
  QVERIFY(dlg.MinSizeE->isEnabled());
}

// Rows give what is typed, the expected message and the bounds that should be stored. Pairs of
// rows sit on either side of each limit.
void OptionsTest::saveChecks_data() {
  QTest::addColumn<QString>("maxMb");
  QTest::addColumn<int>("sizeChoice");
  QTest::addColumn<QString>("lower");  // empty: box unchecked
  QTest::addColumn<QString>("upper");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<qint64>("savedLower");
  QTest::addColumn<qint64>("savedUpper");
  // The largest accepted value; 1650 in the next row is the first one refused.
  QTest::newRow("1649 accepted") << "1649" << 0 << ""
                                 << ""
                                 << "" << 0LL << 0LL;
  QTest::newRow("1650 refused") << "1650" << 0 << ""
                                << ""
                                << "Max filesize must be less than 1650" << 0LL << 0LL;
  QTest::newRow("0 refused") << "0" << 0 << ""
                             << ""
                             << "Max filesize must be up to 0" << 0LL << 0LL;
  // An empty edit counts as 0 and gets the same message as a typed 0.
  QTest::newRow("empty refused") << "" << 0 << ""
                                 << ""
                                 << "Max filesize must be up to 0" << 0LL << 0LL;
  QTest::newRow("1 accepted") << "1" << 0 << ""
                              << ""
                              << "" << 0LL << 0LL;
  // With both bounds set, the lower must be strictly smaller: 100 and 100 is refused, 100 and 101
  // passes.
  QTest::newRow("custom 100/100 refused")
      << "64" << 7 << "100"
      << "100"
      << "Error ! Check file sizes (\"This size or bigger\"<\"This size or smaller\")." << 0LL
      << 0LL;
  // An upper bound of 0 means no limit, so 100 against 0 is not taken as a reversed range.
  QTest::newRow("custom 100/0 accepted") << "64" << 7 << "100"
                                         << "0"
                                         << "" << 100LL << 0LL;
  QTest::newRow("custom 100/101 accepted") << "64" << 7 << "100"
                                           << "101"
                                           << "" << 100LL << 101LL;
  // Each bound is checked for a negative value on its own and has its own message, even when the
  // other bound is unchecked.
  QTest::newRow("custom negative lower")
      << "64" << 7 << "-5"
      << ""
      << "Error ! Check file sizes (\"This size or bigger\">=0)." << 0LL << 0LL;
  QTest::newRow("custom negative upper")
      << "64" << 7 << ""
      << "-5"
      << "Error ! Check file sizes (\"This size or smaller\">=0)." << 0LL << 0LL;
  QTest::newRow("unchecked bound counts as none") << "64" << 7 << ""
                                                  << ""
                                                  << "" << 0LL << 0LL;
  // The choice alone supplies the bound: nothing is typed, yet 1024 is stored as the upper limit.
  QTest::newRow("up to 1 KB sets the upper bound") << "64" << 1 << ""
                                                   << ""
                                                   << "" << 0LL << 1024LL;
  // Here 1024 * 1024 = 1048576 becomes the lower limit and the upper stays 0.
  QTest::newRow("over 1 MB sets the lower bound") << "64" << 6 << ""
                                                  << ""
                                                  << "" << 1048576LL << 0LL;
  // Both the maximum and the custom range are wrong here. Checking stops at the first failure, so
  // only one message may appear.
  QTest::newRow("size message comes first") << "1650" << 7 << "100"
                                            << "100"
                                            << "Max filesize must be less than 1650" << 0LL << 0LL;
}

void OptionsTest::saveChecks() {
  QFETCH(QString, maxMb);
  QFETCH(int, sizeChoice);
  QFETCH(QString, lower);
  QFETCH(QString, upper);
  QFETCH(QString, message);
  QFETCH(qint64, savedLower);
  QFETCH(qint64, savedUpper);
  TAppDefRec rec;
  // The dialog writes into rec itself when it saves, so a copy is kept to compare with after a
  // refusal.
  const TAppDefRec before = rec;
  TPrmF dlg(rec);
  dialogs_.attachTo(&dlg);
  dlg.show();
  QSignalSpy finished(&dlg, &QDialog::finished);
  QTest::keyClicks(dlg.MaxFileSizeE, QString());
  dlg.MaxFileSizeE->setText(maxMb);
  setSizeChoice(dlg, sizeChoice);
  // An empty column leaves the box unchecked, so the bound takes no part in the save.
  if (!lower.isEmpty()) {
    dlg.MinSizeChk->setChecked(true);
    dlg.MinSizeE->setText(lower);
  }
  if (!upper.isEmpty()) {
    dlg.MaxSizeChk->setChecked(true);
    dlg.MaxSizeE->setText(upper);
  }
  // Saving, with any error message, is complete when click() returns, so the checks below need no
  // waiting.
  dlg.SaveBtn->click();
  // The store is opened anew after the save, so the checks read what was written there and not the
  // dialog's own values.
  auto store = openSettingsStore();
  if (message.isEmpty()) {
    QCOMPARE(dialogs_.errors, QStringList());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(rec.GenMaxFileSize, maxMb.toInt());
    QCOMPARE(rec.MinFileSize, savedLower);
    QCOMPARE(rec.MaxFileSize, savedUpper);
    // The choice is stored along with its bounds; on the next opening the two are compared to
    // decide which choice to show.
    QCOMPARE(rec.FileSizeOption, sizeChoice);
    QCOMPARE(store->value("GenMaxFileSize").toInt(), maxMb.toInt());
    QCOMPARE(store->value("MinFileSize").toLongLong(), savedLower);
    QCOMPARE(store->value("MaxFileSize").toLongLong(), savedUpper);
    QCOMPARE(store->value("FileSizeOption").toInt(), sizeChoice);
  } else {
    // The message, the dialog still open with what was typed, nothing stored.
    QCOMPARE(dialogs_.errors, QStringList{message});
    QCOMPARE(finished.count(), 0);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.MaxFileSizeE->text(), maxMb);
    // A refused value must not reach the record in memory either, since the rest of the program
    // could read it there.
    QCOMPARE(rec.GenMaxFileSize, before.GenMaxFileSize);
    QCOMPARE(rec.MinFileSize, before.MinFileSize);
    QVERIFY(store->allKeys().isEmpty());
  }
}

// Covers which date boxes are checked under "Custom", and a last row that leaves "Custom" after
// the dates have been filled in.
void OptionsTest::customDatesAreStored_data() {
  QTest::addColumn<int>("choice");
  QTest::addColumn<bool>("after");
  QTest::addColumn<bool>("before");
  QTest::newRow("custom neither checked") << 7 << false << false;
  QTest::newRow("custom after only") << 7 << true << false;
  QTest::newRow("custom both") << 7 << true << true;
  QTest::newRow("today ignores the pickers") << 2 << true << true;
}

void OptionsTest::customDatesAreStored() {
  QFETCH(int, choice);
  QFETCH(bool, after);
  QFETCH(bool, before);
  TAppDefRec rec;
  TPrmF dlg(rec);
  dialogs_.attachTo(&dlg);
  // "Custom" is chosen first in every row so the date controls are in use while they are filled;
  // the row's own choice follows at the end.
  dlg.FileModifyGroup->button(7)->click();
  dlg.AfterDateChk->setChecked(after);
  dlg.AfterDateE->setDate(QDate(2023, 1, 2));
  dlg.AfterTimeE->setTime(QTime(6, 7, 8));
  dlg.BeforeDateChk->setChecked(before);
  dlg.BeforeDateE->setDate(QDate(2025, 12, 31));
  dlg.BeforeTimeE->setTime(QTime(23, 59, 0));
  // For the "Today" row this moves away from "Custom" with both boxes still checked. The dates
  // left in the controls must then be saved as 0.
  dlg.FileModifyGroup->button(choice)->click();
  // Calls the save step directly, without the button, and expects true for success.
  QVERIFY(dlg.SaveOptions());
  const bool custom = choice == 7;
  QCOMPARE(rec.DateOption, choice);
  // A bound is kept only if "Custom" is chosen and its box is checked. With "custom after only",
  // MinDate holds 2 January 2023 06:07:08 and MaxDate stays 0.
  QCOMPARE(rec.MinDate, custom && after ? encodeDateTime(2023, 1, 2, 6, 7, 8) : 0.0);
  QCOMPARE(rec.MaxDate, custom && before ? encodeDateTime(2025, 12, 31, 23, 59, 0) : 0.0);
  // The store keeps the date as the same number the record holds.
  QCOMPARE(openSettingsStore()->value("MinDate").toDouble(), rec.MinDate);
}

void OptionsTest::escapeClosesWithoutSaving() {
  TAppDefRec rec;
  TPrmF dlg(rec);
  dialogs_.attachTo(&dlg);
  dlg.show();
  QSignalSpy finished(&dlg, &QDialog::finished);
  // Changes two controls first, so that there is something to lose when Escape closes the dialog.
  dlg.CaseSens1->setChecked(true);
  dlg.MaxFileSizeE->setText(QStringLiteral("200"));
  QTest::keyClick(&dlg, Qt::Key_Escape);
  QCOMPARE(finished.count(), 1);
  // The result must be Rejected, so a caller can tell this from a save.
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QVERIFY(!rec.CaseSensChk);
  // The typed 200 would have passed the save check, so the unchanged default shows that no save
  // took place.
  QCOMPARE(rec.GenMaxFileSize, kDefaultGenMaxFileSize);
  QVERIFY(openSettingsStore()->allKeys().isEmpty());
  QVERIFY(dialogs_.errors.isEmpty());
}

void OptionsTest::escapeWithModifierKeepsTheDialog() {
  TAppDefRec rec;
  TPrmF dlg(rec);
  dlg.show();
  QSignalSpy finished(&dlg, &QDialog::finished);
  // Only Escape alone closes the dialog; with Shift or Ctrl held it must do nothing.
  QTest::keyClick(&dlg, Qt::Key_Escape, Qt::ShiftModifier);
  QTest::keyClick(&dlg, Qt::Key_Escape, Qt::ControlModifier);
  QCOMPARE(finished.count(), 0);
  QVERIFY(dlg.isVisible());
}

void OptionsTest::closeButtonDoesNotSave() {
  TAppDefRec rec;
  TPrmF dlg(rec);
  dlg.show();
  // PDF support is on in a new record. The record still says so after closing, which shows that
  // the cleared box was discarded.
  dlg.PDFCheck->setChecked(false);
  dlg.CloseBtn->click();
  QVERIFY(!dlg.isVisible());
  QVERIFY(rec.UsePDFFiles);
  QVERIFY(openSettingsStore()->allKeys().isEmpty());
}

// The default destination a new installation gets is shown and can be changed; backups
// (on by default) can be switched off, and both are saved.
void OptionsTest::backupsAndDestinationAreEdited() {
  TAppDefRec rec;
  TPrmF dlg(rec);
  dialogs_.attachTo(&dlg);
  dlg.show();
  // The default lies under the user's home folder and ends in a slash.
  QCOMPARE(dlg.DestE1->text(), QDir::homePath() + QStringLiteral("/Quillon Replaced/"));
  QVERIFY(dlg.KeepBackupsChk->isChecked());
  dlg.KeepBackupsChk->setChecked(false);
  dlg.DestE1->setText(QStringLiteral("/elsewhere/"));
  dlg.SaveBtn->click();
  QVERIFY(!rec.KeepBackups);
  QCOMPARE(rec.DestDir, T("/elsewhere/"));
  auto store = openSettingsStore();
  // Flags are read back from the store as integers, with 0 for off.
  QCOMPARE(store->value("KeepBackups").toInt(), 0);
  QCOMPARE(store->value("DestDir").toString(), QStringLiteral("/elsewhere/"));
}

void OptionsTest::altSSavesFromTheKeyboard() {
  TAppDefRec rec;
  TPrmF dlg(rec);
  dialogs_.attachTo(&dlg);
  dlg.show();
  // A shortcut reaches only the active window, so the key must not be sent before the activation
  // has happened.
  dlg.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  // Focus is put on the check box so that Space toggles it. It starts checked in a new record, so
  // one press clears it, and Alt+S then has to work with focus away from the save button.
  dlg.OleChk->setFocus();
  QTest::keyClick(dlg.OleChk, Qt::Key_Space);
  QVERIFY(!dlg.OleChk->isChecked());
  QSignalSpy finished(&dlg, &QDialog::finished);
  // Through the window, as the platform delivers keys, so the shortcut map sees it.
  QTest::keyClick(dlg.windowHandle(), Qt::Key_S, Qt::AltModifier);
  QTRY_COMPARE(finished.count(), 1);  // a mnemonic presses its button a moment later
  QVERIFY(!rec.UseOLEAutomation);
  QCOMPARE(openSettingsStore()->value("UseOLEAutomation").toInt(), 0);
}

// Makes the store impossible to create and checks that the save is reported as failed without
// touching the record.
void OptionsTest::unwritableStoreChangesNothing() {
  QTemporaryDir dir;
  // A plain file where the store's folder should be: nobody can write there, root included.
  QFile blocker(QDir(dir.path()).filePath(QStringLiteral("blocker")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The path goes through a plain file as if it were a folder, so no file can be created under it
  // whatever the user's rights.
  const QString path = blocker.fileName() + QStringLiteral("/Quillon.conf");
  TAppDefRec rec;
  TPrmF dlg(rec);
  dialogs_.attachTo(&dlg);
  // Replaces the way the dialog opens its store. The path is captured by value, so the factory
  // does not depend on the local variable.
  dlg.setStoreFactory([path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); });
  dlg.show();
  QSignalSpy finished(&dlg, &QDialog::finished);
  dlg.CaseSens1->setChecked(true);
  dlg.SaveBtn->click();
  QCOMPARE(dialogs_.errors,
           QStringList{"Error ! Quillon default settings can not save to your registry"});
  // The record must not take the new values when the store could not; otherwise the running
  // program and its saved settings would disagree.
  QVERIFY(!rec.CaseSensChk);
  // The dialog closes all the same.
  QCOMPARE(finished.count(), 1);
}

void OptionsTest::saveKeepsUneditedFields() {
  TAppDefRec rec;
  // This test edits none of these three fields through the dialog. They get unusual values so that
  // a save which rebuilt the record from defaults would be noticed.
  rec.WordDelimiters = T(" .,");
  rec.KeepCaseDefault = true;
  rec.MaxRecentFileCount = 3;
  TPrmF dlg(rec);
  dialogs_.attachTo(&dlg);
  dlg.RegExMultiLineChk1->setChecked(true);
  dlg.InMaskE->setText(QStringLiteral("*.cpp;*.h"));
  // The save works on a dialog that has not been shown.
  QVERIFY(dlg.SaveOptions());
  QVERIFY(rec.RegExMultiLineChk);
  QCOMPARE(rec.IncFilePtr, T("*.cpp;*.h"));
  QCOMPARE(rec.WordDelimiters, T(" .,"));
  QVERIFY(rec.KeepCaseDefault);
  QCOMPARE(rec.MaxRecentFileCount, 3);
  auto store = openSettingsStore();
  QCOMPARE(store->value("IncFilePtr").toString(), QStringLiteral("*.cpp;*.h"));
  // Saving does not write these fields to the store, so their keys stay absent even though the
  // record holds values for them.
  QVERIFY(!store->contains("MaxRecentFileCount"));
  QVERIFY(!store->contains("WordDelimiters"));
}

void OptionsTest::browseButtonsFillTheEdits() {
  TAppDefRec rec;
  rec.SourceDir = T("/start/");
  TPrmF dlg(rec);
  // Paths are handed out in the order they are queued: the first click gets "/picked", the second
  // gets the empty one, which counts as a cancelled picker.
  dialogs_.setNextPath(QStringLiteral("/picked"));
  dialogs_.setNextPath(QString());  // cancelled: the edit keeps its text
  dlg.DirBtn->click();
  QCOMPARE(dlg.DirE->text(), QStringLiteral("/picked"));
  dlg.DestE1->setText(QStringLiteral("/dest"));
  dlg.DestBtn->click();
  QCOMPARE(dlg.DestE1->text(), QStringLiteral("/dest"));
  // Each picker starts from the text in its edit at that moment: "/start/" from the record and
  // "/dest" from the text just set.
  QCOMPARE(dialogs_.pickerStarts, (QStringList{"/start/", "/dest"}));
  QCOMPARE(dialogs_.parents.size(), 2);
  // The picker must belong to the options dialog, so that it opens over it and not over some other
  // window.
  QCOMPARE(dialogs_.parents[0].data(), &dlg);
}

// Written out in place of QTEST_MAIN because the environment has to be changed before the
// application object exists.
int main(int argc, char** argv) {
  // Declared first and so destroyed last, which keeps the folder in place for as long as the
  // application and the tests use it.
  QTemporaryDir config;
  // Qt places user settings under this folder on Linux, so saves and clears in the tests stay out
  // of the user's own configuration.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  OptionsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_options.moc"
