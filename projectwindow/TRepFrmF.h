#pragma once
// The window of one job. Its pages (SingleSearchPage, SourcesPage, WordsPage, CheckPage,
// FileListPage, ChangePage, ReportPage) build their own controls and commands; the
// window lays them out for the mode and adds page navigation, the menus, the run and
// the replacement, the status bar and the closing sequence. The job itself lives in a
// ProjectDocument that this window shows and edits.

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "projectwindow/ProjectPageHost.h"
#include "projectwindow/ProjectWindowHost.h"
#include "views/Dialogs.h"

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

namespace quillon {

class ChangePage;
class CheckPage;
class FileListPage;
class ProjectDocument;
class ReplaceRun;
class ReportPage;
class RunControl;
class SingleSearchPage;
class SourcesPage;
class TMarqueeProgressBar;
class TProcessViewF;
class Dialogs;
class ProjectWindowOwner;
class WordsPage;
struct TAppDefRec;

class TRepFrmF : public QMainWindow, public ProjectWindowHost, public ProjectPageHost {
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

  // ProjectPageHost
  void pageToDocument() override;
  void dropPaths(const QStringList& paths, bool onSinglePage) override;
  std::string defaultDest(bool onSinglePage) const override;
  int currentPage() const override;
  void showPage(int page) override;
  void setStatusText(const QString& text) override;
  // Null once the closing sequence has freed it.
  RunControl* runControl() override { return run_.get(); }
  const SearchJob& runJob() const override { return job_; }
  ProjectWindowOwner* owner() const override { return owner_; }

  ProjectDocument& document() { return *doc_; }
  bool StartReplaceFlag = false;

  // Page navigation.
  bool pageShown(int page) const;
  void NextBtnClick();
  void BackBtnClick();

  // Running. Start Search takes the single start on the Single Search page and the
  // multi start elsewhere; a second start while a run is active does nothing.
  void SearchBtnClick();
  // The viewer's Stop.
  void StopRun();
  void ShowProcessViewer();
  TProcessViewF* processViewer() { return viewer_; }
  // The replacement stage (modes 2 and 4): writes the changed copies of the last run's
  // results; enabled once a run ended with results and neither a run nor a replacement
  // is going. First asks (ReplaceConfirmF): what will be written where, with a preview
  // per file.
  void StartReplaceClick();
  // Puts back the files of the last replacement (this window's, or one found through the
  // undo journal in a source's destination or folder), refusing files changed since.
  void UndoReplaceClick();
  // The undo journal Undo Replace would use; empty when there is none.
  QString undoJournal() const;
  // Null once the closing sequence has freed it.
  ReplaceRun* replaceRun() { return replace_.get(); }
  bool replacing() const;

  // Saving; false when cancelled or not written.
  bool SaveProject();
  bool SaveProjectAs();

  // True once the closing sequence runs.
  bool closing() const { return stopStep_ > 0; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createPages();
  QPushButton* navigationButton(const char* name, const QString& text);
  void createActions();
  void createStatusBar();
  // A command of the Edit menu: on the source or the word page, that page's.
  void onGridPage(void (SourcesPage::*onSources)(), void (WordsPage::*onWords)());

  void applyMode();
  void documentToPage();
  // Writes the project to its file; a written file goes to Recent Files.
  bool writeProjectAndRemember();
  void updateTitle();
  void updateNextCaption();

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

  const TAppDefRec& settings_;
  // The window's dialogs; its boxes belong to it.
  WindowQuestions dialogs_;
  ProjectWindowOwner* owner_ = nullptr;
  ProjectDocument* doc_;

  QTabWidget* pages_ = nullptr;
  SingleSearchPage* singlePage_ = nullptr;
  SourcesPage* sourcesPage_ = nullptr;
  WordsPage* wordsPage_ = nullptr;
  CheckPage* checkPage_ = nullptr;
  FileListPage* fileListPage_ = nullptr;
  ChangePage* changePage_ = nullptr;
  ReportPage* reportPage_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* backButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  std::array<QLabel*, 4> statusPanels_{};
  TMarqueeProgressBar* marquee_ = nullptr;
  QAction* viewDiffAction_ = nullptr;
  QAction* startReplaceAction_ = nullptr;
  QAction* undoReplaceAction_ = nullptr;

  QTimer* stopTimer_ = nullptr;
  int stopStep_ = 0;  // 0: not closing; 1..4 the step the next tick runs
  bool closeAllowed_ = false;
};

}  // namespace quillon
