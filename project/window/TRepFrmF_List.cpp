// The rows of the File List page: a view of the found-file model, fed in batches while a
// run goes on, sorted within its folders by the clicked column.
#include <QHeaderView>
#include <QTimer>

#include "controls/TSysImageList.h"
#include "controls/TpTree.h"
#include "project/FoundFilesModel.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/window/TRepFrmF.h"

namespace quillon {

namespace {

// Any plain folder gives the folder icon; the root is never one of the special folders.
constexpr char kPlainFolder[] = "/";

}  // namespace

void TRepFrmF::setUpResultsFeed() {
  resultsModel_->setRecordPreparer([this](TFoundFileRec& r) {
    if (images_ && r.iconIndex < 0) r.iconIndex = images_->iconIndex(pathToQString(r.fullPath));
  });
  resultsModel_->setDecorationProvider([this](const TFoundFileRec* r) -> QVariant {
    if (!images_) return {};
    return images_->icon(r ? r->iconIndex : folderImageIndex());
  });
  // Folders open as they arrive, as the list always showed them.
  QTreeView* tree = FileListTree->tree();
  connect(resultsModel_, &QAbstractItemModel::rowsInserted, tree,
          [this, tree](const QModelIndex& parent, int first, int last) {
            if (parent.isValid()) return;
            for (int g = first; g <= last; ++g) tree->expand(resultsModel_->index(g, 0));
          });
  connect(resultsModel_, &QAbstractItemModel::modelReset, tree, &QTreeView::expandAll);

  // Found rows wait for the next batch, so that thousands of found files never hold the
  // window up row by row; the first row of a batch arms the timer.
  listTimer_ = new QTimer(this);
  listTimer_->setSingleShot(true);
  connect(listTimer_, &QTimer::timeout, this, &TRepFrmF::flushResults);
}

void TRepFrmF::onResultsAdded() {
  if (!listTimer_->isActive()) listTimer_->start(listRefreshMs_);
}

void TRepFrmF::flushResults() {
  listTimer_->stop();
  resultsModel_->appendPending();
}

void TRepFrmF::clearFileList() {
  if (listTimer_) listTimer_->stop();
  resultsModel_->clear();
}

void TRepFrmF::rebuildFileList() { resultsModel_->rebuild(); }

int TRepFrmF::fileRowCount() const { return resultsModel_->fileRowCount(); }

int TRepFrmF::listedResults() const { return resultsModel_->listedResults(); }

void TRepFrmF::sortFileList(int column) {
  QHeaderView* header = FileListTree->Fhdr;
  // The first click sorts up, a second on the same column down, a third back to the
  // order the files were found in.
  int sortColumn = column;
  Qt::SortOrder order = Qt::AscendingOrder;
  if (resultsModel_->sortColumn() == column) {
    if (resultsModel_->sortOrder() == Qt::AscendingOrder) {
      order = Qt::DescendingOrder;
    } else {
      sortColumn = -1;
    }
  }
  resultsModel_->sort(sortColumn, order);
  header->setSortIndicator(sortColumn, order);
}

int TRepFrmF::selectedResult() const {
  const QTreeView* tree = FileListTree->tree();
  int index = resultsModel_->recordAt(tree->currentIndex());
  if (index < 0 && tree->selectionModel()) {
    for (const QModelIndex& row : tree->selectionModel()->selectedRows())
      if ((index = resultsModel_->recordAt(row)) >= 0) break;
  }
  return index >= 0 && index < int(doc_->Results.size()) ? index : -1;
}

int TRepFrmF::folderImageIndex() {
  if (folderImage_ < 0 && images_) folderImage_ = images_->iconIndex(QLatin1String(kPlainFolder));
  return folderImage_;
}

}  // namespace quillon
