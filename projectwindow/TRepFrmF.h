#pragma once
// The window of one job: its pages laid out for the mode, the source and word grids
// with their commands, page navigation, the status bar and the closing sequence. The
// job itself lives in a ProjectDocument that this window shows and edits.

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "projectwindow/ProjectWindowHost.h"
#include "views/Dialogs.h"
#include "views/SourceFilters.h"
#include "views/TWordEditF.h"

class QVBoxLayout;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillon {

class FoundFilesModel;
struct ListRow;
class ProjectDocument;
class ReplaceRun;
class RunControl;
class TProcessViewF;
class TSysImageList;
class TMarqueeProgressBar;
class TMatchesF;
class TpTree;
enum class ExportKind;
class Dialogs;
class ProjectWindowOwner;
struct TAppDefRec;
struct TFoundFileRec;

class TRepFrmF : public QMainWindow, public ProjectWindowHost {
  Q_OBJECT

 public:
  // mode 0: the project file read later decides. settings and dialogs outlive the window.
  TRepFrmF(int mode, const TAppDefRec& settings, Dialogs& dialogs,
           ProjectWindowOwner* owner = nullptr, QWidget* parent = nullptr);
  ~TRepFrmF() override;

  // ProjectWindowHost
  QWidget* hostWidget() override { return this; }
  int mode() const override;
  QString projectFileName() const override;
  void setCaption(const QString& caption) override;
  void openProject(const QString& fileName) override;
  void applySourceRows(const std::vector<std::string>& rows) override;
  bool addWordRule(const TWordObj& rule) override;
  void setStartReplaceFlag(bool on) override { StartReplaceFlag = on; }
  void pressSearch() override;
  bool canClose() override;
  void closeWindow() override;

  ProjectDocument& document() { return *doc_; }
  bool StartReplaceFlag = false;

  // Page navigation.
  int currentPage() const;
  void showPage(int page);
  bool pageShown(int page) const;
  void NextBtnClick();
  void BackBtnClick();

  // Source commands.
  void AddSourceClick();
  void EditSourceClick();
  void DeleteSourceClick();
  void SourceBtnClick();  // the single page's "..."
  void DefDestBtnClick();
  // Dropped or pasted paths; onSinglePage picks the single page's destination field.
  void dropPaths(const QStringList& paths, bool onSinglePage);
  void moveSourceRow(int fromRow, int toRow);  // grid rows from 1

  // Word commands.
  void AddWordClick();
  void EditWordClick();
  void DeleteWordClick();
  void moveWordRow(int fromRow, int toRow);
  void HexLblClick(int target);  // 1..3: search, sub-match, replace box
  void SysVarChosen(int target, const QString& itemName);
  void FileFormatBtnClick();

  // Check of the word list (Controls page).
  void CheckBtnClick();
  void WrongRowsDblClick(int row, int column);
  void WrongRowsSelectCell(int row, int column);

  // Running. Start Search takes the single start on the Single Search page and the
  // multi start elsewhere; a second start while a run is active does nothing.
  void SearchBtnClick();
  // The viewer's Stop.
  void StopRun();
  void ShowProcessViewer();
  // The replacement stage (modes 2 and 4): writes the changed copies of the last run's
  // results; enabled once a run ended with results and neither a run nor a replacement
  // is going. Null once the closing sequence has freed it.
  // First asks (ReplaceConfirmF): what will be written where, with a preview per file.
  void StartReplaceClick();
  // Puts back the files of the last replacement (this window's, or one found through the
  // undo journal in a source's destination or folder), refusing files changed since.
  void UndoReplaceClick();
  // The undo journal Undo Replace would use; empty when there is none.
  QString undoJournal() const;
  ReplaceRun* replaceRun() { return replace_.get(); }
  bool replacing() const;
  QTreeWidget* ReplaceOutcomesW = nullptr;
  QLabel* ReplaceProgressLbl = nullptr;
  QProgressBar* ReplaceProgressBar = nullptr;
  // Null once the closing sequence has freed it.
  RunControl* runControl() { return run_.get(); }
  TProcessViewF* processViewer() { return viewer_; }
  // Rows of the results already taken into the file list.
  int listedResults() const;
  // While a run goes on, found rows reach the list in batches at most this far apart.
  static constexpr int kListRefreshMs = 250;
  void setListRefreshMs(int ms) { listRefreshMs_ = ms; }
  FoundFilesModel* resultsModel() const { return resultsModel_; }

  // The results list (File List page) and the report. The view codes of the detail
  // viewer and the comparison: normal text, hex dump, 80 columns.
  static constexpr int kViewNormal = 0;
  static constexpr int kViewHex = 1;
  static constexpr int kView80Columns = 3;
  void ViewDetail(int view);
  void ViewDiff(int view);
  void RemoveClick();
  void ShowRemovedFilesClick();
  void ShowMatchesClick();
  void ShellOpenClick();
  void OpenFileDirClick();
  // The selected file in the user's editor, at its first matched line.
  void OpenInEditorClick();
  int firstMatchLine(const TFoundFileRec& rec) const;
  void ExportFileList(ExportKind kind);
  void ShowMatchedWordsClick();
  void ShowMatchedLinesClick();
  void PrintFileListClick();
  // The rows the print of the file list draws: the list's own.
  std::vector<ListRow> printedRows();
  void SaveReportClick();
  void PrintReportClick();
  // Rebuilds the file list from the results (after the bin restored files).
  void rebuildFileList();
  // The record index of the focused file row, -1 for none or a folder row.
  int selectedResult() const;
  TMatchesF* matchesWindow() const;
  // File rows now in the list (folder rows not counted).
  int fileRowCount() const;

  // Saving; false when cancelled or not written.
  bool SaveProject();
  bool SaveProjectAs();

  // True once the closing sequence runs.
  bool closing() const { return stopStep_ > 0; }

  // Controls (public for tests and the screenshots).
  QTabWidget* PageControl = nullptr;
  QLineEdit* SourceE = nullptr;
  QPushButton* SourceBtn = nullptr;
  QLabel* DestLbl = nullptr;
  QLineEdit* DestE = nullptr;
  QWidget* SingleTopPnl = nullptr;
  QWidget* SingleTextPnl = nullptr;
  QPlainTextEdit* OldE = nullptr;
  QLabel* SubMatchLbl = nullptr;
  QPlainTextEdit* SubMatchE = nullptr;
  QLabel* NewLbl = nullptr;
  QPlainTextEdit* NewE = nullptr;
  std::array<QPushButton*, 3> HexLbl{};
  std::array<QPushButton*, 3> SysVarL{};
  QCheckBox* CaseChk = nullptr;
  QCheckBox* WholeWordsChk = nullptr;
  QCheckBox* RegExChk = nullptr;
  QCheckBox* KeepCaseChk = nullptr;
  QComboBox* OnMatchedC = nullptr;
  QPushButton* FileFormatBtn = nullptr;
  QTableWidget* SourceGrid = nullptr;
  QWidget* DefDestPnl = nullptr;
  QLineEdit* DefDestE = nullptr;
  QTableWidget* WordGrid = nullptr;
  QLabel* CheckHeadingLbl = nullptr;
  QTableWidget* WrongRowsGrid = nullptr;
  QPlainTextEdit* CheckResultE = nullptr;
  TpTree* FileListTree = nullptr;
  QToolButton* ViewDetailBtn = nullptr;
  QToolButton* ViewDiffBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;
  QPushButton* OtherActionsBtn = nullptr;
  QPushButton* PrintListBtn = nullptr;
  QMenu* ResultsPUP = nullptr;
  QAction* ShowRemovedFilesA = nullptr;
  QPushButton* ReportSaveBtn = nullptr;
  QPushButton* ReportPrintBtn = nullptr;
  QPlainTextEdit* ReportE = nullptr;
  QPushButton* StartReplaceBtn = nullptr;
  QPushButton* StopReplaceBtn = nullptr;
  QPushButton* UndoReplaceBtn = nullptr;
  QPushButton* BackBtn = nullptr;
  QPushButton* NextBtn = nullptr;
  QPushButton* FileListNextBtn = nullptr;
  QPushButton* SearchBtn = nullptr;
  std::array<QLabel*, 4> StatusPanels{};
  TMarqueeProgressBar* Marquee = nullptr;
  QAction* ViewDiffA = nullptr;
  QAction* StartReplaceA = nullptr;
  QAction* UndoReplaceA = nullptr;

  // Status bar panel 0.
  void setStatusText(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createPages();
  QWidget* createSinglePage();
  QWidget* createSourcePage();
  QWidget* createWordsPage();
  void addGridButtons(QWidget* page, QVBoxLayout* lay, const std::array<const char*, 3>& names,
                      const std::array<void (TRepFrmF::*)(), 3>& handlers);
  QWidget* createControlsPage();
  QWidget* createFileListPage();
  QWidget* createChangePage();
  QWidget* createReportPage();
  void createResultsMenu();
  void clearFileList();
  // The selected file's record; for a folder row or none, a message and -1.
  int selectedFileOrSayWhy();
  void setUpResultsFeed();
  void onResultsAdded();
  void flushResults();
  void sortFileList(int column);
  int folderImageIndex();
  void createActions();
  void createStatusBar();

  void applyMode();
  void fillSourceGrid();
  void fillSourceRow(int index);
  void fillWordGrid();
  void fillWordRow(int index);
  void pageToDocument();
  // Writes the project to its file; a written file goes to Recent Files.
  bool writeProjectAndRemember();
  void documentToPage();
  void updateTitle();
  void updateNextCaption();

  int sourceRow() const;  // current data row from 1, 0 for none
  int wordRow() const;
  SourceDefaults sourceDefaults() const;
  WordDefaults wordDefaults() const;
  std::string defaultDest(bool onSinglePage) const;
  void applyRows(const std::vector<std::string>& rows);
  QStringList clipboardPaths() const;

  void createRun();
  void onRunStarted();
  void onProgress();
  void onRunEnded();
  void createReplace();
  void updateReplaceButton();
  void onReplaceProgress(int done, int total, const QString& file);
  void onReplaceFile(int outcomeIndex);
  void onReplaceFinished();

  void dropRun();
  void beginStopSequence();
  void StopTimerTimer();

  SearchJob job_;  // the job of the current run, fixed while it runs
  std::unique_ptr<RunControl> run_;
  std::unique_ptr<ReplaceRun> replace_;  // reads run_'s position files: freed before it
  TProcessViewF* viewer_ = nullptr;
  TSysImageList* images_ = nullptr;
  FoundFilesModel* resultsModel_ = nullptr;
  QTimer* listTimer_ = nullptr;  // takes the waiting rows into the list
  int folderImage_ = -1;
  QHash<QString, int> iconOfExtension_;  // upper-cased extension -> image index
  QPointer<TMatchesF> matches_;
  int listRefreshMs_ = kListRefreshMs;

  const TAppDefRec& settings_;
  // The window's dialogs; its boxes belong to it.
  WindowQuestions dialogs_;
  ProjectWindowOwner* owner_ = nullptr;
  ProjectDocument* doc_;
  std::array<RuleTextField, 3> fields_;
  QMenu* sysVarMenu_ = nullptr;
  int sysVarTarget_ = 1;
  QTimer* stopTimer_ = nullptr;
  int stopStep_ = 0;  // 0: not closing; 1..4 the step the next tick runs
  bool closeAllowed_ = false;
  bool fillingGrid_ = false;
};

}  // namespace quillon
