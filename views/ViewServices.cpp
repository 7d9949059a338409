#include "views/ViewServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "views/SelectDirectoryF.h"

namespace quillon {

namespace {

QString boxTitle() {
  const QString name = QApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Quillon") : name;
}

}  // namespace

ViewServices defaultViewServices() {
  ViewServices s;
  s.showMessage = [](QWidget* parent, const QString& text) {
    QMessageBox::information(parent, boxTitle(), text);
  };
  s.confirm = [](QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, boxTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  s.selectDirectory = [](QWidget* parent, const QString& start) {
    return SelectDirectoryF::pick(parent, start);
  };
  s.openFile = [](QWidget* parent, const QString& startDir, const QString& fileName,
                  const QString& filter) {
    QString start = startDir;
    if (!fileName.isEmpty()) start = startDir + fileName;
    return QFileDialog::getOpenFileName(parent, QString(), start, filter);
  };
  return s;
}

ViewServices& viewServices() {
  static ViewServices services = defaultViewServices();
  return services;
}

void resetViewServices() { viewServices() = defaultViewServices(); }

void showViewMessage(QWidget* parent, const QString& text) {
  if (viewServices().showMessage) viewServices().showMessage(parent, text);
}

}  // namespace quillon
