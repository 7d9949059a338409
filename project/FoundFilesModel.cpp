/*
 * Presents the results to Qt views as a two-level tree, directories with their files below. Each
 * group holds record numbers, groupOfRecord_ leads from a record number back to its group, and a
 * file row's index carries a pointer to its group where a directory row's carries null. As the
 * results grow, appendPending() prepares the new records, splits them into runs by directory and
 * inserts those as rows; rebuild() starts over inside a model reset. Sorting moves files only
 * within their group. A removed record is flagged and unlisted but stays in the results, so the
 * other record numbers remain right.
 */
#include "project/FoundFilesModel.h"

#include <algorithm>

#include "project/QtTextConvert.h"
#include "project/RunReport.h"

namespace quillon {

namespace {

// A "|" in a folder name would split the folder row into columns.
const QChar kSeperator(QLatin1Char('|'));
const QChar kSeperatorStandIn(0x00A6);

// The dot is part of the result: "a.tar.gz" gives ".gz". A name without a dot gives a null string,
// so all such names share one entry in the cache of prepare().
QString extensionOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : fileName.mid(dot);
}

}  // namespace

FoundFilesModel::FoundFilesModel(TFoundFileList& results, QObject* parent)
    : QAbstractItemModel(parent), results_(results) {}

FoundFilesModel::~FoundFilesModel() = default;

// The preparer is called from prepare() only, so records already listed do not pass through a new
// one until rebuild().
void FoundFilesModel::setRecordPreparer(std::function<void(TFoundFileRec&)> preparer) {
  preparer_ = std::move(preparer);
}

// The provider is called with null for a directory row and must accept that.
void FoundFilesModel::setDecorationProvider(
    std::function<QVariant(const TFoundFileRec*)> provider) {
  decoration_ = std::move(provider);
}

const TFoundFileRec* FoundFilesModel::record(int recordIndex) const {
  if (recordIndex < 0 || size_t(recordIndex) >= results_.size()) return nullptr;
  return &results_[size_t(recordIndex)];
}

// Completes the records from up to, but not including, to. It runs before their rows are
// announced, so that views read finished records.
void FoundFilesModel::prepare(int from, int to) {
  for (int i = from; i < to; ++i) {
    TFoundFileRec& rec = results_[size_t(i)];
    if (rec.typeName.empty()) {
      const QString name = recordFileName(rec);
      const QString ext = extensionOf(name);
      auto known = typeNames_.constFind(ext);
      // The first name seen with an extension settles the type name for later ones, which saves
      // asking the shell for each file.
      if (known == typeNames_.constEnd()) known = typeNames_.insert(ext, shellTypeName(name));
      rec.typeName = known->toStdString();
    }
    if (preparer_) preparer_(rec);
  }
}

int FoundFilesModel::appendPending() {
  const int total = int(results_.size());
  // The results were replaced behind the model's back: list them anew.
  if (listed_ > total) {
    rebuild();
    return total;
  }
  if (listed_ == total) return 0;
  const int from = listed_;
  prepare(from, total);
  // appendRuns() writes to this table by record number, so it must reach total first. With 100
  // listed and 130 results, records 100 to 129 are added and 30 is returned.
  groupOfRecord_.resize(size_t(total), nullptr);
  appendRuns(groupRuns(results_, from, groups_.empty() ? QString() : groups_.back()->dir));
  listed_ = total;
  // New rows went in at the end of their group. Sorting waits until the insertion is closed,
  // because it sends layout signals of its own.
  if (sortColumn_ >= 0) sortGroups();
  return total - from;
}

void FoundFilesModel::appendRuns(std::vector<GroupRun> runs) {
  if (runs.empty()) return;
  size_t first = 0;
  // A null directory marks a run that continues the last group, so a group must exist then. An
  // empty but non-null string does not count as that mark.
  if (runs.front().dir.isNull()) {
    // Rows under the last group.
    Group* g = groups_.back().get();
    const std::vector<int>& recs = runs.front().records;
    // Qt wants the first and last new row, counted before the change: a group of 3 that gets 2
    // more announces rows 3 to 4.
    beginInsertRows(createIndex(g->row, 0, nullptr), int(g->records.size()),
                    int(g->records.size() + recs.size()) - 1);
    for (int r : recs) {
      g->records.push_back(r);
      groupOfRecord_[size_t(r)] = g;
    }
    fileRows_ += int(recs.size());
    endInsertRows();
    first = 1;
  }
  if (first == runs.size()) return;
  const int row = int(groups_.size());
  beginInsertRows(QModelIndex(), row, row + int(runs.size() - first) - 1);
  for (size_t k = first; k < runs.size(); ++k) {
    auto g = std::make_unique<Group>();
    g->dir = runs[k].dir;
    g->records = std::move(runs[k].records);
    g->row = int(groups_.size());
    // Plain pointers to groups stay good while groups_ grows, because growing moves the owning
    // pointers and not the groups themselves.
    for (int r : g->records) groupOfRecord_[size_t(r)] = g.get();
    fileRows_ += int(g->records.size());
    groups_.push_back(std::move(g));
  }
  endInsertRows();
}

// Empties the listing but leaves the results alone. With listed_ at 0, the next appendPending()
// lists whatever they hold from the start.
void FoundFilesModel::clear() {
  beginResetModel();
  groups_.clear();
  groupOfRecord_.clear();
  listed_ = 0;
  fileRows_ = 0;
  endResetModel();
}

void FoundFilesModel::rebuild() {
  beginResetModel();
  groups_.clear();
  groupOfRecord_.assign(results_.size(), nullptr);
  fileRows_ = 0;
  listed_ = int(results_.size());
  prepare(0, listed_);
  for (GroupRun& run : groupRuns(results_, 0, QString())) {
    auto g = std::make_unique<Group>();
    g->dir = run.dir;
    g->records = std::move(run.records);
    g->row = int(groups_.size());
    for (int r : g->records) groupOfRecord_[size_t(r)] = g.get();
    fileRows_ += int(g->records.size());
    groups_.push_back(std::move(g));
  }
  // Sorted directly rather than through sortGroups(): the reset has already invalidated the views'
  // indexes, so there is nothing to carry over.
  if (sortColumn_ >= 0) {
    for (auto& g : groups_) {
      std::stable_sort(g->records.begin(), g->records.end(),
                       [this](int a, int b) { return lessInColumn(a, b); });
    }
  }
  endResetModel();
}

// Group::row must equal the group's position in groups_, since parent() builds indexes from it.
// After erasing row 2 of 5, the former rows 3 and 4 become 2 and 3.
void FoundFilesModel::renumberGroups(size_t from) {
  for (size_t k = from; k < groups_.size(); ++k) groups_[k]->row = int(k);
}

bool FoundFilesModel::removeRecord(int recordIndex) {
  if (recordIndex < 0 || size_t(recordIndex) >= groupOfRecord_.size()) return false;
  Group* g = groupOfRecord_[size_t(recordIndex)];
  if (!g) return false;
  const auto at = std::find(g->records.begin(), g->records.end(), recordIndex);
  if (at == g->records.end()) return false;
  results_[size_t(recordIndex)].Removed = true;
  // A null entry means not listed, so removing the same record twice returns false the second
  // time.
  groupOfRecord_[size_t(recordIndex)] = nullptr;
  --fileRows_;
  if (g->records.size() == 1) {
    // A directory row without files would be listed, printed and exported as a result.
    const int row = g->row;
    beginRemoveRows(QModelIndex(), row, row);
    // This destroys the group g points to, so g must not be used afterwards; its row was copied
    // before.
    groups_.erase(groups_.begin() + row);
    renumberGroups(size_t(row));
    endRemoveRows();
    return true;
  }
  const int pos = int(at - g->records.begin());
  beginRemoveRows(createIndex(g->row, 0, nullptr), pos, pos);
  g->records.erase(at);
  endRemoveRows();
  return true;
}

// Gives -1 for a directory row, an invalid index or an index of another model.
int FoundFilesModel::recordAt(const QModelIndex& index) const {
  const Group* g = groupOf(index);
  if (!g || index.row() < 0 || size_t(index.row()) >= g->records.size()) return -1;
  return g->records[size_t(index.row())];
}

QModelIndex FoundFilesModel::indexOfRecord(int recordIndex) const {
  if (recordIndex < 0 || size_t(recordIndex) >= groupOfRecord_.size()) return {};
  Group* g = groupOfRecord_[size_t(recordIndex)];
  if (!g) return {};
  // The result is not checked against end(): a record's entry in groupOfRecord_ is non-null only
  // while that group lists it.
  const auto at = std::find(g->records.begin(), g->records.end(), recordIndex);
  return createIndex(int(at - g->records.begin()), 0, g);
}

std::vector<ListRow> FoundFilesModel::listRows() const {
  std::vector<ListRow> rows;
  rows.reserve(groups_.size() + size_t(fileRows_));
  for (const auto& g : groups_) {
    rows.push_back(ListRow{true, g->dir, -1});
    for (int r : g->records) rows.push_back(ListRow{false, fileRowText(results_[size_t(r)]), r});
  }
  return rows;
}

// Copies in the order shown, sorting included. Positions in the copy are therefore not record
// numbers of this model.
TFoundFileList FoundFilesModel::shownRecords() const {
  TFoundFileList shown;
  shown.reserve(size_t(fileRows_));
  for (const auto& g : groups_) {
    for (int r : g->records) shown.push_back(results_[size_t(r)]);
  }
  return shown;
}

QString FoundFilesModel::columnText(int recordIndex, int column) const {
  const TFoundFileRec* rec = record(recordIndex);
  if (!rec) return {};
  switch (column) {
    case kFileColumn:
      return recordFileName(*rec);
    case kMatchesColumn:
      return QString::number(rec->matchCount);
    case kSizeColumn:
      return fileSizeText(rec->size);
    case kDateColumn:
      return modifyDateText(rec->modifyDate);
    case kTypeColumn:
      return recordTypeName(*rec);
    default:
      return {};
  }
}

// Numbers and dates are compared as values, not as the text shown. For match counts 5, 2, 5 in
// records 0, 1, 2, ascending gives 1, 0, 2 and descending 0, 2, 1.
bool FoundFilesModel::lessInColumn(int a, int b) const {
  const TFoundFileRec& x = results_[size_t(a)];
  const TFoundFileRec& y = results_[size_t(b)];
  int c = 0;
  switch (sortColumn_) {
    case kFileColumn:
      c = recordFileName(x).compare(recordFileName(y), Qt::CaseInsensitive);
      break;
    case kMatchesColumn:
      c = x.matchCount < y.matchCount ? -1 : x.matchCount > y.matchCount ? 1 : 0;
      break;
    case kSizeColumn:
      c = x.size < y.size ? -1 : x.size > y.size ? 1 : 0;
      break;
    case kDateColumn:
      c = x.modifyDate < y.modifyDate ? -1 : x.modifyDate > y.modifyDate ? 1 : 0;
      break;
    case kTypeColumn:
      c = recordTypeName(x).compare(recordTypeName(y), Qt::CaseInsensitive);
      break;
    default:
      break;
  }
  if (sortOrder_ == Qt::DescendingOrder) c = -c;
  // Equal values keep the results' order, whichever way the column sorts.
  return c != 0 ? c < 0 : a < b;
}

void FoundFilesModel::sort(int column, Qt::SortOrder order) {
  // A column outside the list's range turns sorting off, and sortGroups() then restores the order
  // of the results.
  sortColumn_ = column >= 0 && column <= kTypeColumn ? column : -1;
  sortOrder_ = order;
  sortGroups();
}

void FoundFilesModel::sortGroups() {
  // Must be sent before the persistent indexes are read, since views may create some in response.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Rows the views hold on to (selection, current row) follow their records.
  const QModelIndexList before = persistentIndexList();
  // Rows are turned into record numbers before the groups are reordered; afterwards the same row
  // would name another record.
  std::vector<int> recordsBefore;
  recordsBefore.reserve(size_t(before.size()));
  for (const QModelIndex& i : before) recordsBefore.push_back(recordAt(i));
  for (auto& g : groups_) {
    if (sortColumn_ < 0) {
      std::sort(g->records.begin(), g->records.end());
    } else {
      std::stable_sort(g->records.begin(), g->records.end(),
                       [this](int a, int b) { return lessInColumn(a, b); });
    }
  }
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype k = 0; k < before.size(); ++k) {
    const int r = recordsBefore[size_t(k)];
    // Directory rows have no record (-1) and do not move in a sort, so their index is kept.
    after.append(r >= 0 ? indexOfRecord(r) : before[k]);
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Null means a directory row as well as an invalid or foreign index, so callers that must tell
// these apart check validity first.
FoundFilesModel::Group* FoundFilesModel::groupOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<Group*>(index.internalPointer());
}

QModelIndex FoundFilesModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (!parent.isValid()) {
    return size_t(row) < groups_.size() ? createIndex(row, 0, nullptr) : QModelIndex();
  }
  // A file row has no children, so it is refused as a parent.
  if (groupOf(parent) || size_t(parent.row()) >= groups_.size()) return {};
  Group* g = groups_[size_t(parent.row())].get();
  return size_t(row) < g->records.size() ? createIndex(row, 0, g) : QModelIndex();
}

QModelIndex FoundFilesModel::parent(const QModelIndex& child) const {
  const Group* g = groupOf(child);
  return g ? createIndex(g->row, 0, nullptr) : QModelIndex();
}

int FoundFilesModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(groups_.size());
  if (groupOf(parent) || size_t(parent.row()) >= groups_.size()) return 0;
  return int(groups_[size_t(parent.row())]->records.size());
}

int FoundFilesModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FoundFilesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Group* owner = groupOf(index);
  if (!owner) {
    if (size_t(index.row()) >= groups_.size()) return {};
    const QString& dir = groups_[size_t(index.row())]->dir;
    switch (role) {
      case Qt::DisplayRole:
        // Only the displayed copy is altered; DirectoryRole returns the real name.
        return QString(dir).replace(kSeperator, kSeperatorStandIn);
      case Qt::DecorationRole:
        return decoration_ ? decoration_(nullptr) : QVariant();
      case RecordIndexRole:
        return -1;
      case GroupRole:
        return true;
      case DirectoryRole:
        return dir;
      default:
        return {};
    }
  }
  const int r = recordAt(index);
  // recordAt() may give -1, which record() answers with null, so a stale row ends in an empty
  // value.
  const TFoundFileRec* rec = record(r);
  if (!rec) return {};
  switch (role) {
    case Qt::DisplayRole:
      return fileRowText(*rec);
    case Qt::DecorationRole:
      return decoration_ ? decoration_(rec) : QVariant();
    case RecordIndexRole:
      return r;
    case GroupRole:
      return false;
    case DirectoryRole:
      return owner->dir;
    case FullPathRole:
      return pathToQString(rec->fullPath);
    case FileNameRole:
      return recordFileName(*rec);
    case MatchCountRole:
      return qint64(rec->matchCount);
    case SizeRole:
      return qint64(rec->size);
    case ModifyDateRole:
      return rec->modifyDate;
    case TypeNameRole:
      return recordTypeName(*rec);
    default:
      return {};
  }
}

// Answers for the columns of kFileListColumns, although columnCount() is 1.
QVariant FoundFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= kFileListColumns.size())
    return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(kFileListColumns[size_t(section)].caption);
  if (role == Qt::TextAlignmentRole)
    return int(kFileListColumns[size_t(section)].alignment | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags FoundFilesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (groupOf(index) ? Qt::ItemNeverHasChildren
                                                                    : Qt::ItemFlags());
}

}  // namespace quillon
