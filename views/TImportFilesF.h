#pragma once
// "Select File Source" for dropped or pasted paths: one source per ticked path.

#include <QDialog>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "views/SourceFilters.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace quillon {

class DestinationBox;

inline constexpr int kImportPageHeightSearch = 316;
inline constexpr int kImportPageHeightReplace = 444;

class TImportFilesF : public QDialog {
  Q_OBJECT
 public:
  // paths are 8-bit full paths in the system code page.
  TImportFilesF(int mode, const SourceDefaults& defaults, const std::vector<std::string>& paths,
                const QString& defaultDest, QWidget* parent = nullptr);

  // One source per ticked path, in list order.
  std::vector<TSrcFileSelRec> readSources(const QString& defaultDest) const;

  bool okFlag() const { return okFlag_; }
  SourceFilters filterState;

  QTabWidget* PageControl;
  QListWidget* SourceList;
  QPushButton* SelAllBtn;
  QPushButton* DeSelAllBtn;
  QLineEdit* InMaskE;
  QLineEdit* ExMaskE;
  QPushButton* BitBtn1;
  QCheckBox* SubsChk;
  DestinationBox* Dest1;
  QPushButton* OkBtn1;
  QPushButton* CancelBtn1;

 protected:
  bool event(QEvent* e) override;

 private:
  void OkBtnClick();
  void CancelBtnClick();
  void DestBtn1Click();
  void BitBtn1Click();
  void setAllChecked(bool checked);

  std::vector<std::string> paths_;
  bool okFlag_ = false;
};

}  // namespace quillon
