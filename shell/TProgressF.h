#pragma once
// Shown while a large file is read; the reader sets the bar and polls
// CancelRequested between blocks.

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace quillon {

class TProgressF : public QDialog {
  Q_OBJECT

 public:
  explicit TProgressF(QWidget* parent = nullptr);

  QProgressBar* PB1 = nullptr;
  QPushButton* CancelBtn1 = nullptr;

  bool CancelRequested = false;

  void setRange(int maximum, int position);

 signals:
  void cancelRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CancelBtn1Click();
};

}  // namespace quillon
