#pragma once
// What a project window asks of the main window that opened it: the command line's
// flags and output files, the Recent Files list and the Open command. Tests and windows
// opened alone have none (null).

#include <QString>

namespace quillon {

class ProjectWindowOwner {
 public:
  virtual ~ProjectWindowOwner() = default;

  // Command-line flags and output files.
  virtual bool autoCloseFlag() const = 0;
  virtual void clearAutoCloseFlag() = 0;
  virtual bool hideFlag() const = 0;
  virtual QString matchedWordsFile() const = 0;
  virtual QString matchedLinesFile() const = 0;
  virtual QString reportFile() const = 0;

  // Puts a project file on the Recent Files list (and its menu).
  virtual void addRecentFile(const QString& fileName) = 0;
  // The main window's Open (the open chooser, then a new project window).
  virtual void openProjectDialog() = 0;
};

}  // namespace quillon
