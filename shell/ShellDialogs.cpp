#include "shell/ShellDialogs.h"

#include <QMessageBox>

#include "shell/TMsgShowF.h"

namespace quillon {

namespace {
// A hidden parent would hide its dialogs too.
QWidget* visibleOrNull(QWidget* w) { return w && w->isVisible() ? w : nullptr; }
}  // namespace

int MsgShowDialogs::AskDialog(int kind, const QString& text) {
  return TMsgShowF::ask(visibleOrNull(parent_), kind, text);
}

void ErrorBoxDialogs::ShowMessageText(const QString& text) { show(parent_, text); }

void ErrorBoxDialogs::show(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                  visibleOrNull(parent));
  box.exec();
}

}  // namespace quillon
