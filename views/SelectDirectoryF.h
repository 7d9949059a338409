#pragma once
// The directory picker of the source and options dialogs. Unlike the toolkit's own
// folder dialog it accepts a folder that does not exist yet: after a confirmation it is
// created.

#include <QDialog>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace quillon {

class SelectDirectoryF : public QDialog {
  Q_OBJECT
 public:
  explicit SelectDirectoryF(const QString& start, QWidget* parent = nullptr);

  // The chosen folder with a trailing "/" removed (the root stays "/").
  QString directory() const;

  // Shows the picker modally; empty text when cancelled.
  static QString pick(QWidget* parent, const QString& start);

  QLineEdit* pathEdit() const { return pathE_; }
  QPushButton* okButton() const { return okBtn_; }
  QTreeView* tree() const { return tree_; }

 public slots:
  void accept() override;

 private:
  void treeCurrentChanged();

  QFileSystemModel* model_;
  QTreeView* tree_;
  QLineEdit* pathE_;
  QPushButton* okBtn_;
};

}  // namespace quillon
