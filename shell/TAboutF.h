#pragma once
// The about box: the product name and the program's version.

#include <QDialog>

class QLabel;
class QPushButton;

namespace quillon {

class TAboutF : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutF(QWidget* parent = nullptr);

  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QPushButton* OKButton = nullptr;

  // The build's version as four numbers joined by "." (major.minor.release.build).
  static QString versionText();
};

}  // namespace quillon
