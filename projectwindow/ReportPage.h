#pragma once
// The Report page: the run's report, to save as a text document or print.

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace quillon {

class UserDialogs;

class ReportPage : public QWidget {
  Q_OBJECT

 public:
  explicit ReportPage(UserDialogs& dialogs, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const;

  // Asks for a name and saves the report; a failure is said.
  void save();
  void print();

 private:
  UserDialogs& dialogs_;
  QPlainTextEdit* reportText_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
};

}  // namespace quillon
