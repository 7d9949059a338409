#pragma once
// Acting on the dialog an operation runs, as its user would. The tests answer the windows'
// questions and choosers with ScriptedDialogs attached to the application; a dialog that
// runs itself through those dialogs (runModal) is shown, not modal, while act works on it,
// and its result is the answer.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <functional>

#include "views/ScriptedDialogs.h"

namespace quillon::test {

// Queues act for the next dialog run through the application's ScriptedDialogs.
inline void answerNextDialog(std::function<void(QDialog*)> act) {
  auto* dialogs = qobject_cast<ScriptedDialogs*>(Dialogs::find(qApp));
  if (!dialogs) qFatal("answerNextDialog: no ScriptedDialogs attached to the application");
  dialogs->modalAnswers.setNext([act](QDialog& dialog) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) qWarning("the dialog was never exposed");
    act(&dialog);
    const int result = dialog.result();
    dialog.hide();
    return result;
  });
}

}  // namespace quillon::test
