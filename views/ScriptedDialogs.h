#pragma once
// Dialogs answered from queues, for tests and scripted runs: every answer is queued before
// the question comes (setNextAnswer, setNextPath, and a queued callback for the richer
// dialogs), and everything shown is recorded. A question that finds no answer queued fails
// loudly (onUnanswered: by default a fatal error naming the question) instead of waiting
// on a modal box. Messages need no answer.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "views/Dialogs.h"

namespace quillon {

// The answers of one kind of dialog: queued ones first, each used once, then the standing
// one when set.
template <class Signature>
class AnswerQueue {
 public:
  using Answer = std::function<Signature>;
  void setNext(Answer answer) { queued_.push_back(std::move(answer)); }
  // Answers every call that finds nothing queued.
  void always(Answer answer) { standing_ = std::move(answer); }
  bool empty() const { return queued_.empty() && !standing_; }
  void clear() {
    queued_.clear();
    standing_ = nullptr;
  }
  // The next answer; null when there is none.
  Answer take() {
    if (!queued_.empty()) {
      Answer a = std::move(queued_.front());
      queued_.pop_front();
      return a;
    }
    return standing_;
  }

 private:
  std::deque<Answer> queued_;
  Answer standing_;
};

class ScriptedDialogs : public Dialogs {
  Q_OBJECT

 public:
  explicit ScriptedDialogs(QObject* parent = nullptr) : Dialogs(parent) {}

  // ---- what was shown, in order ----------------------------------------------------
  QStringList messages;      // OK messages
  QStringList asked;         // questions (ask with buttons, confirm, warnYesNo)
  QStringList errors;        // error boxes
  QStringList pickerStarts;  // folder choosers: start; open-file choosers: "dir|name"
  QStringList openFileFilters;
  QList<QStringList> saveFilters;  // the filters each save chooser offered
  QList<QUrl> openedUrls;
  QStringList unanswered;  // what found no answer
  // The widget each box, question or chooser was parented to, in the order asked.
  QList<QPointer<QWidget>> parents;

  // ---- answers ---------------------------------------------------------------------
  // The next question's answer (AskAnswer; for confirm and warnYesNo kAnswerYes is yes).
  void setNextAnswer(int answer) { answers_.push_back(answer); }
  void setNextAnswer(bool yes) { answers_.push_back(yes ? kAnswerYes : kAnswerNo); }
  // The next questions' answers, in order.
  void setNextAnswers(std::initializer_list<int> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }
  // The next chooser's path (folder, open, save, Save As); empty means cancelled. filter
  // is the save chooser's filter index.
  void setNextPath(const QString& path, int filter = 0) { paths_.push_back({path, filter}); }
  // The next openUrl's result (the URL is recorded either way).
  void setNextUrlResult(bool opened) { urlResults_.push_back(opened); }
  // Answers not asked for yet; a test ends with none left when it expects every one used.
  int pendingAnswers() const { return int(answers_.size() + paths_.size() + urlResults_.size()); }

  // The save chooser answered by a callback (before any path queued with setNextPath).
  AnswerQueue<QString(const QString& startDir, const QString& fileName, const QStringList& filters,
                      int& selectedFilter)>
      saveFileAnswers;
  // Save As answered by a callback (before any path queued with setNextPath).
  AnswerQueue<QString(const QString& currentName)> saveProjectAsAnswers;
  // openUrl answered by a callback (before any result queued with setNextUrlResult).
  AnswerQueue<bool(const QUrl& url)> urlAnswers;
  AnswerQueue<bool(QPrinter& printer, int minPage, int maxPage, bool allowSelection)>
      printerAnswers;
  AnswerQueue<WordDlgResult(int mode, const WordDefaults& defaults)> addWordAnswers;
  AnswerQueue<WordDlgResult(int mode, const TWordObj& rule)> editWordAnswers;
  AnswerQueue<bool(TString& text)> hexDataAnswers;
  AnswerQueue<bool(FileFormatScope& scope)> fileFormatAnswers;
  AnswerQueue<bool(const std::string& defaultDest, int mode, const SourceDefaults& defaults,
                   std::vector<std::string>& rows)>
      newSourceAnswers;
  AnswerQueue<bool(const std::string& defaultDest, int mode, const SourceDefaults& defaults,
                   TSrcFileSelRec& source)>
      editSourceAnswers;
  AnswerQueue<bool(const std::vector<std::string>& paths, int mode, const std::string& defaultDest,
                   const SourceDefaults& defaults, std::vector<std::string>& rows)>
      importFilesAnswers;
  AnswerQueue<bool(SourceFilters& filters)> searchPropertiesAnswers;
  // The options window: an answer edits settings as the user would (nothing is stored).
  AnswerQueue<void(TAppDefRec& settings)> optionsAnswers;
  // "Removed Files": an answer restores records (clears their removed mark) and says
  // whether it did.
  AnswerQueue<bool(TFoundFileList& results)> removedFilesAnswers;
  // About boxes shown (they need no answer).
  int aboutBoxes = 0;
  // A window's own modal dialog, answered with its result (QDialog::Accepted ...).
  AnswerQueue<int(QDialog& dialog)> modalAnswers;

  // Called with a description of a question that found no answer; then it is answered
  // Cancel (or empty). The default stops the program with that description.
  std::function<void(const QString& what)> onUnanswered;

  // Forgets every record and answer.
  void reset();

  int ask(QWidget* parent, int kind, const QString& text) override;
  void showMessage(QWidget* parent, const QString& text) override;
  void showError(QWidget* parent, const QString& text) override;
  bool confirm(QWidget* parent, const QString& text) override;
  bool warnYesNo(QWidget* parent, const QString& text) override;
  QString selectDirectory(QWidget* parent, const QString& start) override;
  QString openFile(QWidget* parent, const QString& startDir, const QString& fileName,
                   const QString& filter) override;
  QString saveFile(QWidget* parent, const QString& startDir, const QString& fileName,
                   const QStringList& filters, int& selectedFilter) override;
  QString saveProjectAs(QWidget* parent, const QString& currentName) override;
  bool choosePrinter(QWidget* parent, QPrinter& printer, int minPage, int maxPage,
                     bool allowSelection) override;
  bool openUrl(QWidget* parent, const QUrl& url) override;
  WordDlgResult addWord(QWidget* parent, int mode, const WordDefaults& defaults) override;
  WordDlgResult editWord(QWidget* parent, int mode, const TWordObj& rule) override;
  bool hexData(QWidget* parent, TString& text) override;
  bool fileFormat(QWidget* parent, FileFormatScope& scope) override;
  bool newSource(QWidget* parent, const std::string& defaultDest, int mode,
                 const SourceDefaults& defaults, std::vector<std::string>& rows) override;
  bool editSource(QWidget* parent, const std::string& defaultDest, int mode,
                  const SourceDefaults& defaults, TSrcFileSelRec& source) override;
  bool importFiles(QWidget* parent, const std::vector<std::string>& paths, int mode,
                   const std::string& defaultDest, const SourceDefaults& defaults,
                   std::vector<std::string>& rows) override;
  bool searchProperties(QWidget* parent, SourceFilters& filters) override;
  void showOptions(QWidget* parent, TAppDefRec& settings) override;
  void showAbout(QWidget* parent) override;
  bool removedFiles(QWidget* parent, TFoundFileList& results, TSysImageList* images,
                    int folderImageIndex) override;
  int runModal(QDialog& dialog) override;

 private:
  struct PathAnswer {
    QString path;
    int filter = 0;
  };
  void fail(const QString& what);
  template <class Queue, class Result, class... Args>
  Result answerFrom(Queue& queue, const char* what, Result fallback, Args&&... args);
  std::optional<int> nextAnswer(const QString& question);
  std::optional<PathAnswer> nextPath(const QString& chooser);

  std::deque<int> answers_;
  std::deque<PathAnswer> paths_;
  std::deque<bool> urlResults_;
};

}  // namespace quillon
