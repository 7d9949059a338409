/*
 * Edits one search or replace rule in a modal dialog and hands it back as a new TWordObj.
 * ShowAddWordDlg and ShowEditWordDlg build the window from a rule, run it and return okFlag
 * together with what readRule makes of the controls; the flag has to be checked, since the rule is
 * filled in after a cancel too. The three texts go through RuleTextField, which keeps the exact
 * text beside the displayed one, so that opening and closing the window does not alter it. File
 * format settings are held in scopeCopy until readRule merges them. The system variable links
 * share one menu, with sysVarTarget_ remembering which field asked for it.
 */
#include "views/TWordEditF.h"

#include "views/ObjectNames.h"
#include "views/TabChain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "project/QtTextConvert.h"
#include "views/Dialogs.h"
#include "views/LenientSpinEdit.h"
#include "views/ViewText.h"

namespace quillon {

using namespace views;

namespace {

// svpupsecMenuClick swaps this prefix for "@sv": the item "svpupsecFILESIZE" inserts
// "@svFILESIZE".
const QString kItemPrefix = QStringLiteral("svpupsec");

// The caption is merely shown, while the name becomes the action's object name and decides the
// inserted text. Changing a name therefore changes what is written into rules.
struct SysVarItem {
  const char* caption;
  const char* name;
};

// A name has to begin with kItemPrefix, or the click on its entry is ignored.
const SysVarItem kFileItems[] = {
    {"File Directory", "svpupsecFILEDIR"},
    {"Full File Name", "svpupsecFULLFILENAME"},
    {"File Name With Extension", "svpupsecFILENAMEWITHEXT"},
    {"File Name Without Extension", "svpupsecFILENAMENOEXT"},
    {"File Extension", "svpupsecFILEEX"},
    {"File Size", "svpupsecFILESIZE"},
    {"Modify Date", "svpupsecFILEMODIFYDATE"},
    {"Modify Year", "svpupsecFILEMODIFYYEAR"},
    {"Modify Month", "svpupsecFILEMODIFYMONTH"},
    {"Modify Day", "svpupsecFILEMODIFYDAY"},
};

const SysVarItem kDateItems[] = {
    {"Current Date", "svpupsecCURRENTDATE"},   {"Current Year", "svpupsecCURRENTYEAR"},
    {"Current Month", "svpupsecCURRENTMONTH"}, {"Current Day", "svpupsecCURRENTDAY"},
    {"Current Time", "svpupsecCURRENTTIME"},
};

// Looks like a link but stays a real button, so it can be reached and pressed from the keyboard;
// the dotted border shows the focus that the flat style would hide.
QPushButton* linkButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setAutoDefault(false);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral(
      "QPushButton { color: palette(link); text-decoration: underline; border: none; "
      "padding: 0px 2px; } QPushButton:focus { border: 1px dotted palette(text); }"));
  return b;
}

QPlainTextEdit* textField(QWidget* parent) {
  auto* e = new QPlainTextEdit(parent);
  // Tab leaves the field instead of typing a tab character, which the tab chain set in the
  // constructor counts on.
  e->setTabChangesFocus(true);
  e->setMinimumHeight(48);
  return e;
}

}  // namespace

// Must be used instead of writing to the edit directly, or exact_ would no longer belong to the
// text shown.
void RuleTextField::set(const TString& text) {
  exact_ = text;
  shown_ = toQString(text);
  edit_->setPlainText(shown_);
  // Read back because the edit may change what it is given: "a\r\nb" comes back as "a\nb".
  // Compared with the unchanged input, an untouched field would look edited.
  shown_ = edit_->toPlainText();
}

// An untouched field gives back exact_, with whatever the display could not carry. After any edit
// the whole text is converted from the display; undoing the edit makes the two equal again and
// brings exact_ back.
TString RuleTextField::get() const {
  const QString now = edit_->toPlainText();
  return now == shown_ ? exact_ : toTString(now);
}

// The mode fixes replaceVisible_ for the window's life; it governs which controls show and what
// readRule reads.
TWordEditF::TWordEditF(int mode, const TWordObj& rule, bool editing, QWidget* parent)
    : QDialog(parent), scopeCopy(scopeOf(rule)), mode_(mode), replaceVisible_(isReplaceMode(mode)) {
  setWindowTitle(editing ? QStringLiteral("Edit Word") : QStringLiteral("Add Word"));

  OldLbl = new QLabel(QStringLiteral(" Search Text"), this);
  OldE = textField(this);
  SubMatchLbl = new QLabel(QStringLiteral(" Sub Match Text"), this);
  SubMatchE = textField(this);
  NewLbl = new QLabel(QStringLiteral(" Replace Text"), this);
  NewE = textField(this);
  // Built after the edits because the entries keep their pointers. Entry 0 is the search text, 1
  // the sub match text and 2 the replace text.
  fields_ = {RuleTextField(OldE), RuleTextField(SubMatchE), RuleTextField(NewE)};
  QLabel* labels[3] = {OldLbl, SubMatchLbl, NewLbl};
  QPlainTextEdit* edits[3] = {OldE, SubMatchE, NewE};

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  for (int i = 0; i < 3; ++i) {
    labels[i]->setBuddy(edits[i]);
    SysVarL[i] = linkButton(QStringLiteral("Use Sys.Var"), this);
    HexLbl[i] = linkButton(QStringLiteral("Enter Hex Data"), this);
    auto* head = new QHBoxLayout;
    head->addWidget(labels[i]);
    head->addStretch(1);
    head->addWidget(SysVarL[i]);
    head->addWidget(HexLbl[i]);
    layout->addLayout(head);
    layout->addWidget(edits[i], 1);
    // Copied into the handlers, which run long after the loop has ended. Targets count from 1 to
    // 3, one above the array index.
    const int target = i + 1;
    connect(SysVarL[i], &QPushButton::clicked, this, [this, target] { SysVarLClick(target); });
    connect(HexLbl[i], &QPushButton::clicked, this, [this, target] { HexLblClick(target); });
  }

  CaseChk = new QCheckBox(QStringLiteral("Case Sensitive"), this);
  RegExChk = new QCheckBox(QStringLiteral("Regular Expressions"), this);
  SingleWordsOnlyChk = new QCheckBox(QStringLiteral("Whole Words Only"), this);
  SearchOnlyChk = new QCheckBox(QStringLiteral("Search Only"), this);
  KeepCaseChk = new QCheckBox(QStringLiteral("Keep Case Option"), this);
  auto* checks = new QGridLayout;
  checks->addWidget(CaseChk, 0, 0);
  checks->addWidget(RegExChk, 0, 1);
  checks->addWidget(SingleWordsOnlyChk, 0, 2);
  checks->addWidget(SearchOnlyChk, 1, 0);
  checks->addWidget(KeepCaseChk, 1, 1);
  checks->setColumnStretch(3, 1);
  layout->addLayout(checks);

  MatchReqC = new QComboBox(this);
  // The items' positions are what requirementIndex and setRequirementIndex exchange with the rule,
  // so the order of the texts matters. The same holds for kOnMatchedTexts below.
  for (const char* t : kRequirementTexts) MatchReqC->addItem(QString::fromLatin1(t));
  auto* reqLbl = new QLabel(QStringLiteral("Re&quirement"), this);
  reqLbl->setBuddy(MatchReqC);
  GroupE = new LenientSpinEdit(0, kMaxGroupNo, this);
  GroupE->setMinimumWidth(80);
  auto* groupLbl = new QLabel(QStringLiteral("&Group No "), this);
  groupLbl->setBuddy(GroupE);
  SingleOnMatching = new QComboBox(this);
  for (const char* t : kOnMatchedTexts) SingleOnMatching->addItem(QString::fromLatin1(t));
  auto* onLbl = new QLabel(QStringLiteral("O&n matched"), this);
  onLbl->setBuddy(SingleOnMatching);
  FileFormatOptBtn = new QPushButton(QStringLiteral("&File Format Options"), this);
  FileFormatOptBtn->setAutoDefault(false);

  auto* choices = new QGridLayout;
  choices->addWidget(reqLbl, 0, 0);
  choices->addWidget(MatchReqC, 0, 1);
  choices->addWidget(groupLbl, 0, 2, Qt::AlignRight);
  choices->addWidget(GroupE, 0, 3);
  choices->addWidget(onLbl, 1, 0);
  choices->addWidget(SingleOnMatching, 1, 1, 1, 3);
  choices->setColumnStretch(1, 1);
  layout->addLayout(choices);

  OkBtn = new QPushButton(QStringLiteral("&Ok"), this);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  OkBtn->setDefault(true);
  CancelBtn->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FileFormatOptBtn);
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);

  buildSysVarMenu();

  // The search modes edit the search text only.
  for (QWidget* w : {static_cast<QWidget*>(SubMatchLbl), static_cast<QWidget*>(SubMatchE),
                     static_cast<QWidget*>(NewLbl), static_cast<QWidget*>(NewE),
                     static_cast<QWidget*>(SearchOnlyChk), static_cast<QWidget*>(KeepCaseChk)})
    w->setVisible(replaceVisible_);
  // Starts at 1: the links of the search text stay in every mode.
  for (int i = 1; i < 3; ++i) {
    SysVarL[i]->setVisible(replaceVisible_);
    HexLbl[i]->setVisible(replaceVisible_);
  }

  // Hidden fields are filled as well, but in the search modes readRule passes them over.
  fields_[0].set(rule.SearchText);
  fields_[1].set(rule.SubMatchText);
  fields_[2].set(rule.ReplaceText);
  CaseChk->setChecked(rule.CaseSens);
  SingleWordsOnlyChk->setChecked(rule.WholeWords);
  SearchOnlyChk->setChecked(rule.SearchOnly);
  KeepCaseChk->setChecked(rule.KeepCaseSens);
  if constexpr (kWideBuild) {
    // The wide build searches with regular expressions; a new rule cannot leave them.
    RegExChk->setChecked(true);
    RegExChk->setEnabled(editing);
  } else {
    RegExChk->setChecked(rule.RegExUse);
  }
  SingleOnMatching->setCurrentIndex(onMatchedIndex(rule));
  MatchReqC->setCurrentIndex(requirementIndex(rule));
  GroupE->setPosition(rule.GroupNo);

  setObjectNames({{OldE, "OldE"}, {SubMatchE, "SubMatchE"}, {NewE, "NewE"},
                  {SysVarL[0], "SysVarL1"}, {SysVarL[1], "SysVarL2"}, {SysVarL[2], "SysVarL3"},
                  {HexLbl[0], "HexLbl1"}, {HexLbl[1], "HexLbl2"}, {HexLbl[2], "HexLbl3"},
                  {CaseChk, "CaseChk"}, {RegExChk, "RegExChk"},
                  {SingleWordsOnlyChk, "SingleWordsOnlyChk"}, {SearchOnlyChk, "SearchOnlyChk"},
                  {KeepCaseChk, "KeepCaseChk"}, {MatchReqC, "MatchReqC"}, {GroupE, "GroupE"},
                  {SingleOnMatching, "SingleOnMatching"}, {FileFormatOptBtn, "FileFormatOptBtn"},
                  {OkBtn, "OkBtn"}, {CancelBtn, "CancelBtn"}});
  // The three texts one after another (a rule is typed in a row), then their links in the
  // order they stand, then the options row by row and the buttons.
  setTabChain({OldE, SubMatchE, NewE, SysVarL[0], HexLbl[0], SysVarL[1], HexLbl[1], SysVarL[2],
               HexLbl[2], CaseChk, RegExChk, SingleWordsOnlyChk, SearchOnlyChk, KeepCaseChk,
               MatchReqC, GroupE, SingleOnMatching, FileFormatOptBtn, OkBtn, CancelBtn});
  // A rule starts with its search text, so typing can begin at once.
  OldE->setFocus();
  resize(560, replaceVisible_ ? kWordEditHeightReplace : kWordEditHeightSearch);

  connect(OkBtn, &QPushButton::clicked, this, &TWordEditF::OkBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    okFlag_ = false;
    reject();
  });
  connect(FileFormatOptBtn, &QPushButton::clicked, this, &TWordEditF::FileFormatOptBtnClick);
}

// One menu, owned by the window, serves all three fields; it does not know which of them it was
// opened for.
void TWordEditF::buildSysVarMenu() {
  SysVarPUP = new QMenu(this);
  SysVarPUP->setObjectName(QStringLiteral("SysVarPUP"));
  // The count is passed separately because an array handed over as a pointer loses its size.
  auto addItems = [this](QMenu* menu, const SysVarItem* items, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      QAction* a = menu->addAction(QString::fromLatin1(items[i].caption));
      a->setObjectName(QString::fromLatin1(items[i].name));
      // The action's name is read when it is triggered, so the object name set above is the one
      // link between an entry and its text.
      connect(a, &QAction::triggered, this, [this, a] { svpupsecMenuClick(a->objectName()); });
    }
  };
  QMenu* file = SysVarPUP->addMenu(QStringLiteral("File Informations"));
  addItems(file, kFileItems, std::size(kFileItems));
  QMenu* now = SysVarPUP->addMenu(QStringLiteral("Current DateTime"));
  addItems(now, kDateItems, std::size(kDateItems));
}

// Out-of-range targets are pulled to the nearest field: 0 gives the search text and 5 the replace
// text, so the index stays within 0 to 2.
RuleTextField& TWordEditF::field(int target) {
  return fields_[size_t(std::clamp(target, 1, 3) - 1)];
}

void TWordEditF::SysVarLClick(int target) {
  // Stored before the menu opens because popup() returns at once; the choice arrives later in
  // svpupsecMenuClick, which has no other way to know the field.
  sysVarTarget_ = std::clamp(target, 1, 3);
  QPushButton* link = SysVarL[size_t(sysVarTarget_ - 1)];
  // Opens the menu at the lower left corner of the link that was clicked.
  SysVarPUP->popup(link->mapToGlobal(QPoint(0, link->height())));
}

void TWordEditF::svpupsecMenuClick(const QString& itemName) {
  if (!itemName.startsWith(kItemPrefix)) return;
  const QString inserted = QStringLiteral("@sv") + itemName.mid(kItemPrefix.size());
  RuleTextField& f = field(sysVarTarget_);
  // The variable is added at the end, not at the cursor. Going through get and set keeps the exact
  // form of the text already there.
  f.set(f.get() + toTString(inserted));
  // Setting the text puts the cursor back to the start; this lets the user type on after the
  // variable.
  f.edit()->moveCursor(QTextCursor::End);
}

// The hex dialog works on a copy of the exact text, not of the displayed one, and the field
// changes only when the dialog answers true.
void TWordEditF::HexLblClick(int target) {
  RuleTextField& f = field(target);
  TString text = f.get();
  if (Dialogs::of(this).hexData(this, text)) f.set(text);
}

// The settings go to scopeCopy and not to a rule; they reach one when readRule calls applyScope.
void TWordEditF::FileFormatOptBtnClick() { Dialogs::of(this).fileFormat(this, scopeCopy); }

// Checks the group number first, then the search text. A failed check gives its message and keeps
// the window open.
void TWordEditF::OkBtnClick() {
  if (GroupE->position() < 0) {
    Dialogs::of(this).showMessage(
        this, QStringLiteral("Wrong group number. Group number must be 0 or positive value."));
    return;
  }
  // Only a wholly empty text is refused; a single space is a valid search text.
  if (OldE->toPlainText().isEmpty()) {
    Dialogs::of(this).showMessage(this, QStringLiteral("Please enter the search text."));
    return;
  }
  okFlag_ = true;
  accept();
}

// Starts from a new TWordObj and not from the rule being edited. A member added to that type has
// to be set here too, or editing a rule would lose it.
TWordObj TWordEditF::readRule() const {
  TWordObj r;
  r.SearchText = fields_[0].get();
  if (replaceVisible_) {
    r.SubMatchText = fields_[1].get();
    r.ReplaceText = fields_[2].get();
  } else {
    // The search modes store no text of their own for the hidden fields: searching for "abc" gives
    // an empty sub match text and "abc" as the replace text, even if the edited rule held others.
    r.SubMatchText.clear();
    r.ReplaceText = r.SearchText;
  }
  r.CaseSens = CaseChk->isChecked();
  r.RegExUse = RegExChk->isChecked();
  r.WholeWords = SingleWordsOnlyChk->isChecked();
  r.SearchOnly = SearchOnlyChk->isChecked();
  r.KeepCaseSens = KeepCaseChk->isChecked();
  setOnMatchedIndex(r, SingleOnMatching->currentIndex());
  setRequirementIndex(r, MatchReqC->currentIndex());
  // Merges the file format settings, which have no control in this window to be read from.
  applyScope(r, scopeCopy);
  // The spin control's range ends at the highest group number.
  r.GroupNo = std::min(GroupE->position(), kMaxGroupNo);
  return r;
}

// Three settings come from the defaults; the texts, the group number and the rest keep the initial
// values of TWordObj.
TWordObj newWordRule(const WordDefaults& d) {
  TWordObj r;
  r.CaseSens = d.caseSens;
  r.RegExUse = d.regExUse;
  r.KeepCaseSens = d.keepCase;
  return r;
}

// The window is a local object, so its rule is read out before the return destroys it.
WordDlgResult ShowAddWordDlg(int mode, const WordDefaults& defaults, QWidget* parent) {
  TWordEditF dlg(mode, newWordRule(defaults), false, parent);
  Dialogs::of(parent).runModal(dlg);
  return {dlg.okFlag(), dlg.readRule()};
}

// The rule passed in is not changed. The caller puts the returned one in its place if the flag is
// true.
WordDlgResult ShowEditWordDlg(int mode, const TWordObj& rule, QWidget* parent) {
  TWordEditF dlg(mode, rule, true, parent);
  Dialogs::of(parent).runModal(dlg);
  return {dlg.okFlag(), dlg.readRule()};
}

}  // namespace quillon
