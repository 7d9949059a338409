// The word editor, the hex data dialog and the file format dialog, driven by keys and
// mouse on the offscreen platform.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "engine/JobModel.h"
#include "project/QtTextConvert.h"
#include "support/ViewTestSupport.h"
#include "views/LenientSpinEdit.h"
#include "views/TFileFormatSelF.h"
#include "views/THexDataF.h"
#include "views/TWordEditF.h"
#include "views/ViewText.h"

using namespace quillon;
using quillon::test::answerNextDialog;

// Lets TString be a column type in the data tables, such as the separator column of
// fileFormatSeparators_data.
Q_DECLARE_METATYPE(quillon::TString)

namespace {

// Gives a plain literal in the build's own text type, so one expected value serves the wide and
// the 8-bit build.
TString t(const char* s) { return T(s); }

// The tests that check focus or visibility need an active window first. A QVERIFY that fails here
// leaves this helper and not the calling test, which is marked as failed but runs on.
void showAndWait(QWidget& w) {
  w.show();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
}

void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

}  // namespace

// Dialogs are driven in two ways. Most tests build one on the stack and work its widgets directly.
// Tests of the Show...Dlg services hand a step to answerNextDialog before the call, because the
// call returns after the dialog has been answered. The `fake` member stands in for the message
// boxes and for the dialogs that the word editor opens, and records what they were given.
class WordDialogsTest : public QObject {
  Q_OBJECT
  ScriptedDialogs fake;

 private slots:
  // Qt Test runs init before each test function and before each data row. Because of the reset,
  // tests can compare fake.messages as a whole list and read the first parent at index 0.
  void init() {
    fake.reset();
    fake.attachTo(qApp);
  }

  // ---- word editor ---------------------------------------------------------------

  void editorLayoutByMode_data() {
    // The modes are plain numbers here: 2 and 4 are the replacing ones and show the extra fields,
    // 1 and 3 are the searching ones.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("replaceShown");
    QTest::newRow("single search") << 1 << false;
    QTest::newRow("single replace") << 2 << true;
    QTest::newRow("multi search") << 3 << false;
    QTest::newRow("multi replace") << 4 << true;
  }
  void editorLayoutByMode() {
    QFETCH(int, mode);
    QFETCH(bool, replaceShown);
    TWordEditF dlg(mode, TWordObj{}, false);
    showAndWait(dlg);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Add Word"));
    QCOMPARE(dlg.OldE->isVisible(), true);
    QCOMPARE(dlg.SysVarL[0]->isVisible(), true);
    QCOMPARE(dlg.HexLbl[0]->isVisible(), true);
    // These ten widgets belong to replacing and must appear and vanish together. isVisible() is
    // false for a child of a window that is not shown, so the dialog has to be on screen before
    // this loop. The casts give the braced list one element type.
    for (QWidget* w :
         {static_cast<QWidget*>(dlg.SubMatchE), static_cast<QWidget*>(dlg.SubMatchLbl),
          static_cast<QWidget*>(dlg.NewE), static_cast<QWidget*>(dlg.NewLbl),
          static_cast<QWidget*>(dlg.SearchOnlyChk), static_cast<QWidget*>(dlg.KeepCaseChk),
          static_cast<QWidget*>(dlg.SysVarL[1]), static_cast<QWidget*>(dlg.SysVarL[2]),
          static_cast<QWidget*>(dlg.HexLbl[1]), static_cast<QWidget*>(dlg.HexLbl[2])})
      QCOMPARE(w->isVisible(), replaceShown);
    QCOMPARE(dlg.height(), replaceShown ? kWordEditHeightReplace : kWordEditHeightSearch);
  }

  void editorCaptionsAndItems() {
    // The last argument tells editing from adding: true gives the title "Edit Word", while
    // editorLayoutByMode passes false and gets "Add Word".
    TWordEditF dlg(kModeMultiReplace, TWordObj{}, true);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Edit Word"));
    QCOMPARE(dlg.OldLbl->text(), QStringLiteral(" Search Text"));
    QCOMPARE(dlg.SubMatchLbl->text(), QStringLiteral(" Sub Match Text"));
    QCOMPARE(dlg.NewLbl->text(), QStringLiteral(" Replace Text"));
    QCOMPARE(dlg.CaseChk->text(), QStringLiteral("Case Sensitive"));
    QCOMPARE(dlg.RegExChk->text(), QStringLiteral("Regular Expressions"));
    QCOMPARE(dlg.SingleWordsOnlyChk->text(), QStringLiteral("Whole Words Only"));
    QCOMPARE(dlg.SearchOnlyChk->text(), QStringLiteral("Search Only"));
    QCOMPARE(dlg.KeepCaseChk->text(), QStringLiteral("Keep Case Option"));
    QCOMPARE(dlg.FileFormatOptBtn->text(), QStringLiteral("&File Format Options"));
    QCOMPARE(dlg.OkBtn->text(), QStringLiteral("&Ok"));
    QCOMPARE(dlg.CancelBtn->text(), QStringLiteral("&Cancel"));
    QCOMPARE(dlg.SysVarL[1]->text(), QStringLiteral("Use Sys.Var"));
    QCOMPARE(dlg.HexLbl[2]->text(), QStringLiteral("Enter Hex Data"));
    // The order of the items is part of the contract, because the rule's flags are mapped to and
    // from the index. Index 3, for instance, must stay the entry that sets both OnceInFile and
    // StopAfterFirstFile, as replaceModeReadBackByKeyboard checks.
    const QStringList on = {"Continue scanning",
                            "Search within one file only once",
                            "Stop the search operation after the first file found",
                            "Search within one file only once. Stop searching when found",
                            "Use Search Starter",
                            "Use Search Stopper"};
    QCOMPARE(dlg.SingleOnMatching->count(), on.size());
    for (int i = 0; i < on.size(); ++i) QCOMPARE(dlg.SingleOnMatching->itemText(i), on[i]);
    const QStringList req = {"Not Required", "Match Required", "No Match Required"};
    for (int i = 0; i < req.size(); ++i) QCOMPARE(dlg.MatchReqC->itemText(i), req[i]);
    // The labels' mnemonics lead to their controls.
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
    // Finds a label by its full text, with the ampersand and any trailing blank as in "&Group No
    // ". A caption that has changed gives null, and the comparison with the control then fails.
    auto buddyOf = [&](const QString& text) -> QWidget* {
      for (QLabel* l : labels)
        if (l->text() == text) return l->buddy();
      return nullptr;
    };
    QCOMPARE(buddyOf(QStringLiteral("Re&quirement")), dlg.MatchReqC);
    QCOMPARE(buddyOf(QStringLiteral("&Group No ")), static_cast<QWidget*>(dlg.GroupE));
    QCOMPARE(buddyOf(QStringLiteral("O&n matched")), dlg.SingleOnMatching);
  }

  void regExBuildDifference_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("ruleFlag");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    // The wide build always starts checked: disabled for a new rule, clearable when editing.
    QTest::newRow("add, default off") << false << false << kWideBuild << !kWideBuild;
    // With the flag on, the box is checked in both builds; what still differs for a new rule is
    // whether the user can clear it.
    QTest::newRow("add, default on") << false << true << true << !kWideBuild;
    QTest::newRow("edit, rule off") << true << false << kWideBuild << true;
    QTest::newRow("edit, rule on") << true << true << true << true;
  }
  void regExBuildDifference() {
    QFETCH(bool, editing);
    QFETCH(bool, ruleFlag);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    TWordObj rule;
    rule.RegExUse = ruleFlag;
    TWordEditF dlg(kModeMultiSearch, rule, editing);
    QCOMPARE(dlg.RegExChk->isChecked(), checked);
    QCOMPARE(dlg.RegExChk->isEnabled(), enabled);
    // The rule read back follows the box and not the flag passed in. In the wide build a rule with
    // RegExUse false therefore comes back with true, even if nobody touched the dialog.
    QCOMPARE(dlg.readRule().RegExUse, checked);
  }

  void searchModeReadBack() {
    TWordEditF dlg(kModeSingleSearch, TWordObj{}, false);
    showAndWait(dlg);
    QTest::keyClicks(dlg.OldE, QStringLiteral("needle"));
    click(dlg.OkBtn);
    QVERIFY(dlg.okFlag());
    QVERIFY(!dlg.isVisible());
    const TWordObj r = dlg.readRule();
    QCOMPARE(r.SearchText, t("needle"));
    QCOMPARE(r.SubMatchText, TString());
    // A search mode has no replace field, so readRule fills ReplaceText with the search text.
    // Typing "needle" gives "needle" in both members, and the sub match stays empty.
    QCOMPARE(r.ReplaceText, t("needle"));
  }

  void replaceModeReadBackByKeyboard() {
    TWordObj start;
    start.SubMatchText = t("old sub");
    TWordEditF dlg(kModeMultiReplace, start, true);
    showAndWait(dlg);
    QTest::keyClicks(dlg.OldE, QStringLiteral("a+b"));
    // Tab has to move the focus on to the next text field and not put a tab character into the
    // text.
    QTest::keyClick(dlg.OldE, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.SubMatchE));
    // Ctrl+End sets the caret behind the text the rule brought along, so the "!" is appended and
    // "old sub" becomes "old sub!".
    QTest::keyClick(dlg.SubMatchE, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(dlg.SubMatchE, QStringLiteral("!"));
    QTest::keyClick(dlg.SubMatchE, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.NewE));
    QTest::keyClicks(dlg.NewE, QStringLiteral("new"));
    click(dlg.CaseChk);
    click(dlg.SingleWordsOnlyChk);
    click(dlg.SearchOnlyChk);
    click(dlg.KeepCaseChk);
    dlg.MatchReqC->setFocus();
    QTest::keyClick(dlg.MatchReqC, Qt::Key_Down);  // "Match Required"
    dlg.SingleOnMatching->setFocus();
    QTest::keyClick(dlg.SingleOnMatching, Qt::Key_Down);
    QTest::keyClick(dlg.SingleOnMatching, Qt::Key_Down);
    QTest::keyClick(dlg.SingleOnMatching, Qt::Key_Down);  // index 3
    dlg.GroupE->setFocus();
    // Two steps up from the default group 0 give the group number 2 that is checked at the end.
    QTest::keyClick(dlg.GroupE, Qt::Key_Up);
    QTest::keyClick(dlg.GroupE, Qt::Key_Up);
    // Return in the group field has to accept the dialog, so this test never clicks the Ok button.
    QTest::keyClick(dlg.GroupE, Qt::Key_Return);
    QVERIFY(dlg.okFlag());
    const TWordObj r = dlg.readRule();
    QCOMPARE(r.SearchText, t("a+b"));
    QCOMPARE(r.SubMatchText, t("old sub!"));
    QCOMPARE(r.ReplaceText, t("new"));
    QVERIFY(r.CaseSens && r.WholeWords && r.SearchOnly && r.KeepCaseSens);
    QVERIFY(r.MatchRequired && !r.NoMatchRequired);
    // On matched index 3 is the combined entry: it sets the once-in-file and the stop-after-first
    // flags together and leaves starter and stopper off.
    QVERIFY(r.OnceInFile && r.StopAfterFirstFile && !r.UseSearchStarter && !r.UseSearchStopper);
    QCOMPARE(r.GroupNo, 2);
  }

  void onMatchedAndRequirementMapping_data() {
    QTest::addColumn<int>("onMatched");
    QTest::addColumn<int>("requirement");
    // Pairs the on matched index 0 to 5 with requirement 0, 1, 2, 0, 1, 2. Each index of both
    // lists is met at least once, though not each combination.
    for (int i = 0; i < 6; ++i) QTest::addRow("on matched %d", i) << i << (i % 3);
  }
  void onMatchedAndRequirementMapping() {
    QFETCH(int, onMatched);
    QFETCH(int, requirement);
    TWordObj rule;
    rule.SearchText = t("x");
    // The setters turn an index into flags on the rule, the dialog has to find the index again
    // from those flags, and readRule has to produce the same flags. A mapping changed on one side
    // alone fails here.
    setOnMatchedIndex(rule, onMatched);
    setRequirementIndex(rule, requirement);
    TWordEditF dlg(kModeMultiSearch, rule, true);
    QCOMPARE(dlg.SingleOnMatching->currentIndex(), onMatched);
    QCOMPARE(dlg.MatchReqC->currentIndex(), requirement);
    const TWordObj back = dlg.readRule();
    QCOMPARE(back.OnceInFile, rule.OnceInFile);
    QCOMPARE(back.StopAfterFirstFile, rule.StopAfterFirstFile);
    QCOMPARE(back.UseSearchStarter, rule.UseSearchStarter);
    QCOMPARE(back.UseSearchStopper, rule.UseSearchStopper);
    QCOMPARE(back.MatchRequired, rule.MatchRequired);
    QCOMPARE(back.NoMatchRequired, rule.NoMatchRequired);
  }

  void editorValidation_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("message");
    const QString groupMsg =
        QStringLiteral("Wrong group number. Group number must be 0 or positive value.");
    QTest::newRow("negative group") << "abc"
                                    << "-1" << groupMsg;
    // Both inputs are wrong in this row, and the group message is the one expected: the group
    // number is checked before the search text, and the first error ends the check.
    QTest::newRow("negative group before empty text") << ""
                                                      << "-1" << groupMsg;
    QTest::newRow("empty search text") << ""
                                       << "0"
                                       << "Please enter the search text.";
    // The search text is not trimmed before the test for emptiness, since blanks can be what the
    // user looks for.
    QTest::newRow("blanks are a search text") << "   "
                                              << "0"
                                              << "";
    QTest::newRow("group 0") << "abc"
                             << "0"
                             << "";
    QTest::newRow("group 10000") << "abc"
                                 << "10000"
                                 << "";
  }
  void editorValidation() {
    QFETCH(QString, search);
    QFETCH(QString, group);
    QFETCH(QString, message);
    TWordEditF dlg(kModeMultiReplace, TWordObj{}, false);
    showAndWait(dlg);
    QTest::keyClicks(dlg.OldE, search);
    QTest::keyClicks(dlg.NewE, QStringLiteral("typed"));
    // Emptied first, so that the typed characters do not join the number already in the field.
    dlg.GroupE->editor()->clear();
    QTest::keyClicks(dlg.GroupE->editor(), group);
    click(dlg.OkBtn);
    if (message.isEmpty()) {
      QVERIFY(fake.messages.isEmpty());
      QVERIFY(dlg.okFlag());
      QCOMPARE(dlg.readRule().GroupNo, group.toInt());
    } else {
      // A refused Ok gives exactly one message and leaves the dialog open with each typed text as
      // it was. The group field still reads "-1" and is not corrected to a valid number.
      QCOMPARE(fake.messages, QStringList{message});
      QVERIFY(!dlg.okFlag());
      QVERIFY(dlg.isVisible());
      QCOMPARE(dlg.OldE->toPlainText(), search);
      QCOMPARE(dlg.NewE->toPlainText(), QStringLiteral("typed"));
      QCOMPARE(dlg.GroupE->text(), group);
    }
  }

  void escapeAndCancelKeepTypedValues_data() {
    QTest::addColumn<int>("how");  // 0 Escape, 1 Cancel button
    QTest::newRow("escape") << 0;
    QTest::newRow("cancel") << 1;
  }
  void escapeAndCancelKeepTypedValues() {
    QFETCH(int, how);
    TWordEditF dlg(kModeSingleReplace, TWordObj{}, false);
    showAndWait(dlg);
    QTest::keyClicks(dlg.OldE, QStringLiteral("typed"));
    if (how == 0)
      QTest::keyClick(dlg.OldE, Qt::Key_Escape);  // from the text field: reaches the dialog
    else
      click(dlg.CancelBtn);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!dlg.okFlag());
    // Leaving by Escape or Cancel does not put the fields back: readRule still gives what was
    // typed. A caller therefore has to look at okFlag before it uses the rule.
    QCOMPARE(dlg.readRule().SearchText, t("typed"));
  }

  void escapeWithModifierDoesNotClose() {
    TWordEditF dlg(kModeSingleSearch, TWordObj{}, false);
    showAndWait(dlg);
    // Sent to the dialog itself, so it is the dialog that has to tell Shift+Escape from the bare
    // key.
    QTest::keyClick(&dlg, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(dlg.isVisible());
  }

  void textsComeBackExactly() {
    TWordObj rule;
    // A plain text edit keeps its lines as blocks and hands them back joined by a bare LF. CR LF
    // and a lone CR would be lost if readRule simply took the widget's text, so a rule that was
    // opened and not changed has to come back with its own line ends.
    rule.SearchText = t("line1\r\nline2\r");
    rule.SubMatchText = t("\tsub");
    rule.ReplaceText = t("a\r\n");
    TWordEditF dlg(kModeMultiReplace, rule, true);
    const TWordObj back = dlg.readRule();
    QCOMPARE(back.SearchText, rule.SearchText);
    QCOMPARE(back.SubMatchText, rule.SubMatchText);
    QCOMPARE(back.ReplaceText, rule.ReplaceText);
  }

  void scopeAndGroupTravelThrough() {
    TWordObj rule;
    rule.SearchText = t("s");
    // The editor has no fields of its own for the scope, so it must carry these values along
    // unseen. The four range members get different numbers, so that two of them swapped would
    // show.
    rule.FileFormatKind = 7;
    rule.RangeFirst = 1;
    rule.RangeLast = 2;
    rule.RangeFirst2 = 3;
    rule.RangeLast2 = 4;
    rule.CsvSeparator = t("\t");
    rule.GroupNo = 42;
    // Matches what the check box starts with: the wide build checks it in any case, and false
    // would come back as true there.
    rule.RegExUse = kWideBuild;
    TWordEditF dlg(kModeMultiSearch, rule, true);
    TWordObj expected = rule;
    // The one expected difference: in a search mode the replace text is read back as the search
    // text.
    expected.ReplaceText = rule.SearchText;
    QCOMPARE(dlg.readRule(), expected);
  }

  // ---- system-variable menu ---------------------------------------------------------

  void sysVarItems_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("inserted");
    // Each row holds the submenu, the caption and the inserted text. The caption also names the
    // test row, so it should be unique in the table.
    const char* rows[][3] = {
        {"File Informations", "File Directory", "@svFILEDIR"},
        {"File Informations", "Full File Name", "@svFULLFILENAME"},
        {"File Informations", "File Name With Extension", "@svFILENAMEWITHEXT"},
        {"File Informations", "File Name Without Extension", "@svFILENAMENOEXT"},
        {"File Informations", "File Extension", "@svFILEEX"},
        {"File Informations", "File Size", "@svFILESIZE"},
        {"File Informations", "Modify Date", "@svFILEMODIFYDATE"},
        {"File Informations", "Modify Year", "@svFILEMODIFYYEAR"},
        {"File Informations", "Modify Month", "@svFILEMODIFYMONTH"},
        {"File Informations", "Modify Day", "@svFILEMODIFYDAY"},
        {"Current DateTime", "Current Date", "@svCURRENTDATE"},
        {"Current DateTime", "Current Year", "@svCURRENTYEAR"},
        {"Current DateTime", "Current Month", "@svCURRENTMONTH"},
        {"Current DateTime", "Current Day", "@svCURRENTDAY"},
        {"Current DateTime", "Current Time", "@svCURRENTTIME"},
    };
    for (auto& r : rows) QTest::newRow(r[1]) << r[0] << r[1] << r[2];
  }
  void sysVarItems() {
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, inserted);
    TWordEditF dlg(kModeMultiReplace, TWordObj{}, false);
    QAction* item = nullptr;
    // The top level of the menu holds just the groups, and the entries are one level down. If no
    // entry has the caption, the pointer stays null and the QVERIFY after the loop stops the test.
    for (QAction* sub : dlg.SysVarPUP->actions()) {
      if (sub->menu() && sub->text() == menu) {
        for (QAction* a : sub->menu()->actions())
          if (a->text() == caption) item = a;
      }
    }
    QVERIFY(item);
    // The object name carries the variable: mid(3) drops "@sv", so "@svFILEDIR" belongs to the
    // action "svpupsecFILEDIR". Renaming an action changes what it inserts.
    QCOMPARE(item->objectName(), QStringLiteral("svpupsec") + inserted.mid(3));
    dlg.OldE->setPlainText(QStringLiteral("x"));
    // Picks the search field as the target, which the triggered item then appends to. Targets
    // count from 1, while the SysVarL array counts from 0.
    dlg.SysVarLClick(1);
    item->trigger();
    QCOMPARE(dlg.OldE->toPlainText(), QStringLiteral("x") + inserted);
  }

  void sysVarAppendsToTargetEndWhateverTheCaret() {
    TWordEditF dlg(kModeMultiReplace, TWordObj{}, false);
    showAndWait(dlg);
    QTest::keyClicks(dlg.NewE, QStringLiteral("abc"));
    // Puts the caret in front of "abc". The variable must still land behind it, because the
    // insertion goes to the end of the text and not to the caret.
    QTest::keyClick(dlg.NewE, Qt::Key_Home);
    QTest::keyClicks(dlg.OldE, QStringLiteral("search"));
    click(dlg.SysVarL[2]);
    // The link at index 2 gives target 3, the replace field. The target outlives the closing of
    // the menu, so the action can be triggered afterwards through its object name.
    QCOMPARE(dlg.sysVarTarget(), 3);
    QTRY_VERIFY(dlg.SysVarPUP->isVisible());
    dlg.SysVarPUP->close();
    dlg.findChild<QAction*>(QStringLiteral("svpupsecFILEMODIFYDAY"))->trigger();
    QCOMPARE(dlg.NewE->toPlainText(), QStringLiteral("abc@svFILEMODIFYDAY"));
    QCOMPARE(dlg.OldE->toPlainText(), QStringLiteral("search"));
    click(dlg.SysVarL[1]);
    QCOMPARE(dlg.sysVarTarget(), 2);
    dlg.SysVarPUP->close();
    dlg.findChild<QAction*>(QStringLiteral("svpupsecCURRENTTIME"))->trigger();
    QCOMPARE(dlg.SubMatchE->toPlainText(), QStringLiteral("@svCURRENTTIME"));
  }

  void sysVarItemWithoutPrefixInsertsNothing() {
    TWordEditF dlg(kModeSingleSearch, TWordObj{}, false);
    dlg.OldE->setPlainText(QStringLiteral("keep"));
    // The name ends like a real item but lacks the "svpupsec" prefix. Such a name has to be
    // ignored, not cut at a fixed position and inserted.
    dlg.svpupsecMenuClick(QStringLiteral("otherFILEDIR"));
    QCOMPARE(dlg.OldE->toPlainText(), QStringLiteral("keep"));
  }

  void sysVarMenuPopsUpBelowTheLink() {
    TWordEditF dlg(kModeSingleSearch, TWordObj{}, false);
    showAndWait(dlg);
    click(dlg.SysVarL[0]);
    QTRY_VERIFY(dlg.SysVarPUP->isVisible());
    // The menu's top left corner belongs at the link's bottom left corner, in screen coordinates.
    // QMenu shifts itself when it would leave the screen, so this equality needs room below the
    // link.
    const QPoint expected = dlg.SysVarL[0]->mapToGlobal(QPoint(0, dlg.SysVarL[0]->height()));
    QCOMPARE(dlg.SysVarPUP->pos(), expected);
    dlg.SysVarPUP->close();
  }

  // ---- the editor opens the other two dialogs -------------------------------------

  void editorHexLinkReplacesField() {
    TWordEditF dlg(kModeMultiReplace, TWordObj{}, false);
    showAndWait(dlg);
    QTest::keyClicks(dlg.SubMatchE, QStringLiteral("AB"));
    TString given;
    // The answer plays the hex dialog: it gets the field's text by reference, may change it, and
    // returns true for Ok or false for Cancel.
    fake.hexDataAnswers.setNext([&](TString& text) {
      given = text;
      text = t("CD");
      return true;
    });
    click(dlg.HexLbl[1]);
    QCOMPARE(given, t("AB"));
    QCOMPARE(fake.parents.value(0), &dlg);
    QCOMPARE(dlg.SubMatchE->toPlainText(), QStringLiteral("CD"));
    // Cancelled: the field keeps its text.
    fake.hexDataAnswers.setNext([](TString& text) {
      // The text is changed although the answer is Cancel. The field must go by the returned value
      // and not by whether the text differs.
      text = t("XY");
      return false;
    });
    click(dlg.HexLbl[1]);
    QCOMPARE(dlg.SubMatchE->toPlainText(), QStringLiteral("CD"));
  }

  void editorFileFormatButtonChangesScopeCopy() {
    TWordObj rule;
    rule.SearchText = t("s");
    TWordEditF dlg(kModeMultiSearch, rule, true);
    showAndWait(dlg);
    // Starts at a value that no rule here has, so the later comparison with 0 also proves that the
    // answer was called.
    int givenKind = -1;
    fake.fileFormatAnswers.setNext([&givenKind](FileFormatScope& scope) {
      givenKind = scope.kind;
      scope.kind = 2;
      scope.first = 3;
      scope.last = 9;
      return true;
    });
    // The shortcut comes from the ampersand in the button's caption "&File Format Options", so a
    // new caption can change it.
    QCOMPARE(dlg.FileFormatOptBtn->shortcut(), QKeySequence(QStringLiteral("Alt+F")));
    click(dlg.FileFormatOptBtn);
    QCOMPARE(givenKind, 0);
    QCOMPARE(fake.parents.value(0), &dlg);
    const TWordObj r = dlg.readRule();
    QCOMPARE(r.FileFormatKind, 2);
    QCOMPARE(r.RangeFirst, 3);
    QCOMPARE(r.RangeLast, 9);
    // The answer left the separator alone, so the rule keeps its default semicolon while kind and
    // range take the new values.
    QCOMPARE(r.CsvSeparator, t(";"));
  }

  // ---- the services --------------------------------------------------------------

  void showAddWordDlgUsesDefaults() {
    WordDefaults d;
    d.caseSens = true;
    // Off in the defaults, yet the wide build reads back true below, as in the "add, default off"
    // row of regExBuildDifference_data.
    d.regExUse = false;
    d.keepCase = true;
    // Has to be set up before the service is called, which does not return until the dialog is
    // closed. A QVERIFY that fails inside the lambda leaves the lambda only.
    answerNextDialog([](QDialog* dlg) {
      auto* w = qobject_cast<TWordEditF*>(dlg);
      QVERIFY(w);
      QTest::keyClicks(w->OldE, QStringLiteral("find"));
      click(w->OkBtn);
    });
    const WordDlgResult r = ShowAddWordDlg(kModeMultiReplace, d);
    QVERIFY(r.ok);
    QCOMPARE(r.rule.SearchText, t("find"));
    QVERIFY(r.rule.CaseSens);
    QVERIFY(r.rule.KeepCaseSens);
    QCOMPARE(r.rule.RegExUse, kWideBuild);
    QCOMPARE(r.rule.CsvSeparator, t(";"));
    QCOMPARE(r.rule.GroupNo, 0);
  }

  void showEditWordDlgCancelReturnsTypedRule() {
    TWordObj rule;
    rule.SearchText = t("old");
    answerNextDialog([](QDialog* dlg) {
      auto* w = qobject_cast<TWordEditF*>(dlg);
      QVERIFY(w);
      QTest::keyClick(w->OldE, Qt::Key_End);
      QTest::keyClicks(w->OldE, QStringLiteral("er"));
      QTest::keyClick(w, Qt::Key_Escape);
    });
    const WordDlgResult r = ShowEditWordDlg(kModeSingleSearch, rule);
    // A cancelled edit still returns the typed text, here "old" plus "er", in both the search and
    // the replace member. The ok member alone says whether the caller may take the rule over.
    QVERIFY(!r.ok);
    QCOMPARE(r.rule.SearchText, t("older"));
    QCOMPARE(r.rule.ReplaceText, t("older"));
  }

  // ---- hex data --------------------------------------------------------------------

  void hexDialogReadsDigits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    // Blanks are skipped and the digits are paired from the left: 41 is A, 42 is B, and the single
    // 4 left over becomes the byte 04, not 40.
    QTest::newRow("blanks and odd digit") << "41 42 4" << QByteArray("AB\x04", 3);
    QTest::newRow("lower case") << "63 6f 6c 6f 75 72" << QByteArray("colour");
    QTest::newRow("mixed case") << "4a4B" << QByteArray("JK");
    // Pairs form across line breaks: 4, 1 and 42 are read as 41 42.
    QTest::newRow("line breaks dropped") << "4\n1\n42" << QByteArray("AB");
    QTest::newRow("carriage return and line feed") << "0D0A" << QByteArray("\r\n");
    // Input without a single hex digit is not an error but gives an empty text.
    QTest::newRow("no digits") << "xyz" << QByteArray();
    QTest::newRow("single digit") << "F" << QByteArray("\x0f");
    // Characters that are not hex digits are passed over wherever they stand, so 4, 1, 4, 2 remain
    // and give AB.
    QTest::newRow("mixed junk") << "4g1-4_2" << QByteArray("AB");
  }
  void hexDialogReadsDigits() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    TString text = t("before");
    answerNextDialog([typed](QDialog* d) {
      auto* hex = qobject_cast<THexDataF*>(d);
      QVERIFY(hex);
      hex->HexMemo1->setPlainText(typed);
      click(hex->OkBtn1);
    });
    QVERIFY(ShowHexDataDlg(text));
    // The digits stand for bytes of the code page, so the expected text goes through the same
    // conversion and the comparison holds in both builds.
    QCOMPARE(text, fromCodePageBytes(std::string_view(bytes.constData(), size_t(bytes.size()))));
  }

  void hexDialogShowsBytes_data() {
    QTest::addColumn<TString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two letters") << t("AB") << "4142";
    QTest::newRow("line break") << t("a\r\nb") << "610D0A62";
    QTest::newRow("empty") << TString() << "";
  }
  void hexDialogShowsBytes() {
    QFETCH(TString, text);
    QFETCH(QString, shown);
    // A text that the dialog cannot show. With an empty start value the "empty" row would pass
    // even if no dialog had come up.
    QString seen = QStringLiteral("not shown");
    answerNextDialog([&seen](QDialog* d) {
      auto* hex = qobject_cast<THexDataF*>(d);
      seen = hex->hexText();
      click(hex->CancelBtn1);
    });
    QVERIFY(!ShowHexDataDlg(text));
    QCOMPARE(seen, shown);
  }

  void hexDialogBothWays() {
    TString text = t("AB");
    answerNextDialog([](QDialog* d) {
      auto* hex = qobject_cast<THexDataF*>(d);
      QVERIFY(hex);
      QCOMPARE(hex->windowTitle(), QStringLiteral("Hex data input form"));
      QCOMPARE(hex->hexText(), QStringLiteral("4142"));
      // Selects the digits shown, so that the typed ones replace them and are not added to 4142.
      hex->HexMemo1->selectAll();
      QTest::keyClicks(hex->HexMemo1, QStringLiteral("41 42 4"));
      click(hex->OkBtn1);
    });
    QVERIFY(ShowHexDataDlg(text));
    QCOMPARE(text, t("AB\x04"));
  }

  void hexDialogCancelKeepsText_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("escape") << true;
  }
  void hexDialogCancelKeepsText() {
    QFETCH(bool, escape);
    TString text = t("keep");
    answerNextDialog([escape](QDialog* d) {
      auto* hex = qobject_cast<THexDataF*>(d);
      QVERIFY(hex);
      hex->HexMemo1->setPlainText(QStringLiteral("41"));
      if (escape)
        QTest::keyClick(hex, Qt::Key_Escape);
      else
        click(hex->CancelBtn1);
    });
    QVERIFY(!ShowHexDataDlg(text));
    QCOMPARE(text, t("keep"));
  }

  void hexDialogEmptyResult() {
    TString text = t("gone");
    answerNextDialog([](QDialog* d) {
      auto* hex = qobject_cast<THexDataF*>(d);
      hex->HexMemo1->setPlainText(QStringLiteral("xyz"));
      click(hex->OkBtn1);
    });
    QVERIFY(ShowHexDataDlg(text));
    // Ok on input without digits clears the caller's text and still reports success, which differs
    // from Cancel, where the text stays.
    QCOMPARE(text, TString());
  }

  void hexDialogNonAsciiGoesThroughCodePage() {
    // "é" in a UTF-8 code page is the two bytes C3 A9 in both builds.
    TString text = toTString(QString::fromUtf8("\xc3\xa9"));
    QString shown;
    answerNextDialog([&shown](QDialog* d) {
      auto* hex = qobject_cast<THexDataF*>(d);
      shown = hex->hexText();
      click(hex->OkBtn1);
    });
    QVERIFY(ShowHexDataDlg(text));
    QCOMPARE(shown, QStringLiteral("C3A9"));
    // Ok without any change reads the shown digits back, and the two bytes have to join into one
    // character again.
    QCOMPARE(toQString(text), QString::fromUtf8("\xc3\xa9"));
  }

  // ---- file format dialog -----------------------------------------------------------

  void fileFormatOpensOnKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("checked");
    for (int k = 0; k < 8; ++k) QTest::addRow("kind %d", k) << k << k;
    // Kinds run from 0 to 7. A number outside that range on either side opens the dialog on kind
    // 0.
    QTest::newRow("out of range") << 9 << 0;
    QTest::newRow("negative") << -1 << 0;
  }
  void fileFormatOpensOnKind() {
    QFETCH(int, kind);
    QFETCH(int, checked);
    // The struct's members run kind, first, first2, last, last2, but the fields on the form run
    // first, last, first2, last2. That is why 33 is second among the numbers here and third in
    // shownNumbers.
    FileFormatScope s{kind, 11, 33, 22, 44, T(";")};
    TFileFormatSelF dlg(s);
    QCOMPARE(dlg.checkedKind(), checked);
    QCOMPARE(dlg.kindButtons[checked]->text(), QString::fromLatin1(kFileFormatTexts[checked]));
    const int shownNumbers[4] = {11, 22, 33, 44};
    for (int k = 0; k < 8; ++k) {
      for (int f = 0; f < 4; ++f) {
        QLineEdit* e = dlg.numberFields[k][f];
        // The table has four places for each kind, and a kind that needs fewer numbers has null in
        // the rest.
        if (!e) continue;
        QCOMPARE(e->isEnabled(), k == checked);
        // The scope's numbers appear in the fields of the chosen kind alone; the other kinds show
        // 0 and are disabled.
        QCOMPARE(e->text(), k == checked ? QString::number(shownNumbers[f]) : QStringLiteral("0"));
      }
    }
    // Kinds 5 to 7 are the csv ones, and the separator box is open for them and no others.
    QCOMPARE(dlg.CSVCharacter->isEnabled(), checked >= 5);
  }

  void fileFormatKindFieldsAndLabels() {
    TFileFormatSelF dlg(FileFormatScope{});
    const int counts[8] = {0, 2, 2, 2, 4, 1, 2, 4};
    for (int k = 0; k < 8; ++k) {
      int n = 0;
      for (QLineEdit* e : dlg.numberFields[k]) n += e ? 1 : 0;
      QCOMPARE(n, counts[k]);
    }
    QVERIFY(dlg.findChild<QLineEdit*>(QStringLiteral("SatirSutun3")));
    QVERIFY(dlg.findChild<QRadioButton*>(QStringLiteral("SecCsvSatCol")));
    QCOMPARE(dlg.SaveBtn->text(), QStringLiteral("&Ok"));
    QCOMPARE(dlg.CloseBtn->text(), QStringLiteral("&Cancel"));
    QStringList items;
    for (int i = 0; i < dlg.CSVCharacter->count(); ++i) items << dlg.CSVCharacter->itemText(i);
    // The list ends with an empty item. It can be chosen, but a csv kind refuses it on saving, as
    // fileFormatSeparators checks.
    QCOMPARE(items, (QStringList{";", ",", "TAB", "SPACE", ""}));
  }

  void fileFormatSwitchingKindEnablesFields() {
    TFileFormatSelF dlg(FileFormatScope{});
    showAndWait(dlg);
    click(dlg.kindButtons[6]);
    QVERIFY(dlg.numberFields[6][0]->isEnabled());
    QVERIFY(!dlg.numberFields[1][0]->isEnabled());
    QVERIFY(dlg.CSVCharacter->isEnabled());
    // Kind 3 is below 5, so this switch has to disable the separator again as well as the fields
    // of kind 6.
    click(dlg.kindButtons[3]);
    QVERIFY(!dlg.numberFields[6][0]->isEnabled());
    QVERIFY(dlg.numberFields[3][1]->isEnabled());
    QVERIFY(!dlg.CSVCharacter->isEnabled());
  }

  void fileFormatNumbersReadLeniently_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    // The comma is the decimal sign, and a half goes to the even neighbour: 1.5 and 2.5 both give
    // 2.
    QTest::newRow("1,5") << "1,5" << 2;
    QTest::newRow("2,5") << "2,5" << 2;
    QTest::newRow("12abc") << "12abc" << 12;
    // A minus sign counts even behind the digits.
    QTest::newRow("5-") << "5-" << -5;
    // The point is no decimal sign here. It is skipped, so the digits 1 and 5 read as 15.
    QTest::newRow("1.5") << "1.5" << 15;
    QTest::newRow("no digits") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
  }
  void fileFormatNumbersReadLeniently() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    TFileFormatSelF dlg(FileFormatScope{});
    showAndWait(dlg);
    // The number fields of kind 1 are disabled while the dialog stands on kind 0, and typed keys
    // would not reach them.
    click(dlg.kindButtons[1]);
    QLineEdit* e = dlg.numberFields[1][0];
    e->clear();
    QTest::keyClicks(e, typed);
    click(dlg.SaveBtn);
    QVERIFY(dlg.okFlag());
    QCOMPARE(dlg.result().kind, 1);
    QCOMPARE(dlg.result().first, value);
  }

  void fileFormatFourNumbersOrder() {
    FileFormatScope s{4, 0, 0, 0, 0, T(",")};
    TFileFormatSelF dlg(s);
    showAndWait(dlg);
    // Field f gets f + 1, so 1, 2, 3, 4 in form order must come back as first, last, first2,
    // last2. Taking the struct's own order instead would swap the 2 and the 3.
    for (int f = 0; f < 4; ++f) dlg.numberFields[4][f]->setText(QString::number(f + 1));
    dlg.numberFields[2][0]->setText(QStringLiteral("99"));  // another kind: ignored
    click(dlg.SaveBtn);
    const FileFormatScope r = dlg.result();
    QCOMPARE(r.kind, 4);
    QCOMPARE(r.first, 1);
    QCOMPARE(r.last, 2);
    QCOMPARE(r.first2, 3);
    QCOMPARE(r.last2, 4);
    QCOMPARE(r.separator, t(","));  // kinds 0 to 4 keep the separator
  }

  void fileFormatSeparators_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<TString>("separator");
    // For a refused row the separator column is not compared; the test looks at the message and
    // the open dialog instead.
    QTest::newRow("csv, empty item refused") << 5 << "" << false << t(";");
    QTest::newRow("csv, TAB") << 6 << "TAB" << true << t("\t");
    QTest::newRow("csv, SPACE") << 7 << "SPACE" << true << t(" ");
    QTest::newRow("csv, comma") << 5 << "," << true << t(",");
    QTest::newRow("csv, pipe") << 5 << "|" << true << t("|");
    // Outside the csv kinds the box is not read at all: neither an empty item nor TAB is an error,
    // and the semicolon the dialog was opened with stays.
    QTest::newRow("lines, empty item ignored") << 2 << "" << true << t(";");
    QTest::newRow("normal, TAB ignored") << 0 << "TAB" << true << t(";");
  }
  void fileFormatSeparators() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(TString, separator);
    TFileFormatSelF dlg(FileFormatScope{kind, 0, 0, 0, 0, T(";")});
    showAndWait(dlg);
    // Sets the text without choosing a list item, so TAB and SPACE have to be recognised by their
    // words and not by their place in the list.
    dlg.CSVCharacter->setEditText(text);
    click(dlg.SaveBtn);
    QCOMPARE(dlg.okFlag(), accepted);
    if (accepted) {
      QVERIFY(fake.messages.isEmpty());
      QCOMPARE(dlg.result().separator, separator);
    } else {
      QCOMPARE(fake.messages,
               QStringList{QStringLiteral("\"Seperate Character for csv formats\" length "
                                          "error.(only 1 character length).")});
      QVERIFY(dlg.isVisible());
      QCOMPARE(dlg.checkedKind(), kind);
    }
  }

  void fileFormatSeparatorChosenFromList() {
    TFileFormatSelF dlg(FileFormatScope{5, 1, 0, 0, 0, T(";")});
    showAndWait(dlg);
    dlg.CSVCharacter->setFocus();
    QTest::keyClick(dlg.CSVCharacter, Qt::Key_Down);
    // From ";" at index 0 the two steps pass "," and reach "TAB" at index 2.
    QTest::keyClick(dlg.CSVCharacter, Qt::Key_Down);  // "TAB"
    QCOMPARE(dlg.CSVCharacter->currentText(), QStringLiteral("TAB"));
    click(dlg.SaveBtn);
    QCOMPARE(dlg.result().separator, t("\t"));
  }

  void fileFormatTypedSeparatorIsOneCharacter() {
    TFileFormatSelF dlg(FileFormatScope{5, 1, 0, 0, 0, T(";")});
    showAndWait(dlg);
    dlg.CSVCharacter->lineEdit()->clear();
    QTest::keyClicks(dlg.CSVCharacter->lineEdit(), QStringLiteral("ab"));
    // Typing is held to one character, so the "b" is dropped. The longer words TAB and SPACE can
    // still be there as list items.
    QCOMPARE(dlg.CSVCharacter->currentText(), QStringLiteral("a"));
  }

  void fileFormatSeparatorShown_data() {
    QTest::addColumn<TString>("separator");
    QTest::addColumn<QString>("shown");
    // Tab and blank could not be seen in the box, so they are shown as words, the reverse of what
    // saving does with them. An empty separator is shown as empty and does not stop the dialog
    // from opening.
    QTest::newRow("tab") << t("\t") << "TAB";
    QTest::newRow("blank") << t(" ") << "SPACE";
    QTest::newRow("semicolon") << t(";") << ";";
    QTest::newRow("empty") << TString() << "";
  }
  void fileFormatSeparatorShown() {
    QFETCH(TString, separator);
    QFETCH(QString, shown);
    TFileFormatSelF dlg(FileFormatScope{5, 0, 0, 0, 0, separator});
    QCOMPARE(dlg.CSVCharacter->currentText(), shown);
  }

  void fileFormatTabRoundTrip() {
    // Declared in the order in which the service takes them, with first2 ahead of last. Kind 6 has
    // two number fields, which show first and last, so 1 and 3 make the trip through the form.
    int kind = 6, first = 1, first2 = 0, last = 3, last2 = 0;
    TString sep = t("\t");
    answerNextDialog([](QDialog* d) {
      auto* ff = qobject_cast<TFileFormatSelF*>(d);
      QCOMPARE(ff->CSVCharacter->currentText(), QStringLiteral("TAB"));
      QTest::keyClick(ff, Qt::Key_Return);
    });
    QVERIFY(ShowFileFormatDlg(kind, first, first2, last, last2, sep));
    QCOMPARE(kind, 6);
    QCOMPARE(first, 1);
    QCOMPARE(last, 3);
    QCOMPARE(sep, t("\t"));
  }

  void fileFormatCancelChangesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("escape") << true;
  }
  void fileFormatCancelChangesNothing() {
    QFETCH(bool, escape);
    FileFormatScope s{3, 5, 0, 7, 0, T(",")};
    // The answer below changes the kind and a number inside the dialog before it cancels. The copy
    // shows that nothing of that reaches the caller's scope.
    const FileFormatScope before = s;
    answerNextDialog([escape](QDialog* d) {
      auto* ff = qobject_cast<TFileFormatSelF*>(d);
      click(ff->kindButtons[1]);
      ff->numberFields[1][0]->setText(QStringLiteral("8"));
      if (escape)
        QTest::keyClick(ff, Qt::Key_Escape);
      else
        click(ff->CloseBtn);
    });
    QVERIFY(!ShowFileFormatDlg(s));
    QCOMPARE(s, before);
  }

  void lenientSpinSteps() {
    LenientSpinEdit spin(0, 100);
    spin.setText(QStringLiteral("99"));
    // 99 + 5 would be 104, so the step stops at the upper limit of 100.
    spin.stepBy(5);
    QCOMPARE(spin.text(), QStringLiteral("100"));
    spin.setText(QStringLiteral("-7"));
    // Text set directly is not limited: position() reports -7 although the range starts at 0. The
    // limits apply on the next step, where -7 + 1 = -6 is raised to 0.
    QCOMPARE(spin.position(), -7);
    spin.stepBy(1);
    QCOMPARE(spin.text(), QStringLiteral("0"));
  }
};

// Creates the QApplication that the widgets need. The class with Q_OBJECT is defined in this
// source file, so the moc output has to be included after it.
QTEST_MAIN(WordDialogsTest)
#include "qtest_worddialogs.moc"
