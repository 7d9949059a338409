#pragma once
// The main window: four mode buttons that each start a project window, the
// project-file open dialog, the recent files, the drop area, the options dialog
// and the about box. It owns the state every project window reads and offers
// them its services (MainWindowServices).

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "project/settings/AppSettings.h"
#include "project/settings/RecentFiles.h"
#include "projectwindow/MainWindowServices.h"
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
class TextStyleTable;

class TRepMainF : public QMainWindow, public MainWindowServices, public CommandLineHost {
  Q_OBJECT

 public:
  static constexpr int kStartupIntervalMs = 100;
  static constexpr int kRecentCaptionLength = 40;

  // Makes the project window of a new job; tests and the full project window
  // plug in here.
  using ProjectWindowFactory = std::function<ProjectWindowHost*(int mode, TRepMainF* owner)>;
  // The project-file open and save dialogs; return the chosen name or empty.
  using FileDialogHook = std::function<QString(const QString& currentName)>;

  explicit TRepMainF(QWidget* parent = nullptr);
  ~TRepMainF() override;

  // State shared with the project windows.
  TAppDefRec AppDefRec;
  RecentFiles Recent;
  int ProjectCounter = 0;
  int StartupTicks = 0;
  QString PdfConverterName;
  std::vector<std::string> SourceRows;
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
  void setOpenDialogHook(FileDialogHook hook) { openDialogHook_ = std::move(hook); }
  void setSaveDialogHook(FileDialogHook hook) { saveDialogHook_ = std::move(hook); }
  // The settings store the main window reads and writes (the program's by default).
  void setStoreFactory(std::function<std::unique_ptr<QSettings>()> f) {
    storeFactory_ = std::move(f);
  }
  // Where settings and recent-file failures are reported (error boxes by default).
  void setErrorDialogs(UserDialogs* dialogs) { errorDialogs_ = dialogs; }
  UserDialogs* errorDialogs() const { return errorDialogs_; }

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

  // MainWindowServices
  const TAppDefRec& appSettings() const override { return AppDefRec; }
  std::vector<std::string>& sourceRows() override { return SourceRows; }
  const TextStyleTable& textStyleTable() const override;
  QString pdfConverterName() const override { return PdfConverterName; }
  bool autoCloseFlag() const override { return Flags.AutoCloseFlag; }
  void clearAutoCloseFlag() override { Flags.AutoCloseFlag = false; }
  bool ignoreErrorsFlag() const override { return Flags.IgnoreErrorsFlag; }
  bool hideFlag() const override { return Flags.HideFlag; }
  QString matchedWordsFile() const override { return Flags.MatchedWordsFile; }
  QString matchedLinesFile() const override { return Flags.MatchedLinesFile; }
  QString reportFile() const override { return Flags.ReportFile; }
  int AskDialog(int kind, const QString& text) override;
  // The parent of a message box: the active window when one is shown, else the fallback
  // when it is shown, else none.
  static QWidget* messageOwner(QWidget* fallback);
  void ShowMessageText(const QString& text) override;
  QString runProjectSaveDialog(const QString& currentName) override;
  void addRecentFile(const QString& fileName) override { AddRecentFile(fileName); }
  void openProjectDialog() override { OpenBtnClick(); }
  void projectWindowClosed(ProjectWindowHost* window) override;
  WordDlgResult ShowAddWordDlg(int mode, QWidget* parent) override;
  WordDlgResult ShowEditWordDlg(int mode, const TWordObj& rule, QWidget* parent) override;
  bool ShowHexDataDlg(TString& text, QWidget* parent) override;
  bool ShowFileFormatDlg(FileFormatScope& scope, QWidget* parent) override;
  bool ShowNewSourceDlg(const std::string& defaultDest, int mode, std::vector<std::string>& rows,
                        QWidget* parent) override;
  bool ShowEditSourceDlg(const std::string& defaultDest, int mode, TSrcFileSelRec& source,
                         QWidget* parent) override;
  bool ShowImportFilesDlg(const std::vector<std::string>& paths, int mode,
                          const std::string& defaultDest, std::vector<std::string>& rows,
                          QWidget* parent) override;
  QString SelectDirectoryDlg(const QString& start, QWidget* parent) override;

  // The defaults a new source starts from, from the settings record.
  SourceDefaults sourceDefaults() const;

  // CommandLineHost
  CommandLineFlags& flags() override { return Flags; }
  void clearSourceRows() override { SourceRows.clear(); }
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
  std::unique_ptr<TextStyleTable> styles_;
  ProjectWindowFactory factory_;
  std::function<std::unique_ptr<QSettings>()> storeFactory_;
  FileDialogHook openDialogHook_;
  FileDialogHook saveDialogHook_;
  QStringList commandLineArgs_;
  // The command line's handles on the project windows it made, for its run only.
  std::vector<std::unique_ptr<CommandLineProject>> commandLineProjects_;
  std::unique_ptr<UserDialogs> ownErrorDialogs_;
  UserDialogs* errorDialogs_ = nullptr;
  bool closingWindows_ = false;
  bool closed_ = false;
};

}  // namespace quillon
