#pragma once
// What the main window offers every project window. There is one main window;
// project windows reach it through mainWindowServices().

#include <QString>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "project/UserDialogs.h"
#include "views/TFileFormatSelF.h"
#include "views/TWordEditF.h"

class QWidget;

namespace quillon {

class ProjectWindowHost;
class TextStyleTable;
struct TAppDefRec;

// The questions and messages (AskDialog, ShowMessageText) come from UserDialogs:
// the project document takes the main window as its dialogs.
class MainWindowServices : public UserDialogs {
 public:
  // The program's settings record; only the options dialog changes it.
  virtual const TAppDefRec& appSettings() const = 0;

  // Source rows (8-bit SourceRow form) handed over by the source dialogs and the
  // command line.
  virtual std::vector<std::string>& sourceRows() = 0;
  virtual const TextStyleTable& textStyleTable() const = 0;
  virtual QString pdfConverterName() const = 0;

  // Command-line flags and output files.
  virtual bool autoCloseFlag() const = 0;
  virtual void clearAutoCloseFlag() = 0;
  virtual bool ignoreErrorsFlag() const = 0;
  virtual bool hideFlag() const = 0;
  virtual QString matchedWordsFile() const = 0;
  virtual QString matchedLinesFile() const = 0;
  virtual QString reportFile() const = 0;

  // The dialogs of rules and sources, with the settings' defaults filled in.
  virtual WordDlgResult ShowAddWordDlg(int mode, QWidget* parent) = 0;
  virtual WordDlgResult ShowEditWordDlg(int mode, const TWordObj& rule, QWidget* parent) = 0;
  virtual bool ShowHexDataDlg(TString& text, QWidget* parent) = 0;
  virtual bool ShowFileFormatDlg(FileFormatScope& scope, QWidget* parent) = 0;
  // New source rows come back in sourceRows() as well as in rows.
  virtual bool ShowNewSourceDlg(const std::string& defaultDest, int mode,
                                std::vector<std::string>& rows, QWidget* parent) = 0;
  virtual bool ShowEditSourceDlg(const std::string& defaultDest, int mode, TSrcFileSelRec& source,
                                 QWidget* parent) = 0;
  virtual bool ShowImportFilesDlg(const std::vector<std::string>& paths, int mode,
                                  const std::string& defaultDest, std::vector<std::string>& rows,
                                  QWidget* parent) = 0;
  virtual QString SelectDirectoryDlg(const QString& start, QWidget* parent) = 0;

  // Puts a project file on the Recent Files list (and its menu).
  virtual void addRecentFile(const QString& fileName) = 0;

  // The project-file save dialog ("Save As"); empty when cancelled.
  virtual QString runProjectSaveDialog(const QString& currentName) = 0;
  // The main window's Open (the open dialog, then a new project window).
  virtual void openProjectDialog() {}

  // A project window tells the main window it has closed; with AutoCloseFlag set
  // this closes the main window too.
  virtual void projectWindowClosed(ProjectWindowHost* window) = 0;
};

namespace detail {
inline MainWindowServices*& mainWindowServicesSlot() {
  static MainWindowServices* services = nullptr;
  return services;
}
}  // namespace detail

// Null before the main window exists and after it is gone (tests, the hidden run).
inline MainWindowServices* mainWindowServices() { return detail::mainWindowServicesSlot(); }
inline void setMainWindowServices(MainWindowServices* services) {
  detail::mainWindowServicesSlot() = services;
}

}  // namespace quillon
