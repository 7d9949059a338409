#include "shell/QuillonMain.h"

#include <unistd.h>

#include <QApplication>
#include <cstdlib>

#include "engine/BuildNames.h"
#include "engine/QText.h"
#include "shell/DesktopIdentity.h"
#include "shell/TAboutF.h"
#include "shell/TRepMainF.h"
#include "shell/startup/CommandLine.h"
#include "shell/startup/HiddenRun.h"
#include "views/Dialogs.h"

namespace quillon {

namespace {

bool hasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Qt ends with abort() when its platform cannot start (no display, a display that does
// not answer): while the application is made, that fatal message becomes our error and
// status 2 instead of a core dump.
void fatalToError(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const QString text = message.trimmed();
  if (type != QtFatalMsg) {
    printToStandardError(text);
    return;
  }
  printToStandardError(QStringLiteral("-Error:The window can not be shown: %1").arg(text));
  ::_exit(kExitError);
}

// Why the program cannot go on without a window, or an empty text when it can.
QString startError(const QStringList& args) {
  const CommandLineState s = parseCommandLine(args, {});
  const CommandLineFlags& f = s.flags;
  if (f.HideFlag && f.AutoCloseFlag && !f.startFlag()) {
    return QStringLiteral(
        "-Error:-HIDE with -AUTOCLOSE shows no window and needs -STARTSEARCH or "
        "-STARTREPLACE to run; nothing was done.");
  }
  if (!hasEnv("QT_QPA_PLATFORM") && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY")) {
    return QStringLiteral(
        "-Error:No display (DISPLAY or WAYLAND_DISPLAY) to show the window on. Without a "
        "window, run with -STARTSEARCH (or -STARTREPLACE), -HIDE and -AUTOCLOSE.");
  }
  return {};
}

}  // namespace

int quillonMain(int argc, char** argv) {
  // The info switches and the hidden run need no display: before any QApplication.
  if (const auto status = runInfoSwitch(argc, argv)) return *status;
  if (isHiddenRun(argc, argv)) return runHidden(argc, argv);
  const QString error = startError(commandLineArguments(argc, argv));
  if (!error.isEmpty()) {
    printToStandardError(error);
    return kExitError;
  }
  const QtMessageHandler previous = qInstallMessageHandler(fatalToError);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  app.setApplicationName(QLatin1String(kProgramName));
  app.setApplicationVersion(TAboutF::versionText());
  applyDesktopIdentity();
  // Qt needs no hidden host form: the program ends when the main window has closed
  // for good, which it only does once every project window has closed.
  app.setQuitOnLastWindowClosed(false);

  // Read from argv after Qt took its own options out, without the lossy conversion of
  // QCoreApplication::arguments().
  const QStringList args = commandLineArguments(argc, argv);
  TRepMainF mainWindow;
  // Windows opened with no owner (the viewers) ask through the main window's dialogs too.
  mainWindow.dialogs().attachTo(&app);
  mainWindow.setCommandLineArguments(args);
  QObject::connect(&mainWindow, &TRepMainF::mainWindowClosed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  // Both "-HIDE" and "-H" keep the main window hidden until the command line has run.
  if (!HideSwitchPrescan(args)) mainWindow.show();
  return app.exec();
}

}  // namespace quillon
