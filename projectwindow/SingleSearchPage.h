#pragma once
// The Single Search page: one source, its destination (single replace) and one rule
// typed in place: search, sub-match and replace text, each with hex input and system
// variables, and the rule's options.

#include <QWidget>
#include <array>

#include "views/TWordEditF.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quillon {

class ProjectDocument;
class ProjectPageHost;
class UserDialogs;
struct SinglePageFields;
struct TAppDefRec;

class SingleSearchPage : public QWidget {
  Q_OBJECT

 public:
  SingleSearchPage(ProjectDocument& doc, const TAppDefRec& settings, ProjectPageHost& host,
                   QWidget* parent = nullptr);

  // The replace fields only in a single replace; the boxes' heights follow.
  void applyMode(int mode);
  void toFields(SinglePageFields& fields) const;
  void fromFields(const SinglePageFields& fields);
  QString destination() const;

  // "...": the page's one source, chosen or edited.
  void chooseSource();
  // 1..3: the search, sub-match or replace box.
  void enterHexData(int target);
  void insertSystemVariable(int target, const QString& itemName);
  void chooseFileFormat();
  // The closing sequence: no more drops.
  void stopTakingDrops();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createSourceFields();
  void createTextBoxes();
  void createOptions();
  void createSystemVariableMenu();

  ProjectDocument& doc_;
  const TAppDefRec& settings_;
  ProjectPageHost& host_;
  QWidget* sourcePanel_ = nullptr;
  QLineEdit* source_ = nullptr;
  QPushButton* sourceButton_ = nullptr;
  QLabel* destLabel_ = nullptr;
  QLineEdit* dest_ = nullptr;
  QWidget* textsPanel_ = nullptr;
  std::array<QLabel*, 3> boxLabels_{};
  std::array<QPlainTextEdit*, 3> boxes_{};
  std::array<QPushButton*, 3> hexLinks_{};
  std::array<QPushButton*, 3> sysVarLinks_{};
  std::array<RuleTextField, 3> fields_;
  QCheckBox* caseSensitive_ = nullptr;
  QCheckBox* wholeWords_ = nullptr;
  QCheckBox* regex_ = nullptr;
  QCheckBox* keepCase_ = nullptr;
  QComboBox* onMatched_ = nullptr;
  QPushButton* fileFormatButton_ = nullptr;
  QMenu* sysVarMenu_ = nullptr;
  int sysVarTarget_ = 1;
};

}  // namespace quillon
