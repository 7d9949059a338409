#pragma once
// "File Format Options": the part of each file in which a rule searches.

#include <QDialog>
#include <array>

#include "engine/JobModel.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillon {

// The scope fields of a rule.
struct FileFormatScope {
  int kind = 0;
  int first = 0;   // RangeFirst
  int first2 = 0;  // RangeFirst2
  int last = 0;    // RangeLast
  int last2 = 0;   // RangeLast2
  TString separator = T(";");

  bool operator==(const FileFormatScope&) const = default;
};

FileFormatScope scopeOf(const TWordObj& rule);
void applyScope(TWordObj& rule, const FileFormatScope& scope);

inline constexpr int kFileFormatKinds = 8;

class TFileFormatSelF : public QDialog {
  Q_OBJECT
 public:
  explicit TFileFormatSelF(const FileFormatScope& scope, QWidget* parent = nullptr);

  bool okFlag() const { return okFlag_; }
  // After an OK close: the checked kind, its numbers and (for the CSV kinds) the
  // separator; the given scope before that.
  FileFormatScope result() const { return scope_; }

  int checkedKind() const;  // -1 when none is checked
  void checkKind(int kind);

  QPushButton* SaveBtn;
  QPushButton* CloseBtn;
  QButtonGroup* kinds;
  std::array<QRadioButton*, kFileFormatKinds> kindButtons{};
  // Number fields by kind; unused slots are null.
  std::array<std::array<QLineEdit*, 4>, kFileFormatKinds> numberFields{};
  QComboBox* CSVCharacter;

 private:
  void SaveBtnClick();
  void kindChanged();

  FileFormatScope scope_;
  bool okFlag_ = false;
};

// The separator as the dialog shows it ("TAB", "SPACE" or the text itself), and back.
QString separatorDisplayText(const TString& separator);
// nullopt-free: false when the text is not an acceptable separator.
bool separatorFromDisplayText(const QString& text, TString& separator);

// All six in-out; rewritten on OK, unchanged on Cancel.
bool ShowFileFormatDlg(int& kind, int& first, int& first2, int& last, int& last2,
                       TString& separator, QWidget* parent = nullptr);
bool ShowFileFormatDlg(FileFormatScope& scope, QWidget* parent = nullptr);

}  // namespace quillon
