// The main window as the command line's host: it makes the project windows the
// command line fills and starts, and shows its errors.
#include <QWidget>

#include "project/QtTextConvert.h"
#include "projectwindow/ProjectWindowHost.h"
#include "shell/TRepMainF.h"
#include "views/DialogDefaults.h"
#include "views/Dialogs.h"

namespace quillon {

SourceDefaults TRepMainF::sourceDefaults() const { return sourceDefaultsOf(AppDefRec); }

namespace {

// The command line's view of one project window.
class ProjectDriver : public CommandLineProject {
 public:
  explicit ProjectDriver(ProjectWindowHost* host) : host_(host), widget_(host->hostWidget()) {}

  int mode() const override { return alive() ? host_->mode() : 0; }
  void setStartReplaceFlag(bool on) override {
    if (alive()) host_->setStartReplaceFlag(on);
  }
  void applySourceRows(const std::vector<std::string>& rows) override {
    if (alive()) host_->applySourceRows(rows);
  }
  bool addWordRule(const TWordObj& rule) override { return alive() && host_->addWordRule(rule); }
  void pressSearch() override {
    if (alive()) host_->pressSearch();
  }
  void setShown(bool shown) override {
    if (alive()) widget_->setVisible(shown);
  }

 private:
  // A window may close itself while the command line still runs (a failed read).
  bool alive() const { return !widget_.isNull(); }

  ProjectWindowHost* host_;
  QPointer<QWidget> widget_;
};

}  // namespace

CommandLineProject* TRepMainF::openProjectWindow(const QString& fileName, const QString& caption) {
  ProjectWindowHost* host = createProjectWindow(0, caption);
  if (!host) return nullptr;
  host->openProject(fileName);
  commandLineProjects_.push_back(std::make_unique<ProjectDriver>(host));
  return commandLineProjects_.back().get();
}

CommandLineProject* TRepMainF::newProjectWindow(int mode, const QString& caption) {
  ProjectWindowHost* host = createProjectWindow(mode, caption);
  if (!host) return nullptr;
  host->hostWidget()->show();
  commandLineProjects_.push_back(std::make_unique<ProjectDriver>(host));
  return commandLineProjects_.back().get();
}

bool TRepMainF::showImportFilesDlg(const ImportDialogRequest& request,
                                   std::vector<std::string>& rows) {
  // The dialog opens on what the command line gave, not on the settings.
  const CommandLineState& s = request.state;
  SourceDefaults d = sourceDefaults();
  d.includeMasks = toTString(s.includeMasks);
  d.excludeMasks = toTString(s.excludeMasks);
  d.destDir = toTString(s.destDir);
  d.subDirs = s.subDirs;
  d.filters.MinSize = s.minSize;
  d.filters.MaxSize = s.maxSize;
  d.filters.SourceOption = s.dateOption;
  d.filters.ModifiedFrom = s.fromDate;
  d.filters.ModifiedTo = s.toDate;
  d.filters.FollowLinks = s.followLinks;
  d.filters.SkipBinary = s.skipBinary;
  d.filters.SkipHidden = s.skipHidden;
  d.filters.UseIgnoreFiles = s.useIgnoreFiles;
  std::vector<std::string> paths;
  for (const QString& p : request.paths) paths.push_back(toCodePageBytes(toTString(p)));
  return dialogs_->importFiles(isVisible() ? this : nullptr, paths, request.mode,
                               toCodePageBytes(toTString(request.settingsDestDir)), d, rows);
}

void TRepMainF::showErrorLines(const QString& text) { dialogs_->showError(this, text); }

void TRepMainF::runCommandLine() {
  RunCommandLine(commandLineArgs_, commandLineDefaultsOf(AppDefRec), *this);
  commandLineProjects_.clear();
}

}  // namespace quillon
