#pragma once
// Questions and messages of the document logic. The windows answer them with the
// message window; the hidden run and the tests answer them without one.

#include <QString>
#include <QStringList>
#include <deque>

namespace quillon {

// Which buttons a question shows.
enum AskKind {
  kAskOk = 0,               // "OK"
  kAskOkCancel = 1,         // "YES" and "Cancel"
  kAskYesNo = 2,            // "YES", "NO"
  kAskYesNoCancel = 3,      // "YES", "NO", "CANCEL"
  kAskYesNoCancelAll = 4,   // as 3 with the "All" box
};

// The answer of a question.
enum AskAnswer {
  kAnswerYes = 1,
  kAnswerNo = 2,
  kAnswerCancel = 3,  // also when the window was closed by other means
  kAnswerYesAll = 4,
  kAnswerNoAll = 5,
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // Shows text with the buttons of kind and returns the answer code (AskAnswer).
  virtual int AskDialog(int kind, const QString& text) = 0;
  // A message with one OK button.
  virtual void ShowMessageText(const QString& text) { AskDialog(kAskOk, text); }
};

// Answers questions from a queue and records every text; for tests and scripted runs.
// An empty queue answers Cancel, as a closed message window does.
class ScriptedDialogs : public UserDialogs {
 public:
  std::deque<int> answers;
  QStringList asked;     // the questions (kind > 0), in order
  QStringList messages;  // the OK messages, in order

  int AskDialog(int kind, const QString& text) override {
    if (kind == kAskOk) {
      messages << text;
      return kAnswerYes;
    }
    asked << text;
    if (answers.empty()) return kAnswerCancel;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace quillon
