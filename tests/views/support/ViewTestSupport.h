#pragma once
// A way to act on the next modal dialog that an operation opens. The tests answer the
// windows' questions and choosers with ScriptedDialogs attached to the application.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "views/ScriptedDialogs.h"

namespace quillon::test {

// Runs act on the next modal dialog once it is showing (from the event loop that its
// exec() runs).
inline void onNextModal(std::function<void(QDialog*)> act, int triesLeft = 200) {
  QTimer::singleShot(10, qApp, [act, triesLeft] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg && dlg->isVisible()) {
      act(dlg);
    } else if (triesLeft > 0) {
      onNextModal(act, triesLeft - 1);
    }
  });
}

}  // namespace quillon::test
