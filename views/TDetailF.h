#pragma once
// The detail viewer: one result's content (as text, as a hex dump or as 80-column text)
// with every match of the last run marked in its rule's style, walking from mark to mark,
// saving, printing and opening the file with the desktop. An independent top-level
// window; several can be open at once and none shares anything with another.

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "project/DetailInputs.h"
#include "views/DetailBuild.h"
#include "views/DetailWriter.h"

class QAction;
class QLabel;

namespace quillon {

class DetailLoader;
class DetailTextArea;

class TDetailF : public QMainWindow {
  Q_OBJECT

 public:
  // Contents of this many units (view 0) or bytes and more show a progress window.
  static constexpr int64_t kProgressThreshold = 99001;

  using IndexEntry = DetailIndexEntry;

  explicit TDetailF(QWidget* parent = nullptr);
  ~TDetailF() override;

  // Creates a viewer that deletes itself when closed, builds it and shows it; nullptr
  // (and nothing shown) when the build was cancelled. The progress window belongs to
  // owner's window.
  static TDetailF* openViewer(DetailInputs inputs, const QString& warnPatterns,
                              QWidget* owner = nullptr);
  // The whole opening for one result: gathers its inputs (gatherDetailInputs), shows why
  // when that fails (a message box through the view services, on messageParent), else
  // opens the viewer as openViewer does. nullptr when nothing is shown.
  static TDetailF* openFor(const TFoundFileRec& rec, const std::vector<TWordObj>& rules,
                           const std::string& tempDir, int windowNumber, int view,
                           int genMaxFileSize, const QString& warnPatterns,
                           QWidget* messageParent = nullptr);
  // As openFor, but the file is read and laid out on another thread while the caller's
  // window goes on answering: returns at once with the viewer, which shows itself when
  // it is ready, or gives showError why it cannot and deletes itself (also when the user
  // cancels the progress window). Without showError the view services show the error.
  // The progress window belongs to owner's window (the one that asked).
  static TDetailF* openLater(const TFoundFileRec& rec, const std::vector<TWordObj>& rules,
                             const std::string& tempDir, int windowNumber, int view,
                             int genMaxFileSize,
                             std::function<void(const QString&)> showError = nullptr,
                             QWidget* owner = nullptr);

  void setInputs(DetailInputs inputs);
  // Fills the text area and marks the matches; false when the user cancelled (the viewer
  // is then to be discarded unseen). The work runs on another thread; this waits for it,
  // letting the window thread handle its events meanwhile.
  bool Build();
  // The same without waiting: buildFinished tells the outcome.
  void startBuild(Qt::WindowModality progressModality = Qt::NonModal);
  bool isBuilding() const;
  // The window that the loading progress window belongs to; without one, the window
  // active when the build starts.
  void setProgressOwner(QWidget* owner) { progressOwner_ = owner; }
  DetailLoader* loader() const { return loader_; }

  void NextMatch();
  void PriorWord();
  void FirstWord();
  void LastWord();
  void ShellOpen();
  // The file in the user's editor, at the caret's line in the text view.
  void OpenInEditor();
  int caretFileLine() const;
  // Save As and Print ask on this thread, then write on another (progress window, Cancel)
  // while this window goes on answering; writeFinished tells the outcome, a failure is
  // also shown. SaveAs is false when no name was chosen or a write still runs.
  bool SaveAs();
  void Print();
  bool isWriting() const;
  DetailWriter* writer() const { return writer_; }

  // The settings' "WarmBeforeOpenPtr" patterns for Shell Open.
  void setWarnPatterns(const QString& patterns) { warnPatterns_ = patterns; }
  // The settings' "EditorCommand" for Open in Editor.
  void setEditorCommand(const QString& command) { editorCommand_ = command; }

  const std::vector<IndexEntry>& matchIndex() const { return index_; }
  const DetailInputs& inputs() const { return inputs_; }
  // "Line 12, match 3 of 17": the caret's line, and the marks that start at or before
  // the caret of all the marks; shown in the status bar as the caret moves.
  QString positionText() const;

  DetailTextArea* TextArea = nullptr;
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

 signals:
  void buildFinished(bool built);
  // written false: failed (said already) or cancelled.
  void writeFinished(bool written);

 private:
  void createMenus();
  void startLoader(DetailLoader* loader, Qt::WindowModality progressModality);
  void takeLoaded();
  void startWriter(std::unique_ptr<DetailWriter::Steps> steps);
  void goTo(const IndexEntry& e);
  int caretPosition() const;
  int marksUpToCaret() const;
  void showPosition();

  DetailInputs inputs_;
  DetailLoader* loader_ = nullptr;
  DetailWriter* writer_ = nullptr;
  QPointer<QWidget> progressOwner_;
  std::vector<IndexEntry> index_;
  std::vector<int> markStarts_;  // the marks' display positions, ascending
  QString warnPatterns_;
  QString editorCommand_;
  bool showWhenBuilt_ = false;  // openLater: the window shows when its content is ready
};

}  // namespace quillon
