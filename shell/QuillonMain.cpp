#include "shell/QuillonMain.h"

#include <QApplication>
#include <QLabel>

#include "engine/QText.h"
#include "shell/startup/HiddenRun.h"

namespace quillon {

int quillonMain(int argc, char** argv) {
  // The info switches and the hidden run need no display: before any QApplication.
  if (const auto status = runInfoSwitch(argc, argv)) return *status;
  if (isHiddenRun(argc, argv)) return runHidden(argc, argv);
  QApplication app(argc, argv);
  QLabel label(kWideBuild ? "QuillonUni" : "QuillonAnsi");
  label.show();
  return app.exec();
}

}  // namespace quillon
