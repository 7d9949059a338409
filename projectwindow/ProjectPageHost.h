#pragma once
// What the pages of a project window ask of the window that holds them: the page
// fields into the job, paths dropped on a page, page navigation, the status bar and the
// run whose results the pages show.

#include <QString>
#include <QStringList>
#include <string>

namespace quillon {

class ProjectWindowOwner;
class RunControl;
struct SearchJob;

class ProjectPageHost {
 public:
  virtual ~ProjectPageHost() = default;

  // The single page's fields and the default destination into the document.
  virtual void pageToDocument() = 0;
  // Dropped or pasted paths; onSinglePage picks the single page's destination field.
  virtual void dropPaths(const QStringList& paths, bool onSinglePage) = 0;
  // The destination a new source gets: the single page's field or the default one.
  virtual std::string defaultDest(bool onSinglePage) const = 0;

  virtual int currentPage() const = 0;
  virtual void showPage(int page) = 0;
  // Status bar panel 0.
  virtual void setStatusText(const QString& text) = 0;

  // The run whose results the pages show; null once the closing sequence freed it.
  virtual RunControl* runControl() = 0;
  // The job of the last run, fixed while it runs (the word list may be edited since).
  virtual const SearchJob& runJob() const = 0;
  // The main window that opened the window; null when it was opened alone.
  virtual ProjectWindowOwner* owner() const = 0;
};

}  // namespace quillon
