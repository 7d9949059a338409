#pragma once
// The options dialog: edits the settings record on four pages and writes it to the
// settings store with "&Save && Close". Escape closes without saving.

#include <QDialog>
#include <functional>
#include <memory>

#include "project/settings/AppSettings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QTabWidget;
class QTimeEdit;

namespace quillon {

class UserDialogs;

class TPrmF : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kCustomChoice = 7;

  // settings is the program's record; it changes only after a successful save.
  explicit TPrmF(TAppDefRec& settings, QWidget* parent = nullptr);
  ~TPrmF() override;

  // Which store is written. Messages and the folder chooser are the window's dialogs
  // (Dialogs::of); messages show as error boxes.
  void setStoreFactory(std::function<std::unique_ptr<QSettings>()> f) {
    storeFactory_ = std::move(f);
  }

  // "&Save && Close". False when a check kept the dialog open.
  bool SaveOptions();

  // The record as the controls show it now (before the save's checks).
  TAppDefRec editedRecord() const;

  QFrame* ToolBar = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QTabWidget* PageControl = nullptr;

  // "General Options"
  QCheckBox* OnExitAskSave1 = nullptr;
  QCheckBox* CaseSens1 = nullptr;
  QCheckBox* RegExUse1 = nullptr;
  QCheckBox* OleChk = nullptr;
  QCheckBox* PDFCheck = nullptr;
  QCheckBox* KeepBackupsChk = nullptr;
  QLineEdit* WarmBeforeOpenPtr1 = nullptr;
  QLineEdit* EditorCommandE = nullptr;
  QLineEdit* MaxFileSizeE = nullptr;
  QLineEdit* MaxMemoryE = nullptr;
  QComboBox* CodePageE = nullptr;  // an ICU name; empty: the locale's

  // "Default Search properties"
  QGroupBox* FileModifyR = nullptr;
  QButtonGroup* FileModifyGroup = nullptr;
  QGroupBox* CustomDateGrp = nullptr;
  QCheckBox* AfterDateChk = nullptr;
  QDateEdit* AfterDateE = nullptr;
  QTimeEdit* AfterTimeE = nullptr;
  QCheckBox* BeforeDateChk = nullptr;
  QDateEdit* BeforeDateE = nullptr;
  QTimeEdit* BeforeTimeE = nullptr;
  QGroupBox* FileSizeR = nullptr;
  QButtonGroup* FileSizeGroup = nullptr;
  QGroupBox* CustomSizeGrp = nullptr;
  QCheckBox* MinSizeChk = nullptr;
  QLineEdit* MinSizeE = nullptr;
  QCheckBox* MaxSizeChk = nullptr;
  QLineEdit* MaxSizeE = nullptr;
  QGroupBox* WalkOptionsGrp = nullptr;
  QCheckBox* SkipBinaryChk = nullptr;
  QCheckBox* SkipHiddenChk = nullptr;
  QCheckBox* UseIgnoreFilesChk = nullptr;
  QCheckBox* FollowLinksChk = nullptr;

  // "Default File Selection Options"
  QLineEdit* DirE = nullptr;
  QPushButton* DirBtn = nullptr;
  QLineEdit* InMaskE = nullptr;
  QLineEdit* ExMaskE = nullptr;
  QCheckBox* SubsChk = nullptr;
  QLineEdit* DestE1 = nullptr;
  QPushButton* DestBtn = nullptr;

  // "Regular Expressions"
  QCheckBox* RegExGreedy1 = nullptr;
  QCheckBox* RegExMultiLineChk1 = nullptr;
  QCheckBox* RegExSingleLineChk1 = nullptr;
  QCheckBox* RegExExtendedChk1 = nullptr;
  QCheckBox* RegExAnchoredChk1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* createGeneralPage();
  QWidget* createSearchPage();
  QWidget* createSelectionPage();
  QWidget* createRegExPage();
  void loadFromRecord(const TAppDefRec& rec);
  void updateCustomGroups();
  void browseInto(QLineEdit* edit);
  void SaveBtnClick();

  TAppDefRec& settings_;
  std::function<std::unique_ptr<QSettings>()> storeFactory_;
};

// The first eight radio captions of each choice, in their order.
QStringList dateChoiceCaptions();
QStringList sizeChoiceCaptions();

}  // namespace quillon
