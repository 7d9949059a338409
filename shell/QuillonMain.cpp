#include "shell/QuillonMain.h"

#include <QApplication>

#include "engine/QText.h"
#include "shell/DesktopIdentity.h"
#include "shell/TAboutF.h"
#include "shell/TRepMainF.h"
#include "shell/startup/CommandLine.h"
#include "shell/startup/HiddenRun.h"

namespace quillon {

int quillonMain(int argc, char** argv) {
  // The info switches and the hidden run need no display: before any QApplication.
  if (const auto status = runInfoSwitch(argc, argv)) return *status;
  if (isHiddenRun(argc, argv)) return runHidden(argc, argv);
  QApplication app(argc, argv);
  app.setApplicationName(kWideBuild ? QStringLiteral("QuillonUni") : QStringLiteral("QuillonAnsi"));
  app.setApplicationVersion(TAboutF::versionText());
  applyDesktopIdentity();
  // Qt needs no hidden host form: the program ends when the main window has closed
  // for good, which it only does once every project window has closed.
  app.setQuitOnLastWindowClosed(false);

  const QStringList args = app.arguments().mid(1);
  TRepMainF mainWindow;
  mainWindow.setCommandLineArguments(args);
  QObject::connect(&mainWindow, &TRepMainF::mainWindowClosed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  // Only the long form hides the main window before the command line has run; "-H"
  // takes effect when the command line is read on the third start-up tick.
  if (!HideSwitchPrescan(args)) mainWindow.show();
  return app.exec();
}

}  // namespace quillon
