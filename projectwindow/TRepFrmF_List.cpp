// The rows of the File List page: a view of the found-file model, fed in batches while a
// run goes on, sorted within its folders by the clicked column.
#include <QHeaderView>
#include <QTimer>

#include "controls/TSysImageList.h"
#include "controls/TpTree.h"
#include "project/FoundFilesModel.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ResultLineRecords.h"
#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "project/RunControl.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/TRepFrmF.h"
#include "views/OpenInEditor.h"

namespace quillon {

namespace {

// Any plain folder gives the folder icon; the root is never one of the special folders.
constexpr char kPlainFolder[] = "/";

}  // namespace

void TRepFrmF::setUpResultsFeed() {
  // The desktop's icon of a file depends on its type, i.e. its extension (a program's
  // or an icon file's own picture aside): one lookup per extension, not one per found
  // file, so that a batch of thousands of rows does not hold the window up.
  resultsModel_->setRecordPreparer([this](TFoundFileRec& r) {
    if (!images_ || r.iconIndex >= 0) return;
    const QString path = pathToQString(r.fullPath);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
    if (ext == QLatin1String("EXE") || ext == QLatin1String("ICO")) {
      r.iconIndex = images_->iconIndex(path);
      return;
    }
    auto known = iconOfExtension_.constFind(ext);
    if (known == iconOfExtension_.constEnd())
      known = iconOfExtension_.insert(ext, images_->iconIndex(path));
    r.iconIndex = *known;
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

int TRepFrmF::firstMatchLine(const TFoundFileRec& rec) const {
  if (!run_ || rec.byFileName) return 0;
  const std::vector<TString> records =
      resultLineRecords(rec, run_->settings().tempDir, doc_->windowNumber());
  if (records.empty()) return 0;
  // A line record starts with its line number and a ";".
  const std::string first = toUtf8(records.front());
  return int(LenientStrToInt(first.substr(0, first.find(';'))));
}

void TRepFrmF::OpenInEditorClick() {
  const int index = selectedFileOrSayWhy();
  if (index < 0) return;
  const TFoundFileRec& rec = doc_->Results[size_t(index)];
  openInEditor(this, toQString(settings_.EditorCommand), pathToQString(rec.fullPath),
               firstMatchLine(rec));
}

int TRepFrmF::folderImageIndex() {
  if (folderImage_ < 0 && images_) folderImage_ = images_->iconIndex(QLatin1String(kPlainFolder));
  return folderImage_;
}

}  // namespace quillon
