// The source dialogs, the search properties dialog and the source rows, driven by keys
// and mouse on the offscreen platform.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include "tests/support/TempDir.h"
#include <QTest>
#include <QTimeEdit>

#include "engine/JobModel.h"
#include "project/ByteTableEscape.h"
#include "support/ViewTestSupport.h"
#include "views/DestinationBox.h"
#include "views/LenientSpinEdit.h"
#include "views/SelectDirectoryF.h"
#include "views/SourceDialogs.h"
#include "views/TExSelDirF.h"
#include "views/TImportFilesF.h"
#include "views/TSelDirF.h"
#include "views/ViewText.h"

using namespace quillon;
using quillon::test::answerNextDialog;

namespace {

TString t(const char* s) { return T(s); }

// Focus and key tests depend on this wait: QApplication::focusWidget() is null while no window of
// the program is active. A failed QVERIFY returns from this helper alone, so the calling test
// still runs its next lines.
void showAndWait(QWidget& w) {
  w.show();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Sends a real press and release to the middle of the button, so a disabled button ignores it.
// When the button opens a modal dialog, the call comes back after that dialog has ended, so
// answers have to be queued before the click.
void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Replaces the text the way a user would, by typing over the selection. Empty text needs the
// Delete branch, because keyClicks with no characters sends nothing and would leave the old text
// in place. A disabled field ignores the keys; tests that must fill one call setText instead.
void typeInto(QLineEdit* e, const QString& text) {
  e->selectAll();
  if (text.isEmpty())
    QTest::keyClick(e, Qt::Key_Delete);
  else
    QTest::keyClicks(e, text);
}

// Values that stand out from a plain SourceDefaults: Sub Dirs is off here, while a plain one
// yields rows with 'Y'. MinSize 1024 and SourceOption 2 turn up again in the read-back and import
// tests, which shows that the filters pass through a dialog unchanged.
SourceDefaults someDefaults() {
  SourceDefaults d;
  d.sourceDir = t("/home/u/src/");
  d.includeMasks = t("*.txt");
  d.excludeMasks = t("*.bak");
  d.destDir = t("/home/u/out/");
  d.subDirs = false;
  d.filters.MinSize = 1024;
  d.filters.SourceOption = 2;
  return d;
}

// Finds a caption through the label's buddy link, so a passing check also proves that the label
// belongs to that field. findChildren searches the whole tree, which is how labels inside the
// destination box are found too.
QString labelText(QWidget& w, QWidget* buddy) {
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->buddy() == buddy) return l->text();
  // With no matching label the result is empty, so a missing buddy shows up as a failed text
  // comparison.
  return QString();
}

}  // namespace

// Dialogs are answered in two ways. The ScriptedDialogs member records messages, questions and
// picker starts and hands back queued answers, while answerNextDialog runs a lambda on the real
// dialog that a Show...Dlg call opens. Both must be set up before the call or click that needs
// them.
class SourceDialogsTest : public QObject {
  Q_OBJECT
  ScriptedDialogs fake;

 private slots:
  // Qt Test runs init before every test function and again before every data row. Checks such as
  // "messages is empty" or "exactly one message" rely on this fresh start.
  void init() {
    fake.reset();
    fake.attachTo(qApp);
  }

  // ---- source dialog -------------------------------------------------------------

  void sourceDialogLayoutByMode_data() {
    // The rows tie the mode numbers to their meaning: 1 and 3 search, 2 and 4 replace. Replace
    // modes show the destination box, and the page area grows from 185 to 308 pixels to hold it.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("destShown");
    QTest::addColumn<int>("pageHeight");
    QTest::newRow("single search") << 1 << false << 185;
    QTest::newRow("single replace") << 2 << true << 308;
    QTest::newRow("multi search") << 3 << false << 185;
    QTest::newRow("multi replace") << 4 << true << 308;
  }
  // Builds the dialog once per mode and checks both pages: the destination box appears in replace
  // modes alone, and the remaining controls stay inside the page area.
  void sourceDialogLayoutByMode() {
    QFETCH(int, mode);
    QFETCH(bool, destShown);
    QFETCH(int, pageHeight);
    TSelDirF dlg(mode, someDefaults());
    showAndWait(dlg);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Select File Source"));
    QCOMPARE(dlg.PageControl->height(), pageHeight);
    // The window may be at most 20 pixels taller than the page control, so a hidden destination
    // box must not leave a gap at the bottom.
    QVERIFY(dlg.height() >= pageHeight && dlg.height() <= pageHeight + 20);
    QCOMPARE(dlg.Dest1->isVisible(), destShown);
    // isVisible() is false for a widget on a tab page that is not showing, so the file page has to
    // come to the front before Dest2 can be checked.
    dlg.showFilePage(true);
    QCOMPARE(dlg.Dest2->isVisible(), destShown);
    // Every control of the page fits into the page area.
    for (QWidget* w : dlg.FilePage->findChildren<QWidget*>())
      if (w->isVisible()) QVERIFY(w->geometry().bottom() <= dlg.FilePage->height());
    // Back to the directory page first; otherwise its controls would count as invisible and the
    // loop below would skip them all.
    dlg.showFilePage(false);
    for (QWidget* w : dlg.DirPage->findChildren<QWidget*>()) {
      // geometry() is relative to the direct parent. A control nested in a group box has
      // coordinates of that box, which can't be compared with the page height, so direct children
      // alone are measured.
      if (!w->isVisible() || w->parentWidget() != dlg.DirPage) continue;
      QVERIFY2(w->geometry().bottom() <= dlg.DirPage->height(), qPrintable(w->objectName()));
    }
  }

  void sourceDialogCaptions() {
    // The dialog is not shown here: captions and buddy links are in place once the constructor
    // returns. Leading spaces are part of the expected text.
    TSelDirF dlg(kModeMultiReplace, someDefaults());
    QCOMPARE(dlg.PageControl->tabText(0), QStringLiteral("Select Directory"));
    QCOMPARE(dlg.PageControl->tabText(1), QStringLiteral("Select File"));
    QCOMPARE(labelText(dlg, dlg.DirE), QStringLiteral("  Source Directory"));
    QCOMPARE(labelText(dlg, dlg.InMaskE), QStringLiteral("  Include File Patern"));
    QCOMPARE(labelText(dlg, dlg.ExMaskE), QStringLiteral("  Exclude File Patern"));
    QCOMPARE(labelText(dlg, dlg.FileNameE), QStringLiteral("   Source File"));
    QCOMPARE(labelText(dlg, dlg.Dest1->DestE), QStringLiteral("  Destination Directory"));
    QCOMPARE(dlg.SubsChk->text(), QStringLiteral("Sub Dirs"));
    QCOMPARE(dlg.FileNameOprChk1->text(), QStringLiteral("By File Name"));
    QCOMPARE(dlg.BitBtn1->text(), QStringLiteral("Other Properties"));
    QCOMPARE(dlg.Dest2->optionsBox->title(), QStringLiteral("Destination Directory Options"));
    QCOMPARE(dlg.Dest2->defaultRadio->text(), QStringLiteral("Default Destination Directory"));
    QCOMPARE(dlg.Dest2->specificRadio->text(), QStringLiteral("Specific Destination Directory"));
    QCOMPARE(dlg.OkBtn2->text(), QStringLiteral("OK"));
    QCOMPARE(dlg.CancelBtn1->text(), QStringLiteral("Cancel"));
  }

  void sourceDialogStartsFromDefaults() {
    // Nothing has been accepted yet, so okFlag() is false, and the directory page is in front. The
    // one destDir of the defaults fills the destination boxes of both pages.
    TSelDirF dlg(kModeMultiReplace, someDefaults());
    QVERIFY(!dlg.filePageShowing());
    QVERIFY(!dlg.okFlag());
    QCOMPARE(dlg.DirE->text(), QStringLiteral("/home/u/src/"));
    QCOMPARE(dlg.InMaskE->text(), QStringLiteral("*.txt"));
    QCOMPARE(dlg.ExMaskE->text(), QStringLiteral("*.bak"));
    QCOMPARE(dlg.Dest1->text(), QStringLiteral("/home/u/out/"));
    QCOMPARE(dlg.Dest2->text(), QStringLiteral("/home/u/out/"));
    QVERIFY(!dlg.SubsChk->isChecked());
    QVERIFY(!dlg.FileNameOprChk1->isChecked());
    QCOMPARE(dlg.filterState, someDefaults().filters);
  }

  // The destination field and its browse button follow the option: disabled under "Default",
  // enabled under "Specific". Other tests click the Specific option first for this reason, since
  // clicks and keys on the disabled pair have no effect.
  void destinationOptionEnablesField() {
    TSelDirF dlg(kModeSingleReplace, someDefaults());
    showAndWait(dlg);
    QVERIFY(!dlg.Dest1->DestE->isEnabled());
    QVERIFY(!dlg.Dest1->DestBtn->isEnabled());
    click(dlg.Dest1->specificRadio);
    QVERIFY(dlg.Dest1->DestE->isEnabled());
    QVERIFY(dlg.Dest1->DestBtn->isEnabled());
    click(dlg.Dest1->defaultRadio);
    QVERIFY(!dlg.Dest1->DestE->isEnabled());
  }

  void sourceDialogValidation_data() {
    // Columns are the mode, the page in front, the typed source, the destination text and the
    // expected message. An empty message means that the dialog must accept.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("filePage");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << 2 << true << ""
                             << "/out"
                             << "Please select source file.";
    QTest::newRow("file, no destination") << 2 << true << "/a/b.txt"
                                          << ""
                                          << "Please select destination directory.";
    // Both fields are empty, yet the source message alone is expected: the source is checked
    // before the destination and the first failure ends the check.
    QTest::newRow("no file before no destination") << 4 << true << ""
                                                   << ""
                                                   << "Please select source file.";
    // In search modes an empty destination is no error, on either page.
    QTest::newRow("file, search mode ignores destination") << 1 << true << "/a/b.txt"
                                                           << ""
                                                           << "";
    QTest::newRow("no directory") << 4 << false << ""
                                  << "/out"
                                  << "Please select source directory.";
    QTest::newRow("directory, no destination") << 4 << false << "/a"
                                               << ""
                                               << "Please select destination directory.";
    QTest::newRow("directory, search mode") << 3 << false << "/a"
                                            << ""
                                            << "";
    QTest::newRow("directory and destination") << 2 << false << "/a"
                                               << "/out"
                                               << "";
  }
  // Fills the page under test, presses that page's own OK button and checks one of two outcomes:
  // closed with okFlag() set, or one message with the dialog still open and unchanged.
  void sourceDialogValidation() {
    QFETCH(int, mode);
    QFETCH(bool, filePage);
    QFETCH(QString, source);
    QFETCH(QString, dest);
    QFETCH(QString, message);
    SourceDefaults d;
    TSelDirF dlg(mode, d);
    showAndWait(dlg);
    dlg.showFilePage(filePage);
    // Each page has its own destination box, source field and OK button. They have to be picked
    // together, because the check reads the fields of the page in front.
    DestinationBox* box = filePage ? dlg.Dest2 : dlg.Dest1;
    QLineEdit* field = filePage ? dlg.FileNameE : dlg.DirE;
    typeInto(field, source);
    box->setText(dest);  // the check looks at the field whichever option is selected
    click(filePage ? dlg.OkBtn2 : dlg.OkBtn1);
    if (message.isEmpty()) {
      QVERIFY(fake.messages.isEmpty());
      QVERIFY(dlg.okFlag());
      QVERIFY(!dlg.isVisible());
    } else {
      // Comparing with a one-element list also proves that a refused dialog reports a single
      // problem, not one per empty field.
      QCOMPARE(fake.messages, QStringList{message});
      QVERIFY(!dlg.okFlag());
      QVERIFY(dlg.isVisible());
      // After a refusal the user can correct the input: both texts and the page in front stay as
      // they were.
      QCOMPARE(field->text(), source);
      QCOMPARE(box->text(), dest);
      QCOMPARE(dlg.filePageShowing(), filePage);
    }
  }

  // Return in a source field acts like the OK button of the page showing: the same field gets a
  // different message depending on which page is in front.
  void enterOnFieldRunsTheCheckOfThePageShowing() {
    TSelDirF dlg(kModeMultiSearch, SourceDefaults{});
    showAndWait(dlg);
    dlg.DirE->clear();
    dlg.DirE->setFocus();
    QTest::keyClick(dlg.DirE, Qt::Key_Return);
    QCOMPARE(fake.messages, QStringList{QStringLiteral("Please select source directory.")});
    QVERIFY(dlg.isVisible());
    dlg.showFilePage(true);
    dlg.FileNameE->setFocus();
    QTest::keyClick(dlg.FileNameE, Qt::Key_Return);
    // The recorded list keeps growing within one test and still holds the directory message from
    // above, so the newest entry is compared.
    QCOMPARE(fake.messages.last(), QStringLiteral("Please select source file."));
  }

  // Fills in and accepts a directory source without the mouse, which pins down the tab order of
  // the directory page. Moving or adding a control on that page means updating the expected list.
  void keyboardOnlyNewDirectorySource() {
    TSelDirF dlg(kModeMultiReplace, SourceDefaults{});
    showAndWait(dlg);
    dlg.DirE->setFocus();
    QTest::keyClicks(dlg.DirE, QStringLiteral("/data"));
    // The order Tab must follow after the directory field. The walk ends on the destination's
    // default option, where the arrow keys take over.
    const QList<QWidget*> expected = {dlg.DirBtn,  dlg.SubsChk, dlg.FileNameOprChk1,
                                      dlg.InMaskE, dlg.ExMaskE, dlg.Dest1->defaultRadio};
    for (QWidget* next : expected) {
      // Tab goes to whatever holds the focus, not to a named control, so one wrong stop fails at
      // once at the comparison below.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    // Radio buttons of one group share a single tab stop, so an arrow key moves to "Specific" and
    // selects it. This also enables the destination field, which Tab would skip while it is
    // disabled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // "Specific ..."
    QVERIFY(dlg.Dest1->specificSelected());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.Dest1->DestE));
    QTest::keyClicks(dlg.Dest1->DestE, QStringLiteral("/out"));
    // Two Tabs are needed to reach "Other Properties", because one more stop lies between it and
    // the destination field.
    QTest::keyClick(dlg.Dest1->DestE, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.BitBtn1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.OkBtn1));
    QTest::keyClick(dlg.OkBtn1, Qt::Key_Space);
    QVERIFY(dlg.okFlag());
    // The default destination passed in is empty, so the "/out/" below can come only from the
    // typed field. Reading the source adds the closing slash to both directories.
    const TSrcFileSelRec s = dlg.readSource(QString());
    QCOMPARE(s.SourcePath, t("/data/"));
    QCOMPARE(s.DestDir, t("/out/"));
  }

  void keyboardStartsInTheFirstFieldOfThePage_data() {
    QTest::addColumn<bool>("filePage");
    QTest::newRow("directory page") << false;
    QTest::newRow("file page") << true;
  }
  void keyboardStartsInTheFirstFieldOfThePage() {
    QFETCH(bool, filePage);
    TSelDirF dlg(kModeMultiReplace, someDefaults());
    // The page is chosen before the dialog is shown, so this tests where the focus starts and not
    // where a later page change moves it.
    dlg.showFilePage(filePage);
    showAndWait(dlg);
    QWidget* first = filePage ? static_cast<QWidget*>(dlg.FileNameE) : dlg.DirE;
    // The focus may arrive only after further events have been handled, so the comparison is
    // retried for a while instead of being made once.
    QTRY_COMPARE(QApplication::focusWidget(), first);
  }

  void sourceDialogCloses_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("cancel on directory page") << 0;
    QTest::newRow("cancel on file page") << 1;
    QTest::newRow("escape") << 2;
  }
  // Cancel on either page and Escape have to agree: the dialog closes and okFlag() stays false.
  void sourceDialogCloses() {
    QFETCH(int, how);
    TSelDirF dlg(kModeMultiSearch, someDefaults());
    showAndWait(dlg);
    if (how == 0) click(dlg.CancelBtn1);
    if (how == 1) {
      dlg.showFilePage(true);
      click(dlg.CancelBtn2);
    }
    if (how == 2) QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!dlg.okFlag());
  }

  // A plain Escape closes the dialog; with Ctrl held it must not.
  void escapeWithModifierKeepsDialogOpen() {
    TSelDirF dlg(kModeMultiSearch, someDefaults());
    showAndWait(dlg);
    QTest::keyClick(&dlg, Qt::Key_Escape, Qt::ControlModifier);
    QVERIFY(dlg.isVisible());
  }

  void readBackDirectorySource_data() {
    QTest::addColumn<bool>("specific");
    QTest::addColumn<QString>("defaultDest");
    QTest::addColumn<TString>("destDir");
    QTest::newRow("specific destination") << true << "/def" << t("/picked/");
    QTest::newRow("default destination") << false << "/def" << t("/def/");
    // An empty default stays empty when read back. Adding the slash here would turn "no
    // destination" into the root directory.
    QTest::newRow("empty default destination") << false << "" << TString();
  }
  // Types a complete directory source and reads it back. The default destination comes in as the
  // argument of readSource, not from the defaults the dialog was built with.
  void readBackDirectorySource() {
    QFETCH(bool, specific);
    QFETCH(QString, defaultDest);
    QFETCH(TString, destDir);
    TSelDirF dlg(kModeMultiReplace, someDefaults());
    showAndWait(dlg);
    typeInto(dlg.DirE, QStringLiteral("/data"));
    typeInto(dlg.InMaskE, QStringLiteral("*.c;*.h"));
    typeInto(dlg.ExMaskE, QStringLiteral("x*"));
    // The defaults leave Sub Dirs off, so one click turns it on and explains the 'Y' below.
    click(dlg.SubsChk);
    click(dlg.FileNameOprChk1);
    if (specific) click(dlg.Dest1->specificRadio);
    // Without the Specific option this field is disabled and ignores the keys. The result must
    // then be the default "/def/" and hold no trace of "/picked".
    typeInto(dlg.Dest1->DestE, QStringLiteral("/picked"));
    click(dlg.OkBtn1);
    const TSrcFileSelRec s = dlg.readSource(defaultDest);
    QCOMPARE(s.SourcePath, t("/data/"));
    QCOMPARE(s.IncludeMasks, t("*.c;*.h"));
    QCOMPARE(s.ExcludeMasks, t("x*"));
    QCOMPARE(s.SourceKind, 'D');
    QCOMPARE(s.SubDirs, 'Y');
    QVERIFY(s.ByFileName);
    QCOMPARE(s.DestDir, destDir);
    // Nobody opened "Other Properties", so the filters must equal those from the defaults.
    QCOMPARE(s.MinSize, int64_t(1024));
    QCOMPARE(s.SourceOption, 2);
  }

  // A file source is stored in the same record as a directory source: "/a/b.txt" becomes
  // SourcePath "/a/" and IncludeMasks "b.txt", with kind 'F'. Sub-directories are 'N' and the
  // exclude masks are empty, although the directory page still holds "*.bak".
  void readBackFileSource() {
    TSelDirF dlg(kModeSingleReplace, someDefaults());
    showAndWait(dlg);
    // Switches the tab itself, as a user does, so this covers the case where showFilePage was not
    // called.
    dlg.PageControl->setCurrentIndex(1);
    typeInto(dlg.FileNameE, QStringLiteral("/a/b.txt"));
    click(dlg.Dest2->specificRadio);
    typeInto(dlg.Dest2->DestE, QStringLiteral("/o"));
    click(dlg.FileNameOprChk1);  // on the other page: plays no part
    click(dlg.OkBtn2);
    QVERIFY(dlg.okFlag());
    const TSrcFileSelRec s = dlg.readSource(QStringLiteral("/def"));
    QCOMPARE(s.SourcePath, t("/a/"));
    QCOMPARE(s.IncludeMasks, t("b.txt"));
    QCOMPARE(s.ExcludeMasks, TString());
    QCOMPARE(s.SourceKind, 'F');
    QCOMPARE(s.SubDirs, 'N');
    QVERIFY(!s.ByFileName);
    QCOMPARE(s.DestDir, t("/o/"));
  }

  void fillFromFileSource() {
    TSrcFileSelRec src;
    src.SourcePath = t("/a/");
    src.IncludeMasks = t("b.txt");
    src.SourceKind = 'F';
    src.SubDirs = 'N';
    // This differs from the default "/def", so filling the dialog has to select "Specific" in both
    // destination boxes.
    src.DestDir = t("/other/");
    src.MaxSize = 5120;
    TSelDirF dlg(kModeMultiReplace, someDefaults());
    dlg.fillFromSource(src, QStringLiteral("/def"));
    QVERIFY(dlg.filePageShowing());
    QCOMPARE(dlg.FileNameE->text(), QStringLiteral("/a/b.txt"));
    // The directory page, not used by a file source, gets general values: all files, no
    // exclusions, sub-directories on. It takes neither the record's file name nor the "*.txt" and
    // "*.bak" of the defaults.
    QCOMPARE(dlg.InMaskE->text(), QStringLiteral("*.*"));
    QCOMPARE(dlg.ExMaskE->text(), QString());
    QVERIFY(dlg.SubsChk->isChecked());
    QVERIFY(!dlg.FileNameOprChk1->isChecked());
    QVERIFY(dlg.Dest1->specificSelected() && dlg.Dest2->specificSelected());
    QCOMPARE(dlg.Dest2->text(), QStringLiteral("/other/"));
    QCOMPARE(dlg.filterState.MaxSize, int64_t(5120));
    // Filling and reading are inverse for a complete file source: what was loaded must come back
    // equal in every compared field, the filters included.
    const TSrcFileSelRec back = dlg.readSource(QStringLiteral("/def"));
    QCOMPARE(back, src);
  }

  void fillFromDirectorySource() {
    TSrcFileSelRec src;
    src.SourcePath = t("/data/");
    src.IncludeMasks = t("*.md");
    src.ExcludeMasks = t("a*");
    src.SourceKind = 'D';
    src.SubDirs = 'N';
    src.ByFileName = true;
    // The same as the default given to fillFromSource, so the default option is selected and the
    // field stays disabled. Its text plays no part in the result then.
    src.DestDir = t("/def");
    TSelDirF dlg(kModeMultiReplace, someDefaults());
    dlg.fillFromSource(src, QStringLiteral("/def"));
    QVERIFY(!dlg.filePageShowing());
    QCOMPARE(dlg.DirE->text(), QStringLiteral("/data/"));
    QCOMPARE(dlg.InMaskE->text(), QStringLiteral("*.md"));
    QCOMPARE(dlg.ExMaskE->text(), QStringLiteral("a*"));
    QVERIFY(!dlg.SubsChk->isChecked());
    QVERIFY(dlg.FileNameOprChk1->isChecked());
    QVERIFY(!dlg.Dest1->specificSelected());
    QVERIFY(!dlg.Dest1->DestE->isEnabled());
    QCOMPARE(dlg.Dest1->text(), QStringLiteral("/"));  // the directory part of "/def"
  }

  void browseButtons_data() {
    // Besides the field's text before and after, each row gives the picker's answer and the place
    // where the picker has to start. An empty answer means that the picker was cancelled.
    QTest::addColumn<int>("button");  // 0 DirBtn, 1 DestBtn1, 2 DestBtn2, 3 FileBtn
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("start");
    // The source directory gets its closing slash as soon as it is picked, and a slash already
    // there is not doubled. The two destination fields keep the picked text as it is and get their
    // slash when the source is read.
    QTest::newRow("dir gets a slash") << 0 << "/old/"
                                      << "/new"
                                      << "/new/"
                                      << "/old/";
    QTest::newRow("dir with slash kept") << 0 << "/old/"
                                         << "/new/"
                                         << "/new/"
                                         << "/old/";
    QTest::newRow("dir cancelled keeps text") << 0 << "/old/"
                                              << ""
                                              << "/old/"
                                              << "/old/";
    QTest::newRow("dest1 as returned") << 1 << "/o"
                                       << "/p"
                                       << "/p"
                                       << "/o";
    QTest::newRow("dest1 cancelled keeps text") << 1 << "/o"
                                                << ""
                                                << "/o"
                                                << "/o";
    QTest::newRow("dest2 as returned") << 2 << "/o"
                                       << "/q"
                                       << "/q"
                                       << "/o";
    QTest::newRow("dest2 cancelled keeps text") << 2 << "/o"
                                                << ""
                                                << "/o"
                                                << "/o";
    // The recorded start of a file picker is the directory, a bar and the proposed name:
    // "/a/b.txt" gives "/a/|b.txt". An empty field gives just the bar.
    QTest::newRow("file chosen") << 3 << "/a/b.txt"
                                 << "/c/d.pas"
                                 << "/c/d.pas"
                                 << "/a/|b.txt";
    QTest::newRow("file from empty field") << 3 << ""
                                           << "/c/d.pas"
                                           << "/c/d.pas"
                                           << "|";
    QTest::newRow("file cancelled keeps text") << 3 << "/a/b.txt"
                                               << ""
                                               << "/a/b.txt"
                                               << "/a/|b.txt";
  }
  // Runs the four browse buttons through one body: choose the field and button, bring their page
  // to the front, queue the picker's answer, click, then compare the start and the text.
  void browseButtons() {
    QFETCH(int, button);
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(QString, after);
    QFETCH(QString, start);
    TSelDirF dlg(kModeMultiReplace, someDefaults());
    showAndWait(dlg);
    QLineEdit* field = nullptr;
    QPushButton* btn = nullptr;
    switch (button) {
      case 0:
        field = dlg.DirE;
        btn = dlg.DirBtn;
        break;
      case 1:
        field = dlg.Dest1->DestE;
        btn = dlg.Dest1->DestBtn;
        break;
      case 2:
        field = dlg.Dest2->DestE;
        btn = dlg.Dest2->DestBtn;
        break;
      default:
        field = dlg.FileNameE;
        btn = dlg.FileBtn;
        break;
    }
    // Buttons 2 and 3 are on the file page, and a button has to be on the page showing to be
    // clicked like a user would.
    dlg.showFilePage(button >= 2);
    // A destination button is disabled until "Specific" is chosen; without this click no picker
    // would open and pickerStarts would stay empty.
    if (button == 1) click(dlg.Dest1->specificRadio);
    if (button == 2) click(dlg.Dest2->specificRadio);
    field->setText(before);
    // The picker asks for its answer while the click is still being handled, so the answer must be
    // waiting beforehand.
    fake.setNextPath(answer);
    click(btn);
    QCOMPARE(fake.pickerStarts, QStringList{start});
    QCOMPARE(field->text(), after);
    if (button == 3) {
      QCOMPARE(fake.openFileFilters,
               QStringList{QStringLiteral("Text Files (*.txt);;Html Files (*.html);;PHP Files "
                                          "(*.php);;ASP Files (*.asp);;PAS Files (*.pas);;All "
                                          "Files (*)")});
    }
  }

  void otherPropertiesChangesFilterState() {
    TSelDirF dlg(kModeMultiSearch, someDefaults());
    showAndWait(dlg);
    const SourceFilters before = dlg.filterState;
    SourceFilters given;
    // Stands in for the search properties dialog: it notes the filters it was given, changes them
    // and returns true for "accepted". A MaxSize of 0 means no upper bound.
    fake.searchPropertiesAnswers.setNext([&given](SourceFilters& f) {
      given = f;
      f.SourceOption = 3;
      f.MinSize = 1048576;
      f.MaxSize = 0;
      return true;
    });
    click(dlg.BitBtn1);
    QCOMPARE(given, before);
    // The properties dialog must be opened with this dialog as its parent.
    QCOMPARE(fake.parents.value(0), &dlg);
    QCOMPARE(dlg.filterState.SourceOption, 3);
    QCOMPARE(dlg.filterState.MinSize, int64_t(1048576));
    QCOMPARE(dlg.filterState.MaxSize, int64_t(0));
    // Cancelled: the filters stay.
    fake.searchPropertiesAnswers.setNext([](SourceFilters& f) {
      // This writes to the filters and then returns false. The option must still be 3 afterwards,
      // so the dialog may take over changes only after a true answer.
      f.SourceOption = 1;
      return false;
    });
    click(dlg.BitBtn1);
    QCOMPARE(dlg.filterState.SourceOption, 3);
  }

  // ---- the source operations --------------------------------------------------------

  void newSourceInSearchModeNeedsNoDestination_data() {
    QTest::addColumn<QString>("defaultDest");
    QTest::newRow("with default destination") << "/def";
    QTest::newRow("empty default destination") << "";
  }
  void newSourceInSearchModeNeedsNoDestination() {
    QFETCH(QString, defaultDest);
    // The old entry must be gone afterwards: the call replaces the list and doesn't append to it.
    std::vector<std::string> rows = {"stale"};
    // Queued before the call because ShowNewSourceDlg doesn't return until its dialog is closed,
    // so the lambda has to do the typing and clicking from within.
    answerNextDialog([](QDialog* d) {
      auto* dlg = qobject_cast<TSelDirF*>(d);
      QVERIFY(dlg);
      typeInto(dlg->DirE, QStringLiteral("/data"));
      click(dlg->OkBtn1);
    });
    SourceDefaults d;
    QVERIFY(ShowNewSourceDlg(defaultDest.toStdString(), kModeSingleSearch, d, rows));
    QCOMPARE(rows.size(), size_t(1));
    // Rows hold special characters as # and their decimal code: 47 is the slash, 46 the dot and 42
    // the asterisk. So "#47def#47" reads "/def/" and "#42#46#42" reads "*.*".
    const std::string dest = defaultDest.isEmpty() ? "" : "#47def#47";
    // The fields in order are path, destination, include masks, exclude masks, kind,
    // sub-directories, lower and upper size, date option, and the two dates. The underscore
    // patterns are dates that are not set.
    QCOMPARE(rows[0], "#47data#47;" + dest +
                          ";#42#46#42;;D;Y;0;0;0;__.__._______:__:__;__.__._______:__:__;N;");
  }

  void newSourceRowWhateverTheAnswer() {
    std::vector<std::string> rows;
    answerNextDialog([](QDialog* d) {
      auto* dlg = qobject_cast<TSelDirF*>(d);
      dlg->showFilePage(true);
      typeInto(dlg->FileNameE, QStringLiteral("/a/b.txt"));
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    // A cancelled dialog returns false but still leaves a row with what it showed. Callers must go
    // by the return value and not by whether the list is empty.
    QVERIFY(!ShowNewSourceDlg("/def", kModeMultiReplace, SourceDefaults{}, rows));
    QCOMPARE(rows.size(), size_t(1));
    // The comparison stops after 30 characters, which is just past the 'N' for sub-directories, so
    // the sizes and dates that follow are not compared.
    QCOMPARE(rows[0].substr(0, 30), std::string("#47a#47;#47def#47;b#46txt;;F;N;").substr(0, 30));
  }

  void editSourceTypedDirectoryGetsSlash() {
    TSrcFileSelRec src;
    src.SourcePath = t("/old/");
    // Equal to the default destination, so the dialog opens with "Default" selected and hands back
    // that default with its slash added.
    src.DestDir = t("/def");
    answerNextDialog([](QDialog* d) {
      auto* dlg = qobject_cast<TSelDirF*>(d);
      typeInto(dlg->DirE, QStringLiteral("/data"));
      click(dlg->OkBtn1);
    });
    QVERIFY(ShowEditSourceDlg("/def", kModeMultiReplace, SourceDefaults{}, src));
    QCOMPARE(src.SourcePath, t("/data/"));
    QCOMPARE(src.DestDir, t("/def/"));
  }

  void editSourceKeepsValuesWhenIncomplete_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("masks");
    QTest::addColumn<QString>("defaultDest");
    QTest::addColumn<bool>("cancel");
    // In the two rows that are not cancelled, the dialog itself accepts the input, but the source
    // it yields is incomplete: a blank include pattern, or no destination in replace mode.
    QTest::newRow("blank include pattern") << 3 << "  "
                                           << "/def" << false;
    QTest::newRow("blank destination in replace mode") << 4 << "*.*"
                                                       << "" << false;
    QTest::newRow("cancelled") << 3 << "*.x"
                               << "/def" << true;
  }
  // An incomplete edit must leave the whole record alone, including the directory that was typed
  // correctly. A half-applied edit would show up in the final comparison.
  void editSourceKeepsValuesWhenIncomplete() {
    QFETCH(int, mode);
    QFETCH(QString, masks);
    QFETCH(QString, defaultDest);
    QFETCH(bool, cancel);
    TSrcFileSelRec src;
    src.SourcePath = t("/keep/");
    src.IncludeMasks = t("*.txt");
    const TSrcFileSelRec before = src;
    answerNextDialog([masks, cancel](QDialog* d) {
      auto* dlg = qobject_cast<TSelDirF*>(d);
      typeInto(dlg->DirE, QStringLiteral("/changed"));
      typeInto(dlg->InMaskE, masks);
      dlg->Dest1->setText(QStringLiteral("x"));  // passes the field check
      click(cancel ? dlg->CancelBtn1 : dlg->OkBtn1);
    });
    const bool ok = ShowEditSourceDlg(defaultDest.toStdString(), mode, SourceDefaults{}, src);
    // The return value tells how the dialog was closed, not whether the record changed: an
    // incomplete edit gives true with the record untouched.
    QCOMPARE(ok, !cancel);
    QCOMPARE(src, before);
  }

  // ---- search properties ----------------------------------------------------------

  void searchPropsOpening_data() {
    QTest::addColumn<qint64>("minSize");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("bigger");
    QTest::addColumn<QString>("smaller");
    // Bounds are stored in bytes and shown in whole KB, so 1024 reads "1". A pair of bounds that
    // matches a preset opens on that preset, here choice 1.
    QTest::newRow("up to 1 KB") << qint64(0) << qint64(1024) << 1 << "0"
                                << "1";
    QTest::newRow("over 100 KB") << qint64(102400) << qint64(0) << 5 << "100"
                                 << "0";
    // Bounds stored when "Up To" set the lower bound keep their meaning: no preset has them.
    QTest::newRow("lower bound 1024 is custom") << qint64(1024) << qint64(0) << 7 << "1"
                                                << "0";
    QTest::newRow("upper bound 25600 is custom") << qint64(0) << qint64(25600) << 7 << "0"
                                                 << "25";
    // An upper bound over 34000000 bytes counts as "any size". The field still shows it in KB,
    // rounded down: 50000000 / 1024 = 48828.125 becomes 48828.
    QTest::newRow("any, huge upper bound") << qint64(0) << qint64(50000000) << 0 << "0"
                                           << "48828";
    QTest::newRow("any, upper bound at limit") << qint64(0) << qint64(34000001) << 0 << "0"
                                               << "33203";
    // One byte less than the row above and the bound counts again. No preset has it, so it opens
    // as custom, with 34000000 / 1024 = 33203.125 shown as 33203.
    QTest::newRow("custom just below limit") << qint64(0) << qint64(34000000) << 7 << "0"
                                             << "33203";
    QTest::newRow("custom 2048") << qint64(2048) << qint64(0) << 7 << "2"
                                 << "0";
    // A negative bound is read as no bound, so the dialog opens on "any size" and shows 0.
    QTest::newRow("negative is 0") << qint64(-5) << qint64(0) << 0 << "0"
                                   << "0";
  }
  void searchPropsOpening() {
    QFETCH(qint64, minSize);
    QFETCH(qint64, maxSize);
    QFETCH(int, choice);
    QFETCH(QString, bigger);
    QFETCH(QString, smaller);
    SourceFilters f;
    f.MinSize = minSize;
    f.MaxSize = maxSize;
    TExSelDirF dlg(f);
    showAndWait(dlg);
    QCOMPARE(dlg.sizeChoice(), choice);
    // The two size fields are visible for the custom choice alone, but the checks below show that
    // they are filled whatever the choice.
    QCOMPARE(dlg.CustomFileSizeG->isVisible(), choice == 7);
    QCOMPARE(dlg.CustomFileSizeBiggerE->text(), bigger);
    QCOMPARE(dlg.CustomFileSizeSmallerE->text(), smaller);
    // The tick follows the displayed number, so it is off exactly when the field reads 0.
    QCOMPARE(dlg.CustomFileSizeBiggerChk->isChecked(), bigger != QLatin1String("0"));
  }

  void searchPropsAnySizeClearsBounds() {
    SourceFilters f;
    f.MaxSize = 50000000;
    // Save is clicked without touching a choice. The huge bound opens as "any size", and saving
    // that choice writes 0 for both bounds instead of keeping the old number.
    answerNextDialog([](QDialog* d) { click(qobject_cast<TExSelDirF*>(d)->SaveBtn); });
    QVERIFY(ShowSearchPropsDlg(f));
    QCOMPARE(f.MinSize, int64_t(0));
    QCOMPARE(f.MaxSize, int64_t(0));
  }

  void searchPropsPresets_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<qint64>("minSize");
    QTest::addColumn<qint64>("maxSize");
    QTest::newRow("Any Size") << 0 << qint64(0) << qint64(0);
    // "Up To" is an upper bound, "Over" a lower one, as the captions say.
    QTest::newRow("Up To 1 KB") << 1 << qint64(0) << qint64(1024);
    QTest::newRow("Up To 100 KB") << 2 << qint64(0) << qint64(102400);
    QTest::newRow("Up To 1 MB") << 3 << qint64(0) << qint64(1048576);
    QTest::newRow("Over 25 KB") << 4 << qint64(25600) << qint64(0);
    QTest::newRow("Over 100 KB") << 5 << qint64(102400) << qint64(0);
    QTest::newRow("Over 1 MB") << 6 << qint64(1048576) << qint64(0);
  }
  void searchPropsPresets() {
    QFETCH(int, choice);
    QFETCH(qint64, minSize);
    QFETCH(qint64, maxSize);
    TExSelDirF dlg(SourceFilters{});
    showAndWait(dlg);
    QCOMPARE(dlg.FileSizeBox->title(), QStringLiteral("File Sizes"));
    // The choice serves both as the button's id in the group and as the index into kSizePresets,
    // so the buttons and the table must keep the same order.
    QCOMPARE(dlg.FileSizeR->button(choice)->text(),
             QString::fromLatin1(kSizePresets[choice].caption));
    click(dlg.FileSizeR->button(choice));
    click(dlg.SaveBtn);
    QVERIFY(dlg.okFlag());
    QCOMPARE(dlg.filters().MinSize, minSize);
    QCOMPARE(dlg.filters().MaxSize, maxSize);
  }

  void searchPropsCustomSizes_data() {
    QTest::addColumn<QString>("bigger");
    QTest::addColumn<QString>("smaller");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("minSize");
    QTest::addColumn<qint64>("maxSize");
    // The lower size must be strictly below the upper one, which is why equal sizes are refused in
    // the next row as well.
    QTest::newRow("bigger not below smaller")
        << "10"
        << "5"
        << "Error ! Check file sizes (\"This size or bigger\"<\"This size or smaller\")."
        << qint64(0) << qint64(0);
    QTest::newRow("equal sizes")
        << "5"
        << "5"
        << "Error ! Check file sizes (\"This size or bigger\"<\"This size or smaller\")."
        << qint64(0) << qint64(0);
    // This pair breaks two rules, since -1 is also not below -1. The message about a negative
    // lower size is expected, so that check has to come first.
    QTest::newRow("negative bigger")
        << "-1"
        << "-1"
        << "Error ! Check file sizes (\"This size or bigger\">=0)." << qint64(0) << qint64(0);
    QTest::newRow("negative smaller")
        << "0"
        << "-2"
        << "Error ! Check file sizes (\"This size or smaller\">=0)." << qint64(0) << qint64(0);
    QTest::newRow("only upper") << "0"
                                << "5"
                                << "" << qint64(0) << qint64(5120);
    // A 0 in the upper field means no upper bound. The order check is skipped then; otherwise 100
    // against 0 would be refused. The stored value is 100 * 1024 = 102400.
    QTest::newRow("only lower") << "100"
                                << "0"
                                << "" << qint64(102400) << qint64(0);
    QTest::newRow("both") << "1"
                          << "2"
                          << "" << qint64(1024) << qint64(2048);
    // Text without digits counts as 0 and so does an empty field, which leaves both sides
    // unbounded and raises no message.
    QTest::newRow("no digits") << "abc"
                               << ""
                               << "" << qint64(0) << qint64(0);
  }
  // Enters sizes in KB through the custom fields and saves. A refused pair must leave the dialog
  // open with the typed text intact, so "-1" must not be pulled back into range.
  void searchPropsCustomSizes() {
    QFETCH(QString, bigger);
    QFETCH(QString, smaller);
    QFETCH(QString, message);
    QFETCH(qint64, minSize);
    QFETCH(qint64, maxSize);
    TExSelDirF dlg(SourceFilters{});
    showAndWait(dlg);
    QVERIFY(!dlg.CustomFileSizeG->isVisible());
    click(dlg.FileSizeR->button(kCustomChoice));
    QVERIFY(dlg.CustomFileSizeG->isVisible());
    // The keys go to the line edit inside the spin field, because that is the widget a user types
    // into.
    typeInto(dlg.CustomFileSizeBiggerE->editor(), bigger);
    typeInto(dlg.CustomFileSizeSmallerE->editor(), smaller);
    click(dlg.SaveBtn);
    if (message.isEmpty()) {
      QVERIFY(fake.messages.isEmpty());
      QVERIFY(dlg.okFlag());
      QCOMPARE(dlg.filters().MinSize, minSize);
      QCOMPARE(dlg.filters().MaxSize, maxSize);
    } else {
      QCOMPARE(fake.messages, QStringList{message});
      QVERIFY(dlg.isVisible());
      QVERIFY(!dlg.okFlag());
      QCOMPARE(dlg.CustomFileSizeBiggerE->text(), bigger);
      QCOMPARE(dlg.CustomFileSizeSmallerE->text(), smaller);
    }
  }

  // Stepping is limited to 0 through 100: Down stops at 0 and Up stops at 100. The limit holds for
  // stepping alone, since the opening tests show numbers such as 48828 in the same field.
  void searchPropsSpinButtonsStepWithinRange() {
    TExSelDirF dlg(SourceFilters{});
    showAndWait(dlg);
    click(dlg.FileSizeR->button(kCustomChoice));
    dlg.CustomFileSizeBiggerE->setFocus();
    QTest::keyClick(dlg.CustomFileSizeBiggerE, Qt::Key_Down);
    QCOMPARE(dlg.CustomFileSizeBiggerE->text(), QStringLiteral("0"));
    QTest::keyClick(dlg.CustomFileSizeBiggerE, Qt::Key_Up);
    QCOMPARE(dlg.CustomFileSizeBiggerE->text(), QStringLiteral("1"));
    dlg.CustomFileSizeBiggerE->setText(QStringLiteral("100"));
    QTest::keyClick(dlg.CustomFileSizeBiggerE, Qt::Key_Up);
    QCOMPARE(dlg.CustomFileSizeBiggerE->text(), QStringLiteral("100"));
  }

  void searchPropsDates() {
    SourceFilters f;
    f.SourceOption = 0;
    TExSelDirF dlg(f);
    showAndWait(dlg);
    QCOMPARE(dlg.FileModifyBox->title(), QStringLiteral("File modified dates"));
    QVERIFY(!dlg.CustomFileModifyG->isVisible());
    click(dlg.FileModifyR->button(kCustomChoice));
    QVERIFY(dlg.CustomFileModifyG->isVisible());
    // A bound that is not set starts unticked, with today's date already filled in for when the
    // user ticks it.
    QVERIFY(!dlg.FileModifyAfterChk->isChecked());
    QCOMPARE(dlg.FileModifyAfterDate->date(), QDate::currentDate());
    click(dlg.FileModifyAfterChk);
    dlg.FileModifyAfterDate->setDate(QDate(2008, 3, 5));
    dlg.FileModifyAfterTime->setTime(QTime(12, 0, 0));
    dlg.FileModifyBeforeDate->setDate(QDate(2009, 1, 1));  // box not ticked
    click(dlg.SaveBtn);
    QVERIFY(dlg.okFlag());
    QCOMPARE(dlg.filters().SourceOption, 7);
    // Dates are stored as days since 30 December 1899 with the time of day as the fraction. 5
    // March 2008 is day 39512 and noon adds 0.5.
    QCOMPARE(dlg.filters().ModifiedFrom, 39512.5);
    // The "before" date was filled in but its box is not ticked, so it is stored as 0, the value
    // for no bound.
    QCOMPARE(dlg.filters().ModifiedTo, 0.0);
  }

  void searchPropsOpensOnStoredDates() {
    SourceFilters f;
    f.SourceOption = 7;
    // The fraction 0.75 of 24 hours is 18:00, which has to appear in the time field while the
    // whole part goes to the date field.
    f.ModifiedFrom = 39512.75;  // 05.03.2008 18:00
    TExSelDirF dlg(f);
    QCOMPARE(dlg.dateChoice(), 7);
    QVERIFY(dlg.FileModifyAfterChk->isChecked());
    QCOMPARE(dlg.FileModifyAfterDate->date(), QDate(2008, 3, 5));
    QCOMPARE(dlg.FileModifyAfterTime->time(), QTime(18, 0, 0));
    // ModifiedTo was left alone, and a missing bound opens with its box unticked.
    QVERIFY(!dlg.FileModifyBeforeChk->isChecked());
  }

  // Leaving the custom choice drops both stored dates. If they stayed in the filters, old bounds
  // would travel along with a source that is meant to select by "Today".
  void searchPropsTodayStoresNoDates() {
    SourceFilters f;
    f.SourceOption = 7;
    f.ModifiedFrom = 39512.5;
    f.ModifiedTo = 39600;
    TExSelDirF dlg(f);
    showAndWait(dlg);
    QCOMPARE(dlg.FileModifyR->button(2)->text(), QStringLiteral("Today"));
    click(dlg.FileModifyR->button(2));
    click(dlg.SaveBtn);
    QCOMPARE(dlg.filters().SourceOption, 2);
    QCOMPARE(dlg.filters().ModifiedFrom, 0.0);
    QCOMPARE(dlg.filters().ModifiedTo, 0.0);
  }

  void searchPropsCancelChangesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel") << false;
    QTest::newRow("escape") << true;
  }
  void searchPropsCancelChangesNothing() {
    QFETCH(bool, escape);
    SourceFilters f;
    f.MinSize = 2048;
    f.SourceOption = 4;
    const SourceFilters before = f;
    answerNextDialog([escape](QDialog* d) {
      auto* dlg = qobject_cast<TExSelDirF*>(d);
      QCOMPARE(dlg->CloseBtn->text(), QStringLiteral("   Cancel   "));
      // Makes a real change before leaving; without it an unchanged result would prove nothing
      // about Cancel.
      click(dlg->FileSizeR->button(0));
      if (escape)
        QTest::keyClick(dlg, Qt::Key_Escape);
      else
        click(dlg->CloseBtn);
    });
    QVERIFY(!ShowSearchPropsDlg(f));
    QCOMPARE(f, before);
  }

  // ---- import dialog -----------------------------------------------------------------

  // "Other Properties" of the import dialog edits its filters through the dialogs.
  void importOtherPropertiesChangesFilterState() {
    // Repeats the check made for the source dialog, because the import dialog keeps its own
    // filterState and has its own "Other Properties" button.
    TImportFilesF dlg(kModeMultiSearch, someDefaults(), {"/a"}, QString());
    showAndWait(dlg);
    const SourceFilters before = dlg.filterState;
    SourceFilters given;
    fake.searchPropertiesAnswers.setNext([&given](SourceFilters& f) {
      given = f;
      f.MinSize = 4096;
      return true;
    });
    click(dlg.BitBtn1);
    QCOMPARE(given, before);
    QCOMPARE(fake.parents.value(0), &dlg);
    QCOMPARE(dlg.filterState.MinSize, int64_t(4096));
    fake.searchPropertiesAnswers.setNext([](SourceFilters& f) {
      f.MinSize = 1;
      return false;
    });
    click(dlg.BitBtn1);
    QCOMPARE(dlg.filterState.MinSize, int64_t(4096));
  }

  void importLayoutByMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("destShown");
    QTest::addColumn<int>("pageHeight");
    QTest::newRow("multi search") << 3 << false << 316;
    QTest::newRow("multi replace") << 4 << true << 444;
  }
  void importLayoutByMode() {
    QFETCH(int, mode);
    QFETCH(bool, destShown);
    QFETCH(int, pageHeight);
    TImportFilesF dlg(mode, someDefaults(), {"/a"}, QStringLiteral("/def"));
    showAndWait(dlg);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Select File Source"));
    QCOMPARE(dlg.PageControl->tabText(0), QStringLiteral("Select Directory"));
    QCOMPARE(dlg.PageControl->height(), pageHeight);
    QCOMPARE(dlg.Dest1->isVisible(), destShown);
    // The destination comes from the constructor's last argument. The defaults used here name
    // "/home/u/out/", which must not appear.
    QCOMPARE(dlg.Dest1->text(), QStringLiteral("/def"));
    QCOMPARE(dlg.SubsChk->text(), QStringLiteral("Sub Directories"));
    QCOMPARE(dlg.SelAllBtn->text(), QStringLiteral("Select All"));
    QCOMPARE(dlg.DeSelAllBtn->text(), QStringLiteral("Unselect All"));
    QCOMPARE(labelText(dlg, dlg.SourceList), QStringLiteral("  Source List"));
    // The focus starts on OK and not in a field, so the prepared list can be accepted straight
    // from the keyboard.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.OkBtn1));
  }

  // Imports four paths: an existing file, an existing folder, one that gets unticked and one that
  // doesn't exist. The three ticked ones become rows in the order they were given.
  void importFileAndFolder() {
    test::TempDir tmp;
    QVERIFY(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("one.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString folder = tmp.filePath(QStringLiteral("sub"));
    QVERIFY(QDir().mkdir(folder));
    const QString missing = tmp.filePath(QStringLiteral("gone"));
    const QString unticked = tmp.filePath(QStringLiteral("other"));
    std::vector<std::string> paths = {file.toStdString(), folder.toStdString(),
                                      unticked.toStdString(), missing.toStdString()};
    std::vector<std::string> rows = {"stale"};
    answerNextDialog([](QDialog* d) {
      auto* dlg = qobject_cast<TImportFilesF*>(d);
      QVERIFY(dlg);
      QCOMPARE(dlg->SourceList->count(), 4);
      for (int i = 0; i < 4; ++i) QCOMPARE(dlg->SourceList->item(i)->checkState(), Qt::Checked);
      // Removing the tick takes this entry out of the result without shifting the others, so
      // "missing" moves up to row 2.
      dlg->SourceList->item(2)->setCheckState(Qt::Unchecked);
      typeInto(dlg->InMaskE, QStringLiteral("*.md"));
      click(dlg->SubsChk);  // defaults say no sub-directories: now ticked
      click(dlg->OkBtn1);
    });
    SourceDefaults d = someDefaults();
    QVERIFY(ShowImportFilesDlg(paths, kModeMultiSearch, "/def", d, rows));
    QCOMPARE(rows.size(), size_t(3));
    // The temporary directory has a different name on each run, so the expected path is escaped
    // here instead of being written out.
    auto esc = [](const QString& s) { return byteTableEscape(s.toStdString()); };
    // The size, option and date fields come from someDefaults and are the same for each imported
    // row.
    const std::string tail = "1024;0;2;__.__._______:__:__;__.__._______:__:__;";
    // For a file, the name takes the place of the include mask, the exclude mask is empty and
    // sub-directories are 'N', although the dialog's masks and the ticked box say otherwise.
    QCOMPARE(rows[0], esc(tmp.path() + "/") + ";" + esc("/def/") + ";one#46txt;;F;N;" + tail);
    QCOMPARE(rows[1], esc(folder + "/") + ";" + esc("/def/") + ";#42#46md;#42#46bak;D;Y;" + tail);
    // A path that doesn't exist is not recognised as a file, so it is treated like a folder: it
    // gets a slash, the typed masks and kind 'D'.
    QCOMPARE(rows[2], esc(missing + "/") + ";" + esc("/def/") + ";#42#46md;#42#46bak;D;Y;" + tail);
  }

  void importSelectAllAndNone() {
    TImportFilesF dlg(kModeMultiSearch, SourceDefaults{}, {"/a", "/b"}, QString());
    showAndWait(dlg);
    click(dlg.DeSelAllBtn);
    // readSources goes by the ticks at the moment of the call and doesn't need OK, so the same
    // dialog can be read several times.
    QVERIFY(dlg.readSources(QString()).empty());
    click(dlg.SelAllBtn);
    QCOMPARE(dlg.readSources(QString()).size(), size_t(2));
  }

  void importEmptyListShowsNothing() {
    std::vector<std::string> rows = {"kept"};
    // With no paths the call has to return false without opening a dialog. None is queued to be
    // answered here, so a dialog that did open would wait for input. Unlike a real import, the
    // caller's list stays as it was.
    QVERIFY(!ShowImportFilesDlg({}, kModeMultiSearch, "/def", SourceDefaults{}, rows));
    QCOMPARE(rows, std::vector<std::string>{"kept"});
  }

  void importChecksDestination() {
    TImportFilesF dlg(kModeMultiReplace, SourceDefaults{}, {"/a"}, QString());
    showAndWait(dlg);
    click(dlg.OkBtn1);
    QCOMPARE(fake.messages, QStringList{QStringLiteral("Please select destination directory.")});
    QVERIFY(dlg.isVisible());
    // The first OK failed on the empty destination. Its browse button works only after "Specific"
    // is chosen, so this click has to come before the picker.
    click(dlg.Dest1->specificRadio);
    fake.setNextPath(QStringLiteral("/picked"));
    click(dlg.Dest1->DestBtn);
    QCOMPARE(dlg.Dest1->text(), QStringLiteral("/picked"));
    click(dlg.OkBtn1);
    QVERIFY(dlg.okFlag());
    const auto sources = dlg.readSources(QString());
    QCOMPARE(sources.size(), size_t(1));
    // The field kept "/picked" as the picker returned it; the closing slash is added while the
    // sources are read.
    QCOMPARE(sources[0].DestDir, t("/picked/"));
  }

  void importEscapeCancels() {
    TImportFilesF dlg(kModeMultiSearch, SourceDefaults{}, {"/a"}, QString());
    showAndWait(dlg);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!dlg.okFlag());
  }

  // ---- directory picker ------------------------------------------------------------

  void pickerCreatesMissingFolderAfterConfirming_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes creates") << true;
    QTest::newRow("no stays open") << false;
  }
  void pickerCreatesMissingFolderAfterConfirming() {
    QFETCH(bool, answer);
    test::TempDir tmp;
    // Two levels are missing here, so a "yes" has to create the parent folder too.
    const QString wanted = tmp.filePath(QStringLiteral("new/deeper"));
    SelectDirectoryF dlg(tmp.path());
    showAndWait(dlg);
    // Typed with a closing slash, while both the question and directory() are expected to contain
    // the path without it.
    typeInto(dlg.pathEdit(), wanted + QStringLiteral("/"));
    fake.setNextAnswer(bool(answer));
    click(dlg.okButton());
    QCOMPARE(fake.asked.size(), 1);
    QVERIFY(fake.asked[0].contains(wanted));
    // The disk is touched only after a "yes". On "no" the folder is still missing, and the dialog
    // stays open with the typed path so that the user can change it.
    QCOMPARE(QFileInfo(wanted).isDir(), answer);
    QCOMPARE(dlg.isVisible(), !answer);
    QCOMPARE(dlg.directory(), wanted);
  }

  // The path given to the constructor fills the field, and a folder that exists is accepted at
  // once with no question.
  void pickerAcceptsExistingFolderWithoutAsking() {
    test::TempDir tmp;
    SelectDirectoryF dlg(tmp.path());
    showAndWait(dlg);
    QCOMPARE(dlg.pathEdit()->text(), tmp.path());
    click(dlg.okButton());
    QVERIFY(fake.asked.isEmpty());
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }

  void pickerRefusesAFile() {
    test::TempDir tmp;
    const QString file = tmp.filePath(QStringLiteral("f.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The path exists but is not a folder. The picker must report this and stay open, since a file
    // can't be returned as a directory.
    SelectDirectoryF dlg(file);
    showAndWait(dlg);
    click(dlg.okButton());
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY(dlg.isVisible());
  }

  // ---- source rows: what the dialogs hand over reads back as the same source -------

  void newSourceRowReadsBack_data() {
    QTest::addColumn<bool>("filePage");
    QTest::newRow("directory source") << false;
    QTest::newRow("file source") << true;
  }
  void newSourceRowReadsBack() {
    QFETCH(bool, filePage);
    // Used after the call only to prove that the lambda ran. The dialog belongs to
    // ShowNewSourceDlg, so the pointer must not be followed by then.
    TSelDirF* seen = nullptr;
    TSrcFileSelRec shown;
    answerNextDialog([&](QDialog* d) {
      auto* dlg = qobject_cast<TSelDirF*>(d);
      seen = dlg;
      // Filled by position: lower size, upper size, date option, then the two dates, so a
      // reordered struct would change the meaning. The fractions are whole seconds, 12:00 and
      // 06:00, which a row with hours, minutes and seconds can hold exactly.
      dlg->filterState = SourceFilters{2048, 4096, 7, 39512.5, 39600.25};
      dlg->showFilePage(filePage);
      dlg->DirE->setText(
          QString::fromUtf8("/d\xc3\xa4t\xc3\xa4 #1;x"));  // typed keys are ASCII only
      typeInto(dlg->InMaskE, QStringLiteral("*.c;*.h"));
      // Semicolons, equals signs, commas and quotes could be mistaken for the structure of a row,
      // so they have to be escaped and come back unchanged.
      typeInto(dlg->ExMaskE, QStringLiteral("a=b,'c'"));
      dlg->FileNameE->setText(QString::fromUtf8("/d\xc3\xa4t\xc3\xa4/f {1}.txt"));
      click(filePage ? dlg->Dest2->specificRadio : dlg->Dest1->specificRadio);
      (filePage ? dlg->Dest2 : dlg->Dest1)->setText(QStringLiteral("/out:1"));
      click(dlg->FileNameOprChk1);
      // Takes the expected record from the dialog itself just before OK, so the test compares what
      // the dialog showed with what the row gives back.
      shown = dlg->readSource(QStringLiteral("/def"));
      click(filePage ? dlg->OkBtn2 : dlg->OkBtn1);
    });
    std::vector<std::string> rows;
    QVERIFY(ShowNewSourceDlg("/def", kModeMultiReplace, SourceDefaults{}, rows));
    QVERIFY(seen);
    QCOMPARE(rows.size(), size_t(1));
    const TSrcFileSelRec back = readSourceRow(rows[0]);
    QCOMPARE(back, shown);
    QCOMPARE(back.SourceKind, filePage ? 'F' : 'D');
    QCOMPARE(back.DestDir, t("/out:1/"));
    // Checks that the fraction of a stored date survives the trip through the row's text.
    QCOMPARE(back.ModifiedTo, 39600.25);
  }

  // ---- walk options of the search properties --------------------------------------

  void searchPropsWalkOptions_data() {
    QTest::addColumn<int>("which");  // 0 binary, 1 hidden, 2 ignore files, 3 links
    QTest::newRow("skip binary") << 0;
    QTest::newRow("skip hidden") << 1;
    QTest::newRow("ignore files") << 2;
    QTest::newRow("follow links") << 3;
  }
  void searchPropsWalkOptions() {
    QFETCH(int, which);
    // The member pointers here and the check boxes below use the same order, so one index selects
    // a filter field together with its box.
    bool SourceFilters::*fields[] = {&SourceFilters::SkipBinary, &SourceFilters::SkipHidden,
                                     &SourceFilters::UseIgnoreFiles, &SourceFilters::FollowLinks};
    SourceFilters f;
    f.*fields[which] = true;
    // Not a preset, so the dialog opens on the custom choice. 5120 is exactly 5 KB, so the KB
    // field gives it back without rounding.
    f.MaxSize = 5120;
    TExSelDirF dlg(f);
    showAndWait(dlg);
    QCheckBox* boxes[] = {dlg.SkipBinaryChk, dlg.SkipHiddenChk, dlg.UseIgnoreFilesChk,
                          dlg.FollowLinksChk};
    // One option is set, so a box wired to the wrong field would show up here as a wrong tick.
    for (int i = 0; i < 4; ++i) QCOMPARE(boxes[i]->isChecked(), i == which);
    QCOMPARE(dlg.WalkOptionsG->title(), QStringLiteral("Walking Folders"));
    // Off by default; "Ok" takes what the boxes show.
    boxes[which]->click();
    // The first box is turned off and its neighbour on, wrapping from 3 back to 0. After saving,
    // the neighbour alone may be set, which tests both directions of a change.
    boxes[(which + 1) % 4]->click();
    click(dlg.SaveBtn);
    QVERIFY(dlg.okFlag());
    const SourceFilters back = dlg.filters();
    for (int i = 0; i < 4; ++i) QCOMPARE(back.*fields[i], i == (which + 1) % 4);
    QCOMPARE(back.MaxSize, int64_t(5120));
  }

  // Options set in the defaults must reach the row even when the user doesn't open "Other
  // Properties". The two left off are checked as well, so a mix-up between the fields would be
  // noticed.
  void walkOptionsStartFromTheSettingsAndReachTheRow() {
    SourceDefaults d;
    d.filters.SkipHidden = true;
    d.filters.UseIgnoreFiles = true;
    answerNextDialog([](QDialog* dlg) {
      auto* sel = qobject_cast<TSelDirF*>(dlg);
      QVERIFY(sel);
      sel->DirE->setText(QStringLiteral("/data"));
      click(sel->OkBtn1);
    });
    std::vector<std::string> rows;
    QVERIFY(ShowNewSourceDlg("/def", kModeMultiSearch, d, rows));
    QCOMPARE(rows.size(), size_t(1));
    const TSrcFileSelRec back = readSourceRow(rows[0]);
    QVERIFY(back.SkipHidden);
    QVERIFY(back.UseIgnoreFiles);
    QVERIFY(!back.SkipBinary);
    QVERIFY(!back.FollowLinks);
  }

  void editedSourceKeepsItsWalkOptions() {
    TSrcFileSelRec src;
    src.SourcePath = t("/data/");
    src.SkipBinary = true;
    src.FollowLinks = true;
    // Only OK is pressed. The defaults passed in have these options off, so the values that
    // survive must come from the edited record.
    answerNextDialog([](QDialog* dlg) { click(qobject_cast<TSelDirF*>(dlg)->OkBtn1); });
    QVERIFY(ShowEditSourceDlg("/def", kModeMultiSearch, SourceDefaults{}, src));
    QVERIFY(src.SkipBinary);
    QVERIFY(src.FollowLinks);
    QVERIFY(!src.SkipHidden);
  }

  // A single file whose name holds pattern characters comes back as that name.
  void fileWithPatternCharactersIsKeptAsItsName() {
    TSrcFileSelRec src;
    answerNextDialog([](QDialog* dlg) {
      auto* sel = qobject_cast<TSelDirF*>(dlg);
      sel->showFilePage(true);
      // Brackets, asterisk and question mark all act as wildcards in a pattern. Here they belong
      // to the name and must reach the row as typed, without being expanded or escaped twice.
      sel->FileNameE->setText(QStringLiteral("/data/a[1]*?.txt"));
      click(sel->OkBtn2);
    });
    std::vector<std::string> rows;
    QVERIFY(ShowNewSourceDlg("/def", kModeMultiSearch, SourceDefaults{}, rows));
    const TSrcFileSelRec back = readSourceRow(rows[0]);
    // IncludeMasks holds both patterns and single file names, so the kind 'F' is what tells a
    // reader of the row to take this text as a literal name.
    QCOMPARE(back.SourceKind, 'F');
    QCOMPARE(back.SourcePath, t("/data/"));
    QCOMPARE(back.IncludeMasks, t("a[1]*?.txt"));
  }
};

// Creates the QApplication before the tests run, which init relies on when it attaches the
// scripted dialogs to qApp.
QTEST_MAIN(SourceDialogsTest)
#include "qtest_sourcedialogs.moc"
