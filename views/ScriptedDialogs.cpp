/*
 * Answers boxes and choosers from first-in, first-out queues instead of showing them, and records
 * each call. The parent is recorded before an answer is looked up, so a call that finds none still
 * leaves its trace. Plain questions share one queue of numbers and the four path choosers share
 * one queue of paths, so answers must be queued in the order the questions will come. The richer
 * dialogs each have their own callback queue. Whatever finds its queue empty ends in fail(), and
 * if that returns, the caller gets a cancelled or empty result.
 */
#include "views/ScriptedDialogs.h"

#include <QDialog>
#include <QWidget>

namespace quillon {

// The answer of a dialog answered by callback: the next one queued, else fallback with a
// loud failure.
template <class Queue, class Result, class... Args>
Result ScriptedDialogs::answerFrom(Queue& queue, const char* what, Result fallback,
                                   Args&&... args) {
  // The callback leaves its queue before it runs, so it can open further dialogs that take the
  // answers behind it. A null callback that was queued is used up too and counts as no answer.
  auto answer = queue.take();
  if (!answer) {
    fail(QString::fromLatin1(what));
    return fallback;
  }
  // Forwarding keeps references as references: what a callback changes in a printer, a scope or a
  // list of rows lands in the caller's own object.
  return answer(std::forward<Args>(args)...);
}

// Standing callbacks set with always() go as well as queued ones. The onUnanswered handler is
// neither record nor answer and stays in place.
void ScriptedDialogs::reset() {
  messages.clear();
  asked.clear();
  errors.clear();
  pickerStarts.clear();
  openFileFilters.clear();
  saveFilters.clear();
  openedUrls.clear();
  unanswered.clear();
  parents.clear();
  answers_.clear();
  paths_.clear();
  urlResults_.clear();
  saveFileAnswers.clear();
  saveProjectAsAnswers.clear();
  urlAnswers.clear();
  printerAnswers.clear();
  addWordAnswers.clear();
  editWordAnswers.clear();
  hexDataAnswers.clear();
  fileFormatAnswers.clear();
  newSourceAnswers.clear();
  editSourceAnswers.clear();
  importFilesAnswers.clear();
  searchPropertiesAnswers.clear();
  optionsAnswers.clear();
  removedFilesAnswers.clear();
  aboutBoxes = 0;
  modalAnswers.clear();
}

void ScriptedDialogs::fail(const QString& what) {
  // Recorded before the handler runs, so the handler already finds this entry in the list. When
  // the handler returns, the caller goes on with its fallback; qFatal does not return.
  unanswered << what;
  if (onUnanswered) {
    onUnanswered(what);
    return;
  }
  qFatal("ScriptedDialogs: no answer queued for %s", qPrintable(what));
}

// The empty optional leaves the fallback to the caller: ask() turns it into Cancel, confirm() into
// No.
std::optional<int> ScriptedDialogs::nextAnswer(const QString& question) {
  asked << question;
  if (answers_.empty()) {
    fail(QStringLiteral("the question \"%1\"").arg(question));
    return std::nullopt;
  }
  const int a = answers_.front();
  answers_.pop_front();
  return a;
}

std::optional<ScriptedDialogs::PathAnswer> ScriptedDialogs::nextPath(const QString& chooser) {
  // An empty queue is a failure, while a queued empty path is a valid answer that means cancelled.
  // The optional keeps the two apart.
  if (paths_.empty()) {
    fail(chooser);
    return std::nullopt;
  }
  PathAnswer a = paths_.front();
  paths_.pop_front();
  return a;
}

int ScriptedDialogs::ask(QWidget* parent, int kind, const QString& text) {
  // An OK box uses up no answer. With only kAnswerNo queued, an OK box followed by a question
  // gives kAnswerYes, then kAnswerNo. showMessage() records the parent, so this branch must leave
  // before the line below records it a second time.
  if (kind == kAskOk) {
    showMessage(parent, text);
    return kAnswerYes;
  }
  parents << parent;
  return nextAnswer(text).value_or(kAnswerCancel);
}

void ScriptedDialogs::showMessage(QWidget* parent, const QString& text) {
  parents << parent;
  messages << text;
}

void ScriptedDialogs::showError(QWidget* parent, const QString& text) {
  parents << parent;
  errors << text;
}

bool ScriptedDialogs::confirm(QWidget* parent, const QString& text) {
  parents << parent;
  // Only kAnswerYes counts as yes; a queued kAnswerCancel gives false just as kAnswerNo does.
  return nextAnswer(text).value_or(kAnswerNo) == kAnswerYes;
}

bool ScriptedDialogs::warnYesNo(QWidget* parent, const QString& text) {
  // confirm() does the recording, so adding the parent here would list it twice.
  return confirm(parent, text);
}

QString ScriptedDialogs::selectDirectory(QWidget* parent, const QString& start) {
  parents << parent;
  pickerStarts << start;
  return nextPath(QStringLiteral("the folder chooser at \"%1\"").arg(start))
      .value_or(PathAnswer{})
      .path;
}

QString ScriptedDialogs::openFile(QWidget* parent, const QString& startDir, const QString& fileName,
                                  const QString& filter) {
  parents << parent;
  // Folder "/src" and name "a.txt" are recorded as "/src|a.txt".
  pickerStarts << startDir + QLatin1Char('|') + fileName;
  openFileFilters << filter;
  return nextPath(QStringLiteral("the open-file chooser (%1)").arg(filter))
      .value_or(PathAnswer{})
      .path;
}

QString ScriptedDialogs::saveFile(QWidget* parent, const QString& startDir, const QString& fileName,
                                  const QStringList& filters, int& selectedFilter) {
  parents << parent;
  saveFilters << filters;
  // A callback that answers leaves the path queue untouched, so a path queued for a later chooser
  // is still there. It sets selectedFilter itself through the reference.
  if (auto answer = saveFileAnswers.take())
    return answer(startDir, fileName, filters, selectedFilter);
  const std::optional<PathAnswer> a =
      nextPath(QStringLiteral("the save chooser for \"%1\" (%2)")
                   .arg(fileName, filters.join(QStringLiteral(", "))));
  // Without an answer selectedFilter keeps the caller's value. A queued path sets it even when
  // that path is empty.
  if (!a) return QString();
  selectedFilter = a->filter;
  return a->path;
}

QString ScriptedDialogs::saveProjectAs(QWidget* parent, const QString& currentName) {
  parents << parent;
  if (auto answer = saveProjectAsAnswers.take()) return answer(currentName);
  return nextPath(QStringLiteral("Save As for \"%1\"").arg(currentName))
      .value_or(PathAnswer{})
      .path;
}

bool ScriptedDialogs::choosePrinter(QWidget* parent, QPrinter& printer, int minPage, int maxPage,
                                    bool allowSelection) {
  parents << parent;
  return answerFrom(printerAnswers, "the print dialog", false, printer, minPage, maxPage,
                    allowSelection);
}

bool ScriptedDialogs::openUrl(QWidget* parent, const QUrl& url) {
  parents << parent;
  openedUrls << url;
  // The callback goes first and leaves the queued results for later calls.
  if (auto answer = urlAnswers.take()) return answer(url);
  if (urlResults_.empty()) {
    fail(QStringLiteral("opening %1").arg(url.toString()));
    return false;
  }
  const bool ok = urlResults_.front();
  urlResults_.pop_front();
  return ok;
}

WordDlgResult ScriptedDialogs::addWord(QWidget* parent, int mode, const WordDefaults& defaults) {
  parents << parent;
  return answerFrom(addWordAnswers, "the Add Word dialog", WordDlgResult{false, {}}, mode,
                    defaults);
}

WordDlgResult ScriptedDialogs::editWord(QWidget* parent, int mode, const TWordObj& rule) {
  parents << parent;
  // The fallback hands the given rule back unchanged, marked as not accepted.
  return answerFrom(editWordAnswers, "the Edit Word dialog", WordDlgResult{false, rule}, mode,
                    rule);
}

bool ScriptedDialogs::hexData(QWidget* parent, TString& text) {
  parents << parent;
  return answerFrom(hexDataAnswers, "the hex data dialog", false, text);
}

bool ScriptedDialogs::fileFormat(QWidget* parent, FileFormatScope& scope) {
  parents << parent;
  return answerFrom(fileFormatAnswers, "the file format dialog", false, scope);
}

bool ScriptedDialogs::newSource(QWidget* parent, const std::string& defaultDest, int mode,
                                const SourceDefaults& defaults, std::vector<std::string>& rows) {
  parents << parent;
  return answerFrom(newSourceAnswers, "the new source dialog", false, defaultDest, mode, defaults,
                    rows);
}

bool ScriptedDialogs::editSource(QWidget* parent, const std::string& defaultDest, int mode,
                                 const SourceDefaults& defaults, TSrcFileSelRec& source) {
  parents << parent;
  return answerFrom(editSourceAnswers, "the edit source dialog", false, defaultDest, mode, defaults,
                    source);
}

bool ScriptedDialogs::importFiles(QWidget* parent, const std::vector<std::string>& paths, int mode,
                                  const std::string& defaultDest, const SourceDefaults& defaults,
                                  std::vector<std::string>& rows) {
  parents << parent;
  return answerFrom(importFilesAnswers, "the import files dialog", false, paths, mode, defaultDest,
                    defaults, rows);
}

bool ScriptedDialogs::searchProperties(QWidget* parent, SourceFilters& filters) {
  parents << parent;
  return answerFrom(searchPropertiesAnswers, "the File Search Properties dialog", false, filters);
}

void ScriptedDialogs::showOptions(QWidget* parent, TAppDefRec& settings) {
  parents << parent;
  // Written out because answerFrom() needs a fallback value to return, and this dialog has no
  // result.
  auto answer = optionsAnswers.take();
  if (!answer) {
    fail(QStringLiteral("the options window"));
    return;
  }
  answer(settings);
}

void ScriptedDialogs::showAbout(QWidget* parent) {
  parents << parent;
  ++aboutBoxes;
}

// The image list and the index are left unnamed because no window is drawn here; the callback sees
// only the results.
bool ScriptedDialogs::removedFiles(QWidget* parent, TFoundFileList& results, TSysImageList*,
                                   int) {
  parents << parent;
  return answerFrom(removedFilesAnswers, "the Removed Files window", false, results);
}

int ScriptedDialogs::runModal(QDialog& dialog) {
  // The parent comes from the dialog itself, since this call is not given one.
  parents << dialog.parentWidget();
  auto answer = modalAnswers.take();
  if (!answer) {
    fail(QStringLiteral("the dialog \"%1\"").arg(dialog.windowTitle()));
    return QDialog::Rejected;
  }
  // The dialog is not executed here. The callback fills in its fields and must call the dialog's
  // own accept() if the code behind OK is to run; returning QDialog::Accepted alone does not
  // trigger it.
  return answer(dialog);
}

}  // namespace quillon
