#pragma once
// The found-file records of a run as an item model: one top-level row per group of
// consecutive records under one directory, one child row per record, removed records
// left out. The results list, its print and its exports all read their rows here.
//
// Records are appended while the run goes on (appendPending, one batch of insert
// signals each time), so a view shows them at once without being rebuilt. Each row's
// display text is its columns joined by "|" (the tree list's form); the roles below give
// each column's value on its own, for sorting, printing and tests.

#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "project/ResultRecord.h"
#include "project/ResultsListText.h"

namespace quillon {

class FoundFilesModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    RecordIndexRole = Qt::UserRole + 1,  // int: index in the results, -1 for a group row
    GroupRole,                           // bool: a directory row
    DirectoryRole,                       // QString: the directory the row is listed under
    FullPathRole,                        // QString: the record's path
    FileNameRole,                        // QString: column "File"
    MatchCountRole,                      // qint64: column "Matches"
    SizeRole,                            // qint64: column "Size" (bytes)
    ModifyDateRole,                      // double: column "Modify Date" (days since 1899-12-30)
    TypeNameRole,                        // QString: column "File Type"
  };
  // The columns of kFileListColumns.
  enum Column { kFileColumn, kMatchesColumn, kSizeColumn, kDateColumn, kTypeColumn };

  // The results belong to the caller and outlive the model; records are only read,
  // except that appendPending fills a record's type name and calls the preparer.
  explicit FoundFilesModel(TFoundFileList& results, QObject* parent = nullptr);
  ~FoundFilesModel() override;

  // Called once for each record as it is listed (e.g. to look up its icon).
  void setRecordPreparer(std::function<void(TFoundFileRec&)> preparer);
  // The decoration of a row: the record, or null for a directory row.
  void setDecorationProvider(std::function<QVariant(const TFoundFileRec*)> provider);

  // Lists the records appended to the results since the last call, in one batch: the
  // rows that continue the last group, then the new groups. Returns the records listed
  // (removed ones included).
  int appendPending();
  // Records of the results already taken (listed or skipped as removed).
  int listedResults() const { return listed_; }
  // Empties the list (before the results are cleared).
  void clear();
  // Lists the results again from the start (after removed records were restored).
  void rebuild();
  // Marks the record removed and takes its row out; a group left without rows goes too.
  // False when the record is not listed.
  bool removeRecord(int recordIndex);

  int groupCount() const { return int(groups_.size()); }
  int fileRowCount() const { return fileRows_; }
  // The record of a row, -1 for a directory row or an invalid index.
  int recordAt(const QModelIndex& index) const;
  QModelIndex indexOfRecord(int recordIndex) const;
  // The rows as shown, in order: what the print draws.
  std::vector<ListRow> listRows() const;
  // The records as shown, in order: what the exports write.
  TFoundFileList shownRecords() const;
  // The text of a record's column as the row shows it.
  QString columnText(int recordIndex, int column) const;

  // Sorts the rows of every group by the column (groups keep their order); rows listed
  // later are sorted in too. A column below 0 goes back to the results' order.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  int sortColumn() const { return sortColumn_; }
  Qt::SortOrder sortOrder() const { return sortOrder_; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Group {
    QString dir;
    std::vector<int> records;
    int row = 0;
  };
  const TFoundFileRec* record(int recordIndex) const;
  Group* groupOf(const QModelIndex& index) const;
  void prepare(int from, int to);
  void appendRuns(std::vector<GroupRun> runs);
  void sortGroups();
  bool lessInColumn(int a, int b) const;
  void renumberGroups(size_t from);

  TFoundFileList& results_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::vector<Group*> groupOfRecord_;  // per record: its group, null when not listed
  int listed_ = 0;
  int fileRows_ = 0;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  std::function<void(TFoundFileRec&)> preparer_;
  std::function<QVariant(const TFoundFileRec*)> decoration_;
  QHash<QString, QString> typeNames_;  // by extension: one desktop lookup per type
};

}  // namespace quillon
