#pragma once
// Every question, message, file or folder chooser, print dialog, URL opening and rule or
// source dialog a window opens goes through one Dialogs object. The program's own
// (shell/ShellDialogs) shows the real boxes; tests use ScriptedDialogs, whose answers are
// queued beforehand, so that no modal box ever waits for a click.
//
// A window reaches its Dialogs through itself: Dialogs::of(widget) looks at the widget and
// its parents for the one attached to them, then at the one attached to the application.
// Boxes are parented to the widget that asks.

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "project/ResultRecord.h"
#include "project/UserDialogs.h"
#include "views/SourceFilters.h"
#include "views/TFileFormatSelF.h"
#include "views/TWordEditF.h"

class QDialog;
class QPrinter;
class QUrl;
class QWidget;

namespace quillon {

struct TAppDefRec;
class TSysImageList;

class Dialogs : public QObject, public UserDialogs {
  Q_OBJECT

 public:
  using QObject::QObject;

  // ---- boxes -----------------------------------------------------------------------
  // Shows text with the buttons of kind (AskKind) and returns the answer (AskAnswer).
  virtual int ask(QWidget* parent, int kind, const QString& text) = 0;
  // A message with one OK button.
  virtual void showMessage(QWidget* parent, const QString& text) { ask(parent, kAskOk, text); }
  // An error box with one OK button (settings and recent-file failures).
  virtual void showError(QWidget* parent, const QString& text) = 0;
  // A question with "Yes" and "No"; true for yes.
  virtual bool confirm(QWidget* parent, const QString& text) {
    return ask(parent, kAskYesNo, text) == kAnswerYes;
  }
  // A warning with "Yes" and "No"; true for yes.
  virtual bool warnYesNo(QWidget* parent, const QString& text) = 0;

  // ---- choosers --------------------------------------------------------------------
  // The folder chooser (a folder that does not exist yet may be named); empty when cancelled.
  virtual QString selectDirectory(QWidget* parent, const QString& start) = 0;
  // The open-file chooser: start folder, proposed name, Qt filter; empty when cancelled.
  virtual QString openFile(QWidget* parent, const QString& startDir, const QString& fileName,
                           const QString& filter) = 0;
  // The save-file chooser: start folder, proposed name, filters in Qt's form ("Text File
  // (*.txt)"); it asks before overwriting. selectedFilter gets the 0-based index of the
  // filter chosen. Empty when cancelled.
  virtual QString saveFile(QWidget* parent, const QString& startDir, const QString& fileName,
                           const QStringList& filters, int& selectedFilter) = 0;
  // The project file's "Save As"; empty when cancelled.
  virtual QString saveProjectAs(QWidget* parent, const QString& currentName) = 0;
  // The print dialog on the printer: pages minPage..maxPage offered, and the selection when
  // allowSelection (preset as the range then). False when cancelled.
  virtual bool choosePrinter(QWidget* parent, QPrinter& printer, int minPage, int maxPage,
                             bool allowSelection) = 0;
  // Hands a file or folder to the desktop's default application; false when that failed.
  virtual bool openUrl(QWidget* parent, const QUrl& url) = 0;

  // ---- the rule and source dialogs -------------------------------------------------
  virtual WordDlgResult addWord(QWidget* parent, int mode, const WordDefaults& defaults) = 0;
  virtual WordDlgResult editWord(QWidget* parent, int mode, const TWordObj& rule) = 0;
  virtual bool hexData(QWidget* parent, TString& text) = 0;
  virtual bool fileFormat(QWidget* parent, FileFormatScope& scope) = 0;
  // New source rows (the SourceRow form) come back in rows.
  virtual bool newSource(QWidget* parent, const std::string& defaultDest, int mode,
                         const SourceDefaults& defaults, std::vector<std::string>& rows) = 0;
  virtual bool editSource(QWidget* parent, const std::string& defaultDest, int mode,
                          const SourceDefaults& defaults, TSrcFileSelRec& source) = 0;
  virtual bool importFiles(QWidget* parent, const std::vector<std::string>& paths, int mode,
                           const std::string& defaultDest, const SourceDefaults& defaults,
                           std::vector<std::string>& rows) = 0;
  // "File Search Properties" of a source: the name, size, date and attribute filters.
  virtual bool searchProperties(QWidget* parent, SourceFilters& filters) = 0;

  // ---- the program's windows -------------------------------------------------------
  // The options window on settings (it stores them itself when saved).
  virtual void showOptions(QWidget* parent, TAppDefRec& settings) = 0;
  virtual void showAbout(QWidget* parent) = 0;
  // "Removed Files" of a project window's results, restoring records in place; true when
  // something came back (the owner rebuilds its list then). images may be null.
  virtual bool removedFiles(QWidget* parent, TFoundFileList& results, TSysImageList* images,
                            int folderImageIndex) = 0;

  // ---- a window's own modal dialog ---------------------------------------------------
  // Runs dialog modally (exec) and returns its result; tests answer it instead.
  virtual int runModal(QDialog& dialog) = 0;

  // ---- UserDialogs: the document logic's questions, with no window of their own -------
  int AskDialog(int kind, const QString& text) override { return ask(nullptr, kind, text); }
  void ShowMessageText(const QString& text) override { showMessage(nullptr, text); }

  // ---- finding them ----------------------------------------------------------------
  // Makes these the dialogs of target (a window, or the application object) and of every
  // widget below it that has none of its own.
  void attachTo(QObject* target);
  // The dialogs of widget: attached to it or a parent, else to the application. Never
  // fails: without any, the questions are logged and answered Cancel.
  static Dialogs& of(const QWidget* widget);
  // As of(), null when there are none.
  static Dialogs* find(const QObject* object);
};

// The document logic's questions of one window: every box is parented to that window.
class WindowQuestions : public UserDialogs {
 public:
  WindowQuestions(Dialogs& dialogs, QWidget* window) : dialogs_(dialogs), window_(window) {}
  int AskDialog(int kind, const QString& text) override {
    return dialogs_.ask(window_, kind, text);
  }
  void ShowMessageText(const QString& text) override { dialogs_.showMessage(window_, text); }
  Dialogs& dialogs() const { return dialogs_; }
  QWidget* window() const { return window_; }

 private:
  Dialogs& dialogs_;
  QWidget* window_;
};

// As WindowQuestions, but messages show as error boxes (settings and recent-file failures).
class WindowErrors : public WindowQuestions {
 public:
  using WindowQuestions::WindowQuestions;
  void ShowMessageText(const QString& text) override;
};

}  // namespace quillon
