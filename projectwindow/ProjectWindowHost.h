#pragma once
// What the main window needs from a project window: it creates one per job, hands
// it source rows and the command line's rule, and asks it before closing.

#include <QString>
#include <string>
#include <vector>

#include "engine/JobModel.h"

class QWidget;

namespace quillon {

class ProjectWindowHost {
 public:
  virtual ~ProjectWindowHost() = default;

  // The window itself; it is a top-level widget that deletes itself on close.
  virtual QWidget* hostWidget() = 0;

  virtual int mode() const = 0;
  virtual QString projectFileName() const = 0;
  virtual void setCaption(const QString& caption) = 0;

  // Reads a project file into the window's job (the file's own messages are shown).
  virtual void openProject(const QString& fileName) = 0;
  // Imports source rows (the SourceRow form, 8-bit) into the job.
  virtual void applySourceRows(const std::vector<std::string>& rows) = 0;
  virtual bool addWordRule(const TWordObj& rule) = 0;
  virtual void setStartReplaceFlag(bool on) = 0;
  // Presses Single Search (modes 1 and 2) or Multi Search (modes 3 and 4).
  virtual void pressSearch() = 0;

  // May ask to save the project; false keeps the window open.
  virtual bool canClose() = 0;
  // Closes the window without asking again.
  virtual void closeWindow() = 0;
};

}  // namespace quillon
