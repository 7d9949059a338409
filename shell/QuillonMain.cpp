#include "shell/QuillonMain.h"

#include <QApplication>
#include <QLabel>

#include "engine/QText.h"

namespace quillon {

int quillonMain(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(kWideBuild ? "QuillonUni" : "QuillonAnsi");
  label.show();
  return app.exec();
}

}  // namespace quillon
