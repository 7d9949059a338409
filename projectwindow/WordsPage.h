#pragma once
// The Words page: the grid of the job's word rules with Add, Edit and Delete; a row
// handle dragged moves its rule.

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace quillon {

class ProjectDocument;
class UserDialogs;
struct TAppDefRec;

class WordsPage : public QWidget {
  Q_OBJECT

 public:
  WordsPage(ProjectDocument& doc, const TAppDefRec& settings, UserDialogs& dialogs,
            QWidget* parent = nullptr);

  // The columns of the mode and one row per rule (an empty list keeps one blank row).
  void fill();
  void addWord();
  void editWord();
  // Deletes the selected rules, or the current one, after asking.
  void deleteWords();
  void moveRow(int fromRow, int toRow);  // grid rows from 1
  // Makes a rule's row (from 0) current; focus: the grid takes the keyboard too.
  void selectRow(int row, bool focus);

 private:
  void fillRow(int index);
  int currentRow() const;  // from 1, 0 for none

  ProjectDocument& doc_;
  const TAppDefRec& settings_;
  UserDialogs& dialogs_;
  QTableWidget* grid_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* editButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  bool filling_ = false;
};

}  // namespace quillon
