#pragma once
// "File Search Properties": the size and modification-date filters of one source.

#include <QDialog>

#include "views/SourceFilters.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;

namespace quillon {

class LenientSpinEdit;

class TExSelDirF : public QDialog {
  Q_OBJECT
 public:
  explicit TExSelDirF(const SourceFilters& filters, QWidget* parent = nullptr);

  bool okFlag() const { return okFlag_; }
  // The filters as accepted by "Ok" (the opening values before that).
  SourceFilters filters() const { return filters_; }

  int dateChoice() const;
  int sizeChoice() const;
  void setDateChoice(int index);
  void setSizeChoice(int index);

  QPushButton* SaveBtn;
  QPushButton* CloseBtn;
  QTabWidget* pages;
  QButtonGroup* FileModifyR;
  QButtonGroup* FileSizeR;
  QGroupBox* FileModifyBox;
  QGroupBox* FileSizeBox;
  QGroupBox* CustomFileModifyG;
  QCheckBox* FileModifyAfterChk;
  QDateEdit* FileModifyAfterDate;
  QTimeEdit* FileModifyAfterTime;
  QCheckBox* FileModifyBeforeChk;
  QDateEdit* FileModifyBeforeDate;
  QTimeEdit* FileModifyBeforeTime;
  QGroupBox* CustomFileSizeG;
  QCheckBox* CustomFileSizeBiggerChk;
  LenientSpinEdit* CustomFileSizeBiggerE;
  QCheckBox* CustomFileSizeSmallerChk;
  LenientSpinEdit* CustomFileSizeSmallerE;
  QGroupBox* WalkOptionsG;
  QCheckBox* SkipBinaryChk;
  QCheckBox* SkipHiddenChk;
  QCheckBox* UseIgnoreFilesChk;
  QCheckBox* FollowLinksChk;

 private:
  void SaveBtnClick();
  void CloseBtnClick();
  void updateCustomGroups();

  SourceFilters filters_;
  bool okFlag_ = false;
};

// In-out on the five filters; unchanged unless it returns true.
bool ShowSearchPropsDlg(SourceFilters& filters, QWidget* parent = nullptr);

}  // namespace quillon
