#pragma once
// The Controls page: the check of the word list. It looks for a later rule that finds a
// match inside an earlier rule's search text (the earlier rule's matches would change
// under the later one) and lists the rules that do not compile.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace quillon {

class ProjectDocument;
class UserDialogs;
struct TAppDefRec;

class CheckPage : public QWidget {
  Q_OBJECT

 public:
  CheckPage(ProjectDocument& doc, const TAppDefRec& settings, UserDialogs& dialogs,
            QWidget* parent = nullptr);

  // The heading says which operation the rules are checked for.
  void applyMode(int mode);
  void check();
  // A double click on a row number: that rule, on the Words page.
  void openWrongRow(int row, int column);
  // Moving onto a row number selects that rule on the Words page.
  void selectWrongRowCell(int row, int column);

 signals:
  // A rule (its row in the word grid) the user picked in the list; show: go to it.
  void ruleChosen(int wordRow, bool show);

 private:
  ProjectDocument& doc_;
  const TAppDefRec& settings_;
  UserDialogs& dialogs_;
  QLabel* heading_ = nullptr;
  QPushButton* checkButton_ = nullptr;
  QTableWidget* wrongRows_ = nullptr;
  QPlainTextEdit* result_ = nullptr;
};

}  // namespace quillon
