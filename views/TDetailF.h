#pragma once
// The detail viewer: one result's content (as text, as a hex dump or as 80-column text)
// with every match of the last run marked in its rule's style, walking from mark to mark,
// saving, printing and opening the file with the desktop. An independent top-level
// window; several can be open at once and none shares anything with another.

#include <QMainWindow>
#include <cstdint>
#include <vector>

#include "project/DetailInputs.h"

class QAction;
class QLabel;
class QTextEdit;

namespace quillon {

class TDetailF : public QMainWindow {
  Q_OBJECT

 public:
  // Contents of this many units (view 0) or bytes and more show a progress window.
  static constexpr int64_t kProgressThreshold = 99001;

  // One per mark, in marking order. displayPos and displayLen are positions in the text
  // area's document (a line break counts one) of the mark's last piece.
  struct IndexEntry {
    int64_t fileOffset;  // 0-based
    int displayPos;
    int displayLen;
  };

  explicit TDetailF(QWidget* parent = nullptr);

  // Creates a viewer that deletes itself when closed, builds it and shows it; nullptr
  // (and nothing shown) when the build was cancelled.
  static TDetailF* openViewer(DetailInputs inputs, const QString& warnPatterns);
  // The whole opening for one result: gathers its inputs (gatherDetailInputs), shows why
  // when that fails (a message box through the view services, on messageParent), else
  // opens the viewer as openViewer does. nullptr when nothing is shown.
  static TDetailF* openFor(const TFoundFileRec& rec, const std::vector<TWordObj>& rules,
                           const std::string& tempDir, int windowNumber, int view,
                           int genMaxFileSize, const QString& warnPatterns,
                           QWidget* messageParent = nullptr);

  void setInputs(DetailInputs inputs);
  // Fills the text area and marks the matches; false when the user cancelled (the viewer
  // is then to be discarded unseen).
  bool Build();

  void NextMatch();
  void PriorWord();
  void FirstWord();
  void LastWord();
  void ShellOpen();
  // The file in the user's editor, at the caret's line in the text view.
  void OpenInEditor();
  int caretFileLine() const;
  bool SaveAs();
  void Print();

  // The settings' "WarmBeforeOpenPtr" patterns for Shell Open.
  void setWarnPatterns(const QString& patterns) { warnPatterns_ = patterns; }
  // The settings' "EditorCommand" for Open in Editor.
  void setEditorCommand(const QString& command) { editorCommand_ = command; }

  const std::vector<IndexEntry>& matchIndex() const { return index_; }
  const DetailInputs& inputs() const { return inputs_; }
  // "Line 12, match 3 of 17": the caret's line, and the marks that start at or before
  // the caret of all the marks; shown in the status bar as the caret moves.
  QString positionText() const;

  QTextEdit* TextArea = nullptr;
  QAction* ShellOpenAction = nullptr;
  QAction* SaveAsAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* CloseAction = nullptr;
  QAction* OpenInEditorAction = nullptr;
  QAction* NextMatchAction = nullptr;
  QAction* PriorWordAction = nullptr;
  QAction* FirstWordAction = nullptr;
  QAction* LastWordAction = nullptr;
  QLabel* PositionLbl = nullptr;

 private:
  void createMenus();
  void goTo(const IndexEntry& e);
  int caretPosition() const;
  int marksUpToCaret() const;
  void showPosition();

  DetailInputs inputs_;
  std::vector<IndexEntry> index_;
  std::vector<int> markStarts_;  // the marks' display positions, ascending
  QString warnPatterns_;
  QString editorCommand_;
};

}  // namespace quillon
