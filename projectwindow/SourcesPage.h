#pragma once
// The File Selection List page: the grid of the job's file sources with Add, Edit and
// Delete, and the default destination folder of a multi replace. Paths dropped on the
// grid or pasted into it become sources.

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quillon {

class ProjectDocument;
class ProjectPageHost;
class UserDialogs;
struct TAppDefRec;

class SourcesPage : public QWidget {
  Q_OBJECT

 public:
  SourcesPage(ProjectDocument& doc, const TAppDefRec& settings, UserDialogs& dialogs,
              ProjectPageHost& host, QWidget* parent = nullptr);

  // The destination column and the default destination only in a multi replace.
  void applyMode(int mode);
  // The columns of the mode and one row per source (an empty list keeps one blank row).
  void fill();
  void addSource();
  void editSource();
  void deleteSource();
  void chooseDefaultDestination();
  void moveRow(int fromRow, int toRow);  // grid rows from 1

  QString defaultDestination() const;
  void setDefaultDestination(const QString& folder);
  // The closing sequence: no more drops or pastes.
  void stopTakingDrops();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillRow(int index);
  int currentRow() const;  // from 1, 0 for none
  void applyRows(const std::vector<std::string>& rows);

  ProjectDocument& doc_;
  const TAppDefRec& settings_;
  UserDialogs& dialogs_;
  ProjectPageHost& host_;
  QTableWidget* grid_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* editButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QWidget* defaultDestPanel_ = nullptr;
  QLineEdit* defaultDest_ = nullptr;
  QPushButton* defaultDestButton_ = nullptr;
  bool filling_ = false;
};

}  // namespace quillon
