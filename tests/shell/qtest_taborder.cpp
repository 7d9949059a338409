// Tab and Shift+Tab in every dialog and viewer window: the keys walk the window's controls
// in the order they stand (rows top to bottom, each row left to right, a group's controls
// together), reach every enabled control and come back round; Shift+Tab walks the same
// chain backwards. One row per window (and per page of a window with pages), the chain
// given by object names.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <set>

#include "engine/JobModel.h"
#include "engine/MatchRecords.h"
#include "project/settings/AppSettings.h"
#include "shell/TAboutF.h"
#include "shell/TMsgShowF.h"
#include "shell/TPrmF.h"
#include "shell/TRepMainF.h"
#include "views/DestinationBox.h"
#include "views/SelectDirectoryF.h"
#include "views/TDetailF.h"
#include "views/TDiffF.h"
#include "views/TDosyaGosterF.h"
#include "views/TExSelDirF.h"
#include "views/TFileFormatSelF.h"
#include "views/THexDataF.h"
#include "views/TImportFilesF.h"
#include "views/TMatchesF.h"
#include "views/TPreviewF.h"
#include "views/TRecycleBinF.h"
#include "views/TSelDirF.h"
#include "views/TWordEditF.h"

using namespace quillon;

using WindowFactory = std::function<QWidget*()>;
// QTest keeps the values of a data column as meta types, so addColumn and QFETCH need this for the
// factory. It has to stand outside any namespace and before their first use.
Q_DECLARE_METATYPE(WindowFactory)

namespace {

// TPrmF works on the caller's record by reference, and the window outlives the factory call that
// makes it. A static record is still there when the window is used and destroyed.
TAppDefRec& settingsRecord() {
  static TAppDefRec rec;
  return rec;
}

// Static for the same reason as settingsRecord(): a window that keeps the reference must not be
// left with a list that died when its factory returned.
const TFoundFileList& noResults() {
  static const TFoundFileList results;
  return results;
}

// Two results of three matched lines each, with their matches files in a folder of their own.
struct MatchedResults {
  // Owns the folder on disk, which is deleted with this object; the matches files last just as
  // long as the results that go with them.
  QTemporaryDir dir;
  TFoundFileList results;
  // Ends in a slash because file names are simply appended to it.
  std::string tempDir() const { return dir.path().toStdString() + "/"; }
  MatchedResults() {
    for (int n = 0; n < 2; ++n) {
      TFoundFileRec r;
      r.fileNumber = n;
      r.fullPath = tempDir() + "file" + std::to_string(n) + ".txt";
      const TString text = T("one needle\r\ntwo needle\r\nthree needle\r\n");
      // The second number is the position counted from 1 and the third the length. The first line
      // is 12 characters with its line end, so the second "needle" starts at 12 + 4 + 1 = 17, and
      // the third at 24 + 6 + 1 = 31.
      const std::vector<MatchEntry> matches = {{0, 5, 6}, {0, 17, 6}, {0, 31, 6}};
      // The folder and the 1 must be the same as those given to TMatchesF in the two-files row, or
      // the window would look for other files.
      r.lineCount = writeMatchesFile(tempDir(), 1, n, text, matches);
      results.push_back(r);
    }
  }
};

// Built on first use and kept until the program ends, so the folder is made only if a row asks for
// it and stays while the window reads from it.
const MatchedResults& matchedResults() {
  static const MatchedResults results;
  return results;
}

// Not const, unlike noResults(), as the bin window is given a list it may change.
TFoundFileList& binResults() {
  static TFoundFileList results;
  return results;
}

// The file is closed when f goes out of scope, so the bytes are on disk by the time the caller
// opens the path.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The window with its first tab widget on page index.
QWidget* onPage(QWidget* window, int index) {
  // A window without a tab widget comes back unchanged. Returning the window lets a factory build
  // it and choose the page in one expression.
  if (auto* tabs = window->findChild<QTabWidget*>()) tabs->setCurrentIndex(index);
  return window;
}

// Its object name; a name the window holds more than once (a panel's parts, a box used
// twice) with the name of its nearest named container before it.
QString nameOf(const QWidget* w) {
  if (!w) return QStringLiteral("<none>");
  if (!w->objectName().isEmpty()) {
    // The count takes in hidden widgets too. TSelDirF has a DefaultDestR on each of its two pages,
    // so the one shown is called "Dest1/DefaultDestR" even while the other page is hidden;
    // TImportFilesF has just one, which keeps its bare name.
    if (w->window()->findChildren<QWidget*>(w->objectName()).size() == 1) return w->objectName();
    // Unnamed layout containers are climbed over. If no named one is found the result starts with
    // a bare slash.
    const QWidget* box = w->parentWidget();
    while (box && box->objectName().isEmpty()) box = box->parentWidget();
    return (box ? box->objectName() : QString()) + QLatin1Char('/') + w->objectName();
  }
  // An unnamed widget is given by class and caption, so that a failed comparison still shows which
  // control is meant.
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  return QStringLiteral("<%1 \"%2\">").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

// A control a person works with: buttons, fields, lists, texts, page tabs; or anything
// else that takes focus from Tab.
bool isControl(const QWidget* w) {
  // Has to come first: a header view is also a scroll area and would be accepted by the last test.
  if (qobject_cast<const QHeaderView*>(w)) return false;  // part of its list
  if (qobject_cast<const QAbstractButton*>(w)) {
    // A tab bar's scroll arrows and a scroll bar's parts belong to those.
    return !qobject_cast<const QTabBar*>(w->parentWidget());
  }
  // The listed types count whatever their focus policy. A button or field that Tab cannot reach is
  // therefore still expected by tabStops(), and the last comparison of the test reports it. For
  // other widgets the mask accepts a policy that includes Tab, StrongFocus among them.
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
         qobject_cast<const QTabBar*>(w) || (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A radio button of an exclusive group other than the checked one: Tab enters a group at
// its checked button, the arrow keys move within it.
bool isUncheckedRadio(const QWidget* w) {
  // A check box outside a group is checkable but not exclusive, so it falls through to the last
  // line and stays a stop of its own.
  auto* b = qobject_cast<const QAbstractButton*>(w);
  if (!b || !b->isCheckable() || b->isChecked()) return false;
  // The group decides when there is one; autoExclusive() covers radio buttons that exclude each
  // other merely by sharing a parent.
  if (b->group()) return b->group()->exclusive();
  return b->autoExclusive();
}

// Every control of the window that Tab should reach: shown, enabled, not standing in for
// another (an editable box's field, a spin box's field).
QStringList tabStops(QWidget* window) {
  QStringList names;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // isVisibleTo() leaves out the pages of a tab widget that are not in front, so each row
    // answers only for the page it shows.
    if (!w->isVisibleTo(window) || !w->isEnabled() || w->focusProxy()) continue;
    if (!isControl(w) || isUncheckedRadio(w)) continue;
    names << nameOf(w);
  }
  // findChildren() follows the object tree, not the tab chain. Sorting removes the order, and the
  // caller sorts its own list likewise, so the two are compared for content alone.
  names.sort();
  return names;
}

// A date or time field takes Tab through its sections before it lets the focus go.
constexpr int kMaxPressesInOneControl = 8;

// Presses key until the focus comes back to where it began; the names on the way.
QStringList walk(QWidget* window, Qt::KeyboardModifiers modifiers, int limit) {
  QStringList chain;
  // The caller must have put the focus on a control already: the walk is measured from here and
  // ends on coming back here.
  QWidget* start = QApplication::focusWidget();
  chain << nameOf(start);
  int pressesHere = 0;
  for (int i = 0; i < limit; ++i) {
    QWidget* at = QApplication::focusWidget();
    // Sent to the control with the focus, as a real key press would be. With no focus at all the
    // window itself gets the key.
    QTest::keyClick(at ? at : window, Qt::Key_Tab, modifiers);
    QWidget* next = QApplication::focusWidget();
    // Tested before the "stuck" case, so a window with a single control, such as the about box,
    // ends after one press with a chain of one name.
    if (next == start) return chain;
    if (next == at) {
      // A field of three sections entered at the first keeps the focus for two presses and lets it
      // go on the third. The eighth press in a row that changes nothing ends the walk, with a mark
      // that no expected order contains.
      if (++pressesHere < kMaxPressesInOneControl) continue;
      chain << QStringLiteral("<stuck>");
      return chain;
    }
    // The count is per control, so several date and time fields one after another do not add up to
    // a false "stuck".
    pressesHere = 0;
    chain << nameOf(next);
  }
  // Reached when the focus circles among controls without meeting the start again; without the
  // limit the loop would run forever.
  chain << QStringLiteral("<no end>");
  return chain;
}

}  // namespace

// Each data row pairs a factory with the names Tab should visit, beginning at the first. The test
// makes the window, focuses that first control, walks forwards and backwards, and then checks the
// chain against the controls really present, so a control missing from both the chain and the
// expected list is caught as well.
class TabOrderTest : public QObject {
  Q_OBJECT

 private slots:
  void tabFollowsTheLayout_data();
  void tabFollowsTheLayout();
};

// QTest collects all rows before it tests the first. The rows therefore hold factories, not
// windows: each window is made when its turn comes and is gone before the next one.
void TabOrderTest::tabFollowsTheLayout_data() {
  QTest::addColumn<WindowFactory>("make");
  QTest::addColumn<QStringList>("order");

  // Captured by value in the lambdas below, since they run after this function has returned.
  const SourceDefaults defaults;
  QTest::newRow("main window") << WindowFactory([] {
    return new TRepMainF;
  }) << QStringList{QStringLiteral("StartBtn1"), QStringLiteral("StartBtn2"),
                    QStringLiteral("StartBtn3"), QStringLiteral("StartBtn4"),
                    QStringLiteral("BitBtn1"),   QStringLiteral("ExitBtn")};
  // One list per page, by page index. Save, Close and the tab bar stand outside the pages and open
  // every list. Of each radio group only the checked button appears, here the first.
  const QStringList optionPages[] = {
      QStringList{QStringLiteral("SaveBtn"), QStringLiteral("CloseBtn"),
                  QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("OnExitAskSave1"),
                  QStringLiteral("CaseSens1"), QStringLiteral("RegExUse1"),
                  QStringLiteral("OleChk"), QStringLiteral("PDFCheck"),
                  QStringLiteral("KeepBackupsChk"), QStringLiteral("WarmBeforeOpenPtr1"),
                  QStringLiteral("EditorCommandE"), QStringLiteral("MaxFileSizeE"),
                  QStringLiteral("MaxMemoryE"), QStringLiteral("CodePageE")},
      QStringList{QStringLiteral("SaveBtn"), QStringLiteral("CloseBtn"),
                  QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("FileModifyR_0"),
                  QStringLiteral("FileSizeR_0"), QStringLiteral("SkipBinaryChk"),
                  QStringLiteral("UseIgnoreFilesChk"), QStringLiteral("SkipHiddenChk"),
                  QStringLiteral("FollowLinksChk")},
      QStringList{QStringLiteral("SaveBtn"), QStringLiteral("CloseBtn"),
                  QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("DirE"),
                  QStringLiteral("DirBtn"), QStringLiteral("InMaskE"), QStringLiteral("ExMaskE"),
                  QStringLiteral("SubsChk"), QStringLiteral("DestE1"), QStringLiteral("DestBtn")},
      QStringList{QStringLiteral("SaveBtn"), QStringLiteral("CloseBtn"),
                  QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("RegExGreedy1"),
                  QStringLiteral("RegExMultiLineChk1"), QStringLiteral("RegExSingleLineChk1"),
                  QStringLiteral("RegExExtendedChk1")}};
  // The bound has to match the number of lists above. Row names count from 1, so "options, page 1"
  // is index 0.
  for (int page = 0; page < 4; ++page)
    QTest::newRow(qPrintable(QStringLiteral("options, page %1").arg(page + 1)))
        << WindowFactory([page] { return onPage(new TPrmF(settingsRecord()), page); })
        << optionPages[page];
  QTest::newRow("source, folder page")
      << WindowFactory([defaults] { return new TSelDirF(kModeMultiReplace, defaults); })
      << QStringList{QStringLiteral("qt_tabwidget_tabbar"),
                     QStringLiteral("DirE"),
                     QStringLiteral("DirBtn"),
                     QStringLiteral("SubsChk"),
                     QStringLiteral("FileNameOprChk1"),
                     QStringLiteral("InMaskE"),
                     QStringLiteral("ExMaskE"),
                     QStringLiteral("Dest1/DefaultDestR"),
                     QStringLiteral("OtherPropertiesBtn"),
                     QStringLiteral("OkBtn1"),
                     QStringLiteral("CancelBtn1")};
  // The file page has a destination box of its own, hence Dest2 where the folder page has Dest1.
  QTest::newRow("source, file page") << WindowFactory([defaults] {
    auto* d = new TSelDirF(kModeMultiReplace, defaults);
    d->showFilePage(true);
    return d;
  }) << QStringList{QStringLiteral("qt_tabwidget_tabbar"),
                    QStringLiteral("FileNameE"),
                    QStringLiteral("FileBtn"),
                    QStringLiteral("Dest2/DefaultDestR"),
                    QStringLiteral("OkBtn2"),
                    QStringLiteral("CancelBtn2")};
  // With the specific destination chosen, its field and browse button become stops, two more than
  // on the plain folder page. The radio button listed changes too, since the checked one stands
  // for its group.
  QTest::newRow("source, specific destination") << WindowFactory([defaults] {
    auto* d = new TSelDirF(kModeMultiReplace, defaults);
    d->Dest1->findChild<QAbstractButton*>(QStringLiteral("SpecificDestR"))->setChecked(true);
    return d;
  })
                                                << QStringList{
                                                       QStringLiteral("qt_tabwidget_tabbar"),
                                                       QStringLiteral("DirE"),
                                                       QStringLiteral("DirBtn"),
                                                       QStringLiteral("SubsChk"),
                                                       QStringLiteral("FileNameOprChk1"),
                                                       QStringLiteral("InMaskE"),
                                                       QStringLiteral("ExMaskE"),
                                                       QStringLiteral("Dest1/SpecificDestR"),
                                                       QStringLiteral("Dest1/DestE"),
                                                       QStringLiteral("Dest1/DestBtn"),
                                                       QStringLiteral("OtherPropertiesBtn"),
                                                       QStringLiteral("OkBtn1"),
                                                       QStringLiteral("CancelBtn1")};
  // The radio names have no underscore here (FileModifyR0), unlike the like-named ones of the
  // options dialog (FileModifyR_0).
  QTest::newRow("source properties")
      << WindowFactory([] { return new TExSelDirF(SourceFilters()); })
      << QStringList{QStringLiteral("SaveBtn"),
                     QStringLiteral("CloseBtn"),
                     QStringLiteral("qt_tabwidget_tabbar"),
                     QStringLiteral("FileModifyR0"),
                     QStringLiteral("FileSizeR0"),
                     QStringLiteral("SkipBinaryChk"),
                     QStringLiteral("UseIgnoreFilesChk"),
                     QStringLiteral("SkipHiddenChk"),
                     QStringLiteral("FollowLinksChk")};
  // The custom choices bring in the date, time and size fields. Both radio groups come before them
  // in the chain, and each date is followed by its own time.
  QTest::newRow("source properties, custom")
      << WindowFactory([] {
           auto* d = new TExSelDirF(SourceFilters());
           d->setDateChoice(kCustomChoice);
           d->setSizeChoice(kCustomChoice);
           return d;
         })
      << QStringList{QStringLiteral("SaveBtn"),
                     QStringLiteral("CloseBtn"),
                     QStringLiteral("qt_tabwidget_tabbar"),
                     QStringLiteral("FileModifyR7"),
                     QStringLiteral("FileSizeR7"),
                     QStringLiteral("FileModifyAfterChk"),
                     QStringLiteral("FileModifyAfterDate"),
                     QStringLiteral("FileModifyAfterTime"),
                     QStringLiteral("FileModifyBeforeChk"),
                     QStringLiteral("FileModifyBeforeDate"),
                     QStringLiteral("FileModifyBeforeTime"),
                     QStringLiteral("CustomFileSizeBiggerChk"),
                     QStringLiteral("CustomFileSizeBiggerE"),
                     QStringLiteral("CustomFileSizeSmallerChk"),
                     QStringLiteral("CustomFileSizeSmallerE"),
                     QStringLiteral("SkipBinaryChk"),
                     QStringLiteral("UseIgnoreFilesChk"),
                     QStringLiteral("SkipHiddenChk"),
                     QStringLiteral("FollowLinksChk")};
  // This window has only one destination box, so DefaultDestR needs no box name in front.
  QTest::newRow("dropped sources") << WindowFactory([defaults] {
    return new TImportFilesF(kModeMultiReplace, defaults, {"/tmp/a.txt", "/tmp"}, QString());
  })
                                   << QStringList{QStringLiteral("qt_tabwidget_tabbar"),
                                                  QStringLiteral("SourceList"),
                                                  QStringLiteral("SelAllBtn"),
                                                  QStringLiteral("DeSelAllBtn"),
                                                  QStringLiteral("InMaskE"),
                                                  QStringLiteral("ExMaskE"),
                                                  QStringLiteral("SubsChk"),
                                                  QStringLiteral("OtherPropertiesBtn"),
                                                  QStringLiteral("DefaultDestR"),
                                                  QStringLiteral("OkBtn1"),
                                                  QStringLiteral("CancelBtn1")};
  QTest::newRow("folder picker") << WindowFactory(
                                        [] { return new SelectDirectoryF(QStringLiteral("/tmp")); })
                                 << QStringList{QStringLiteral("FolderTree"),
                                                QStringLiteral("FolderE"), QStringLiteral("OkBtn"),
                                                QStringLiteral("CancelBtn")};
  // The texts one after another, then their links, then the options and buttons.
  QStringList wordOrder = {QStringLiteral("OldE"),
                           QStringLiteral("SubMatchE"),
                           QStringLiteral("NewE"),
                           QStringLiteral("SysVarL1"),
                           QStringLiteral("HexLbl1"),
                           QStringLiteral("SysVarL2"),
                           QStringLiteral("HexLbl2"),
                           QStringLiteral("SysVarL3"),
                           QStringLiteral("HexLbl3"),
                           QStringLiteral("CaseChk"),
                           QStringLiteral("RegExChk"),
                           QStringLiteral("SingleWordsOnlyChk"),
                           QStringLiteral("SearchOnlyChk"),
                           QStringLiteral("KeepCaseChk"),
                           QStringLiteral("MatchReqC"),
                           QStringLiteral("GroupE"),
                           QStringLiteral("SingleOnMatching"),
                           QStringLiteral("FileFormatOptBtn"),
                           QStringLiteral("OkBtn"),
                           QStringLiteral("CancelBtn")};
  // The wide build always searches with regular expressions: a new rule cannot leave them.
  if (kWideBuild) wordOrder.removeAll(QStringLiteral("RegExChk"));
  // The expected list must already be without RegExChk in the wide build; this row and the search
  // row both build on it.
  QTest::newRow("word") << WindowFactory([] {
    return new TWordEditF(kModeMultiReplace, TWordObj(), false);
  }) << wordOrder;
  // Searching only: no replacement text, no case keeping, no "search only".
  QStringList searchWordOrder = wordOrder;
  // Taken out by name from a copy of the full list, so a control renamed above has to be renamed
  // here: removeAll() passes over a name it does not find.
  for (const char* hidden : {"SubMatchE", "NewE", "SysVarL2", "HexLbl2", "SysVarL3", "HexLbl3",
                             "SearchOnlyChk", "KeepCaseChk"})
    searchWordOrder.removeAll(QString::fromLatin1(hidden));
  QTest::newRow("word, search mode")
      << WindowFactory([] { return new TWordEditF(kModeMultiSearch, TWordObj(), false); })
      << searchWordOrder;
  QTest::newRow("hex data") << WindowFactory([] { return new THexDataF(QStringLiteral("41 42")); })
                            << QStringList{QStringLiteral("HexMemo1"), QStringLiteral("OkBtn1"),
                                           QStringLiteral("CancelBtn1")};
  QTest::newRow("file format") << WindowFactory(
                                      [] { return new TFileFormatSelF(FileFormatScope()); })
                               << QStringList{QStringLiteral("SaveBtn"), QStringLiteral("CloseBtn"),
                                              QStringLiteral("qt_tabwidget_tabbar"),
                                              QStringLiteral("SecNormal")};
  // The kind decides which radio button is checked, and with it which fields are in use: the four
  // SatirSutun fields follow their button, where the plain scope above ends at SecNormal.
  QTest::newRow("file format, rows and columns")
      << WindowFactory([] {
           FileFormatScope scope;
           scope.kind = 4;
           return new TFileFormatSelF(scope);
         })
      << QStringList{QStringLiteral("SaveBtn"),
                     QStringLiteral("CloseBtn"),
                     QStringLiteral("qt_tabwidget_tabbar"),
                     QStringLiteral("SecSatirSutun"),
                     QStringLiteral("SatirSutun1"),
                     QStringLiteral("SatirSutun2"),
                     QStringLiteral("SatirSutun3"),
                     QStringLiteral("SatirSutun4")};
  // Same window with kind 6: another button is checked and its own three fields follow it instead.
  QTest::newRow("file format, CSV") << WindowFactory([] {
    FileFormatScope scope;
    scope.kind = 6;
    return new TFileFormatSelF(scope);
  }) << QStringList{QStringLiteral("SaveBtn"),
                    QStringLiteral("CloseBtn"),
                    QStringLiteral("qt_tabwidget_tabbar"),
                    QStringLiteral("SecCsvIkili"),
                    QStringLiteral("CsvIkili1"),
                    QStringLiteral("CsvIkili2"),
                    QStringLiteral("CSVCharacter")};
  // Even with no results the scroll box, the page field and the two buttons remain stops.
  QTest::newRow("matches window")
      << WindowFactory([] { return new TMatchesF(noResults(), std::string("/tmp/"), 1); })
      << QStringList{QStringLiteral("MatchesScrollBox"), QStringLiteral("MatchListPageE"),
                     QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2")};
  // The grids let Tab go on to the next control instead of walking their cells.
  QTest::newRow("matches window, two files")
      << WindowFactory([] {
           auto* w = new TMatchesF(matchedResults().results, matchedResults().tempDir(), 1);
           // Builds the sections before the window is handed over, so the chain can hold a header
           // and a grid for each of the two results. Those names repeat from section to section
           // and carry the section's name in front.
           w->BuildPage();
           return w;
         })
      << QStringList{QStringLiteral("MatchesScrollBox"),
                     QStringLiteral("MatchesSection0/MatchesSectionHeader"),
                     QStringLiteral("MatchesSection0/MatchesGrid"),
                     QStringLiteral("MatchesSection1/MatchesSectionHeader"),
                     QStringLiteral("MatchesSection1/MatchesGrid"),
                     QStringLiteral("MatchListPageE"),
                     QStringLiteral("BitBtn1"),
                     QStringLiteral("BitBtn2")};
  QTest::newRow("file show window")
      << WindowFactory([] { return new TDosyaGosterF; }) << QStringList{QStringLiteral("TextArea")};
  // The list is empty, yet the tree and the restore button still belong to the chain.
  QTest::newRow("bin") << WindowFactory([] { return new TRecycleBinF(binResults(), nullptr, -1); })
                       << QStringList{QStringLiteral("Treeview1"), QStringLiteral("RestoreBtn"),
                                      QStringLiteral("CloseBtn")};
  QTest::newRow("print preview") << WindowFactory([] {
    auto* p = new TPreviewF;
    p->resize(1600, 700);  // every tool button in the bar, none in its overflow
    return p;
  }) << QStringList{QStringLiteral("DefaultBtn"),   QStringLiteral("ZoomInBtn"),
                    QStringLiteral("ZoomOutBtn"),   QStringLiteral("FitToWidthBtn"),
                    QStringLiteral("WholePageBtn"), QStringLiteral("TwoPagesBtn"),
                    QStringLiteral("FourPagesBtn"), QStringLiteral("ActualSizeBtn"),
                    QStringLiteral("PrintBtn"),     QStringLiteral("PrintPdfBtn"),
                    QStringLiteral("DragBtn"),      QStringLiteral("Preview")};
  QTest::newRow("comparison") << WindowFactory([] {
    // Static, so that the folder and the two compared files are not deleted when the factory
    // returns its window.
    static QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    writeFile(a, "one\ntwo\nthree\n");
    writeFile(b, "one\n2\nthree\n");
    QString error;
    // The error text is not passed on; a null window is what the test's QVERIFY would stop at.
    return TDiffF::openDiff(a, b, 0, nullptr, &error);
  }) << QStringList{QStringLiteral("OriginalPane"), QStringLiteral("ChangedPane")};
  QTest::newRow("detail viewer") << WindowFactory([] {
    auto* f = new TDetailF;
    DetailInputs in;
    in.fileName = QStringLiteral("/data/a.txt");
    in.text = QStringLiteral("one\r\ntwo");
    in.matchLists = {{{1, 3}}};
    // The inputs go in before Build(), which has only what it was given by then to lay out.
    f->setInputs(in);
    f->Build();
    return f;
  }) << QStringList{QStringLiteral("TextArea")};
  // The fewest and the most buttons: a lone OK, and all three with the check box.
  const std::pair<int, QStringList> messageKinds[] = {
      {TMsgShowF::kKindOk, QStringList{QStringLiteral("BtnYes")}},
      {TMsgShowF::kKindYesNoCancelAll,
       QStringList{QStringLiteral("BtnYes"), QStringLiteral("BtnNo"), QStringLiteral("BtnCancel"),
                   QStringLiteral("ChkAll")}}};
  // The lambda copies the kind, because the array it comes from is local to this function.
  for (const auto& [kind, buttons] : messageKinds)
    QTest::newRow(qPrintable(QStringLiteral("message window, kind %1").arg(kind)))
        << WindowFactory([kind] {
             auto* m = new TMsgShowF;
             m->MsgKind = kind;
             return m;
           })
        << buttons;
  QTest::newRow("about") << WindowFactory([] { return new TAboutF; })
                         << QStringList{QStringLiteral("OKButton")};
}

void TabOrderTest::tabFollowsTheLayout() {
  QFETCH(WindowFactory, make);
  QFETCH(QStringList, order);
  // Owned here, so the window is deleted even when a failed check leaves the function early, and
  // cannot take the focus from the next row's window.
  std::unique_ptr<QWidget> window(make());
  QVERIFY(window);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  // The message window's buttons take a moment before they answer.
  if (auto* m = qobject_cast<TMsgShowF*>(window.get())) QTRY_VERIFY(m->buttonsActive());
  window->activateWindow();
  // Focus inside a window counts for the application only while that window is active; without the
  // wait the focus could still be null or elsewhere.
  QTRY_VERIFY(window->isActiveWindow());
  // Start from the first control of the chain.
  if (!order.isEmpty()) {
    // Looked up by plain object name, so the first entry of a row cannot be of the "box/name" form
    // that nameOf() gives to repeated names.
    auto* first = window->findChild<QWidget*>(order.first());
    QVERIFY2(first, qPrintable(order.first()));
    // Given as if Tab had brought it, so the control starts in the state the walk will find on its
    // return.
    first->setFocus(Qt::TabFocusReason);
  } else if (!QApplication::focusWidget()) {
    QTest::keyClick(window.get(), Qt::Key_Tab);
  }
  QTRY_VERIFY(QApplication::focusWidget());
  // The limit of 200 presses is far above the longest chain listed, with room for date sections.
  const QStringList forward = walk(window.get(), Qt::NoModifier, 200);
  // A complete forward walk ends on the control it began with, so the backward one starts from the
  // same place.
  QStringList backward = walk(window.get(), Qt::ShiftModifier, 200);
  QCOMPARE(forward, order);
  // Backwards: the same stops, the first one first.
  std::reverse(backward.begin() + 1, backward.end());
  // For controls A, B, C the backward walk gives A, C, B; turning round all but the first gives A,
  // B, C again. The chain always holds its start, so begin() + 1 is valid.
  QCOMPARE(backward, order);
  QStringList reached = forward;
  reached.sort();
  // The order is settled by now; this asks whether it is complete. A new control that is enabled
  // but left out of the tab chain would pass the comparisons above and fail here.
  QCOMPARE(reached, tabStops(window.get()));
}

// Adds a main() that creates the application before the rows are collected; the factories can then
// make widgets.
QTEST_MAIN(TabOrderTest)
#include "qtest_taborder.moc"
