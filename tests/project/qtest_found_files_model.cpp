// The found-file model: grouping by folder, batches of appended rows, removal and
// restore, sorting within folders, and a list of 100,000 rows.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "project/FoundFilesModel.h"
#include "project/ResultsListText.h"

using namespace quillon;

namespace {

// The file name is what follows the last slash. Without a slash lastIndexOf gives -1, so mid
// starts at 0 and "b.txt" stays whole.
TFoundFileRec rec(const QString& path, qint64 matches = 1, qint64 size = 10, double date = 0) {
  TFoundFileRec r;
  r.fullPath = path.toStdString();
  r.fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toStdString();
  r.matchCount = matches;
  r.size = size;
  r.modifyDate = date;
  r.typeName = "Plain Text";
  return r;
}

// The records differ only in path and name; matches, size and date are the defaults of rec.
TFoundFileList records(const QStringList& paths) {
  TFoundFileList list;
  for (const QString& p : paths) list.push_back(rec(p));
  return list;
}

// The rows as "dir" for a folder row and "  name" for a file row, in the model's order.
QStringList shape(const FoundFilesModel& m) {
  // Walks the model through index and rowCount as a view does, with each folder row as the parent
  // of its file rows.
  QStringList out;
  for (int g = 0; g < m.rowCount(); ++g) {
    const QModelIndex group = m.index(g, 0);
    out << group.data(FoundFilesModel::DirectoryRole).toString();
    for (int f = 0; f < m.rowCount(group); ++f)
      out << QStringLiteral("  ") + m.index(f, 0, group).data(FoundFilesModel::FileNameRole).toString();
  }
  return out;
}

// Brings the rows of the print into the same form as shape, so that the two can be compared
// directly. Only a file row's recordIndex is used to look up a record, and it must be a valid
// position in the results.
QStringList shapeOf(const std::vector<ListRow>& rows, const TFoundFileList& results) {
  QStringList out;
  for (const ListRow& r : rows) {
    out << (r.group ? r.text
                    : QStringLiteral("  ") +
                          QString::fromStdString(results[size_t(r.recordIndex)].fileName));
  }
  return out;
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The model works on the caller's list and does not
// take a copy: records pushed later show up after appendPending. So each test declares the list
// before the model, and it outlives it.
class FoundFilesModelTest : public QObject {
  Q_OBJECT

 private slots:
  void groupsConsecutiveRecordsOfAFolder_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one folder") << QStringList{"/d/a.txt", "/d/b.txt"}
                                << QStringList{"/d", "  a.txt", "  b.txt"};
    QTest::newRow("two folders") << QStringList{"/d/a.txt", "/e/b.txt"}
                                 << QStringList{"/d", "  a.txt", "/e", "  b.txt"};
    // A record is compared only with the folder just before it, so "/d" gets a second row here and
    // is not merged with the first.
    QTest::newRow("a folder again after another")
        << QStringList{"/d/a.txt", "/e/b.txt", "/d/c.txt"}
        << QStringList{"/d", "  a.txt", "/e", "  b.txt", "/d", "  c.txt"};
    // A file in the root belongs to "/", and a name without any slash to ".".
    QTest::newRow("root and bare name") << QStringList{"/a.txt", "b.txt"}
                                        << QStringList{"/", "  a.txt", ".", "  b.txt"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
  }
  void groupsConsecutiveRecordsOfAFolder() {
    QFETCH(QStringList, paths);
    QFETCH(QStringList, expected);
    TFoundFileList results = records(paths);
    FoundFilesModel m(results);
    // The tester is attached while the model is still empty, so it checks the inserts that follow
    // and reports a broken model rule as a test failure.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The result counts files and not folder rows: "a folder again after another" returns 3 while
    // the list shows 6 rows.
    QCOMPARE(m.appendPending(), int(paths.size()));
    QCOMPARE(shape(m), expected);
    QCOMPARE(m.fileRowCount(), int(paths.size()));
    // The print takes the same rows.
    QCOMPARE(shapeOf(m.listRows(), results), expected);
    // Built from the results alone, without a model, the rows must come out the same.
    QCOMPARE(shapeOf(buildListRows(results), results), expected);
  }

  void rowsCarryTheirColumns() {
    TFoundFileList results{rec(QStringLiteral("/d/a.txt"), 3, 2048, 0)};
    FoundFilesModel m(results);
    m.appendPending();
    // The inner index is the first folder row, the outer one the first file below it.
    const QModelIndex file = m.index(0, 0, m.index(0, 0));
    QCOMPARE(file.data(Qt::DisplayRole).toString(), fileRowText(results[0]));
    QCOMPARE(file.data(FoundFilesModel::RecordIndexRole).toInt(), 0);
    QCOMPARE(file.data(FoundFilesModel::MatchCountRole).toLongLong(), 3);
    QCOMPARE(file.data(FoundFilesModel::SizeRole).toLongLong(), 2048);
    QCOMPARE(file.data(FoundFilesModel::FullPathRole).toString(), QStringLiteral("/d/a.txt"));
    QCOMPARE(file.data(FoundFilesModel::GroupRole).toBool(), false);
    QCOMPARE(m.index(0, 0).data(FoundFilesModel::GroupRole).toBool(), true);
    // A folder row stands for no record. It answers -1, because 0 is a valid record index.
    QCOMPARE(m.index(0, 0).data(FoundFilesModel::RecordIndexRole).toInt(), -1);
    QCOMPARE(m.recordAt(file), 0);
    // indexOfRecord and recordAt must undo each other.
    QCOMPARE(m.indexOfRecord(0), file);
    QCOMPARE(m.columnText(0, FoundFilesModel::kMatchesColumn), QStringLiteral("3"));
  }

  void aBarInAFolderNameIsShownAsTheStandIn() {
    TFoundFileList results = records({QStringLiteral("/d|e/a.txt")});
    FoundFilesModel m(results);
    m.appendPending();
    // Only the shown text loses the bar; DirectoryRole keeps the real folder name.
    QVERIFY(!m.index(0, 0).data().toString().contains(QLatin1Char('|')));
    QCOMPARE(m.index(0, 0).data(FoundFilesModel::DirectoryRole).toString(),
             QStringLiteral("/d|e"));
  }

  // Rows arrive while the run goes on: each batch is one insert under the last folder
  // and one insert of the new folders, never a reset.
  void batchesAppendWithoutAReset() {
    TFoundFileList results;
    FoundFilesModel m(results);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spies are made before the first append, so they see every signal from the start.
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    for (const char* p : {"/d/a.txt", "/d/b.txt"}) results.push_back(rec(QString::fromLatin1(p)));
    QCOMPARE(m.appendPending(), 2);
    // A new folder arrives together with its files: one signal for the folder row and none for the
    // two files in it.
    QCOMPARE(inserted.count(), 1);
    for (const char* p : {"/d/c.txt", "/e/d.txt", "/f/e.txt", "/f/g.txt"})
      results.push_back(rec(QString::fromLatin1(p)));
    // Forgets the first batch, so that the count below belongs to the second one alone.
    inserted.clear();
    QCOMPARE(m.appendPending(), 4);
    QCOMPARE(inserted.count(), 2);  // c.txt under /d, then the groups /e and /f
    // Nothing was added since the last call, so no record is listed twice.
    QCOMPARE(m.appendPending(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(shape(m), (QStringList{"/d", "  a.txt", "  b.txt", "  c.txt", "/e", "  d.txt", "/f",
                                    "  e.txt", "  g.txt"}));
    QCOMPARE(m.listedResults(), 6);
  }

  // A removed file of the previous run that the next run finds again arrives marked and
  // never reaches the list.
  void removedRecordsAreNotListed() {
    TFoundFileList results = records({"/d/a.txt", "/d/b.txt", "/e/c.txt"});
    results[1].Removed = true;
    // This is the only file of "/e", so the folder must not get a row either.
    results[2].Removed = true;
    FoundFilesModel m(results);
    m.appendPending();
    QCOMPARE(shape(m), (QStringList{"/d", "  a.txt"}));
    // A record that is not shown has an invalid index, and removing it is refused with false.
    QCOMPARE(m.indexOfRecord(1), QModelIndex());
    QVERIFY(!m.removeRecord(1));
  }

  void removeAndRestore() {
    TFoundFileList results = records({"/d/a.txt", "/d/b.txt", "/e/c.txt", "/f/d.txt"});
    FoundFilesModel m(results);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.appendPending();
    // The argument is a record index and not a row. Removing only marks the record and leaves it
    // in the results, so the later records keep their indexes: 2 is still "/e/c.txt" afterwards.
    QVERIFY(m.removeRecord(0));
    QVERIFY(results[0].Removed);
    QCOMPARE(shape(m), (QStringList{"/d", "  b.txt", "/e", "  c.txt", "/f", "  d.txt"}));
    // The last file of a folder takes its folder row along: the list, the print and the
    // exports show no folder without files.
    QVERIFY(m.removeRecord(2));
    QCOMPARE(shape(m), (QStringList{"/d", "  b.txt", "/f", "  d.txt"}));
    QCOMPARE(m.fileRowCount(), 2);
    QCOMPARE(shapeOf(m.listRows(), results), shape(m));
    // Records 1 and 3 are left.
    QCOMPARE(m.shownRecords().size(), size_t(2));
    QVERIFY(!m.removeRecord(2));  // already gone
    // An index beyond the results is refused in the same way as a record already removed.
    QVERIFY(!m.removeRecord(99));
    // Rows appended after a removal still group with the previous shown folder.
    results.push_back(rec(QStringLiteral("/f/e.txt")));
    m.appendPending();
    QCOMPARE(shape(m), (QStringList{"/d", "  b.txt", "/f", "  d.txt", "  e.txt"}));
    // The bin restores a file: the list is built again from the results.
    results[2].Removed = false;
    m.rebuild();
    // "/e" comes back between "/d" and "/f", the place its record has in the results, and not at
    // the end.
    QCOMPARE(shape(m),
             (QStringList{"/d", "  b.txt", "/e", "  c.txt", "/f", "  d.txt", "  e.txt"}));
  }

  // Each order is expected within the folders only: "/d" stays before "/e" even when sorting down.
  // "B.txt" stands between "a.txt" and "c.txt", so names are compared without regard to case; by
  // character code it would come first.
  void sortsWithinFoldersByAnyColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    const QString d = QStringLiteral("/d");
    const QString e = QStringLiteral("/e");
    QTest::newRow("name") << int(FoundFilesModel::kFileColumn) << int(Qt::AscendingOrder)
                          << QStringList{d, "  a.txt", "  B.txt", "  c.txt", e, "  y.txt", "  z.txt"};
    QTest::newRow("name down") << int(FoundFilesModel::kFileColumn) << int(Qt::DescendingOrder)
                               << QStringList{d, "  c.txt", "  B.txt", "  a.txt", e, "  z.txt", "  y.txt"};
    // "a.txt" and "B.txt" both have 2 matches and keep the order they have in the results.
    QTest::newRow("matches") << int(FoundFilesModel::kMatchesColumn) << int(Qt::AscendingOrder)
                             << QStringList{d, "  c.txt", "  a.txt", "  B.txt", e, "  y.txt", "  z.txt"};
    QTest::newRow("size down") << int(FoundFilesModel::kSizeColumn) << int(Qt::DescendingOrder)
                               << QStringList{d, "  a.txt", "  c.txt", "  B.txt", e, "  z.txt", "  y.txt"};
    QTest::newRow("date") << int(FoundFilesModel::kDateColumn) << int(Qt::AscendingOrder)
                          << QStringList{d, "  B.txt", "  a.txt", "  c.txt", e, "  z.txt", "  y.txt"};
    // Column -1 means no sorting: the files stay in the order of the records.
    QTest::newRow("results order") << -1 << int(Qt::AscendingOrder)
                                   << QStringList{d, "  c.txt", "  a.txt", "  B.txt", e, "  z.txt", "  y.txt"};
  }
  void sortsWithinFoldersByAnyColumn() {
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    // The numbers are matches, size and date. Each column puts the files of "/d" in another order,
    // so sorting by the wrong one shows.
    TFoundFileList results{rec("/d/c.txt", 1, 20, 3), rec("/d/a.txt", 2, 30, 2),
                           rec("/d/B.txt", 2, 10, 1), rec("/e/z.txt", 5, 2, 1),
                           rec("/e/y.txt", 4, 1, 2)};
    FoundFilesModel m(results);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.appendPending();
    m.sort(column, Qt::SortOrder(order));
    QCOMPARE(shape(m), expected);
    // The print must follow the sorting of the list as well.
    QCOMPARE(shapeOf(m.listRows(), results), expected);
  }

  // A view holds its selection by persistent indexes, so these must move with their file when rows
  // are sorted or inserted.
  void sortKeepsHeldRowsAndSortsLaterRowsIn() {
    TFoundFileList results{rec("/d/c.txt", 1, 30), rec("/d/a.txt", 1, 10)};
    FoundFilesModel m(results);
    m.appendPending();
    const QPersistentModelIndex held = m.indexOfRecord(0);
    m.sort(FoundFilesModel::kSizeColumn);
    // "c.txt" was in row 0. By size, 10 before 30, it comes after "a.txt" and the held index must
    // follow it to row 1.
    QCOMPARE(held.row(), 1);
    QCOMPARE(m.recordAt(held), 0);
    // The sorting stays in force for later batches: size 20 goes between 10 and 30, although the
    // record is last in the results. That moves the held row on to 2, still with record 0.
    results.push_back(rec("/d/b.txt", 1, 20));
    m.appendPending();
    QCOMPARE(shape(m), (QStringList{"/d", "  a.txt", "  b.txt", "  c.txt"}));
    QCOMPARE(m.recordAt(held), 0);
  }

  void clearAndResultsReplacedBehindTheModel() {
    TFoundFileList results = records({"/d/a.txt", "/d/b.txt"});
    FoundFilesModel m(results);
    m.appendPending();
    // Empties only the model. The results stay, and as the count of listed records is back at 0,
    // the next appendPending lists both files again.
    m.clear();
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.listedResults(), 0);
    m.appendPending();
    QCOMPARE(m.fileRowCount(), 2);
    // The list is replaced without telling the model. Two records were listed and only one is
    // there now, from which appendPending must see that its rows are out of date and start over.
    results = records({"/x/one.txt"});  // fewer than were listed
    m.appendPending();
    QCOMPARE(shape(m), (QStringList{"/x", "  one.txt"}));
  }

  // 100,000 results in batches of 2,000, as a long run delivers them.
  void hundredThousandRows() {
    constexpr int kTotal = 100000;
    constexpr int kBatch = 2000;
    // 700 does not divide the batch of 2,000, so batches end inside a folder: the first holds two
    // full folders and 600 files of the third, and the second begins with the 100 files still due
    // there.
    constexpr int kPerFolder = 700;
    TFoundFileList results;
    results.reserve(kTotal);
    FoundFilesModel m(results);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    int batches = 0;
    for (int i = 0; i < kTotal; ++i) {
      results.push_back(rec(QStringLiteral("/data/f%1/file%2.txt").arg(i / kPerFolder).arg(i)));
      // The total is a multiple of the batch size, so the last file completes a batch and nothing
      // is left pending after the loop.
      if ((i + 1) % kBatch == 0) {
        m.appendPending();
        ++batches;
      }
    }
    QCOMPARE(m.fileRowCount(), kTotal);
    // Rounds up: 100,000 files at 700 each fill 142 folders and leave 600 files for a 143rd.
    QCOMPARE(m.rowCount(), (kTotal + kPerFolder - 1) / kPerFolder);
    // With 50 batches that allows 100 inserts at most, far from one per file.
    QVERIFY(inserted.count() <= 2 * batches);
    const QModelIndex last = m.indexOfRecord(kTotal - 1);
    QCOMPARE(last.data(FoundFilesModel::FileNameRole).toString(),
             QStringLiteral("file%1.txt").arg(kTotal - 1));
    QCOMPARE(m.recordAt(last), kTotal - 1);
    // The folder of this file keeps 699 others, so its row stays and the number of folders does
    // not change.
    QVERIFY(m.removeRecord(kTotal / 2));
    QCOMPARE(m.fileRowCount(), kTotal - 1);
    // Every size is the same here, so the sort has nothing to reorder by; it must neither lose a
    // row nor bring the removed one back.
    m.sort(FoundFilesModel::kSizeColumn, Qt::DescendingOrder);
    QCOMPARE(m.fileRowCount(), kTotal - 1);
    // One row for each file and one for each folder: 99,999 + 143 = 100,142.
    QCOMPARE(m.listRows().size(), size_t(kTotal - 1 + m.rowCount()));
  }
};

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(FoundFilesModelTest)
#include "qtest_found_files_model.moc"
