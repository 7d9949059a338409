/*
 * Edits which part of a file is searched: a kind (plain text, character, row, column or CSV field
 * ranges), up to four numbers and a CSV separator. The table kKindForms drives the form, and a
 * kind's number is at once its table index, its button id and its row in numberFields. The
 * constructor fills the fields from a FileFormatScope, kindChanged enables those of the checked
 * kind, and SaveBtnClick reads them back into scope_. The ShowFileFormatDlg functions copy the
 * result to the caller only after Ok.
 */
#include "views/TFileFormatSelF.h"

#include "views/ObjectNames.h"
#include "views/RadioGroupTab.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "project/QtTextConvert.h"
#include "views/Dialogs.h"
#include "views/LenientSpinEdit.h"
#include "views/ViewText.h"

namespace quillon {

using namespace views;

namespace {

// One kind's row on the form: the object name of its radio button, and the names and labels of its
// number fields. Unused entries are null, and the first null name ends the list.
struct KindForm {
  const char* button;
  const char* fieldNames[4];
  const char* labels[4];
};

// The order is the kind number and must match kFileFormatTexts. The CSV kinds have to stay
// together at the end, because kFirstCsvKind marks where they begin.
const KindForm kKindForms[kFileFormatKinds] = {
    {"SecNormal", {}, {}},
    {"SecKarakterAra", {"KarakterAra1", "KarakterAra2"}, {"First char position", "Length"}},
    {"SecIkiSatir", {"IkiSatir1", "IkiSatir2"}, {"First row number", "Last row number"}},
    {"SecIkiSutun", {"IkiSutun1", "IkiSutun2"}, {"First col number", "Field length"}},
    {"SecSatirSutun",
     {"SatirSutun1", "SatirSutun2", "SatirSutun3", "SatirSutun4"},
     {"First row number", "Last row number", "First column number", "Length"}},
    {"SecCsvTekli", {"CsvTekli1"}, {"Field number"}},
    {"SecCsvIkili", {"CsvIkili1", "CsvIkili2"}, {"First field number", "Last field number"}},
    {"SecCsvSatCol",
     {"CsvSatCol1", "CsvSatCol2", "CsvSatCol3", "CsvSatCol4"},
     {"First row number", "Last row number", "First field number", "Last field number"}},
};

constexpr int kFirstCsvKind = 5;
const QString kTab = QStringLiteral("TAB");
const QString kSpace = QStringLiteral("SPACE");

// Typing gives at most one character; the items "TAB" and "SPACE" are chosen from the list.
class SeparatorValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    if (input.size() <= 1 || input == kTab || input == kSpace) return Acceptable;
    // Refuses the keystroke. "TAB" cannot be typed letter by letter, since "TA" is already refused
    // here, but it passes when it is chosen as a whole from the list.
    return Invalid;
  }
};

// Maps a field's position on the form to its number in the scope. The form goes first, last,
// first2, last2: for the row and column kind, field 1 is "Last row number" and so s.last, and
// field 2 is "First column number" and so s.first2.
int* scopeNumber(FileFormatScope& s, int field) {
  switch (field) {
    case 0:
      return &s.first;
    case 1:
      return &s.last;
    case 2:
      return &s.first2;
    default:
      return &s.last2;
  }
}

}  // namespace

FileFormatScope scopeOf(const TWordObj& r) {
  // Filled by position: both first values come before both last values, unlike the field order on
  // the form. Swapping two of these ints would still compile.
  return {r.FileFormatKind, r.RangeFirst, r.RangeFirst2, r.RangeLast, r.RangeLast2, r.CsvSeparator};
}

void applyScope(TWordObj& r, const FileFormatScope& s) {
  r.FileFormatKind = s.kind;
  r.RangeFirst = s.first;
  r.RangeFirst2 = s.first2;
  r.RangeLast = s.last;
  r.RangeLast2 = s.last2;
  r.CsvSeparator = s.separator;
}

QString separatorDisplayText(const TString& separator) {
  if (separator == T("\t")) return kTab;
  if (separator == T(" ")) return kSpace;
  return toQString(separator);
}

// The reverse of separatorDisplayText. Empty text or more than one character, other than the two
// words, returns false and leaves separator untouched.
bool separatorFromDisplayText(const QString& text, TString& separator) {
  if (text == kTab) {
    separator = T("\t");
  } else if (text == kSpace) {
    separator = T(" ");
  } else if (text.size() == 1) {
    separator = toTString(text);
  } else {
    return false;
  }
  return true;
}

TFileFormatSelF::TFileFormatSelF(const FileFormatScope& scope, QWidget* parent)
    : QDialog(parent), scope_(scope) {
  setWindowTitle(QStringLiteral("File Format Options"));

  SaveBtn = new QPushButton(QStringLiteral("&Ok"), this);
  CloseBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  SaveBtn->setDefault(true);
  auto* toolBar = new QHBoxLayout;
  toolBar->addWidget(SaveBtn);
  toolBar->addWidget(CloseBtn);
  toolBar->addStretch(1);

  auto* pages = new QTabWidget(this);
  auto* page = new QWidget(pages);
  pages->addTab(page, QStringLiteral("File Format Options"));
  // One grid for all kinds, so that the number fields line up in columns.
  auto* grid = new QGridLayout(page);
  grid->setColumnMinimumWidth(0, 18);
  grid->setHorizontalSpacing(6);
  // Four label and field pairs fill columns 1 to 8: field f has its label in column 1 + 2 * f and
  // its edit in the next one, so the last pair (f = 3) takes 7 and 8. Column 0 is the indent under
  // the radio buttons, and the column after the last takes the spare width.
  constexpr int kLastColumn = 8;
  kinds = new QButtonGroup(this);
  int row = 0;
  for (int k = 0; k < kFileFormatKinds; ++k) {
    auto* b = new QRadioButton(QString::fromLatin1(kFileFormatTexts[k]), page);
    b->setObjectName(QString::fromLatin1(kKindForms[k].button));
    kinds->addButton(b, k);
    kindButtons[k] = b;
    grid->addWidget(b, row++, 0, 1, kLastColumn + 1, Qt::AlignLeft);
    if (k == 0) {
      auto* text = new QLabel(
          QStringLiteral("If the files searched contain plain text lines or there isn't any "
                         "format, then this option should be checked (default option)."),
          page);
      text->setWordWrap(true);
      grid->addWidget(text, row++, 1, 1, kLastColumn);
      // Kind 0 has an explanation in place of number fields.
      continue;
    }
    for (int f = 0; f < 4 && kKindForms[k].fieldNames[f]; ++f) {
      auto* label = new QLabel(QString::fromLatin1(kKindForms[k].labels[f]), page);
      auto* edit = new QLineEdit(QStringLiteral("0"), page);
      edit->setObjectName(QString::fromLatin1(kKindForms[k].fieldNames[f]));
      edit->setFixedWidth(64);
      label->setBuddy(edit);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      numberFields[k][f] = edit;
      grid->addWidget(label, row, 1 + 2 * f);
      grid->addWidget(edit, row, 2 + 2 * f);
    }
    ++row;
  }
  grid->setColumnStretch(kLastColumn + 1, 1);
  auto* sepLabel = new QLabel(QStringLiteral("Seperate Character for CSV formats"), page);
  CSVCharacter = new QComboBox(page);
  CSVCharacter->setEditable(true);
  CSVCharacter->setInsertPolicy(QComboBox::NoInsert);
  CSVCharacter->addItems({QStringLiteral(";"), QStringLiteral(","), kTab, kSpace, QString()});
  CSVCharacter->lineEdit()->setValidator(new SeparatorValidator(CSVCharacter));
  CSVCharacter->setMinimumWidth(90);
  sepLabel->setBuddy(CSVCharacter);
  auto* sepRow = new QHBoxLayout;
  sepRow->addWidget(sepLabel);
  sepRow->addWidget(CSVCharacter);
  sepRow->addStretch(1);
  grid->addLayout(sepRow, row++, 0, 1, kLastColumn + 2);
  grid->setRowStretch(row, 1);

  setObjectNames({{SaveBtn, "SaveBtn"}, {CloseBtn, "CloseBtn"}, {pages, "Pages"},
                  {CSVCharacter, "CSVCharacter"}});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolBar);
  layout->addWidget(pages, 1);

  CSVCharacter->setEditText(separatorDisplayText(scope.separator));
  // An unknown kind, negative or too large, opens as the plain text kind 0.
  const int kind = (scope.kind >= 1 && scope.kind < kFileFormatKinds) ? scope.kind : 0;
  // scopeNumber needs a scope it may write to, so the const argument is copied. Only the opening
  // kind's fields take the given numbers; those of the other kinds keep their initial "0".
  FileFormatScope given = scope;
  for (int f = 0; f < 4; ++f) {
    if (QLineEdit* e = numberFields[kind][f]) e->setText(QString::number(*scopeNumber(given, f)));
  }
  checkKind(kind);
  // Called directly because the toggle signal is not connected yet; without it the fields of all
  // kinds would be open for input.
  kindChanged();

  tabEntersAtChecked(kinds);
  connect(kinds, &QButtonGroup::idToggled, this, [this](int, bool on) {
    // A change of kind also signals the button that goes off; only the one that goes on needs
    // handling.
    if (on) kindChanged();
  });
  connect(SaveBtn, &QPushButton::clicked, this, &TFileFormatSelF::SaveBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    okFlag_ = false;
    reject();
  });
}

int TFileFormatSelF::checkedKind() const { return kinds->checkedId(); }

void TFileFormatSelF::checkKind(int kind) {
  if (kind >= 0 && kind < kFileFormatKinds) kindButtons[kind]->setChecked(true);
}

void TFileFormatSelF::kindChanged() {
  const int checked = checkedKind();
  for (int k = 0; k < kFileFormatKinds; ++k) {
    for (QLineEdit* e : numberFields[k]) {
      if (e) e->setEnabled(k == checked);
    }
  }
  // SaveBtnClick relies on this state: an enabled box means a CSV kind, whose separator must be
  // checked.
  CSVCharacter->setEnabled(checked >= kFirstCsvKind);
}

void TFileFormatSelF::SaveBtnClick() {
  // For a kind without CSV the box is disabled and its text is not looked at, so the separator
  // given at opening is kept. For a CSV kind an empty box is an error and the dialog stays open.
  TString separator = scope_.separator;
  if (CSVCharacter->isEnabled() &&
      !separatorFromDisplayText(CSVCharacter->currentText(), separator)) {
    Dialogs::of(this).showMessage(this,
                                  QStringLiteral("\"Seperate Character for csv formats\" length "
                                                 "error.(only 1 character length)."));
    return;
  }
  FileFormatScope s;
  const int checked = checkedKind();
  // -1, no button checked, becomes 0 before it is used as an index into numberFields.
  s.kind = checked < 0 ? 0 : checked;
  for (int f = 0; f < 4; ++f) {
    // Reads only the checked kind's fields. Numbers for which that kind has no field keep the
    // defaults of a new FileFormatScope, not the values given at opening.
    if (QLineEdit* e = numberFields[s.kind][f]) *scopeNumber(s, f) = lenientInt(e->text());
  }
  s.separator = separator;
  scope_ = s;
  okFlag_ = true;
  accept();
}

bool ShowFileFormatDlg(FileFormatScope& scope, QWidget* parent) {
  TFileFormatSelF dlg(scope, parent);
  Dialogs::of(parent).runModal(dlg);
  if (!dlg.okFlag()) return false;
  scope = dlg.result();
  return true;
}

// The same dialog for callers that keep the values apart. The parameters follow the member order
// of FileFormatScope (first, first2, last, last2), as the positional initializer needs, and all
// six are written back together or not at all.
bool ShowFileFormatDlg(int& kind, int& first, int& first2, int& last, int& last2,
                       TString& separator, QWidget* parent) {
  FileFormatScope s{kind, first, first2, last, last2, separator};
  if (!ShowFileFormatDlg(s, parent)) return false;
  kind = s.kind;
  first = s.first;
  first2 = s.first2;
  last = s.last;
  last2 = s.last2;
  separator = s.separator;
  return true;
}

}  // namespace quillon
