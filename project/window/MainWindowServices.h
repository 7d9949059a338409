#pragma once
// What the main window offers every project window. There is one main window;
// project windows reach it through mainWindowServices().

#include <QString>
#include <string>
#include <vector>

#include "project/UserDialogs.h"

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

  // The project-file save dialog ("Save As"); empty when cancelled.
  virtual QString runProjectSaveDialog(const QString& currentName) = 0;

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
