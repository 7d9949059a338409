#pragma once
// "Add Word" / "Edit Word": every field of one word rule.

#include <QDialog>
#include <array>

#include "engine/JobModel.h"
#include "views/TFileFormatSelF.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quillon {

class LenientSpinEdit;

// Form heights with and without the replace field.
inline constexpr int kWordEditHeightReplace = 420;
inline constexpr int kWordEditHeightSearch = 301;

// Settings defaults of a new rule ("CaseSensChk", "RegExUseChk", the keep-case default).
struct WordDefaults {
  bool caseSens = false;
  bool regExUse = true;
  bool keepCase = false;
};

// A multi-line field that gives back exactly the text it was given while the user has
// not changed it (the editor control would turn a lone carriage return into a break).
class RuleTextField {
 public:
  RuleTextField() = default;
  explicit RuleTextField(QPlainTextEdit* edit) : edit_(edit) {}
  void set(const TString& text);
  TString get() const;
  QPlainTextEdit* edit() const { return edit_; }

 private:
  QPlainTextEdit* edit_ = nullptr;
  TString exact_;
  QString shown_;
};

class TWordEditF : public QDialog {
  Q_OBJECT
 public:
  // editing false: "Add Word", true: "Edit Word".
  TWordEditF(int mode, const TWordObj& rule, bool editing, QWidget* parent = nullptr);

  bool okFlag() const { return okFlag_; }
  // Everything read back, whatever closed the editor.
  TWordObj readRule() const;
  int sysVarTarget() const { return sysVarTarget_; }
  FileFormatScope scopeCopy;

  QLabel* OldLbl;
  QPlainTextEdit* OldE;
  QLabel* SubMatchLbl;
  QPlainTextEdit* SubMatchE;
  QLabel* NewLbl;
  QPlainTextEdit* NewE;
  QCheckBox* CaseChk;
  QCheckBox* RegExChk;
  QCheckBox* SingleWordsOnlyChk;
  QCheckBox* SearchOnlyChk;
  QCheckBox* KeepCaseChk;
  QComboBox* MatchReqC;
  LenientSpinEdit* GroupE;
  QComboBox* SingleOnMatching;
  QPushButton* FileFormatOptBtn;
  std::array<QPushButton*, 3> SysVarL{};  // SysVarL1..3
  std::array<QPushButton*, 3> HexLbl{};   // HexLbl1..3
  QMenu* SysVarPUP;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

  // Opens the system-variable menu for field 1..3 (what a click on its link does).
  void SysVarLClick(int target);
  // The shared handler of the menu's items.
  void svpupsecMenuClick(const QString& itemName);

 private:
  void OkBtnClick();
  void HexLblClick(int target);
  void FileFormatOptBtnClick();
  RuleTextField& field(int target);
  void buildSysVarMenu();

  std::array<RuleTextField, 3> fields_;
  int mode_;
  bool replaceVisible_;
  int sysVarTarget_ = 1;
  bool okFlag_ = false;
};

struct WordDlgResult {
  bool ok = false;
  TWordObj rule;
};

// A new rule from the defaults; always a complete rule, used by the caller only on ok.
WordDlgResult ShowAddWordDlg(int mode, const WordDefaults& defaults, QWidget* parent = nullptr);
WordDlgResult ShowEditWordDlg(int mode, const TWordObj& rule, QWidget* parent = nullptr);

// The rule a new word starts from.
TWordObj newWordRule(const WordDefaults& defaults);

}  // namespace quillon
