// The File List page after a real run over a small tree: its rows grouped by folder,
// Remove and the removed files of the next run, the exports, the viewers opened from a
// row, the report's save, and the window's shortcut table.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "controls/TpTree.h"
#include "engine/TextFile.h"
#include "project/FileListExport.h"
#include "project/FoundFilesModel.h"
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
#include "views/TDetailF.h"
#include "views/TDiffF.h"
#include "views/TDosyaGosterF.h"
#include "views/TMatchesF.h"
#include "views/TMatchesSection.h"
#include "views/TNicePreview.h"
#include "views/TPreviewF.h"
#include <algorithm>

using namespace quillon;

namespace {

// The parent folder must exist already; makeTree creates "sub" before it writes there.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened reads as empty, so a caller that needs the file must check for
// that, as reportIsSaved does.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Sets no destination; ranWindow adds one for the replace modes.
TSrcFileSelRec dirSource(const QString& path) {
  TSrcFileSelRec s;
  s.SourcePath = toTString(path + QLatin1Char('/'));
  s.IncludeMasks = T("*.txt");
  return s;
}

TWordObj rule(const char* text) {
  TWordObj w;
  w.SearchText = T(text);
  return w;
}

// Finds windows by type whether they are shown or not, which matters for a viewer that appears
// only after its file is read. A widget embedded in another is not found. W must be a QObject
// class with Q_OBJECT for the cast to work.
template <typename W>
QList<W*> topLevelOf() {
  QList<W*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* typed = qobject_cast<W*>(w)) found.append(typed);
  return found;
}

// The loop runs over a list made beforehand, so deleting a window does not disturb it. No window
// of the list may own another one of it, or that one would be deleted twice.
template <typename W>
void closeAll() {
  for (W* w : topLevelOf<W>()) delete w;
}

}  // namespace

// Tests that need results get a window whose search has already ended, either from ranWindow over
// the shared tree or from a folder of their own. They then act through the File List page and
// compare three things: the rows of the list, the records in the document, and what the scripted
// dialogs were told. Viewers may outlive the window that opened them, so they are cleared after
// each test.
class ProjectWindowResultsTest : public QObject {
  Q_OBJECT

  TAppDefRec settings_;
  ScriptedDialogs dialogs_;
  QTemporaryDir tree_;
  // Takes the copies of the replace modes as well as the exports and the saved report. It lasts
  // for all the tests, so a file left by one is still there for the next.
  QTemporaryDir out_;
  // The addresses the window asked to open, recorded by the answer set in init. Nothing is really
  // opened.
  QList<QUrl> opened_;

  // a.txt, b.txt and sub/c.txt hold the word; n.txt does not.
  void makeTree() {
    QVERIFY(QDir(tree_.path()).mkpath(QStringLiteral("sub")));
    // The search finds two matches here and one each in b.txt and sub/c.txt. That gives three file
    // rows under two folder rows, the numbers most tests start from.
    writeFile(tree_.filePath(QStringLiteral("a.txt")), "one needle\r\ntwo needle\r\n");
    writeFile(tree_.filePath(QStringLiteral("b.txt")), "a needle\r\n");
    writeFile(tree_.filePath(QStringLiteral("n.txt")), "nothing\r\n");
    writeFile(tree_.filePath(QStringLiteral("sub/c.txt")), "needle\r\n");
  }

  // Returns only after the search has ended, so the list is filled. The mode decides whether the
  // source gets a destination; without a replace mode DestDir stays as it was constructed.
  std::unique_ptr<TRepFrmF> ranWindow(int mode = kModeMultiSearch) {
    auto w = std::make_unique<TRepFrmF>(mode, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    TSrcFileSelRec source = dirSource(tree_.path());
    if (isReplaceMode(mode)) source.DestDir = toTString(out_.path() + QLatin1Char('/'));
    w->document().Sources.push_back(source);
    w->document().AddWordRule(rule("needle"));
    w->document().notifySourcesChanged();
    run(*w);
    return w;
  }

  // Static and void: QVERIFY leaves a function by a plain return, which a function with a result
  // cannot have. After a timeout ranWindow therefore still returns its window, with the test
  // marked failed.
  static void run(TRepFrmF& w) {
    QSignalSpy ended(w.runControl(), &RunControl::runEnded);
    w.SearchBtnClick();
    QVERIFY(ended.wait(10000));
  }

  // The file row of a file name, or an invalid index.
  static QModelIndex rowOf(TRepFrmF& w, const QString& name) {
    // The model has two levels, folders on top and their files below.
    const QAbstractItemModel* m = ui::resultsList(w)->tree()->model();
    for (int g = 0; g < m->rowCount(); ++g) {
      const QModelIndex group = m->index(g, 0);
      for (int i = 0; i < m->rowCount(group); ++i) {
        const QModelIndex row = m->index(i, 0, group);
        // A row's text is its columns joined by bars with the name first. Including the bar in the
        // comparison keeps "a.txt" from matching a longer name such as "a.txt2". If two folders
        // have the same name, the first row wins.
        if (row.data().toString().startsWith(name + QLatin1Char('|'))) return row;
      }
    }
    return {};
  }

  static void select(TRepFrmF& w, const QStringList& names) {
    QTreeView* tree = ui::resultsList(w)->tree();
    tree->clearSelection();
    for (const QString& n : names) {
      const QModelIndex row = rowOf(w, n);
      QVERIFY2(row.isValid(), qPrintable(n));
      // Select adds to the selection instead of replacing it, so several names build up. The last
      // one also becomes the current row, the one the viewers open.
      tree->selectionModel()->setCurrentIndex(row, QItemSelectionModel::Select);
    }
  }

  static int folderRows(TRepFrmF& w) { return ui::resultsList(w)->tree()->model()->rowCount(); }

 private slots:
  void initTestCase() { makeTree(); }
  void init() {
    dialogs_.reset();
    dialogs_.modalAnswers.always([](QDialog&) { return int(QDialog::Accepted); });
    opened_.clear();
    // Answering true tells the caller that the address was opened.
    dialogs_.urlAnswers.always([this](const QUrl& url) {
      opened_.append(url);
      return true;
    });
  }
  // Runs after failed tests as well. A viewer left over would spoil the tests that expect exactly
  // one window of a type, or none.
  void cleanup() {
    closeAll<TDetailF>();
    closeAll<TDosyaGosterF>();
    closeAll<TDiffF>();
    closeAll<TPreviewF>();
  }

  void rowsAreGroupedByFolder() {
    auto w = ranWindow();
    const QAbstractItemModel* m = ui::resultsList(w)->tree()->model();
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 3);
    QCOMPARE(m->rowCount(), 2);
    QStringList groups;
    for (int g = 0; g < m->rowCount(); ++g) groups << m->index(g, 0).data().toString();
    // Sorted because the order of the folders is not the point here.
    groups.sort();
    QCOMPARE(groups, (QStringList{tree_.path(), tree_.filePath(QStringLiteral("sub"))}));
    const QModelIndex a = rowOf(*w, QStringLiteral("a.txt"));
    QVERIFY(a.isValid());
    const QString text = a.data().toString();
    // The bars separate the columns: part 0 is the name, 1 the match count and 3 the date. The
    // text also ends with a bar, so the split leaves an empty part at the end.
    const QStringList parts = text.split(QLatin1Char('|'));
    QCOMPARE(parts.value(1), QStringLiteral("2"));  // matches
    QVERIFY(!parts.value(3).isEmpty());             // the date
    QVERIFY(text.endsWith(QLatin1Char('|')));
    // Folders are open, so every file row is on screen.
    QVERIFY(ui::resultsList(w)->tree()->isExpanded(a.parent()));
    // The header carries the five columns.
    const QList<TreeListSection> sections = ui::resultsList(w)->headerSections();
    QCOMPARE(sections.size(), 5);
    QCOMPARE(sections[0].caption, QStringLiteral("File"));
    QCOMPARE(sections[0].width, 200);
    QCOMPARE(sections[3].caption, QStringLiteral("Modify Date"));
    QCOMPARE(sections[3].width, 150);
  }

  void removeMarksRecordsAndTheNextRunRemovesThemAgain() {
    auto w = ranWindow();
    // With nothing removed there is nothing to show, so the action is off until the first removal.
    QVERIFY(!ui::showRemovedFilesAction(w)->isEnabled());
    select(*w, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    // Starts the log of messages afresh, so that the count below is that of the removal alone.
    dialogs_.reset();
    ui::fileListPage(w)->removeSelected();
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 1);
    QVERIFY(ui::showRemovedFilesAction(w)->isEnabled());
    int removed = 0;
    // Removing marks a record and keeps it in Results; the list leaves the marked ones out. Code
    // that walks Results must therefore look at Removed itself.
    for (const TFoundFileRec& r : w->document().Results) removed += r.Removed ? 1 : 0;
    QCOMPARE(removed, 2);
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].startsWith(QStringLiteral("Selected file(s) \"")),
             qPrintable(dialogs_.messages[0]));
    QVERIFY(dialogs_.messages[0].contains(tree_.filePath(QStringLiteral("a.txt"))));
    // Every row of the folder is gone, and its folder row with them: the list, its print
    // and its exports show no folder without files.
    QCOMPARE(folderRows(*w), 1);

    // The next run finds them again and removes them again, as each arrives: no row of
    // them is ever listed, so none can be shown and skipped by a replacement.
    QStringList arrivedShown;
    ui::fileListPage(w)->setRefreshMs(0);
    // The signal gives a range of new records, from first to first + count - 1. The mark is read
    // at the moment of arrival, so a file that was listed first and removed later would be caught
    // here, which a look at the end of the run would miss.
    connect(w->runControl(), &RunControl::resultsAdded, this, [&](int first, int count) {
      for (int i = first; i < first + count; ++i) {
        const TFoundFileRec& r = w->document().Results[size_t(i)];
        if (!r.Removed) arrivedShown << QString::fromStdString(r.fileName);
      }
    });
    // The same window searches again, since it is the window that carries the removal over to its
    // next run.
    run(*w);
    arrivedShown.sort();
    QCOMPARE(arrivedShown, QStringList{QStringLiteral("c.txt")});
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 1);
    QVERIFY(ui::showRemovedFilesAction(w)->isEnabled());
    QVERIFY(!rowOf(*w, QStringLiteral("a.txt")).isValid());
    QVERIFY(rowOf(*w, QStringLiteral("c.txt")).isValid());
  }

  // The message lists the removed files from the last selected to the first, whatever
  // order the rows have: here the lower row is picked first, then a range up from it.
  void removeListsTheLastSelectedFirst() {
    auto w = ranWindow();
    TTreeListView* tree = ui::resultsList(w)->FtvView;
    const QAbstractItemModel* m = tree->model();
    const QModelIndex group = rowOf(*w, QStringLiteral("a.txt")).parent();
    // a.txt and b.txt share the root folder, so there is an upper and a lower row to pick.
    QCOMPARE(m->rowCount(group), 2);
    const QModelIndex up = m->index(0, 0, group);
    const QModelIndex down = m->index(1, 0, group);
    const auto pathOf = [&](const QModelIndex& i) {
      return i.data(FoundFilesModel::FullPathRole).toString();
    };
    const QString upperPath = pathOf(up);
    const QString lowerPath = pathOf(down);
    tree->clearSelection();
    tree->selectionModel()->select(down, QItemSelectionModel::Select);
    // The range covers the lower row a second time. It keeps its first place in the selection
    // order and is not entered twice, so the order is lower, then upper.
    tree->selectionModel()->select(QItemSelection(up, down), QItemSelectionModel::Select);
    QCOMPARE(tree->selectionOrder(), (QModelIndexList{down, up}));
    dialogs_.reset();
    ui::fileListPage(w)->removeSelected();
    QCOMPARE(dialogs_.messages.size(), 1);
    const QString& message = dialogs_.messages[0];
    const qsizetype upperAt = message.indexOf(upperPath);
    const qsizetype lowerAt = message.indexOf(lowerPath);
    QVERIFY2(upperAt >= 0 && lowerAt >= 0, qPrintable(message));
    // The upper row was selected last and so comes first in the message.
    QVERIFY2(upperAt < lowerAt, qPrintable(message));
  }

  // A "|" is legal in Linux names: the folder and file rows keep their columns.
  void barInAFolderOrFileNameKeepsTheColumns() {
    QTemporaryDir odd;
    QVERIFY(QDir(odd.path()).mkpath(QStringLiteral("p|q")));
    writeFile(odd.filePath(QStringLiteral("p|q/x|y.txt")), "needle\r\n");
    auto w = std::make_unique<TRepFrmF>(kModeMultiSearch, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->document().Sources.push_back(dirSource(odd.path()));
    w->document().AddWordRule(rule("needle"));
    w->document().notifySourcesChanged();
    run(*w);
    TTreeListView* tree = ui::resultsList(w)->FtvView;
    const QAbstractItemModel* m = tree->model();
    QCOMPARE(m->rowCount(), 1);
    const QModelIndex group = m->index(0, 0);
    // A broken bar, U+00A6, is shown in place of each "|" of a name, because the plain bar
    // separates the columns of a row's text.
    const QChar standIn(0x00A6);
    QCOMPARE(tree->columnTexts(group),
             QStringList{odd.path() + QStringLiteral("/p") + standIn + QLatin1Char('q')});
    QCOMPARE(m->rowCount(group), 1);
    // With a plain bar the text would begin "x|y.txt|1|", the name would break into two columns
    // and the match count would move from column 1 to column 2.
    const QStringList cols = tree->columnTexts(m->index(0, 0, group));
    QCOMPARE(cols.value(0), QString(QLatin1Char('x') + QString(standIn) + QStringLiteral("y.txt")));
    QCOMPARE(cols.value(1), QStringLiteral("1"));  // matches
    // Only the shown text is altered. The record keeps the real path, which is needed to open the
    // file.
    QCOMPARE(pathToQString(w->document().Results.at(0).fullPath),
             odd.filePath(QStringLiteral("p|q/x|y.txt")));
  }

  void removedFilesBinRestores() {
    auto w = ranWindow();
    select(*w, {QStringLiteral("b.txt")});
    ui::fileListPage(w)->removeSelected();
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
    // The bin restores its one file in the window's own results.
    const TFoundFileList* shown = nullptr;
    // Plays the user in the bin's dialog. It gets the results by reference, clears the marks there
    // and returns true to say that something was restored; with any number of removed files other
    // than one it changes nothing.
    dialogs_.removedFilesAnswers.setNext([&](TFoundFileList& results) {
      shown = &results;
      const auto removed = std::count_if(results.begin(), results.end(),
                                         [](const TFoundFileRec& r) { return r.Removed; });
      if (removed != 1) return false;
      for (TFoundFileRec& r : results) r.Removed = false;
      return true;
    });
    ui::fileListPage(w)->showRemovedFiles();
    // Compares addresses: the dialog must work on the document's own list, since marks cleared in
    // a copy would bring no row back.
    QCOMPARE(shown, &w->document().Results);
    // The last dialog must have been asked with this window as its parent.
    QCOMPARE(dialogs_.parents.value(dialogs_.parents.size() - 1), w.get());
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 3);
    // Restoring is no new run, so the status line still speaks of the search.
    QCOMPARE(ui::statusPanel0(w)->text(), QStringLiteral("Search operation is Completed."));
  }

  void exportsWriteTheShownRecords() {
    auto w = ranWindow();
    select(*w, {QStringLiteral("b.txt")});
    ui::fileListPage(w)->removeSelected();
    // Given without an extension. The export adds ".csv", as the checks below expect.
    const QString target = out_.filePath(QStringLiteral("list"));
    int asked = 0;
    dialogs_.saveFileAnswers.always([&](const QString&, const QString& name,
                                  const QStringList& filters, int& filter) {
      ++asked;
      // The check macros leave by a plain return, which does not compile in a function that
      // returns a string. Each one therefore sits in a small void function called on the spot.
      [&] { QVERIFY(name.isEmpty()); }();  // the name is emptied first
      [&] { QCOMPARE(filters.value(0), QStringLiteral("CSV Files (*.csv)")); }();
      filter = 0;
      return target;
    });
    ui::fileListPage(w)->exportFileList(ExportKind::Csv);
    QCOMPARE(asked, 1);
    QVERIFY(QFileInfo::exists(target + QStringLiteral(".csv")));
    std::vector<TString> lines;
    QVERIFY(loadTextList((target + QStringLiteral(".csv")).toStdString(), lines));
    // a.txt and sub/c.txt are left after b.txt was removed.
    QCOMPARE(int(lines.size()), 3);  // the heading and the two shown records
    QCOMPARE(toQString(lines[0]),
             QStringLiteral("File Name;File Type;Size;Modify Date;Match Count;"));
    for (const TString& line : lines) QVERIFY(!toQString(line).contains(QStringLiteral("b.txt")));

    // A cancelled dialog writes nothing.
    const QString second = out_.filePath(QStringLiteral("names.txt"));
    dialogs_.saveFileAnswers.always([](const QString&, const QString&, const QStringList&,
                                 int&) { return QString(); });
    ui::fileListPage(w)->exportFileList(ExportKind::NamesOnly);
    QVERIFY(!QFileInfo::exists(second));
  }

  void viewersOpenForTheFocusedRow() {
    auto w = ranWindow();
    select(*w, {QStringLiteral("a.txt")});
    ui::fileListPage(w)->viewDetail(FileListPage::kViewNormal);
    QList<TDetailF*> viewers = topLevelOf<TDetailF>();
    QCOMPARE(viewers.size(), 1);
    // The window exists as soon as viewDetail returns, so it can be counted above, but it shows
    // itself only when the file has been read.
    QTRY_VERIFY(viewers[0]->isVisible());  // read on another thread
    QCOMPARE(viewers[0]->windowTitle(),
             QStringLiteral("Detail View - ") + tree_.filePath(QStringLiteral("a.txt")));
    QCOMPARE(int(viewers[0]->matchIndex().size()), 2);

    ui::fileListPage(w)->shellOpen();  // a .txt file is not in the warning patterns
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(opened_[0].toLocalFile(), tree_.filePath(QStringLiteral("a.txt")));
    ui::fileListPage(w)->openFileDirectory();
    QCOMPARE(opened_.size(), 2);
    // Both sides go through QDir, so a slash at the end of one path makes no difference.
    QCOMPARE(QDir(opened_[1].toLocalFile()).absolutePath(), QDir(tree_.path()).absolutePath());

    ui::fileListPage(w)->showMatchedLines();
    ui::fileListPage(w)->showMatchedWords();
    QStringList titles;
    for (TDosyaGosterF* f : topLevelOf<TDosyaGosterF>()) {
      titles << f->windowTitle();
      // Top-level windows of their own, asking through the window that opened them.
      QVERIFY(!f->parentWidget());
      // The window has no parent to ask through, so the lookup must still lead to the dialogs of
      // the main window; otherwise its questions would not reach the scripted answers.
      QCOMPARE(Dialogs::find(f), &dialogs_);
    }
    // The windows come in no fixed order. Capitals sort first, so "Matched Lines" stands before
    // "matched Words".
    titles.sort();
    QCOMPARE(titles,
             (QStringList{QStringLiteral("Matched Lines"), QStringLiteral("matched Words")}));

    ui::fileListPage(w)->showMatches();
    QPointer<TMatchesF> matches = ui::fileListPage(w)->matchesWindow();
    QVERIFY(matches);
    ui::fileListPage(w)->showMatches();
    QCOMPARE(ui::fileListPage(w)->matchesWindow(), matches.data());  // one per window
    // Unlike the windows above, the matches window does not outlive the one that opened it. The
    // QPointer shows that it was really deleted.
    w.reset();
    QVERIFY(matches.isNull());  // it goes with its window
  }

  // Showing the matches window again keeps its page unless the results changed.
  void matchesWindowKeepsItsPageUntilTheResultsChange() {
    QTemporaryDir big;
    QByteArray text;
    // 1100 matches here and one in small.txt make 1101, enough for a second page. Once big.txt is
    // removed a single match is left, which fits on one.
    for (int i = 0; i < 1100; ++i) text += "a needle\r\n";
    writeFile(big.filePath(QStringLiteral("big.txt")), text);
    writeFile(big.filePath(QStringLiteral("small.txt")), "needle\r\n");
    auto w = std::make_unique<TRepFrmF>(kModeMultiSearch, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->document().Sources.push_back(dirSource(big.path()));
    w->document().AddWordRule(rule("needle"));
    w->document().notifySourcesChanged();
    run(*w);
    ui::fileListPage(w)->showMatches();
    TMatchesF* matches = ui::fileListPage(w)->matchesWindow();
    QVERIFY(matches);
    QCOMPARE(matches->MatchListPageE->count(), 2);
    matches->MatchListPageE->setCurrentIndex(1);
    ui::fileListPage(w)->showMatches();
    // Nothing changed between the two calls, so the second page stays chosen. Filling the window
    // anew each time would put the user back on the first page.
    QCOMPARE(matches->MatchListPageE->currentIndex(), 1);

    select(*w, {QStringLiteral("big.txt")});
    ui::fileListPage(w)->removeSelected();
    ui::fileListPage(w)->showMatches();
    // The same window is used again, now filled from the changed results. The second page is gone,
    // so the choice has to return to the first.
    QCOMPARE(matches->MatchListPageE->count(), 1);
    QCOMPARE(matches->MatchListPageE->currentIndex(), 0);
  }

  // The print draws the rows of the list as it shows them: sorted as the user sorted
  // them, without the removed files and without a folder whose files were all removed.
  void printTakesTheRowsShown() {
    auto w = ranWindow();
    w->show();
    // The clicks below go by position, so the header must be laid out on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    select(*w, {QStringLiteral("c.txt")});
    ui::fileListPage(w)->removeSelected();
    // Clicks just inside the left edge of the first column. The second click on the same column
    // turns the order round, which leaves it descending.
    QTest::mouseClick(ui::resultsList(w)->Fhdr->viewport(), Qt::LeftButton, {},
                      QPoint(ui::resultsList(w)->Fhdr->sectionPosition(0) + 5, 5));
    QTest::mouseClick(ui::resultsList(w)->Fhdr->viewport(), Qt::LeftButton, {},
                      QPoint(ui::resultsList(w)->Fhdr->sectionPosition(0) + 5, 5));
    QCOMPARE(ui::fileListPage(w)->model()->sortOrder(), Qt::DescendingOrder);
    QStringList printed;
    // Takes the first column only. A folder row has no bar and gives its whole path.
    for (const ListRow& row : ui::fileListPage(w)->printedRows()) printed << row.text.section(QLatin1Char('|'), 0, 0);
    // In descending order b.txt comes before a.txt. The "sub" folder is missing because its only
    // file, c.txt, was removed.
    QCOMPARE(printed, (QStringList{tree_.path(), QStringLiteral("b.txt"), QStringLiteral("a.txt")}));
    QStringList shown;
    const QAbstractItemModel* m = ui::resultsList(w)->tree()->model();
    // Walks the list in the order of the screen, each folder followed by its files, to compare it
    // with the print row by row.
    for (int g = 0; g < m->rowCount(); ++g) {
      shown << m->index(g, 0).data().toString();
      for (int i = 0; i < m->rowCount(m->index(g, 0)); ++i)
        shown << m->index(i, 0, m->index(g, 0)).data().toString().section(QLatin1Char('|'), 0, 0);
    }
    QCOMPARE(printed, shown);
  }

  // A menu shows a key only when that key runs the command.
  void menusShowOnlyShortcutsThatWork() {
    auto w = ranWindow();
    QList<QKeySequence> keys;
    for (QAction* a : w->findChildren<QAction*>()) {
      // Qt shows the text after a tab as the key of a menu entry, whether or not that key does
      // anything. Only a real shortcut may put a key there.
      QVERIFY2(!a->text().contains(QLatin1Char('\t')), qPrintable(a->text()));
      if (a->shortcut().isEmpty() || a->objectName() == QStringLiteral("CloseOnEscapeA")) continue;
      // Qt triggers neither of two enabled actions that share a key in the same window, so a key
      // shown twice would be a key that does not work.
      QVERIFY2(!keys.contains(a->shortcut()), qPrintable(a->objectName()));
      keys << a->shortcut();
    }
    auto* saveReport = w->findChild<QAction*>(QStringLiteral("SaveReportA"));
    QVERIFY(saveReport);
    QVERIFY(saveReport->shortcut().isEmpty());
    auto* remove = w->findChild<QAction*>(QStringLiteral("RemoveA"));
    QVERIFY(remove);
    QCOMPARE(remove->shortcut(), QKeySequence(Qt::Key_Delete));
  }

  void delOnTheListRemovesTheSelectedRow() {
    auto w = ranWindow();
    w->show();
    w->activateWindow();
    // Qt passes shortcuts only to the active window, so the key press must wait for that.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTreeView* tree = ui::resultsList(w)->tree();
    select(*w, {QStringLiteral("b.txt")});
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    dialogs_.reset();
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(ui::fileListPage(w)->fileRowCount(), 2);
    QVERIFY(!rowOf(*w, QStringLiteral("b.txt")).isValid());
    // One message means that the key ran the removal once, not a second time through the list's
    // own key handling.
    QCOMPARE(dialogs_.messages.size(), 1);
  }

  // F11 and F12 on a folder row (or without a row) say why no window opens.
  void viewOnAFolderRowSaysWhy_data() {
    // The column names must equal the variable names in QFETCH below, which looks the values up by
    // them.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("onFolder");
    QTest::newRow("view detail on a folder") << QStringLiteral("ViewDetailA") << true;
    QTest::newRow("view diff on a folder") << QStringLiteral("ViewDiffA") << true;
    QTest::newRow("view detail without a row") << QStringLiteral("ViewDetailA") << false;
  }
  void viewOnAFolderRowSaysWhy() {
    QFETCH(QString, action);
    QFETCH(bool, onFolder);
    // A replace mode is needed because View Diff is disabled in the search modes, and triggering a
    // disabled action does nothing.
    auto w = ranWindow(kModeMultiReplace);
    QTreeView* tree = ui::resultsList(w)->tree();
    tree->clearSelection();
    // An invalid index leaves the list without a current row, the case in which the message asks
    // for a file to be selected.
    tree->setCurrentIndex(onFolder ? tree->model()->index(0, 0) : QModelIndex());
    dialogs_.reset();
    auto* a = w->findChild<QAction*>(action);
    QVERIFY(a);
    a->trigger();
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].contains(onFolder ? QStringLiteral("is a folder")
                                                    : QStringLiteral("Select a file")),
             qPrintable(dialogs_.messages[0]));
    QVERIFY(topLevelOf<TDetailF>().isEmpty());
    QVERIFY(topLevelOf<TDiffF>().isEmpty());
  }

  // Open in Editor from the results list, the detail viewer and the matches window starts
  // the editor of the settings with the file and its line ("touch" leaves a file that
  // shows what it was given).
  void openInEditorFromTheThreeWindows() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("x.txt")), "a\r\nb\r\nneedle\r\nc needle\r\n");
    const TString before = settings_.EditorCommand;
    settings_.EditorCommand = T("touch %f.%l.opened");
    auto w = std::make_unique<TRepFrmF>(kModeMultiSearch, settings_, dialogs_);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->document().Sources.push_back(dirSource(dir.path()));
    w->document().AddWordRule(rule("needle"));
    w->document().notifySourcesChanged();
    run(*w);
    const QString file = dir.filePath(QStringLiteral("x.txt"));
    select(*w, {QStringLiteral("x.txt")});
    // The list: the first matched line.
    w->findChild<QAction*>(QStringLiteral("OpenInEditorA"))->trigger();
    // The editor is a process of its own, so its file may appear some time after the trigger
    // returns.
    QTRY_VERIFY(QFileInfo::exists(file + QStringLiteral(".3.opened")));
    // The detail viewer: the caret's line.
    ui::fileListPage(w)->viewDetail(FileListPage::kViewNormal);
    QList<TDetailF*> details = topLevelOf<TDetailF>();
    QCOMPARE(details.size(), 1);
    QTRY_VERIFY(details[0]->isVisible());  // read on another thread
    details[0]->LastWord();
    details[0]->OpenInEditorAction->trigger();
    QTRY_VERIFY(QFileInfo::exists(file + QStringLiteral(".4.opened")));
    // The matches window: the picked row's line.
    ui::fileListPage(w)->showMatches();
    TMatchesF* matches = ui::fileListPage(w)->matchesWindow();
    QVERIFY(matches);
    QTRY_COMPARE(int(matches->sections().size()), 1);
    matches->sections().front()->grid()->setCurrentCell(1, 1);
    matches->OpenInEditor();
    QTRY_VERIFY(QFileInfo::exists(file + QStringLiteral(".4.opened")));
    QFile::remove(file + QStringLiteral(".4.opened"));
    matches->sections().front()->grid()->setCurrentCell(0, 1);
    matches->findChild<QAction*>(QStringLiteral("OpenInEditorA"))->trigger();
    QTRY_VERIFY(QFileInfo::exists(file + QStringLiteral(".3.opened")));
    settings_.EditorCommand = before;
  }

  void listIsPrintedThroughThePreview() {
    auto w = ranWindow();
    ui::fileListPage(w)->printFileList();
    QList<TPreviewF*> previews;
    // The preview belongs to the window, so it is looked for among its children and goes when the
    // window goes; cleanup has nothing left to delete.
    for (TPreviewF* p : w->findChildren<TPreviewF*>()) previews.append(p);
    QCOMPARE(previews.size(), 1);
    // Two folder rows and three file rows fit on one page.
    QCOMPARE(previews[0]->Preview->pageCount(), 1);
  }

  // After a replacement the comparison of a row opens on the file and its changed copy.
  void viewDiffAfterReplace() {
    auto w = ranWindow(kModeMultiReplace);
    QSignalSpy finished(w->replaceRun(), &ReplaceRun::finished);
    w->StartReplaceClick();
    QVERIFY(finished.wait(10000));
    select(*w, {QStringLiteral("a.txt")});
    ui::fileListPage(w)->viewDiff(FileListPage::kViewNormal);
    QList<TDiffF*> diffs = topLevelOf<TDiffF>();
    QCOMPARE(diffs.size(), 1);
    QVERIFY(diffs[0]->windowTitle().endsWith(tree_.filePath(QStringLiteral("a.txt"))));
    // Both lines of a.txt change. They are neighbours and count as one difference.
    QCOMPARE(diffs[0]->differenceCount(), 1);
    // Before any replacement there is no copy: a message and no window.
    closeAll<TDiffF>();
    auto fresh = ranWindow(kModeMultiReplace);
    // The first window's replacement wrote its copies to this same folder. They have to go, or the
    // new window would find a changed copy of b.txt without having replaced anything. The folder
    // itself is made again because later tests write into it.
    QDir(out_.path()).removeRecursively();
    QDir().mkpath(out_.path());
    select(*fresh, {QStringLiteral("b.txt")});
    dialogs_.reset();
    ui::fileListPage(fresh)->viewDiff(FileListPage::kViewNormal);
    QVERIFY(topLevelOf<TDiffF>().isEmpty());
    QCOMPARE(dialogs_.messages.size(), 1);
  }

  void reportIsSaved() {
    auto w = ranWindow();
    const QString target = out_.filePath(QStringLiteral("report"));
    dialogs_.saveFileAnswers.always([&](const QString&, const QString&, const QStringList&,
                                  int& filter) {
      // The chosen filter decides the extension: the target has none, and filter 0 gives ".txt".
      filter = 0;  // the text filter
      return target;
    });
    ui::reportPage(w)->save();
    const QByteArray saved = readFile(target + QStringLiteral(".txt"));
    QVERIFY(!saved.isEmpty());
    // The text may be saved as UTF-8 or as UTF-16, so both readings are tried. The size is halved
    // because the second one counts units of two bytes.
    QVERIFY(
        QString::fromUtf8(saved).contains(QStringLiteral("files are scanned")) ||
        QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData()), saved.size() / 2)
            .contains(QStringLiteral("files are scanned")));
  }

  // No search is run: the mode given to the constructor already decides whether the comparison is
  // available.
  void viewDiffOnlyInTheReplaceModes() {
    auto search = std::make_unique<TRepFrmF>(kModeMultiSearch, settings_, dialogs_);
    QVERIFY(!ui::viewDiffAction(search)->isEnabled());
    QVERIFY(!ui::viewDiffButton(search)->isEnabled());
    auto replace = std::make_unique<TRepFrmF>(kModeMultiReplace, settings_, dialogs_);
    QVERIFY(ui::viewDiffAction(replace)->isEnabled());
    QVERIFY(ui::viewDiffButton(replace)->isEnabled());
  }

  // Each key belongs to the first action of the list that has it; a later one neither
  // gets it nor shows it. Del on the list removes rows.
  void shortcutTable() {
    TRepFrmF w(kModeMultiSearch, settings_, dialogs_);
    // Action names with the key each must have. SaveReportA is listed with an empty key, which
    // states that it has none; Ctrl+S belongs to SaveA.
    const QList<std::pair<const char*, QKeySequence>> keys = {
        {"OpenA", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"SaveA", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"SaveAsA", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S)},
        {"ShowProcessViewerA", QKeySequence(Qt::Key_F6)},
        {"CloseA", QKeySequence(Qt::Key_Escape)},
        {"StartSearchA", QKeySequence(Qt::Key_F3)},
        {"StartReplaceA", QKeySequence(Qt::Key_F4)},
        {"CheckA", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"AddA", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"EditA", QKeySequence(Qt::Key_F2)},
        {"DeleteA", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"NextA", QKeySequence(Qt::Key_F8)},
        {"ViewDetailA", QKeySequence(Qt::Key_F11)},
        {"ViewDiffA", QKeySequence(Qt::Key_F12)},
        {"SaveReportA", QKeySequence()},
        {"PrintReportA", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"RemoveA", QKeySequence(Qt::Key_Delete)},
        {"ShowMatchesA", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_M)},
        {"ShellOpenA", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_E)},
        {"OpenFileDirA", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_D)},
    };
    // Counts the actions that hold each key, over the whole window and not just the table, so an
    // action missing from the table cannot quietly share a key.
    QHash<QKeySequence, int> owners;
    for (QAction* a : w.findChildren<QAction*>())
      if (!a->shortcut().isEmpty()) ++owners[a->shortcut()];
    for (const auto& [name, key] : keys) {
      auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
      QVERIFY2(a, name);
      QCOMPARE(a->shortcut(), key);
      // An action without a key has no entry in the count, so SaveReportA is left out of this
      // check.
      if (!key.isEmpty()) QCOMPARE(owners.value(key), 1);
    }
    QVERIFY(
        !w.findChild<QAction*>(QStringLiteral("SaveReportA"))->text().contains(QLatin1Char('\t')));
    QVERIFY(!w.findChild<QAction*>(QStringLiteral("RemoveA"))->text().contains(QLatin1Char('\t')));
  }
};

QTEST_MAIN(ProjectWindowResultsTest)
#include "qtest_projectwindow_results.moc"
