#pragma once
// The question before Start Replace writes anything: how many files and replacements
// will be written and where (copies into a destination, or the found files themselves,
// said plainly), whether backups are kept, and the list of files, each of which the
// user may leave out or preview. The preview opens the file's change in the comparison
// window, computed by the replacement stage itself; a previewed file is then written
// only if its change is still exactly what was shown.

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/ReplaceStage.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quillon {

class TDiffF;

class ReplaceConfirmF : public QDialog {
  Q_OBJECT
 public:
  struct Row {
    int resultIndex = 0;
    QString path;    // the found file
    QString target;  // where its changed copy goes
    qint64 matches = 0;
    bool inPlace = false;  // the copy is the found file itself
  };
  // What the stage would write for a result (nothing is written).
  using Planner = std::function<ReplacePlan(int resultIndex)>;

  ReplaceConfirmF(std::vector<Row> rows, QStringList destinations, bool keepBackups,
                  Planner planner, QString previewFolder, QWidget* parent = nullptr);
  ~ReplaceConfirmF() override;

  // The first line: files and replacements; then where they go; then the backups.
  QString summaryText() const;
  QString whereText() const;
  QString backupText() const;
  int inPlaceCount() const;

  // Result indexes the user unticked.
  std::set<int> leftOut() const;
  // Result index -> checksum of the change the preview showed.
  const std::map<int, uint64_t>& previewHashes() const { return previewHashes_; }
  // Opens the preview of a row (PreviewBtn does it for the current row). Null, with the
  // reason shown in the dialog, when the stage would not write the file.
  TDiffF* previewRow(int row);
  QString previewError() const { return previewError_; }

  // Shows the dialog modally through the window's dialogs; Accepted means "write".
  int ask();

  QLabel* SummaryLbl = nullptr;
  QLabel* WhereLbl = nullptr;
  QLabel* BackupLbl = nullptr;
  QTreeWidget* FilesW = nullptr;
  QLabel* PreviewLbl = nullptr;
  QPushButton* PreviewBtn = nullptr;
  QPushButton* ReplaceBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void updateCounts();

  std::vector<Row> rows_;
  QStringList destinations_;
  bool keepBackups_ = true;
  Planner planner_;
  QString previewFolder_;
  std::map<int, uint64_t> previewHashes_;
  QStringList previewFiles_;  // removed with the dialog
  QString previewError_;
};

}  // namespace quillon
