#include "shell/QuillonMain.h"

#include <QApplication>

#include "engine/QText.h"
#include "shell/TAboutF.h"
#include "shell/TRepMainF.h"
#include "shell/startup/CommandLine.h"

namespace quillon {

int quillonMain(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(kWideBuild ? QStringLiteral("QuillonUni") : QStringLiteral("QuillonAnsi"));
  app.setApplicationVersion(TAboutF::versionText());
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
