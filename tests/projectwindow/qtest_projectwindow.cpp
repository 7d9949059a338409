// The project window: pages per mode, the source and word commands with their
// messages, page navigation, the check of the word list and closing, on the offscreen
// platform with the dialogs answered by the test.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "engine/MatchEngine.h"
#include "engine/RegexObj.h"
#include "project/ByteTableEscape.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "views/ScriptedDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/TRepFrmF.h"
#include "tests/projectwindow/WindowChildren.h"

using namespace quillon;

namespace {

// Fields other than the text and the regex flag keep the defaults of TWordObj.
TWordObj rule(const char* text, bool regex = false) {
  TWordObj w;
  w.SearchText = T(text);
  w.RegExUse = regex;
  return w;
}

// The slash is added here, so dirSource("/a") is stored and shown as "/a/", and callers pass the
// path without it.
TSrcFileSelRec dirSource(const QString& path) {
  TSrcFileSelRec s;
  s.SourcePath = toTString(path + QLatin1Char('/'));
  s.IncludeMasks = T("*.txt");
  return s;
}

// A cell without an item reads as an empty string, so the blank row of an empty grid can be
// compared like a filled one.
QString cell(QTableWidget* g, int row, int col) {
  QTableWidgetItem* it = g->item(row, col);
  return it ? it->text() : QString();
}

// Expects a header item in each column of the grid.
QStringList headings(QTableWidget* g) {
  QStringList out;
  for (int c = 0; c < g->columnCount(); ++c) out << g->horizontalHeaderItem(c)->text();
  return out;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot named X_data fills the table whose rows X
// runs through. The settings, the scripted dialogs and the temporary folder are shared by all
// tests, and init() puts the dialogs and most of their answers back before each run. Tests act on
// a window through its methods or controls, then compare the document, the grids and the messages
// the dialogs recorded. Files left in the temporary folder stay there for later tests, so names
// must not clash.
class ProjectWindowTest : public QObject {
  Q_OBJECT

  TAppDefRec settings_;
  ScriptedDialogs dialogs_;
  QTemporaryDir tmp_;
  std::vector<std::string> nextRows_;  // what the source dialogs hand back
  // The result that the dialogs scripted in init() report, true standing for OK.
  bool dialogOk_ = true;
  // What the add-word dialog hands back. init() does not clear it, so a test sets it before adding
  // a word.
  TWordObj nextRule_;
  // Counts the openings of the dialogs scripted in init(), which shows whether a drop or paste got
  // as far as a dialog.
  int dialogCalls_ = 0;

  std::unique_ptr<TRepFrmF> window(int mode) {
    auto w = std::make_unique<TRepFrmF>(mode, settings_, dialogs_);
    // The unique_ptr owns the window. With this attribute on, Qt would delete the window at
    // closing and the unique_ptr would delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
  }

 private slots:
  // Qt Test calls this before each test function and again before each row of a data table. The
  // reset comes first so that the answers below are scripted on dialogs already put back.
  void init() {
    dialogs_.reset();
    dialogCalls_ = 0;
    dialogOk_ = true;
    nextRows_.clear();
    // The answers capture this, not the values, so a test can change nextRows_ after init() and
    // the next dialog call sees the change.
    dialogs_.newSourceAnswers.always([this](const std::string&, int, const SourceDefaults&,
                         std::vector<std::string>& rows) {
      ++dialogCalls_;
      rows = nextRows_;
      return dialogOk_;
    });
    // Gives one row per path offered, so the number of sources afterwards shows how many paths
    // reached the dialog.
    dialogs_.importFilesAnswers.always([this](const std::vector<std::string>& paths, int, const std::string&,
                           const SourceDefaults&, std::vector<std::string>& rows) {
      ++dialogCalls_;
      rows.clear();
      for (const std::string& p : paths)
        rows.push_back(makeSourceRow(dirSource(pathToQString(p)), false));
      return dialogOk_;
    });
    // Changes just the masks, from "*.txt" to "*.log", so an edited source can be told from an
    // untouched one.
    dialogs_.editSourceAnswers.always([this](const std::string&, int, const SourceDefaults&, TSrcFileSelRec& s) {
      ++dialogCalls_;
      s.IncludeMasks = T("*.log");
      return dialogOk_;
    });
    dialogs_.addWordAnswers.always([this](int, const WordDefaults&) {
      ++dialogCalls_;
      return WordDlgResult{dialogOk_, nextRule_};
    });
    // The rule arrives as const, so a copy is changed. Its other fields come back as they were.
    dialogs_.editWordAnswers.always([this](int, const TWordObj& r) {
      ++dialogCalls_;
      TWordObj copy = r;
      copy.SearchText = T("edited");
      return WordDlgResult{dialogOk_, copy};
    });
  }
  // Tab and Shift+Tab leave the source, word and wrong-rows grids for the controls
  // beside them (the grids' arrows still move between rows).
  void tabLeavesTheGrids_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("sources, Tab") << int(kPageFileSelectionList) << "sourceGrid" << false;
    QTest::newRow("sources, Shift+Tab") << int(kPageFileSelectionList) << "sourceGrid" << true;
    QTest::newRow("words, Tab") << int(kPageWords) << "wordGrid" << false;
    QTest::newRow("words, Shift+Tab") << int(kPageWords) << "wordGrid" << true;
    QTest::newRow("wrong rows, Tab") << int(kPageControls) << "wrongRowsGrid" << false;
  }
  void tabLeavesTheGrids() {
    QFETCH(int, page);
    QFETCH(QString, grid);
    QFETCH(bool, backwards);
    auto w = window(kModeMultiSearch);
    w->show();
    w->activateWindow();
    // A widget has the keyboard focus only while its window is active, so the focus checks below
    // would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->showPage(page);
    // The grid's name comes from the data table, so it is looked up directly and not through one
    // of the named accessors.
    QTableWidget* table = ui::childNamed<QTableWidget>(w, qPrintable(grid));
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    // Qt reports Shift+Tab as the key Backtab with Shift held, not as Tab with a modifier.
    QTest::keyClick(table, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_VERIFY(!table->hasFocus());
    // Leaving the grid is not enough: the focus must land on another control of this window. The
    // null check comes first because isAncestorOf() needs a widget.
    QVERIFY(QApplication::focusWidget());
    QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
  }

  void pagesPerMode_data() {
    QTest::addColumn<int>("mode");
    // One entry per page, indexed by page number. Entries 0 to 3 change between single and multi
    // modes, and entry 5 is true just for the replace modes 2 and 4.
    QTest::addColumn<QList<bool>>("shown");
    // The first heading is empty because that column holds the row number.
    QTest::addColumn<QStringList>("wordHeads");
    QTest::addColumn<int>("sourceColumns");
    QTest::addColumn<QString>("heading");
    const QStringList searchHeads{"", "Search Text", "Case Sensitive", "Regular Expressions"};
    const QStringList replaceHeads{"",
                                   "Search Text",
                                   "Sub Match Text",
                                   "Replace Text",
                                   "Case Sensitive",
                                   "Regular Expressions"};
    QTest::newRow("single search") << 1 << QList<bool>{true, false, false, false, true, false, true}
                                   << searchHeads << 8 << "  Check search operation";
    QTest::newRow("single replace") << 2 << QList<bool>{true, false, false, false, true, true, true}
                                    << replaceHeads << 9 << "  Check replace operation";
    QTest::newRow("multi search") << 3 << QList<bool>{false, true, true, true, true, false, true}
                                  << searchHeads << 8 << "  Check search operation";
    QTest::newRow("multi replace") << 4 << QList<bool>{false, true, true, true, true, true, true}
                                   << replaceHeads << 9 << "  Check replace operation";
  }
  void pagesPerMode() {
    QFETCH(int, mode);
    QFETCH(QList<bool>, shown);
    QFETCH(QStringList, wordHeads);
    QFETCH(int, sourceColumns);
    QFETCH(QString, heading);
    auto w = window(mode);
    for (int p = 0; p < 7; ++p) QCOMPARE(w->pageShown(p), shown[p]);
    QCOMPARE(headings(ui::wordGrid(w)), wordHeads);
    QCOMPARE(ui::sourceGrid(w)->columnCount(), sourceColumns);
    QCOMPARE(ui::sourceGrid(w)->horizontalHeaderItem(3)->text(), QStringLiteral("Source"));
    QCOMPARE(ui::checkHeading(w)->text(), heading);
    // The window is never shown here, so isVisible() would be false for every control. isHidden()
    // tells whether the control itself was hidden.
    QCOMPARE(!ui::startReplaceButton(w)->isHidden(), mode == 2 || mode == 4);
    QCOMPARE(!ui::defaultDestinationPanel(w)->isHidden(), mode == 4);
    QCOMPARE(!ui::subMatchTextBox(w)->isHidden(), mode == 2);
    QCOMPARE(ui::singleSourcePanel(w)->height(), mode == 2 ? 116 : 70);
    // Empty grids keep one blank row.
    QCOMPARE(ui::sourceGrid(w)->rowCount(), 1);
    QCOMPARE(ui::wordGrid(w)->rowCount(), 1);
    w->showPage(kPageFileList);
    // The button names what comes next: the search modes have no Change page, so the step after
    // the file list is the report.
    QCOMPARE(ui::nextButton(w)->text(),
             mode == 2 || mode == 4 ? QStringLiteral("Next") : QStringLiteral("Show Report"));
  }

  // The steps build on each other: each one starts from the sources and the selection that the
  // step before left behind.
  void sourceCommands() {
    auto w = window(kModeMultiSearch);
    // Nothing to act on yet.
    ui::sourcesPage(w)->deleteSource();
    QCOMPARE(dialogs_.messages.value(0), QStringLiteral("A row should be selected"));
    // The blank row of an empty grid can be selected too, so the command gets past the selection
    // check and must notice the empty list itself.
    ui::sourceGrid(w)->setCurrentCell(0, 3);
    ui::sourcesPage(w)->deleteSource();
    QCOMPARE(dialogs_.messages.value(1), QStringLiteral("File selection list is empty."));

    // Add two, then the same path again: it replaces the first.
    nextRows_ = {makeSourceRow(dirSource(QStringLiteral("/a")), true),
                 makeSourceRow(dirSource(QStringLiteral("/b")), true)};
    ui::sourcesPage(w)->addSource();
    QCOMPARE(int(w->document().Sources.size()), 2);
    QVERIFY(w->document().ModifiedMark);
    // The number column counts from 1 while grid rows count from 0, so row 1 shows "2".
    QCOMPARE(cell(ui::sourceGrid(w), 1, 0), QStringLiteral("2"));
    QCOMPARE(cell(ui::sourceGrid(w), 1, 3), QStringLiteral("/b/"));
    QCOMPARE(cell(ui::sourceGrid(w), 1, 4), QStringLiteral("*.txt"));
    QCOMPARE(cell(ui::sourceGrid(w), 1, 6), QStringLiteral("D"));
    QCOMPARE(cell(ui::sourceGrid(w), 1, 7), QStringLiteral("Y"));

    // Edit the second through a click on its edit picture.
    ui::sourceGrid(w)->setCurrentCell(1, 3);
    // Emitting the signal by hand stands in for a mouse click and needs no pixel position. The
    // arguments are row 1 and column 1, the column of the edit picture.
    emit ui::sourceGrid(w)->cellClicked(1, 1);
    QCOMPARE(toQString(w->document().Sources[1].IncludeMasks), QStringLiteral("*.log"));
    QCOMPARE(cell(ui::sourceGrid(w), 1, 4), QStringLiteral("*.log"));

    // Move row 2 above row 1.
    ui::sourcesPage(w)->moveRow(2, 1);
    // moveRow() counts from 1, so moveRow(2, 1) takes Sources[1] to Sources[0], and the numbers in
    // the grid are given out afresh.
    QCOMPARE(toQString(w->document().Sources[0].SourcePath), QStringLiteral("/b/"));
    QCOMPARE(cell(ui::sourceGrid(w), 0, 3), QStringLiteral("/b/"));
    QCOMPARE(cell(ui::sourceGrid(w), 0, 0), QStringLiteral("1"));

    // Delete asks; No keeps, Yes deletes; the last one leaves a blank row.
    ui::sourceGrid(w)->setCurrentCell(0, 3);
    // Answers are queued for the questions to come, one for each question.
    dialogs_.setNextAnswers({kAnswerNo});
    ui::sourcesPage(w)->deleteSource();
    QCOMPARE(dialogs_.asked.last(), QStringLiteral("Are you sure want to delete?"));
    QCOMPARE(int(w->document().Sources.size()), 2);
    // Two answers, because each of the two deletions below asks its own question.
    dialogs_.setNextAnswers({kAnswerYes, kAnswerYes});
    ui::sourcesPage(w)->deleteSource();
    // deleteSource() acts on the selected row, so a row is selected again for the second deletion.
    ui::sourceGrid(w)->setCurrentCell(0, 3);
    ui::sourcesPage(w)->deleteSource();
    QVERIFY(w->document().Sources.empty());
    QCOMPARE(ui::sourceGrid(w)->rowCount(), 1);
    QCOMPARE(cell(ui::sourceGrid(w), 0, 3), QString());
  }

  void threeDroppedFolders_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("words");
    // The columns after the answer are what the window should end up with. Three existing folders
    // are dropped on a single search, so Yes gives mode multi with 3 sources and the search text
    // as 1 word.
    QTest::newRow("yes turns multi") << int(kAnswerYes) << int(kModeMultiSearch) << 3 << 1;
    QTest::newRow("no keeps the first") << int(kAnswerNo) << int(kModeSingleSearch) << 1 << 0;
    QTest::newRow("cancel keeps nothing") << int(kAnswerCancel) << int(kModeSingleSearch) << 0 << 0;
  }
  void threeDroppedFolders() {
    QFETCH(int, answer);
    QFETCH(int, mode);
    QFETCH(int, sources);
    QFETCH(int, words);
    QStringList dirs;
    for (const char* name : {"one", "two", "three"}) {
      QVERIFY(QDir(tmp_.path()).mkpath(QLatin1String(name)));
      dirs << tmp_.filePath(QLatin1String(name));
    }
    dirs << tmp_.filePath(QStringLiteral("missing"));  // not there: not offered
    auto w = window(kModeSingleSearch);
    // The text is set before the drop, because a change to multi search must carry it over as the
    // first word rule.
    ui::searchTextBox(w)->setPlainText(QStringLiteral("needle"));
    dialogs_.setNextAnswers({answer});
    // Four paths go in and three exist, so a result of 3 sources also shows that the missing one
    // was left out.
    w->dropPaths(dirs, true);
    QCOMPARE(
        dialogs_.asked.value(0),
        QStringLiteral("This operation requires multi search system. Do yow want to continue?"));
    QCOMPARE(w->mode(), mode);
    QCOMPARE(int(w->document().Sources.size()), sources);
    if (mode == kModeMultiSearch) {
      // The count is compared first: a failed QCOMPARE leaves the test, so Words[0] is not read
      // from an empty list.
      QCOMPARE(int(w->document().Words.size()), words);
      QCOMPARE(toQString(w->document().Words[0].SearchText), QStringLiteral("needle"));
      QCOMPARE(w->currentPage(), int(kPageFileSelectionList));
      QCOMPARE(ui::sourceGrid(w)->rowCount(), 3);
      QCOMPARE(cell(ui::wordGrid(w), 0, 1), QStringLiteral("needle"));
    } else if (sources == 1) {
      // Only the beginning is compared, since the field may show more than the bare folder path.
      QVERIFY(ui::singleSourceField(w)->text().startsWith(dirs[0]));
    }
  }

  void pastedFilesAndDraggedRows() {
    auto w = window(kModeMultiSearch);
    QVERIFY(QDir(tmp_.path()).mkpath(QStringLiteral("pasted")));
    auto* mime = new QMimeData;
    // The folder "gone" is never created, so one of the two pasted paths can become a source.
    mime->setUrls({QUrl::fromLocalFile(tmp_.filePath(QStringLiteral("pasted"))),
                   QUrl::fromLocalFile(tmp_.filePath(QStringLiteral("gone")))});
    // The clipboard takes ownership of the mime data, which is why it is allocated with new and
    // not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(ui::sourceGrid(w), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialogCalls_, 1);
    QCOMPARE(int(w->document().Sources.size()), 1);
    // Shift+Insert is the second key for pasting. The clipboard still holds the same paths, so the
    // dialog opens again.
    QTest::keyClick(ui::sourceGrid(w), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(dialogCalls_, 2);
    QCOMPARE(int(w->document().Sources.size()), 1);  // the same path again replaces it

    // Dragging a row handle moves the source; the grid keeps its order of rows.
    w->document().Sources.push_back(dirSource(QStringLiteral("/second")));
    // The source was added straight to the document, so the grid must be told before it has a
    // second row to move.
    w->document().notifySourcesChanged();
    // moveSection() does to the header what dragging a row handle does: the second row goes to the
    // top.
    ui::sourceGrid(w)->verticalHeader()->moveSection(1, 0);
    QCOMPARE(toQString(w->document().Sources[0].SourcePath), QStringLiteral("/second/"));
    QCOMPARE(cell(ui::sourceGrid(w), 0, 3), QStringLiteral("/second/"));
    // The data has moved, so the header must be back in its natural order. If it kept its own move
    // as well, the rows would appear swapped twice.
    QCOMPARE(ui::sourceGrid(w)->verticalHeader()->visualIndex(0), 0);
  }

  // Drag and drop events as the window system delivers them, on the grid and on the
  // single page's source field; a drag of missing paths only is refused.
  void droppedEvents() {
    QVERIFY(QDir(tmp_.path()).mkpath(QStringLiteral("dropped")));
    QMimeData valid;
    valid.setUrls({QUrl::fromLocalFile(tmp_.filePath(QStringLiteral("dropped")))});
    QMimeData missing;
    missing.setUrls({QUrl::fromLocalFile(tmp_.filePath(QStringLiteral("no-such")))});
    // Sends the enter event first and the drop only if the enter was accepted, the order a real
    // drag follows. The result is true when both were accepted. sendEvent() returns after the
    // handling, so events on the stack are enough.
    auto deliver = [](QWidget* target, QMimeData* data) {
      const QPoint at(5, 5);
      QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &enter);
      if (!enter.isAccepted()) return false;
      QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &drop);
      return drop.isAccepted();
    };
    auto multi = window(kModeMultiSearch);
    // In a scroll area such as a table, drag and drop events go to the viewport and not to the
    // table itself.
    QVERIFY(!deliver(ui::sourceGrid(multi)->viewport(), &missing));
    QCOMPARE(dialogCalls_, 0);
    QVERIFY(deliver(ui::sourceGrid(multi)->viewport(), &valid));
    QCOMPARE(dialogCalls_, 1);
    QCOMPARE(int(multi->document().Sources.size()), 1);

    auto single = window(kModeSingleSearch);
    QVERIFY(deliver(ui::singleSourceField(single), &valid));
    // The counter runs on from the multi search window, so 2 means one more dialog for this drop.
    QCOMPARE(dialogCalls_, 2);
    QVERIFY(ui::singleSourceField(single)->text().startsWith(tmp_.filePath(QStringLiteral("dropped"))));
  }

  void singlePageLinks() {
    auto w = window(kModeSingleReplace);
    ui::replaceTextBox(w)->setPlainText(QStringLiteral("a\nb"));
    // The first argument picks the text box, 3 being the replace text and 1 the search text. The
    // prefix "svpupsec" gives way to "@sv", and the result goes behind the text already there.
    ui::singlePage(w)->insertSystemVariable(3, QStringLiteral("svpupsecFILEDIR"));
    QCOMPARE(ui::replaceTextBox(w)->toPlainText(), QStringLiteral("a\nb@svFILEDIR"));
    // A name without that prefix is no menu item and must leave the search box empty.
    ui::singlePage(w)->insertSystemVariable(1, QStringLiteral("notAnItem"));
    QCOMPARE(ui::searchTextBox(w)->toPlainText(), QString());
    dialogs_.hexDataAnswers.always([](TString& text) {
      text = T("AB");
      return true;
    });
    ui::singlePage(w)->enterHexData(1);
    QCOMPARE(ui::searchTextBox(w)->toPlainText(), QStringLiteral("AB"));
    // File Format Options works on the rule taken from the page.
    dialogs_.fileFormatAnswers.always([](FileFormatScope& scope) {
      scope.kind = 2;
      scope.first = 3;
      return true;
    });
    ui::singlePage(w)->chooseFileFormat();
    // The search box holds "AB" from the step before, so there is a text to make a rule from, and
    // the chosen scope is stored in that rule.
    QCOMPARE(int(w->document().Words.size()), 1);
    QCOMPARE(w->document().Words[0].FileFormatKind, 2);
    QCOMPARE(w->document().Words[0].RangeFirst, 3);
    // The scope stays when the rule is taken again.
    w->document().takeSingleRuleFromPage();
    QCOMPARE(w->document().Words[0].RangeFirst, 3);
  }

  // Follows a scope chosen before there is a search text: no rule is made yet, but the choice is
  // kept and goes into the rule that saving takes from the page.
  void fileFormatOnAnEmptySinglePage() {
    auto w = window(kModeSingleSearch);
    int asked = 0;
    dialogs_.fileFormatAnswers.always([&asked](FileFormatScope& scope) {
      ++asked;
      scope.kind = 1;
      scope.first = 0;
      scope.last = 3;
      return true;
    });
    ui::singlePage(w)->chooseFileFormat();
    QCOMPARE(asked, 1);  // the dialog opens although the page has no text yet
    QVERIFY(w->document().Words.empty());
    ui::searchTextBox(w)->setPlainText(QStringLiteral("needle"));
    const QString file = tmp_.filePath(QStringLiteral("scoped"));
    dialogs_.saveProjectAsAnswers.always([file](const QString&) { return file; });
    // Saving takes the rule from the page, so the document has its one word only after this call.
    QVERIFY(w->SaveProjectAs());
    QCOMPARE(w->document().Words.size(), size_t(1));
    QCOMPARE(w->document().Words[0].FileFormatKind, 1);
    QCOMPARE(w->document().Words[0].RangeLast, 3);
  }

  void savingAfterEmptyingTheSearchBox_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("single search") << int(kModeSingleSearch);
    QTest::newRow("single replace") << int(kModeSingleReplace);
  }
  // The first save writes a rule, the second must remove it again. Otherwise the file would keep
  // searching for "previous" although the box is empty.
  void savingAfterEmptyingTheSearchBox() {
    QFETCH(int, mode);
    auto w = window(mode);
    // The mode is part of the name because both rows of the table share the temporary folder. The
    // extension is added here since the test opens the file by this name itself.
    const QString file = withProjectExtension(tmp_.filePath(QStringLiteral("emptied%1").arg(mode)));
    dialogs_.saveProjectAsAnswers.always([file](const QString&) { return file; });
    ui::searchTextBox(w)->setPlainText(QStringLiteral("previous"));
    QVERIFY(w->SaveProject());
    ui::searchTextBox(w)->clear();
    QVERIFY(w->SaveProject());
    // A second window reads the file, so the checks see what was saved and not what the first
    // window still holds in memory.
    TRepFrmF reread(0, settings_, dialogs_);
    reread.openProject(file);
    QVERIFY(reread.document().Words.empty());
    QCOMPARE(ui::searchTextBox(reread)->toPlainText(), QString());
  }

  void singleSourceFieldLooksReadOnly() {
    auto w = window(kModeSingleSearch);
    QVERIFY(ui::singleSourceField(w)->isReadOnly());
    const QPalette look = ui::singleSourceField(w)->palette();
    // The field's background has the colour of the window around it, which sets it apart from
    // fields that can be typed in.
    QCOMPARE(look.color(QPalette::Base), look.color(QPalette::Window));
    QVERIFY(!ui::singleSourceField(w)->placeholderText().isEmpty());
  }

  void singleSearchWithoutSource() {
    auto w = window(kModeSingleSearch);
    // With a search text present, the start gets past the check for an empty text and reaches the
    // one for a missing source.
    ui::searchTextBox(w)->setPlainText(QStringLiteral("needle"));
    w->pressSearch();
    QCOMPARE(
        dialogs_.messages.value(0),
        QStringLiteral(
            "This operation Can not start. Because no file or folder is chosen to search in."));
    // An empty report shows that the search did not run after the message.
    QVERIFY(ui::reportText(w)->toPlainText().isEmpty());
  }

  void wordCommands() {
    auto w = window(kModeMultiReplace);
    ui::wordsPage(w)->editWord();
    QCOMPARE(dialogs_.messages.value(0), QStringLiteral("Please select a word"));
    for (const char* text : {"r1", "r2", "r3", "r4", "r5"}) {
      // The dialog reads nextRule_ when it opens, so each pass of the loop adds a different rule.
      nextRule_ = rule(text);
      ui::wordsPage(w)->addWord();
    }
    nextRule_ = rule("");  // refused without a word
    ui::wordsPage(w)->addWord();
    // The dialog reported OK for the empty rule as well, so it is the page that turns it away and
    // the count stays at 5.
    QCOMPARE(int(w->document().Words.size()), 5);
    QCOMPARE(cell(ui::wordGrid(w), 4, 0), QStringLiteral("5"));
    QCOMPARE(cell(ui::wordGrid(w), 4, 1), QStringLiteral("r5"));
    // In the replace modes column 4 is "Case Sensitive", so N means the rule ignores case.
    QCOMPARE(cell(ui::wordGrid(w), 4, 4), QStringLiteral("N"));

    // Editing does not mark the project as changed.
    w->document().setModified(false);
    ui::wordGrid(w)->setCurrentCell(0, 1);
    ui::wordsPage(w)->editWord();
    QCOMPARE(cell(ui::wordGrid(w), 0, 1), QStringLiteral("edited"));
    QVERIFY(!w->document().ModifiedMark);

    // Move row 1 to the end and back.
    ui::wordsPage(w)->moveRow(1, 5);
    // The positions passed to moveRow() count from 1, so position 5 is Words[4].
    QCOMPARE(toQString(w->document().Words[4].SearchText), QStringLiteral("edited"));
    ui::wordsPage(w)->moveRow(5, 1);
    QCOMPARE(cell(ui::wordGrid(w), 0, 1), QStringLiteral("edited"));

    // Rows 2 to 4 selected: rules 1 and 5 stay, numbered 1 and 2.
    ui::wordGrid(w)->clearSelection();
    // The range is given as top, left, bottom, right and counts from 0: rows 1 to 3 are rules 2 to
    // 4, and columns 0 to 5 are all six of a replace grid.
    ui::wordGrid(w)->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 5), true);
    // One question covers the whole selection, so a single Yes deletes all three rules.
    dialogs_.setNextAnswers({kAnswerYes});
    ui::wordsPage(w)->deleteWords();
    QCOMPARE(int(w->document().Words.size()), 2);
    QCOMPARE(cell(ui::wordGrid(w), 1, 0), QStringLiteral("2"));
    QCOMPARE(cell(ui::wordGrid(w), 1, 1), QStringLiteral("r5"));
  }

  // Next refuses to leave the sources or the words while their list is empty, and Back skips the
  // same hidden page as Next. The lists are filled straight in the document, without telling the
  // grids, because the checks look at the document.
  void navigation() {
    auto w = window(kModeMultiSearch);
    QCOMPARE(w->currentPage(), int(kPageFileSelectionList));
    w->NextBtnClick();
    QCOMPARE(dialogs_.messages.value(0), QStringLiteral("You must add source files to list."));
    w->document().Sources.push_back(dirSource(QStringLiteral("/a")));
    w->NextBtnClick();
    QCOMPARE(w->currentPage(), int(kPageWords));
    w->NextBtnClick();
    QCOMPARE(dialogs_.messages.value(1), QStringLiteral("You must add words to list."));
    w->document().Words.push_back(rule("x"));
    w->NextBtnClick();
    QCOMPARE(w->currentPage(), int(kPageControls));
    w->NextBtnClick();
    QCOMPARE(w->currentPage(), int(kPageFileList));
    w->NextBtnClick();
    QCOMPARE(w->currentPage(), int(kPageReport));  // Change is not shown in mode 3
    w->BackBtnClick();
    QCOMPARE(w->currentPage(), int(kPageFileList));
  }

  void startChecks_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    // The comparison is exact, so the leading blank belongs to the expected message.
    QTest::newRow("single") << 1
                            << " this operation Can not start. Because \"Search Text\" is empty.";
    QTest::newRow("multi") << 3 << "This operation Can not start. Because word list is empty.";
  }
  // The window has neither a text or word nor a source. The first message must be about the text
  // or the word list, so that check comes before the one for sources.
  void startChecks() {
    QFETCH(int, mode);
    QFETCH(QString, message);
    auto w = window(mode);
    w->pressSearch();
    QCOMPARE(dialogs_.messages.value(0), message);
  }

  void checkPage_data() {
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("firstRow");
    // firstRow is the first line of the faults grid: index and text of the earlier rule, then of
    // the later one, counted from 0. Here rule 1, "b", is found inside rule 0, "abc".
    QTest::newRow("abc then b") << QStringList{"abc", "b"} << "1 a faulty row is found"
                                << QStringList{"0", "abc", "1", "b"};
    // Order matters: a fault is a later rule found in the text of an earlier one, and "abc" does
    // not occur in "b". Without faults the grid keeps a blank row.
    QTest::newRow("b then abc") << QStringList{"b", "abc"} << "Check Completed."
                                << QStringList{"", "", "", ""};
    QTest::newRow("one rule") << QStringList{"abc"} << "Check Completed."
                              << QStringList{"", "", "", ""};
    // Both "b" and "c" occur in "abcd", which makes two faults. The first row shows the pair 0 and
    // 1.
    QTest::newRow("two faults") << QStringList{"abcd", "b", "c"} << "2 faulty row's found"
                                << QStringList{"0", "abcd", "1", "b"};
    // The rules leave CaseSens at its default, so "b" is found in "ABC". The grid still shows each
    // text in its own case.
    QTest::newRow("case kept apart") << QStringList{"ABC", "b"} << "1 a faulty row is found"
                                     << QStringList{"0", "ABC", "1", "b"};
  }
  void checkPage() {
    QFETCH(QStringList, rules);
    QFETCH(QString, result);
    QFETCH(QStringList, firstRow);
    auto w = window(kModeMultiReplace);
    for (const QString& r : rules) w->document().AddWordRule(rule(r.toLatin1().constData()));
    ui::checkPage(w)->check();
    QCOMPARE(ui::checkResultBox(w)->toPlainText(), result);
    for (int c = 0; c < 4; ++c) QCOMPARE(cell(ui::wrongRowsGrid(w), 0, c), firstRow[c]);
    if (!firstRow[0].isEmpty()) {
      // Opening a fault from column 3, the text of the later rule, goes to the Words page and
      // selects that rule. For "abc" and "b" this is row 1, the index in firstRow[2].
      ui::checkPage(w)->openWrongRow(0, 3);
      QCOMPARE(w->currentPage(), int(kPageWords));
      QCOMPARE(ui::wordGrid(w)->currentRow(), firstRow[2].toInt());
      // Columns 0 and 1 belong to the earlier rule, so choosing column 0 moves the selection to
      // row 0.
      ui::checkPage(w)->selectWrongRowCell(0, 0);
      QCOMPARE(ui::wordGrid(w)->currentRow(), 0);
    }
  }

  // The page asks the match engine: a fault is exactly a match that a run would find.
  void checkPageAgreesWithTheEngine_data() {
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::addColumn<bool>("caseSens");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("regex");
    QTest::newRow("accented capitals, caseless")
        << QStringLiteral("ÉCOLE") << QStringLiteral("école") << false << false << false;
    QTest::newRow("dotless i, caseless")
        << QStringLiteral("ılık") << QStringLiteral("ILIK") << false << false << false;
    QTest::newRow("sharp s, caseless")
        << QStringLiteral("straße") << QStringLiteral("STRASSE") << false << false << false;
    QTest::newRow("word after a tab")
        << QStringLiteral("unsigned int\tx") << QStringLiteral("int") << true << true << false;
    QTest::newRow("broken expression")
        << QStringLiteral("a(b") << QStringLiteral("a(") << true << false << true;
    QTest::newRow("inside") << QStringLiteral("abc") << QStringLiteral("b") << true << false
                            << false;
  }
  // The table holds no expected result. The test runs the engine on the earlier rule's text and
  // then requires the page to come to the same answer, so the two cannot drift apart in case
  // folding, word limits or expressions.
  void checkPageAgreesWithTheEngine() {
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    QFETCH(bool, caseSens);
    QFETCH(bool, wholeWords);
    QFETCH(bool, regex);
    TWordObj first;
    first.SearchText = toTString(earlier);
    TWordObj second;
    second.SearchText = toTString(later);
    // The flags go on the later rule alone, because it is the one searched for. The earlier rule
    // serves just as text.
    second.CaseSens = caseSens;
    second.WholeWords = wholeWords;
    second.RegExUse = regex;
    // What a run finds when the file holds the earlier rule's text.
    const std::vector<TWordObj> words{second};
    // Made from the same settings the window below gets, so both sides search under the same
    // options.
    RunSettings run = toRunSettings(settings_, qStringToPath(tmp_.path()) + "/");
    RegexObj engineRegex;
    // The expression object takes its modifiers from the run settings. Left at other values, it
    // could match differently from a run.
    engineRegex.setModifiers(run.regexGreedy, run.regexMultiLine, run.regexSingleLine,
                             run.regexExtended);
    // The context holds pointers to the locals above, so they must stay alive until runFilePass()
    // has returned.
    FilePassContext ctx;
    ctx.words = &words;
    ctx.settings = &run;
    ctx.regex = &engineRegex;
    TString extractedWords, extractedLines;
    const bool engineFinds =
        runFilePass(ctx, first.SearchText, extractedWords, extractedLines).matchTotal > 0;

    auto w = window(kModeMultiSearch);
    w->document().AddWordRule(first);
    w->document().AddWordRule(second);
    ui::checkPage(w)->check();
    // Just the first line is compared, since a broken expression adds lines of its own below the
    // result.
    const QString firstLine = ui::checkResultBox(w)->toPlainText().section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(firstLine, engineFinds ? QStringLiteral("1 a faulty row is found")
                                    : QStringLiteral("Check Completed."));
  }

  // A rule whose expression does not compile is not counted as a fault between rules: the result
  // stays "Check Completed." and each broken rule gets a line after it.
  void checkPageFlagsBrokenRules() {
    auto w = window(kModeMultiSearch);
    w->document().AddWordRule(rule("abc"));
    w->document().AddWordRule(rule("a{2,1}", true));
    w->document().AddWordRule(rule("(", true));
    ui::checkPage(w)->check();
    const QStringList lines = ui::checkResultBox(w)->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Check Completed."));
    // The item number counts from 1. The reason in the brackets is not compared, so the line is
    // checked at its start and its end.
    QVERIFY2(lines[1].startsWith(
                 QStringLiteral("Text Item 2: \"a{2,1}\" is no valid regular expression (")),
             qPrintable(lines[1]));
    // Counted from 0, offset 5 in "a{2,1}" is the closing brace, where the reversed range is
    // complete.
    QVERIFY2(lines[1].endsWith(QStringLiteral(" at offset 5), it finds nothing.")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("Text Item 3: \"(\"")), qPrintable(lines[2]));
  }

  void checkWithoutRules() {
    auto w = window(kModeMultiSearch);
    ui::checkPage(w)->check();
    QCOMPARE(dialogs_.messages.value(0),
             QStringLiteral("check operation Can not start. Because word list is empty."));
  }

  void checkRegexAndWholeWords() {
    auto w = window(kModeMultiSearch);
    TWordObj later = rule("b+", true);
    w->document().AddWordRule(rule("abbc"));
    w->document().AddWordRule(later);
    TWordObj whole = rule("ab");
    whole.WholeWords = true;
    w->document().AddWordRule(whole);  // "ab" is no whole word of "abbc"
    ui::checkPage(w)->check();
    // "b+" matches the "bb" in "abbc", which is the one fault. The text "b+" is an earlier rule
    // for "ab" too, but does not contain it.
    QCOMPARE(ui::checkResultBox(w)->toPlainText(), QStringLiteral("1 a faulty row is found"));
    QCOMPARE(cell(ui::wrongRowsGrid(w), 0, 3), QStringLiteral("b+"));
  }

  void closingAsksToSave_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    // No closes the window without saving, while Cancel must leave it open and usable.
    QTest::newRow("no closes") << int(kAnswerNo) << true;
    QTest::newRow("cancel stays") << int(kAnswerCancel) << false;
  }
  void closingAsksToSave() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    // This window deletes itself on closing, so no unique_ptr may own it. The QPointer turns null
    // when the window is gone, which lets the test watch for it.
    QPointer<TRepFrmF> w = new TRepFrmF(kModeMultiSearch, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    // The new rule marks the project as changed, and that is what makes closing ask.
    w->document().AddWordRule(rule("x"));
    dialogs_.setNextAnswers({answer});
    w->close();
    QCOMPARE(dialogs_.asked.value(0), QStringLiteral("Do you want to save this project ?"));
    if (closes) {
      // Qt deletes the window later, from the event loop, so it can still be examined right after
      // close(). The waiting check below runs that loop until the pointer is null.
      QVERIFY(w->closing());
      QVERIFY(!w->isEnabled());
      QTRY_VERIFY(w.isNull());
    } else {
      QVERIFY(!w->closing());
      QVERIFY(w->isVisible());
      // A cancelled close leaves the window alive, so the test has to delete it.
      delete w.data();
    }
  }

  void closingSavesOnYes() {
    auto w = window(kModeMultiSearch);
    w->document().AddWordRule(rule("x"));
    const QString file = tmp_.filePath(QStringLiteral("saved"));
    dialogs_.saveProjectAsAnswers.always([file](const QString&) { return file; });
    dialogs_.setNextAnswers({kAnswerYes});
    // canClose() asks the question and does the saving, so both can be tested without closing the
    // window.
    QVERIFY(w->canClose());
    // The dialog gave a name without the extension, and saving has to add it.
    QVERIFY(QFileInfo::exists(withProjectExtension(file)));
    QVERIFY(!w->document().ModifiedMark);
    // A cancelled save keeps the window open.
    w->document().AddWordRule(rule("y"));
    // Without a file name the save has to ask for one again, which gives the dialog below the
    // chance to be cancelled.
    w->document().ProjectFileName.clear();
    // An empty name stands for a cancelled dialog. The answer to the question is still Yes, so it
    // is the failed save that must stop the closing.
    dialogs_.saveProjectAsAnswers.always([](const QString&) { return QString(); });
    dialogs_.setNextAnswers({kAnswerYes});
    QVERIFY(!w->canClose());
  }
};

// The test class is declared in this source file, so the output of moc has to be included after
// it. Without that the code for Q_OBJECT would be missing at link time.
QTEST_MAIN(ProjectWindowTest)
#include "qtest_projectwindow.moc"
