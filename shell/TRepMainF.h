#pragma once
// The main window: four mode buttons that each start a project window, the
// project-file open dialog, the recent files, the drop area, the options dialog
// and the about box. It owns the state every project window reads (ProjectWindowOwner)
// and the dialogs they share.

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "project/settings/AppSettings.h"
#include "project/settings/RecentFiles.h"
#include "projectwindow/ProjectWindowOwner.h"
#include "shell/startup/CommandLine.h"
#include "views/SourceFilters.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSettings;
class QTimer;

namespace quillon {

class DropAreaPanel;
class ProjectWindowHost;
class Dialogs;
class ShellDialogs;

class TRepMainF : public QMainWindow, public ProjectWindowOwner, public CommandLineHost {
  Q_OBJECT

 public:
  static constexpr int kStartupIntervalMs = 100;
  static constexpr int kRecentCaptionLength = 40;

  // Makes the project window of a new job; tests and the full project window
  // plug in here.
  using ProjectWindowFactory = std::function<ProjectWindowHost*(int mode, TRepMainF* owner)>;

  explicit TRepMainF(QWidget* parent = nullptr);
  ~TRepMainF() override;

  // State shared with the project windows.
  TAppDefRec AppDefRec;
  RecentFiles Recent;
  int ProjectCounter = 0;
  int StartupTicks = 0;
  QStringList DroppedFiles;
  // StartSearchFlag, StartReplaceFlag, AutoCloseFlag, IgnoreErrorsFlag, HideFlag and
  // the output files named on the command line.
  CommandLineFlags Flags;

  // Controls.
  QPushButton* StartBtn1 = nullptr;
  QPushButton* StartBtn2 = nullptr;
  QPushButton* StartBtn3 = nullptr;
  QPushButton* StartBtn4 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* ExitBtn = nullptr;
  QMenu* RecentFilesMI = nullptr;
  QAction* OptionsM = nullptr;
  QAction* AboutM = nullptr;
  QAction* OpenM = nullptr;
  QAction* ExitM = nullptr;
  QAction* NewMI[4] = {};
  DropAreaPanel* DropDownAreaPnl = nullptr;
  QLabel* DropDownAreaLbl = nullptr;
  QTimer* StartupTimer = nullptr;

  // The arguments RunCommandLine reads on the third start-up tick.
  void setCommandLineArguments(const QStringList& args) { commandLineArgs_ = args; }

  void setProjectWindowFactory(ProjectWindowFactory factory) { factory_ = std::move(factory); }
  // The settings store the main window reads and writes (the program's by default).
  void setStoreFactory(std::function<std::unique_ptr<QSettings>()> f) {
    storeFactory_ = std::move(f);
  }
  // The dialogs of this window and of the project windows it opens (the program's own by
  // default; tests put scripted ones in their place before they open any window).
  Dialogs& dialogs() const { return *dialogs_; }
  void setDialogs(Dialogs& dialogs);

  // Commands.
  void StartBtnClick(QObject* sender);
  ProjectWindowHost* newProject(int mode);
  void OpenBtnClick();
  void DropFiles(const QStringList& paths);
  void AddRecentFile(const QString& fileName);
  void BuildRecentMenu();
  void RecentFileClick(int tag);
  void ClearRecentFilesClick();
  void OptionsMClick();
  void AboutMClick();
  void StartupTimerTimer();

  // Open project windows, oldest first.
  QList<ProjectWindowHost*> projectWindows() const;

  // The filter of the project-file open and save dialogs.
  static QString projectFileFilter();
  // The extension of this build's project files (".uqvf" or ".qvf").
  static QString projectFileExtension();
  static QString windowCaption();

  // ProjectWindowOwner
  bool autoCloseFlag() const override { return Flags.AutoCloseFlag; }
  void clearAutoCloseFlag() override { Flags.AutoCloseFlag = false; }
  bool hideFlag() const override { return Flags.HideFlag; }
  QString matchedWordsFile() const override { return Flags.MatchedWordsFile; }
  QString matchedLinesFile() const override { return Flags.MatchedLinesFile; }
  QString reportFile() const override { return Flags.ReportFile; }
  void addRecentFile(const QString& fileName) override { AddRecentFile(fileName); }
  void openProjectDialog() override { OpenBtnClick(); }
  // A project window has closed; with AutoCloseFlag set this closes the main window too.
  void projectWindowClosed(ProjectWindowHost* window);

  // The defaults a new source starts from, from the settings record.
  SourceDefaults sourceDefaults() const;

  // CommandLineHost
  CommandLineFlags& flags() override { return Flags; }
  int projectCounter() const override { return ProjectCounter; }
  int nextProjectCounter() override { return ++ProjectCounter; }
  CommandLineProject* openProjectWindow(const QString& fileName, const QString& caption) override;
  CommandLineProject* newProjectWindow(int mode, const QString& caption) override;
  bool showImportFilesDlg(const ImportDialogRequest& request,
                          std::vector<std::string>& rows) override;
  void showErrorLines(const QString& text) override;
  void hideMainWindow() override { hide(); }

 signals:
  // The window has closed for good; the program ends.
  void mainWindowClosed();
  void startupFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createControls();
  void createMenus();
  ProjectWindowHost* createProjectWindow(int mode, const QString& caption);
  ProjectWindowHost* openProjectFile(const QString& fileName);
  void forgetWindow(QObject* widget);
  void loadSettings();
  void runCommandLine();

  struct OpenWindow {
    QPointer<QWidget> widget;
    QObject* key;  // identity of the widget, still comparable once it is gone
    ProjectWindowHost* host;
  };
  QList<OpenWindow> windows_;
  ProjectWindowFactory factory_;
  std::function<std::unique_ptr<QSettings>()> storeFactory_;
  QStringList commandLineArgs_;
  // The command line's handles on the project windows it made, for its run only.
  std::vector<std::unique_ptr<CommandLineProject>> commandLineProjects_;
  std::unique_ptr<ShellDialogs> ownDialogs_;
  Dialogs* dialogs_ = nullptr;
  bool closingWindows_ = false;
  bool closed_ = false;
};

}  // namespace quillon
