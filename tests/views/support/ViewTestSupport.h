#pragma once
// Fakes for the dialogs' message boxes and pickers, and a way to act on the next modal
// dialog that an operation opens.

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

#include "views/ViewServices.h"

namespace quillon::test {

struct FakeServices {
  QStringList messages;
  QStringList questions;
  std::deque<bool> confirmAnswers;
  std::deque<QString> pickerAnswers;  // both pickers take from here
  QStringList pickerStarts;           // where each picker was started
  QStringList openFileFilters;

  void install() {
    ViewServices& s = viewServices();
    s.showMessage = [this](QWidget*, const QString& t) { messages << t; };
    s.confirm = [this](QWidget*, const QString& t) {
      questions << t;
      if (confirmAnswers.empty()) return false;
      const bool a = confirmAnswers.front();
      confirmAnswers.pop_front();
      return a;
    };
    s.selectDirectory = [this](QWidget*, const QString& start) {
      pickerStarts << start;
      return nextAnswer();
    };
    s.openFile = [this](QWidget*, const QString& dir, const QString& name, const QString& filter) {
      pickerStarts << dir + QStringLiteral("|") + name;
      openFileFilters << filter;
      return nextAnswer();
    };
  }
  QString nextAnswer() {
    if (pickerAnswers.empty()) return QString();
    QString a = pickerAnswers.front();
    pickerAnswers.pop_front();
    return a;
  }
  void clear() {
    messages.clear();
    questions.clear();
    confirmAnswers.clear();
    pickerAnswers.clear();
    pickerStarts.clear();
    openFileFilters.clear();
  }
};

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
