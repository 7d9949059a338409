#pragma once
// The File List page: the results as a tree list grouped by folder, fed in batches
// while a run goes on and sorted within its folders by the clicked column, with the
// commands on the found files: the viewers, remove and the bin, the matches window,
// exports, the matched words and lines, print.

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

namespace quillon {

class FoundFilesModel;
class ProjectDocument;
class ProjectPageHost;
class TMatchesF;
class TSysImageList;
class TpTree;
class UserDialogs;
enum class ExportKind;
struct ListRow;
struct TAppDefRec;
struct TFoundFileRec;

class FileListPage : public QWidget {
  Q_OBJECT

 public:
  FileListPage(ProjectDocument& doc, const TAppDefRec& settings, UserDialogs& dialogs,
               ProjectPageHost& host, QWidget* parent = nullptr);

  // The view codes of the detail viewer and the comparison: normal text, hex dump,
  // 80 columns.
  static constexpr int kViewNormal = 0;
  static constexpr int kViewHex = 1;
  static constexpr int kView80Columns = 3;
  // While a run goes on, found rows reach the list in batches at most this far apart.
  static constexpr int kListRefreshMs = 250;

  // View Diff only in the replace modes.
  void applyMode(int mode);
  // A key of the window's menu that acts on the list (Del: Remove).
  void addListAction(QAction* action);
  void setRemovedFilesAvailable(bool on);

  // The feed: new results wait for the next batch; flush takes them now.
  void resultsAdded();
  void flush();
  void clear();
  // The closing sequence: no more batches.
  void stopFeed();
  // Rebuilds the list from the results (after the bin restored files).
  void rebuild();
  void setRefreshMs(int ms) { refreshMs_ = ms; }
  FoundFilesModel* model() const { return model_; }
  // File rows now in the list (folder rows not counted).
  int fileRowCount() const;
  // Rows of the results already taken into the list.
  int listedResults() const;
  // The record index of the focused file row, -1 for none or a folder row.
  int selectedResult() const;

  void viewDetail(int view);
  void viewDiff(int view);
  void removeSelected();
  void showRemovedFiles();
  void showMatches();
  TMatchesF* matchesWindow() const;
  void shellOpen();
  void openFileDirectory();
  // The selected file in the user's editor, at its first matched line.
  void openInEditor();
  int firstMatchLine(const TFoundFileRec& rec) const;
  void exportFileList(ExportKind kind);
  void showMatchedWords();
  void showMatchedLines();
  void printFileList();
  // The rows the print of the file list draws: the list's own.
  std::vector<ListRow> printedRows();

 private:
  void createButtons();
  void createResultsMenu();
  void setUpFeed();
  void sortBy(int column);
  int folderImageIndex();
  // The selected file's record; for a folder row or none, a message and -1.
  int selectedFileOrSayWhy();

  ProjectDocument& doc_;
  const TAppDefRec& settings_;
  UserDialogs& dialogs_;
  ProjectPageHost& host_;
  FoundFilesModel* model_ = nullptr;
  TpTree* list_ = nullptr;
  QToolButton* viewDetailButton_ = nullptr;
  QToolButton* viewDiffButton_ = nullptr;
  QPushButton* removeButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* otherActionsButton_ = nullptr;
  QMenu* resultsMenu_ = nullptr;
  QAction* showRemovedFiles_ = nullptr;
  TSysImageList* images_ = nullptr;
  int folderImage_ = -1;
  QHash<QString, int> iconOfExtension_;  // upper-cased extension -> image index
  QPointer<TMatchesF> matches_;
  QTimer* listTimer_ = nullptr;  // takes the waiting rows into the list
  int refreshMs_ = kListRefreshMs;
};

}  // namespace quillon
