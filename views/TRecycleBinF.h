#pragma once
// "Removed Files": the found files a project window's user removed from its list,
// grouped by directory, to be restored. Removing only marks a record, so restoring clears
// the mark and the owner rebuilds its list when BinChanged says something came back.

#include <QDialog>

#include "project/ResultRecord.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;

namespace quillon {

class TSysImageList;
class TpTree;

class TRecycleBinF : public QDialog {
  Q_OBJECT

 public:
  // Lets a person see the full bar before it is cleared.
  static constexpr int kFilledPauseMs = 50;

  // The results and images of the owning project window; folderImageIndex is the
  // image its directory rows use. images may be null (no icons).
  TRecycleBinF(TFoundFileList& results, TSysImageList* images, int folderImageIndex,
               QWidget* parent = nullptr);

  // Sets the columns and fills the list from the removed records (again).
  void Build();
  // "&Restore" and a double click: the selected files (walked from the last selected
  // to the first, up to the first directory row) or, without a selection, the focused one.
  void RestoreClick();

  bool BinChanged = false;

  TpTree* List;
  QPushButton* RestoreBtn;
  QPushButton* CloseBtn;
  QProgressBar* Progress;
  QStatusBar* Status;
  QLabel* StatusPanel;  // the status bar's one panel

  // The result index a file row stands for; -1 for a directory row.
  static int recordIndexOf(const QTreeWidgetItem* item);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fill();
  bool restoreItem(QTreeWidgetItem* item);

  TFoundFileList& results_;
  TSysImageList* images_;
  int folderImageIndex_;
};

}  // namespace quillon
