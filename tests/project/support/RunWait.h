#pragma once
// The event loop of the run tests: one application object, and a wait for a run's end.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "project/RunControl.h"

namespace quillon::test {

inline QCoreApplication& coreApp() {
  static int argc = 1;
  static char name[] = "project_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication a(argc, argv);
  return a;
}

// Runs the event loop until the run has ended (its runEnded); false on time-out or when
// no run was started.
inline bool waitEnded(RunControl& rc, int timeoutMs = 30000) {
  if (rc.state() == RunControl::State::Idle) return false;
  QEventLoop loop;
  bool ended = false;
  QObject::connect(&rc, &RunControl::runEnded, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return ended;
}

}  // namespace quillon::test
