// The removed-files bin: its rows grouped by directory, the file rows' columns and the
// restore walk over the selection.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "controls/TSysImageList.h"
#include "controls/TpTree.h"
#include "engine/Formats.h"
#include "project/RunReport.h"
#include "views/TRecycleBinF.h"

using namespace quillon;

namespace {

// Builds a bin dialog over a small list of found-file records, then checks the tree it shows and
// which records a restore brings back. The dialog works on the caller's own list: Build turns the
// records marked Removed into rows, and RestoreClick clears that mark, so a test reads the outcome
// from both the tree and the list. Rows exist only after Build, and a restore takes file rows out
// of the tree, so row pointers must be fetched after the one and not reused after the other.
TFoundFileRec record(const std::string& path, bool removed) {
  TFoundFileRec rec;
  rec.fullPath = path;
  // With no slash rfind gives npos, and npos + 1 wraps to 0, so "bare" is kept whole; "/a/x" has
  // its last slash at 2 and gives "x".
  rec.fileName = path.substr(path.rfind('/') + 1);
  rec.size = 10;
  rec.Removed = removed;
  rec.typeName = "Plain text document";
  return rec;
}

// "dir:" rows with their file rows, e.g. "/a/:x.txt,y.txt".
QStringList shape(QTreeWidget* tree) {
  QStringList rows;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* dir = tree->topLevelItem(i);
    QStringList files;
    for (int j = 0; j < dir->childCount(); ++j) {
      // A file row holds its columns in one text joined by '|', so the part before the first '|'
      // is the name.
      files << dir->child(j)->text(0).section(QLatin1Char('|'), 0, 0);
    }
    rows << dir->text(0) + QLatin1Char(':') + files.join(QLatin1Char(','));
  }
  return rows;
}

// f0 and f1 removed in /d1/, f2 kept in /d2/.
TFoundFileList twoFilesOneDirectory() {
  // The kept record at index 2 is a witness: a restore of rows 0 or 1 must leave it as it was.
  return {record("/d1/f0.txt", true), record("/d1/f1.txt", true), record("/d2/f2.txt", false)};
}

}  // namespace

// There are no fixture members; the slots make their own list and dialog, so they can run alone or
// in a different order.
class RecycleBinTest : public QObject {
  Q_OBJECT

 private slots:
  void windowParts() {
    TFoundFileList results;
    // The dialog takes a null image list, which the tests that do not look at icons rely on.
    TRecycleBinF bin(results, nullptr, 0);
    QCOMPARE(bin.windowTitle(), QStringLiteral("Removed Files"));
    QVERIFY(bin.isModal());
    QCOMPARE(bin.RestoreBtn->text(), QStringLiteral("&Restore"));
    QCOMPARE(bin.CloseBtn->text(), QStringLiteral("&Close"));
    QVERIFY(!bin.BinChanged);
    bin.Build();
    const QList<TreeListSection> s = bin.List->headerSections();
    QCOMPARE(s.size(), 4);
    QCOMPARE(s[0].caption, QStringLiteral("File"));
    QCOMPARE(s[1].caption, QStringLiteral("Size"));
    QCOMPARE(s[2].caption, QStringLiteral("Modify Date"));
    QCOMPARE(s[3].caption, QStringLiteral("File Type"));
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE((QList<int>{s[0].width, s[1].width, s[2].width, s[3].width}),
             (QList<int>{200, 80, 150, 180}));
    QCOMPARE(s[0].alignment, Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(s[1].alignment, Qt::Alignment(Qt::AlignRight));
    QCOMPARE(s[2].alignment, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(s[3].alignment, Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(bin.List->Ftv->selectionMode(), QAbstractItemView::ExtendedSelection);
  }

  void closeButtonCloses() {
    TFoundFileList results;
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    bin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    // The spy has to be connected before the click, or the signal would be gone by the time it is
    // counted.
    QSignalSpy finished(&bin, &QDialog::finished);
    bin.CloseBtn->click();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!bin.isVisible());
  }

  void emptyBin_data() {
    QTest::addColumn<int>("records");
    QTest::newRow("no results") << 0;
    // Gives the same empty tree as no records at all, but a different progress maximum.
    QTest::newRow("nothing removed") << 3;
  }
  void emptyBin() {
    QFETCH(int, records);
    TFoundFileList results;
    for (int i = 0; i < records; ++i) {
      results.push_back(record("/d/f" + std::to_string(i), false));
    }
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    QCOMPARE(bin.List->Ftv->topLevelItemCount(), 0);
    // There is neither a selected nor a focused row here, so the restore has nothing to work on
    // and must not report a change.
    bin.RestoreClick();
    QVERIFY(!bin.BinChanged);
    QCOMPARE(bin.Progress->value(), 0);
    // The maximum counts the whole list and not just the removed records: three kept records give
    // 3 although no row is shown.
    QCOMPARE(bin.Progress->maximum(), records);
    QVERIFY(bin.StatusPanel->text().isEmpty());
  }

  void groupsByDirectory_data() {
    QTest::addColumn<QStringList>("paths");  // "-" before a path: not removed
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("one directory") << QStringList{"/a/x", "/a/y"} << QStringList{"/a/:x,y"};
    QTest::newRow("two directories")
        << QStringList{"/a/x", "/b/y"} << QStringList{"/a/:x", "/b/:y"};
    // A record joins the row of the removed record just before it, and the list is not sorted
    // first, so /a/, /b/, /a/ makes three rows.
    QTest::newRow("one directory apart in the list gets separate rows")
        << QStringList{"/a/x", "/b/y", "/a/z"} << QStringList{"/a/:x", "/b/:y", "/a/:z"};
    QTest::newRow("a kept record between does not part them")
        << QStringList{"/a/x", "-/b/y", "/a/z"} << QStringList{"/a/:x,z"};
    QTest::newRow("sub-directory is another directory")
        << QStringList{"/a/x", "/a/s/y"} << QStringList{"/a/:x", "/a/s/:y"};
    // The directory part of "bare" is empty, so its row has an empty text and shape() gives
    // ":bare".
    QTest::newRow("a bare name still gets a directory row")
        << QStringList{"bare", "/a/x"} << QStringList{":bare", "/a/:x"};
  }
  void groupsByDirectory() {
    QFETCH(QStringList, paths);
    QFETCH(QStringList, rows);
    TFoundFileList results;
    for (QString p : paths) {
      const bool removed = !p.startsWith(QLatin1Char('-'));
      // The marker is cut off only after the flag was read from it, so the record holds "/b/y" and
      // not "-/b/y".
      if (!removed) p.remove(0, 1);
      results.push_back(record(p.toStdString(), removed));
    }
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    QCOMPARE(shape(bin.List->Ftv), rows);
    // Filled collapsed; directory rows carry no record.
    for (int i = 0; i < bin.List->Ftv->topLevelItemCount(); ++i) {
      QTreeWidgetItem* dir = bin.List->Ftv->topLevelItem(i);
      QVERIFY(!dir->isExpanded());
      QCOMPARE(TRecycleBinF::recordIndexOf(dir), -1);
    }
  }

  void fileRowColumns_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("type");
    QTest::newRow("dated") << "a.txt" << qint64(2048) << encodeDateTime(2024, 3, 5, 10, 30)
                           << "Plain text document";
    // Only a date above 0 is shown. Zero and negative values leave the column empty but keep its
    // place, so the columns behind it do not shift.
    QTest::newRow("date 0 is empty") << "b.log" << qint64(10) << 0.0 << "Log file";
    QTest::newRow("negative date is empty") << "c" << qint64(0) << -3.5 << "";
  }
  void fileRowColumns() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(double, date);
    QFETCH(QString, type);
    TFoundFileList results{record("/x/" + name.toStdString(), true)};
    results[0].size = size;
    results[0].modifyDate = date;
    results[0].typeName = type.toStdString();
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    QTreeWidgetItem* file = bin.List->Ftv->topLevelItem(0)->child(0);
    const QString dateText = date > 0 ? QString::fromStdString(shortDateText(date)) : QString();
    // The joined text ends with a separator too. For the "b.log" row the empty date shows as two
    // separators in a row: the name, the size, nothing, then "Log file".
    QCOMPARE(file->text(0), name + "|" + fileSizeText(size) + "|" + dateText + "|" + type + "|");
    // The split form drops the closing separator: four texts, with no empty fifth one.
    QCOMPARE(bin.List->Ftv->columnTexts(file),
             (QStringList{name, fileSizeText(size), dateText, type}));
    QCOMPARE(TRecycleBinF::recordIndexOf(file), 0);
  }

  // A '|' left in the name would cut it in two and push size, date and type one column to the
  // right. The row shows U+00A6 in its place, so there are still four columns.
  void separatorInANameKeepsTheColumns() {
    TFoundFileList results{record("/x/odd|name.txt", true)};
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    const QStringList cols = bin.List->Ftv->columnTexts(bin.List->Ftv->topLevelItem(0)->child(0));
    QCOMPARE(cols.size(), 4);
    QCOMPARE(cols[0], QStringLiteral("odd\u00A6name.txt"));
    QCOMPARE(cols[1], fileSizeText(10));
  }

  // A directory row is a single text without further columns, so a '|' in the folder's name must
  // be replaced as well, or the row would show only a part of the path.
  void separatorInAFolderKeepsItsRowWhole() {
    TFoundFileList results{record("/x/a|b/f.txt", true)};
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    QTreeWidgetItem* dir = bin.List->Ftv->topLevelItem(0);
    QCOMPARE(bin.List->Ftv->columnTexts(dir), QStringList{QStringLiteral("/x/a\u00A6b/")});
    QCOMPARE(results[0].fullPath, std::string("/x/a|b/f.txt"));  // the record keeps the name
  }

  void imagesFromTheOwner() {
    QTemporaryDir tmp;
    TSysImageList images;
    const int folder = images.iconIndex(tmp.path());
    // No a.txt is created in the folder; the image list is asked about a path that does not exist.
    const int text = images.iconIndex(tmp.filePath(QStringLiteral("a.txt")));
    TFoundFileList results{record("/x/a.txt", true), record("/x/b", true)};
    results[0].iconIndex = text;
    // An index of -1 stands for no icon, and the row's icon must then be null rather than some
    // default picture.
    results[1].iconIndex = -1;
    TRecycleBinF bin(results, &images, folder);
    bin.Build();
    QTreeWidgetItem* dir = bin.List->Ftv->topLevelItem(0);
    // Copies of a QIcon share their cache key, so equal keys show that the row got the very icon
    // of the list without comparing pixels.
    QCOMPARE(dir->icon(0).cacheKey(), images.icon(folder).cacheKey());
    QCOMPARE(dir->child(0)->icon(0).cacheKey(), images.icon(text).cacheKey());
    QVERIFY(dir->child(1)->icon(0).isNull());
  }

  // A second Build has to drop the rows of the first, otherwise /d1/ would be listed twice.
  void buildAgainStartsOver() {
    TFoundFileList results = twoFilesOneDirectory();
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    bin.Build();
    QCOMPARE(shape(bin.List->Ftv), QStringList{"/d1/:f0.txt,f1.txt"});
  }

  // Selections name rows: "d" the directory row, "0" and "1" its files, in the order
  // the user selected them.
  void restoreWalksTheSelection_data() {
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QList<bool>>("removedAfter");
    QTest::addColumn<bool>("changed");
    QTest::newRow("only the directory row") << QStringList{"d"} << QList<bool>{true, true} << false;
    // The walk follows the order of selection, and a directory row cancels the files selected
    // before it. With "0", "d", "1" file 0 stays removed and only file 1 is restored.
    QTest::newRow("files selected after the directory row")
        << QStringList{"0", "d", "1"} << QList<bool>{true, false} << true;
    // With the directory row at the end nothing selected remains to restore, so both files stay
    // and no change is reported.
    QTest::newRow("directory row selected last")
        << QStringList{"0", "1", "d"} << QList<bool>{true, true} << false;
    // Selected in reverse, so taking the row of file 1 out first must not disturb the restore of
    // file 0.
    QTest::newRow("both files") << QStringList{"1", "0"} << QList<bool>{false, false} << true;
    QTest::newRow("one file") << QStringList{"1"} << QList<bool>{true, false} << true;
  }
  void restoreWalksTheSelection() {
    QFETCH(QStringList, selection);
    QFETCH(QList<bool>, removedAfter);
    QFETCH(bool, changed);
    TFoundFileList results = twoFilesOneDirectory();
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    QTreeWidgetItem* dir = bin.List->Ftv->topLevelItem(0);
    dir->setExpanded(true);
    // Both pointers are taken before the restore and used only for selecting, since restored rows
    // leave the tree. The directory pointer may be used afterwards because that row stays.
    QTreeWidgetItem* files[] = {dir->child(0), dir->child(1)};
    // The rows are selected one by one because the order is what is being tested.
    for (const QString& s : selection) {
      (s == QLatin1String("d") ? dir : files[s.toInt()])->setSelected(true);
    }
    bin.RestoreClick();
    QCOMPARE((QList<bool>{results[0].Removed, results[1].Removed}), removedAfter);
    QVERIFY(!results[2].Removed);
    QCOMPARE(bin.BinChanged, changed);
    // The directory row stays, even with no files left under it.
    QCOMPARE(bin.List->Ftv->topLevelItemCount(), 1);
    // The rows left must match the records still removed: {true, false} leaves one child.
    QCOMPARE(dir->childCount(), int(removedAfter.count(true)));
  }

  void withoutSelectionTheFocusedRow_data() {
    QTest::addColumn<QString>("focus");  // "", "d" or a file's number
    QTest::addColumn<bool>("changed");
    QTest::newRow("no focused row") << "" << false;
    QTest::newRow("focused directory row") << "d" << false;
    QTest::newRow("focused file row") << "1" << true;
  }
  void withoutSelectionTheFocusedRow() {
    QFETCH(QString, focus);
    QFETCH(bool, changed);
    TFoundFileList results = twoFilesOneDirectory();
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    QTreeWidget* tree = bin.List->Ftv;
    QTreeWidgetItem* dir = tree->topLevelItem(0);
    dir->setExpanded(true);
    QTreeWidgetItem* target = focus.isEmpty()               ? nullptr
                              : focus == QLatin1String("d") ? dir
                                                            : dir->child(focus.toInt());
    // NoUpdate moves the focus without selecting the row; a null target stands for no focused row.
    tree->setCurrentItem(target, 0, QItemSelectionModel::NoUpdate);
    // The focused row counts only when nothing is selected, so the selection has to be empty
    // before the restore.
    tree->clearSelection();
    QVERIFY(tree->selectedItems().isEmpty());
    bin.RestoreClick();
    QCOMPARE(bin.BinChanged, changed);
    // File 1 is the only one ever focused, so its mark is cleared exactly when a change is
    // expected.
    QCOMPARE(results[1].Removed, !changed);
    // Holds for the focused directory row too: it does not stand for the files below it.
    QVERIFY(results[0].Removed);
  }

  void restoreButtonAndDoubleClick() {
    TFoundFileList results = twoFilesOneDirectory();
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    bin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    QTreeWidget* tree = bin.List->Ftv;
    QTreeWidgetItem* dir = tree->topLevelItem(0);
    dir->setExpanded(true);
    dir->child(0)->setSelected(true);
    bin.RestoreBtn->click();
    QVERIFY(!results[0].Removed);
    QVERIFY(bin.BinChanged);

    // The first restore moved the other file up to child 0, yet its record index is still 1. The
    // index points into the record list and does not follow the row's position.
    QTreeWidgetItem* last = dir->child(0);
    QCOMPARE(TRecycleBinF::recordIndexOf(last), 1);
    // visualItemRect answers in viewport coordinates, so the events are sent to the viewport, and
    // the global position is mapped from there.
    const QPoint at = tree->visualItemRect(last).center();
    // The events of a real double click: press, release, press, double click, release.
    const QEvent::Type kinds[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease};
    for (QEvent::Type kind : kinds) {
      // A release is sent with no button held, while the other kinds report the left button as
      // down.
      const bool down = kind != QEvent::MouseButtonRelease;
      QMouseEvent e(kind, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)), Qt::LeftButton,
                    down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(tree->viewport(), &e);
    }
    // Polled, so the restore may also happen in a later turn of the event loop.
    QTRY_VERIFY(!results[1].Removed);
    QCOMPARE(dir->childCount(), 0);
    QCOMPARE(tree->topLevelItemCount(), 1);
  }

  // With QUILLON_SCREENSHOT_DIR set the window is saved there as a PNG, to be looked at.
  void laidOutInsideTheWindow() {
    QTemporaryDir tmp;
    TSysImageList images;
    // The kept main.cpp sits between the removed files, so the tree has one row for alpha with two
    // files and one for beta with a single file.
    TFoundFileList results{
        record("/home/user/projects/alpha/readme.txt", true),
        record("/home/user/projects/alpha/notes.md", true),
        record("/home/user/projects/beta/main.cpp", false),
        record("/home/user/projects/beta/a file with a rather long name.log", true)};
    results[0].size = 2048;
    results[0].modifyDate = encodeDateTime(2024, 3, 5, 10, 30);
    results[1].size = 5 * 1024 * 1024;
    results[1].modifyDate = encodeDateTime(2023, 12, 24);
    results[1].typeName = "Markdown document";
    results[3].typeName = "Application log";
    for (TFoundFileRec& r : results) {
      r.iconIndex = images.iconIndex(tmp.filePath(QString::fromStdString(r.fileName)));
    }
    TRecycleBinF bin(results, &images, images.iconIndex(tmp.path()));
    bin.Build();
    bin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    QTreeWidget* tree = bin.List->Ftv;
    tree->expandAll();
    tree->topLevelItem(0)->child(1)->setSelected(true);
    const QRect inside = bin.rect();
    const QList<QWidget*> parts{bin.List, bin.RestoreBtn, bin.CloseBtn, bin.Progress, bin.Status};
    for (QWidget* child : parts) {
      // The corner is mapped into the dialog's coordinates first, because a nested widget's own
      // position is relative to its parent.
      QVERIFY(inside.contains(QRect(child->mapTo(&bin, QPoint(0, 0)), child->size())));
    }
    QVERIFY(bin.List->height() > bin.height() / 2);
    // The list fills the window above the buttons when it grows.
    const int listHeight = bin.List->height();
    bin.resize(bin.width() + 100, bin.height() + 100);
    // The whole 100 pixels must go to the list and none to the parts below. The layout may settle
    // late, so the height is polled.
    QTRY_COMPARE(bin.List->height(), listHeight + 100);
    const QString dir = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
      bin.resize(660, 420);
      QTRY_COMPARE(bin.width(), 660);
      QVERIFY(bin.grab().save(dir + QStringLiteral("/recyclebin.png")));
      bin.resize(420, 300);
      QTRY_COMPARE(bin.width(), 420);
      // The narrow picture is scrolled sideways so that the columns further right come into view.
      bin.List->horizontalBar()->setValue(60);
      QVERIFY(bin.grab().save(dir + QStringLiteral("/recyclebin_narrow.png")));
    }
  }

  void restoredRecordsLeaveTheNextBuild() {
    TFoundFileList results = twoFilesOneDirectory();
    TRecycleBinF bin(results, nullptr, 0);
    bin.Build();
    bin.List->Ftv->topLevelItem(0)->child(0)->setSelected(true);
    bin.RestoreClick();
    // Build reads the marks afresh, so the record restored just before no longer gets a row.
    bin.Build();
    QCOMPARE(shape(bin.List->Ftv), QStringList{"/d1/:f1.txt"});
  }
};

// Supplies main() with an application object and runs the private slots; the class is declared in
// a .cpp, so its moc output has to be included below.
QTEST_MAIN(RecycleBinTest)
#include "qtest_recyclebin.moc"
