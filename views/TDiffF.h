#pragma once
// The diff view ("Diff View - " and the file's full name): a found file and its changed
// copy side by side, in two columns that scroll together, changed lines tinted and the
// changed characters within them marked, with line numbers. Views as in the detail
// viewer: 0 the text, 1 the hexadecimal dump, 3 the 80-column text; compared line by line.
// An independent top-level window with its own task-bar entry, deleted when closed.

#include <QMainWindow>

#include "project/ResultRecord.h"
#include "views/DiffModel.h"

class QAction;
class QLabel;
class QSplitter;

namespace quillon {

class DiffPane;

class TDiffF : public QMainWindow {
  Q_OBJECT
 public:
  // Reads and compares the two files and shows the window on the first difference.
  // nullptr, and the reason in *error, when a file cannot be read (for instance when the
  // changed copy does not exist yet). parent only places the window: it is not its owner.
  static TDiffF* openDiff(const QString& original, const QString& changed, int view,
                          QWidget* parent, QString* error);
  // The same for a found file of the results: its changed copy is where the replacement
  // stage writes it (its destination folder and its name).
  static TDiffF* openDiffFor(const TFoundFileRec& record, int view, QWidget* parent,
                             QString* error);

  // Edit menu: walk the changed blocks from the caret; nothing happens past either end.
  void NextDifference();
  void PriorDifference();
  void FirstDifference();
  void LastDifference();

  int differenceCount() const { return model_.differenceCount(); }
  // The block that holds the caret's row, -1 when the caret is on an equal line.
  int currentDifference() const;
  // The caret's row, in the column that has the focus (both columns have the same rows).
  int caretRow() const;

  const DiffModel& model() const { return model_; }
  DiffPane* originalPane() const { return panes_[0]; }
  DiffPane* changedPane() const { return panes_[1]; }
  QString statusText() const;

  QAction* NextDifferenceAct = nullptr;
  QAction* PriorDifferenceAct = nullptr;
  QAction* FirstDifferenceAct = nullptr;
  QAction* LastDifferenceAct = nullptr;
  QAction* CloseAct = nullptr;

 private:
  TDiffF();
  void buildWindow();
  void showModel();
  void placeWindow(QWidget* parent);
  void goToBlock(int index);
  void updateStatus();

  DiffModel model_;
  DiffPane* panes_[2] = {nullptr, nullptr};
  QLabel* headers_[2] = {nullptr, nullptr};
  QLabel* status_ = nullptr;
  QSplitter* splitter_ = nullptr;
};

}  // namespace quillon
