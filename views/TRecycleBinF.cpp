/*
 * Shows the records marked Removed in a shared result list as a two-level tree, file rows under
 * directory rows, and clears the mark on the ones picked for restoring. Build sets the columns,
 * empties the tree and calls fill, which stores in a file row the index of its record; restoreItem
 * reads that index back to reach the record. The list is held by reference, so the rows stay right
 * while it keeps its order and length. The constructor adds no rows: Build has to be called before
 * there is anything to restore.
 */
#include "views/TRecycleBinF.h"

#include "views/ObjectNames.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "controls/TSysImageList.h"
#include "controls/TpTree.h"
#include "engine/Formats.h"
#include "project/QtTextConvert.h"
#include "project/RunReport.h"

namespace quillon {

namespace {

// Set on file rows only. A row without a value under this role is taken for a directory row.
constexpr int kRecordRole = Qt::UserRole;
const char* const kPreparingText = "Preparing the list of founded files";

// The order has to match the order in which fill joins the cells: name, size, date, type.
QList<TreeListSection> binSections() {
  return {{QStringLiteral("File"), 200, Qt::AlignLeft},
          {QStringLiteral("Size"), 80, Qt::AlignRight},
          {QStringLiteral("Modify Date"), 150, Qt::AlignHCenter},
          {QStringLiteral("File Type"), 180, Qt::AlignLeft}};
}

// The directory part of a path, with its trailing "/"; "" for a bare name.
std::string directoryOf(const std::string& path) {
  // The slash is kept: "/a/b.txt" gives "/a/" and "/b.txt" gives "/", so a file in the root still
  // differs from a bare name.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The stored name wins; without one the name is cut from the path, and a path with no slash is
// returned whole.
std::string fileNameOf(const TFoundFileRec& rec) {
  if (!rec.fileName.empty()) return rec.fileName;
  const size_t slash = rec.fullPath.rfind('/');
  return slash == std::string::npos ? rec.fullPath : rec.fullPath.substr(slash + 1);
}

}  // namespace

// Keeps a reference to results and the bare images pointer, so both have to outlive the dialog.
TRecycleBinF::TRecycleBinF(TFoundFileList& results, TSysImageList* images, int folderImageIndex,
                           QWidget* parent)
    : QDialog(parent), results_(results), images_(images), folderImageIndex_(folderImageIndex) {
  setObjectName(QStringLiteral("RecycleBinF"));
  setWindowTitle(QStringLiteral("Removed Files"));
  setModal(true);
  setSizeGripEnabled(true);
  resize(660, 420);

  List = new TpTree(this);
  List->Ftv->setSelectionMode(QAbstractItemView::ExtendedSelection);
  if (images_) List->Ftv->setIconSize(images_->pixelSize());

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("BottomPanel"));
  Progress = new QProgressBar(panel);
  Progress->setTextVisible(false);
  Progress->setValue(0);
  RestoreBtn = new QPushButton(QStringLiteral("&Restore"), panel);
  CloseBtn = new QPushButton(QStringLiteral("&Close"), panel);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the list would
  // then press one of them.
  RestoreBtn->setAutoDefault(false);
  CloseBtn->setAutoDefault(false);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(6, 6, 6, 6);
  row->addWidget(Progress, 1);
  row->addSpacing(12);
  row->addWidget(RestoreBtn);
  row->addWidget(CloseBtn);

  setObjectNames({{RestoreBtn, "RestoreBtn"}, {CloseBtn, "CloseBtn"}});
  Status = new QStatusBar(this);
  Status->setSizeGripEnabled(false);
  StatusPanel = new QLabel(Status);
  Status->addWidget(StatusPanel, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(List, 1);
  layout->addWidget(panel);
  layout->addWidget(Status);

  connect(RestoreBtn, &QPushButton::clicked, this, [this] { RestoreClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
  // Queued: the row under the mouse may be deleted, and the tree is still handling the
  // double click.
  connect(
      List->Ftv, &QTreeWidget::itemDoubleClicked, this, [this] { RestoreClick(); },
      Qt::QueuedConnection);
}

// Clearing before the fill lets this run again without doubling the rows.
void TRecycleBinF::Build() {
  List->setHeaderSections(binSections());
  List->Clear();
  fill();
  List->RefreshLayout();
}

void TRecycleBinF::fill() {
  // Hidden until the rows are in, so that the tree is not repainted for the additions.
  List->hide();
  // Counts kept records too, because the value set below is the index in the whole list. The size
  // is capped since the bar takes an int.
  Progress->setMaximum(int(std::min<size_t>(results_.size(), INT_MAX)));
  const QIcon folderIcon = images_ ? images_->icon(folderImageIndex_) : QIcon();
  QTreeWidgetItem* dirNode = nullptr;
  std::string lastDir;
  for (size_t i = 0; i < results_.size(); ++i) {
    const TFoundFileRec& rec = results_[i];
    if (!rec.Removed) continue;
    // A new directory row whenever the directory changes from the previous removed
    // record, so records of one directory apart in the list get rows of their own.
    const std::string dir = directoryOf(rec.fullPath);
    // The null test matters for the first row: lastDir starts empty, so a bare file name, whose
    // directory is also "", would otherwise get no parent row.
    if (!dirNode || dir != lastDir) {
      dirNode = new QTreeWidgetItem(List->Ftv);
      // A "|" in a folder name would split the folder row into columns.
      dirNode->setText(0, pathToQString(dir).replace(List->Ftv->Seperator(),
                                                     TTreeList::kSeperatorStandIn));
      dirNode->setIcon(0, folderIcon);
      lastDir = dir;
    }
    auto* node = new QTreeWidgetItem(dirNode);
    const QString date =
        rec.modifyDate > 0 ? QString::fromStdString(shortDateText(rec.modifyDate)) : QString();
    // The four cells travel as one joined text in column 0; a date of 0 or less leaves its cell
    // empty.
    node->setText(0, List->Ftv->joinColumns({pathToQString(fileNameOf(rec)), fileSizeText(rec.size),
                                             date, QString::fromStdString(rec.typeName)}));
    if (images_ && rec.iconIndex >= 0) node->setIcon(0, images_->icon(rec.iconIndex));
    node->setData(0, kRecordRole, qlonglong(i));
    Progress->setValue(int(std::min<size_t>(i, INT_MAX)));
    StatusPanel->setText(QLatin1String(kPreparingText));
  }
  // The loop stops short of the maximum: with 10 records the highest index is 9, and the last
  // removed one may come earlier still.
  Progress->setValue(Progress->maximum());
  StatusPanel->setText(QLatin1String(kPreparingText));
  QThread::msleep(kFilledPauseMs);
  Progress->setValue(0);
  StatusPanel->clear();
  List->Ftv->collapseAll();
  List->show();
}

// A null item answers -1 like a directory row, so RestoreClick can pass on currentItem() when no
// row is current.
int TRecycleBinF::recordIndexOf(const QTreeWidgetItem* item) {
  if (!item) return -1;
  const QVariant v = item->data(0, kRecordRole);
  return v.isValid() ? int(v.toLongLong()) : -1;
}

// Deleting the item also takes it out of the tree, so the caller must not use the pointer again.
// The directory row stays even when its last file has gone.
bool TRecycleBinF::restoreItem(QTreeWidgetItem* item) {
  const int index = recordIndexOf(item);
  if (index < 0) return false;
  if (size_t(index) < results_.size()) results_[size_t(index)].Removed = false;
  delete item;
  return true;
}

void TRecycleBinF::RestoreClick() {
  int restored = 0;
  // A list of its own, so the walk goes on undisturbed while restoreItem deletes rows and the
  // tree's selection shrinks.
  const QList<QTreeWidgetItem*> selected = List->Ftv->selectionOrder();
  if (!selected.isEmpty()) {
    // With file A, directory D, file B and file C selected in that order, C and B are restored, D
    // stops the walk and A stays removed.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      if (recordIndexOf(*it) < 0) break;  // a directory row ends the walk
      if (restoreItem(*it)) ++restored;
    }
  } else if (restoreItem(List->Ftv->currentItem())) {
    ++restored;
  }
  // Set but not reset here, so a later click that restores nothing does not hide an earlier
  // success.
  if (restored > 0) BinChanged = true;
}

void TRecycleBinF::keyPressEvent(QKeyEvent* event) {
  QDialog::keyPressEvent(event);
}

}  // namespace quillon
