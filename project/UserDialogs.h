#pragma once
// Questions and messages of the document logic (no window of its own). A window hands
// its document the questions of its dialogs (views/Dialogs.h: WindowQuestions); the
// hidden run answers them on standard error; tests with ScriptedDialogs.

#include <QString>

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

}  // namespace quillon
