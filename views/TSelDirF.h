#pragma once
// "Select File Source": a directory source ("Select Directory") or a single-file source
// ("Select File"), each with its destination. The page showing at the close decides the
// kind of the source.

#include <QDialog>

#include "engine/JobModel.h"
#include "views/SourceFilters.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quillon {

class DestinationBox;

// Page-area heights: search modes hide the destination.
inline constexpr int kSelDirPageHeightSearch = 185;
inline constexpr int kSelDirPageHeightReplace = 308;

// The open-file dialog's filter, in the pipe form "name|pattern|...".
inline constexpr const char* kOpenFileFilter =
    "Text Files|*.txt|Html Files|*.html|PHP Files|*.php|ASP Files|*.asp|PAS Files|*.pas|"
    "All Files|*.*";
// The same filter in the toolkit's form ("Text Files (*.txt);;...").
QString qtFileFilter(const QString& pipeFilter);

class TSelDirF : public QDialog {
  Q_OBJECT
 public:
  TSelDirF(int mode, const SourceDefaults& defaults, QWidget* parent = nullptr);

  // Both destination fields.
  void setDestinations(const QString& dest);
  // Shows an existing source (see ShowEditSourceDlg).
  void fillFromSource(const TSrcFileSelRec& source, const QString& defaultDest);
  // The source as the dialog holds it now, whatever closed it.
  TSrcFileSelRec readSource(const QString& defaultDest) const;

  bool okFlag() const { return okFlag_; }
  bool filePageShowing() const;
  void showFilePage(bool file);
  SourceFilters filterState;

  QTabWidget* PageControl;
  QWidget* DirPage;
  QWidget* FilePage;
  QLineEdit* DirE;
  QPushButton* DirBtn;
  QCheckBox* SubsChk;
  QCheckBox* FileNameOprChk1;
  QLineEdit* InMaskE;
  QLineEdit* ExMaskE;
  QPushButton* BitBtn1;
  DestinationBox* Dest1;
  QPushButton* OkBtn1;
  QPushButton* CancelBtn1;
  QLineEdit* FileNameE;
  QPushButton* FileBtn;
  DestinationBox* Dest2;
  QPushButton* OkBtn2;
  QPushButton* CancelBtn2;

 protected:
  // The dialog opens with the keyboard in the first field of the page showing.
  void showEvent(QShowEvent* event) override;

 private:
  void OkBtnClick();
  void CancelBtnClick();
  void DirBtnClick();
  void DestBtn1Click();
  void DestBtn2Click();
  void FileBtnClick();
  void BitBtn1Click();
  void pageChanged();

  int mode_;
  bool okFlag_ = false;
};

}  // namespace quillon
