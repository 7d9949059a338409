/*
 * Builds the options dialog and moves values between its controls and the settings record. The
 * constructor creates the four pages first and then fills them with loadFromRecord, which touches
 * controls on each page and so must run last. editedRecord goes the other way and reads the
 * controls into a copy of the record. SaveOptions checks that copy, writes it to the store and
 * only then carries it over to the shared record. The radio button ids tie it together: they are
 * the caption positions, the stored option numbers and the arguments of the bounds functions.
 */
#include "shell/TPrmF.h"

#include "views/RadioGroupTab.h"
#include "views/TabChain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "engine/Formats.h"
#include "engine/MemoryBudget.h"
#include "project/QtTextConvert.h"
#include "views/Dialogs.h"
#include "views/SourceFilters.h"

namespace quillon {

namespace {

constexpr int kEditWidth = 300;
constexpr int kNumberEditWidth = 120;
// Offered in the code page list; any other name ICU knows can be typed.
constexpr const char* kCodePageChoices[] = {"",           "UTF-8",        "ISO-8859-1",
                                            "ISO-8859-15", "windows-1252", "windows-1250",
                                            "windows-1251", "KOI8-R",      "Shift_JIS",
                                            "EUC-JP",      "GBK",          "Big5",
                                            "EUC-KR"};

// The number edits have no validator, so they can hold any text when this reads them. Range limits
// are the callers' business.
int64_t readNumber(const QLineEdit* e) { return LenientStrToInt(e->text().toStdString()); }

// Makes a check box whose object name matches its field, so it can be found by name in the widget
// tree. The parent owns it.
QCheckBox* check(const char* name, const char* caption, QWidget* parent) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

QLineEdit* edit(const char* name, QWidget* parent, int width = kEditWidth) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMinimumWidth(width);
  return e;
}

}  // namespace

// The position of a caption is the id of its radio button and the number stored in DateOption.
// Moving an entry would change what saved settings mean, and "Custom" must stay at position 7,
// kCustomChoice.
QStringList dateChoiceCaptions() {
  return {QStringLiteral("Any time"),  QStringLiteral("Within an hour"),
          QStringLiteral("Today"),     QStringLiteral("Yesterday"),
          QStringLiteral("This week"), QStringLiteral("This month"),
          QStringLiteral("This Year"), QStringLiteral("Custom")};
}

// Positions are stored in FileSizeOption and passed to sizeChoiceBounds, so this order and that
// function's cases must agree: "Up To 1 MB" is 3, "Over 25 KB" is 4 and "Custom" is 7.
QStringList sizeChoiceCaptions() {
  return {QStringLiteral("Any Size"),     QStringLiteral("Up To 1 KB"),
          QStringLiteral("Up To 100 KB"), QStringLiteral("Up To 1 MB"),
          QStringLiteral("Over 25 KB"),   QStringLiteral("Over 100 KB"),
          QStringLiteral("Over 1 MB"),    QStringLiteral("Custom")};
}

// Keeps a reference to the caller's record, which must therefore outlive the dialog. The store
// factory is only stored here and runs when a save has passed its checks, so setStoreFactory can
// still replace it after construction.
TPrmF::TPrmF(TAppDefRec& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), storeFactory_([] { return openSettingsStore(); }) {
  setObjectName(QStringLiteral("PrmF"));
  setWindowTitle(QStringLiteral("Options"));

  // A tool bar of flat buttons: unlike tool buttons they keep their mnemonics, so
  // Alt+S and Alt+C work from any page.
  ToolBar = new QFrame(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setFrameShape(QFrame::StyledPanel);
  SaveBtn = new QPushButton(QStringLiteral("&Save && Close"), ToolBar);
  SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
  CloseBtn = new QPushButton(QStringLiteral("   &Close   "), ToolBar);
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  auto* bar = new QHBoxLayout(ToolBar);
  bar->setContentsMargins(2, 2, 2, 2);
  for (QPushButton* b : {SaveBtn, CloseBtn}) {
    b->setFlat(true);
    // An auto-default button would be pressed by Enter in a line edit, so typing a value and
    // hitting Enter could save or close the dialog.
    b->setAutoDefault(false);
    bar->addWidget(b);
  }
  bar->addStretch();
  connect(SaveBtn, &QPushButton::clicked, this, &TPrmF::SaveBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // All four page tabs stay in view; the dialog is as wide as they need.
  PageControl->setUsesScrollButtons(false);
  PageControl->addTab(createGeneralPage(), QStringLiteral("General Options"));
  PageControl->addTab(createSearchPage(), QStringLiteral("Default Search properties"));
  PageControl->addTab(createSelectionPage(), QStringLiteral("Default File Selection Options"));
  PageControl->addTab(createRegExPage(), QStringLiteral("Regular Expressions"));

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(6, 4, 6, 6);
  lay->addWidget(ToolBar);
  lay->addWidget(PageControl, 1);

  // Needs the controls and both button groups to exist, so it follows the creation of the pages.
  loadFromRecord(settings_);
}

TPrmF::~TPrmF() = default;

// The page starts without a parent and is adopted by PageControl in addTab. Its controls are
// children of the page and go with it.
QWidget* TPrmF::createGeneralPage() {
  auto* page = new QWidget;
  OnExitAskSave1 = check("OnExitAskSave1", "On exit ask to save a new project", page);
  CaseSens1 = check("CaseSens1", "Using Case sensitive by default", page);
  RegExUse1 = check("RegExUse1", "Use regular expressions by default", page);
  OleChk = check("OleChk", "Using Ole Automation", page);
  PDFCheck = check("PDFCheck", "PDF Support", page);
  KeepBackupsChk = check("KeepBackupsChk",
                         "Keep a numbered backup of every file a replacement overwrites", page);
  WarmBeforeOpenPtr1 = edit("WarmBeforeOpenPtr1", page);
  EditorCommandE = edit("EditorCommandE", page);
  EditorCommandE->setPlaceholderText(QStringLiteral("e.g. kate --line %l %f (empty: the desktop's choice)"));
  MaxFileSizeE = edit("MaxFileSizeE", page, kNumberEditWidth);
  MaxMemoryE = edit("MaxMemoryE", page, kNumberEditWidth);
  // The shift by 20 bits turns bytes into megabytes: 8589934592 >> 20 is 8192.
  MaxMemoryE->setToolTip(QStringLiteral("0: half of this machine's memory (%1 MB)")
                             .arg(MemoryBudget::machineDefault() >> 20));
  CodePageE = new QComboBox(page);
  CodePageE->setObjectName(QStringLiteral("CodePageE"));
  CodePageE->setEditable(true);
  // A typed name stays in the edit field only; without this policy Enter would add it to the list
  // of choices.
  CodePageE->setInsertPolicy(QComboBox::NoInsert);
  for (const char* name : kCodePageChoices) CodePageE->addItem(QString::fromLatin1(name));
  CodePageE->lineEdit()->setPlaceholderText(QStringLiteral("the locale's character set"));
  CodePageE->setMinimumWidth(kNumberEditWidth * 2);

  auto* lay = new QVBoxLayout(page);
  for (QCheckBox* c : {OnExitAskSave1, CaseSens1, RegExUse1, OleChk, PDFCheck, KeepBackupsChk})
    lay->addWidget(c);
  auto* form = new QFormLayout;
  auto* warmLbl = new QLabel(QStringLiteral("&Warn before opening files like"), page);
  // The buddy receives the focus when the label's mnemonic is pressed, here Alt+W.
  warmLbl->setBuddy(WarmBeforeOpenPtr1);
  form->addRow(warmLbl, WarmBeforeOpenPtr1);
  auto* editorLbl = new QLabel(QStringLiteral("&Editor (%f file, %l line)"), page);
  editorLbl->setBuddy(EditorCommandE);
  form->addRow(editorLbl, EditorCommandE);
  auto* sizeLbl = new QLabel(QStringLiteral("Max file size (MB)"), page);
  sizeLbl->setBuddy(MaxFileSizeE);
  form->addRow(sizeLbl, MaxFileSizeE);
  auto* memoryLbl = new QLabel(QStringLiteral("Memory for file texts (MB, 0 = automatic)"), page);
  memoryLbl->setBuddy(MaxMemoryE);
  form->addRow(memoryLbl, MaxMemoryE);
  auto* codePageLbl = new QLabel(QStringLiteral("&Code page of 8-bit text"), page);
  codePageLbl->setBuddy(CodePageE);
  form->addRow(codePageLbl, CodePageE);
  lay->addSpacing(6);
  lay->addLayout(form);
  lay->addStretch();
  return page;
}

QWidget* TPrmF::createSearchPage() {
  auto* page = new QWidget;
  // Builds one titled column of radio buttons. The group comes back through a reference to the
  // member pointer, because later code asks the group, not the box, which choice is checked. The
  // group is a child of the box and is deleted with it.
  auto radioGroup = [page](const char* name, const char* title, const QStringList& captions,
                           QButtonGroup*& group) {
    auto* box = new QGroupBox(QString::fromLatin1(title), page);
    box->setObjectName(QString::fromLatin1(name));
    group = new QButtonGroup(box);
    auto* v = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
      auto* r = new QRadioButton(captions[i], box);
      r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
      // The explicit id is the caption's index. Without it Qt would hand out negative ids, and
      // checkedId could not be stored as the option number.
      group->addButton(r, i);
      v->addWidget(r);
    }
    return box;
  };
  FileModifyR =
      radioGroup("FileModifyR", "File modified dates", dateChoiceCaptions(), FileModifyGroup);
  FileSizeR = radioGroup("FileSizeR", "File Sizes", sizeChoiceCaptions(), FileSizeGroup);
  tabEntersAtChecked(FileModifyGroup);
  tabEntersAtChecked(FileSizeGroup);

  CustomDateGrp = new QGroupBox(QStringLiteral("Custom File Modified Dates"), page);
  CustomDateGrp->setObjectName(QStringLiteral("CustomDateGrp"));
  AfterDateChk = check("AfterDateChk", "Modified on or after", CustomDateGrp);
  BeforeDateChk = check("BeforeDateChk", "Modified on or before", CustomDateGrp);
  // Creates a date edit and a time edit that together stand for one bound; editedRecord joins them
  // again with dateTimeOf. The member pointers are filled through references, and CustomDateGrp
  // must exist already as their parent.
  auto datePair = [this](const char* dateName, const char* timeName, QDateEdit*& d, QTimeEdit*& t) {
    d = new QDateEdit(CustomDateGrp);
    d->setObjectName(QString::fromLatin1(dateName));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The calendar button takes room the size hint forgets at large fonts.
    d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                       d->fontMetrics().height() * 2);
    t = new QTimeEdit(CustomDateGrp);
    t->setObjectName(QString::fromLatin1(timeName));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  };
  datePair("AfterDateE", "AfterTimeE", AfterDateE, AfterTimeE);
  datePair("BeforeDateE", "BeforeTimeE", BeforeDateE, BeforeTimeE);
  auto* dg = new QGridLayout(CustomDateGrp);
  dg->addWidget(AfterDateChk, 0, 0, 1, 2);
  dg->addWidget(AfterDateE, 1, 0);
  dg->addWidget(AfterTimeE, 1, 1);
  dg->addWidget(BeforeDateChk, 2, 0, 1, 2);
  dg->addWidget(BeforeDateE, 3, 0);
  dg->addWidget(BeforeTimeE, 3, 1);

  CustomSizeGrp = new QGroupBox(QStringLiteral("Custom File Sizes"), page);
  CustomSizeGrp->setObjectName(QStringLiteral("CustomSizeGrp"));
  MinSizeChk = check("MinSizeChk", "This size or bigger (Byte)", CustomSizeGrp);
  MaxSizeChk = check("MaxSizeChk", "This size or smaller (Byte)", CustomSizeGrp);
  MinSizeE = edit("MinSizeE", CustomSizeGrp, kNumberEditWidth);
  MaxSizeE = edit("MaxSizeE", CustomSizeGrp, kNumberEditWidth);
  auto* sg = new QGridLayout(CustomSizeGrp);
  sg->addWidget(MinSizeChk, 0, 0);
  sg->addWidget(MinSizeE, 1, 0);
  sg->addWidget(MaxSizeChk, 2, 0);
  sg->addWidget(MaxSizeE, 3, 0);

  // An unchecked bound counts as none; its edit rests until the box is ticked.
  connect(MinSizeChk, &QCheckBox::toggled, MinSizeE, &QWidget::setEnabled);
  connect(MaxSizeChk, &QCheckBox::toggled, MaxSizeE, &QWidget::setEnabled);
  for (QWidget* w : {static_cast<QWidget*>(AfterDateE), static_cast<QWidget*>(AfterTimeE)})
    connect(AfterDateChk, &QCheckBox::toggled, w, &QWidget::setEnabled);
  for (QWidget* w : {static_cast<QWidget*>(BeforeDateE), static_cast<QWidget*>(BeforeTimeE)})
    connect(BeforeDateChk, &QCheckBox::toggled, w, &QWidget::setEnabled);
  // A change of choice signals twice, once for the button going off and once for the one going on.
  // updateCustomGroups reads the state of the groups and not the signal's arguments, so running it
  // twice gives the same result.
  connect(FileModifyGroup, &QButtonGroup::idToggled, this, [this] { updateCustomGroups(); });
  connect(FileSizeGroup, &QButtonGroup::idToggled, this, [this] { updateCustomGroups(); });

  WalkOptionsGrp = new QGroupBox(QString::fromLatin1(kWalkOptionsTitle), page);
  WalkOptionsGrp->setObjectName(QStringLiteral("WalkOptionsGrp"));
  SkipBinaryChk = check("SkipBinaryChk", kSkipBinaryCaption, WalkOptionsGrp);
  SkipHiddenChk = check("SkipHiddenChk", kSkipHiddenCaption, WalkOptionsGrp);
  UseIgnoreFilesChk = check("UseIgnoreFilesChk", kUseIgnoreFilesCaption, WalkOptionsGrp);
  FollowLinksChk = check("FollowLinksChk", kFollowLinksCaption, WalkOptionsGrp);
  auto* wg = new QGridLayout(WalkOptionsGrp);
  wg->addWidget(SkipBinaryChk, 0, 0);
  wg->addWidget(SkipHiddenChk, 1, 0);
  wg->addWidget(UseIgnoreFilesChk, 0, 1);
  wg->addWidget(FollowLinksChk, 1, 1);
  // Two rows of two: Tab reads them row by row.
  setTabChain({SkipBinaryChk, UseIgnoreFilesChk, SkipHiddenChk, FollowLinksChk});

  auto* grid = new QGridLayout(page);
  grid->addWidget(FileModifyR, 0, 0);
  grid->addWidget(FileSizeR, 0, 1);
  // Each custom group sits under its own radio column. While hidden it takes no room, and the
  // stretch on row 3 takes up the height left over.
  grid->addWidget(CustomDateGrp, 1, 0, Qt::AlignTop);
  grid->addWidget(CustomSizeGrp, 1, 1, Qt::AlignTop);
  grid->addWidget(WalkOptionsGrp, 2, 0, 1, 2, Qt::AlignTop);
  grid->setRowStretch(3, 1);
  return page;
}

// The controls are created in the order they appear on the page, because Tab follows the order of
// creation unless told otherwise.
QWidget* TPrmF::createSelectionPage() {
  auto* page = new QWidget;
  DirE = edit("DirE", page);
  DirBtn = new QPushButton(QStringLiteral("..."), page);
  DirBtn->setObjectName(QStringLiteral("DirBtn"));
  InMaskE = edit("InMaskE", page);
  ExMaskE = edit("ExMaskE", page);
  SubsChk = check("SubsChk", "Sub Directories", page);
  DestE1 = edit("DestE1", page);
  DestBtn = new QPushButton(QStringLiteral("..."), page);
  DestBtn->setObjectName(QStringLiteral("DestBtn"));
  for (QPushButton* b : {DirBtn, DestBtn}) {
    // The width is measured from the caption, so the button grows with the desktop font; 24 pixels
    // are left for the frame.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    b->setAutoDefault(false);
  }
  // The edit is read at the time of the click, so the chooser is given whatever path stands there
  // then.
  connect(DirBtn, &QPushButton::clicked, this, [this] { browseInto(DirE); });
  connect(DestBtn, &QPushButton::clicked, this, [this] { browseInto(DestE1); });

  auto* g = new QGridLayout(page);
  auto label = [page](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(text), page);
    l->setBuddy(buddy);
    return l;
  };
  g->addWidget(label("Source &Directory", DirE), 0, 0);
  g->addWidget(DirE, 0, 1);
  g->addWidget(DirBtn, 0, 2);
  g->addWidget(label("&Include file patterns", InMaskE), 1, 0);
  // The pattern edits span the third column too, since only the directory rows have a button
  // there.
  g->addWidget(InMaskE, 1, 1, 1, 2);
  g->addWidget(label("E&xclude file patterns", ExMaskE), 2, 0);
  g->addWidget(ExMaskE, 2, 1, 1, 2);
  g->addWidget(SubsChk, 3, 1, 1, 2);
  g->addWidget(label("Destination Direc&tory", DestE1), 4, 0);
  g->addWidget(DestE1, 4, 1);
  g->addWidget(DestBtn, 4, 2);
  g->setRowStretch(5, 1);
  g->setColumnStretch(1, 1);
  return page;
}

QWidget* TPrmF::createRegExPage() {
  auto* page = new QWidget;
  RegExGreedy1 = check("RegExGreedy1", "Greedy", page);
  RegExMultiLineChk1 = check("RegExMultiLineChk1", "MultiLine", page);
  RegExSingleLineChk1 = check("RegExSingleLineChk1", "SingleLine ", page);
  RegExExtendedChk1 = check("RegExExtendedChk1", "Extended", page);
  // Although hidden, this box is filled by loadFromRecord and read by editedRecord like the
  // others, which is how the stored value survives a save.
  RegExAnchoredChk1 = check("RegExAnchoredChk1", "Anchored", page);
  RegExAnchoredChk1->hide();  // kept in the store, offered nowhere
  auto* lay = new QVBoxLayout(page);
  for (QCheckBox* c : {RegExGreedy1, RegExMultiLineChk1, RegExSingleLineChk1, RegExExtendedChk1,
                       RegExAnchoredChk1})
    lay->addWidget(c);
  lay->addStretch();
  return page;
}

// Sets the controls from the record, and puts option numbers that are out of range back to the
// first choice. A new option needs a line here and its counterpart in editedRecord; with only the
// second, a save would write the control's initial state over the stored value.
void TPrmF::loadFromRecord(const TAppDefRec& r) {
  OnExitAskSave1->setChecked(r.OnExitAskSaveChk);
  CaseSens1->setChecked(r.CaseSensChk);
  RegExUse1->setChecked(r.RegExUseChk);
  OleChk->setChecked(r.UseOLEAutomation);
  PDFCheck->setChecked(r.UsePDFFiles);
  KeepBackupsChk->setChecked(r.KeepBackups);
  WarmBeforeOpenPtr1->setText(toQString(r.WarmBeforeOpenPtr));
  EditorCommandE->setText(toQString(r.EditorCommand));
  MaxFileSizeE->setText(QString::number(r.GenMaxFileSize));
  MaxMemoryE->setText(QString::number(r.MaxMemoryMB));
  CodePageE->setEditText(QString::fromStdString(r.CodePage));

  // The group has no button for an unknown id and would return null, so a stored 9 or -1 selects
  // choice 0. The next save then writes 0.
  const int dateChoice = r.DateOption >= 0 && r.DateOption <= kCustomChoice ? r.DateOption : 0;
  FileModifyGroup->button(dateChoice)->setChecked(true);
  const QDate today = QDate::currentDate();
  // A bound of 0 means none: the date edit offers today as a starting point while the box stays
  // unticked.
  AfterDateE->setDate(r.MinDate != 0 ? dateOfDateTime(r.MinDate) : today);
  AfterTimeE->setTime(timeOfDateTime(r.MinDate));
  AfterDateChk->setChecked(r.MinDate > 0);
  BeforeDateE->setDate(r.MaxDate != 0 ? dateOfDateTime(r.MaxDate) : today);
  BeforeTimeE->setTime(timeOfDateTime(r.MaxDate));
  BeforeDateChk->setChecked(r.MaxDate > 0);
  // The toggled signal comes only when a box changes. A new box is already unticked, so setting it
  // to unticked is silent and would leave its edits enabled; the state is therefore set here by
  // hand.
  for (QWidget* w : {static_cast<QWidget*>(AfterDateE), static_cast<QWidget*>(AfterTimeE)})
    w->setEnabled(AfterDateChk->isChecked());
  for (QWidget* w : {static_cast<QWidget*>(BeforeDateE), static_cast<QWidget*>(BeforeTimeE)})
    w->setEnabled(BeforeDateChk->isChecked());

  int sizeChoice = r.FileSizeOption >= 0 && r.FileSizeOption <= kCustomChoice
                       ? static_cast<int>(r.FileSizeOption)
                       : 0;
  // Stored bounds keep their meaning: a preset whose bounds they are not opens as
  // "Custom" (settings saved when the presets set the opposite bound).
  if (sizeChoice > 0 && sizeChoice < kCustomChoice) {
    // Only choices 1 to 6 are compared. If choice 1 is stored with a bound that differs from
    // sizeChoiceBounds(1), the dialog opens on 7 with the stored numbers in the custom edits, and
    // saving it unchanged writes 7 in place of 1.
    const SizeBounds preset = sizeChoiceBounds(sizeChoice);
    if (preset.lower != r.MinFileSize || preset.upper != r.MaxFileSize) sizeChoice = kCustomChoice;
  }
  FileSizeGroup->button(sizeChoice)->setChecked(true);
  // A bound of 25600 shows as that number with its box ticked; 0 or less shows as "0" with the box
  // unticked.
  MinSizeE->setText(r.MinFileSize > 0 ? QString::number(r.MinFileSize) : QStringLiteral("0"));
  MinSizeChk->setChecked(r.MinFileSize > 0);
  MaxSizeE->setText(r.MaxFileSize > 0 ? QString::number(r.MaxFileSize) : QStringLiteral("0"));
  MaxSizeChk->setChecked(r.MaxFileSize > 0);
  SkipBinaryChk->setChecked(r.SkipBinaryFiles);
  SkipHiddenChk->setChecked(r.SkipHiddenFiles);
  UseIgnoreFilesChk->setChecked(r.UseIgnoreFiles);
  FollowLinksChk->setChecked(r.FollowDirLinks);
  // Set by hand for the same reason as the date edits above.
  MinSizeE->setEnabled(MinSizeChk->isChecked());
  MaxSizeE->setEnabled(MaxSizeChk->isChecked());

  DirE->setText(toQString(r.SourceDir));
  InMaskE->setText(toQString(r.IncFilePtr));
  ExMaskE->setText(toQString(r.ExcFilePtr));
  SubsChk->setChecked(r.SubDirs);
  DestE1->setText(toQString(r.DestDir));

  RegExGreedy1->setChecked(r.RegExGreedyChk);
  RegExMultiLineChk1->setChecked(r.RegExMultiLineChk);
  RegExSingleLineChk1->setChecked(r.RegExSingleLineChk);
  RegExExtendedChk1->setChecked(r.RegExExtendedChk);
  RegExAnchoredChk1->setChecked(r.RegExAnchoredChk);
  // A choice that was already checked sends no signal, so the custom groups are brought in line
  // explicitly.
  updateCustomGroups();
}

// Hiding a group does not clear its edits. Numbers and dates typed under "Custom" are still there
// when the user tries a preset and comes back.
void TPrmF::updateCustomGroups() {
  CustomDateGrp->setVisible(FileModifyGroup->checkedId() == kCustomChoice);
  CustomSizeGrp->setVisible(FileSizeGroup->checkedId() == kCustomChoice);
}

void TPrmF::browseInto(QLineEdit* e) {
  const QString chosen = Dialogs::of(this).selectDirectory(this, e->text());
  // An empty result leaves the edit alone. Setting the same text again is skipped too, as setText
  // would throw away the undo history and move the cursor.
  if (!chosen.isEmpty() && chosen != e->text()) e->setText(chosen);
}

// Starts from a copy of the current record, so fields that no control shows keep their values. It
// changes neither the shared record nor the store.
TAppDefRec TPrmF::editedRecord() const {
  TAppDefRec r = settings_;
  r.OnExitAskSaveChk = OnExitAskSave1->isChecked();
  r.CaseSensChk = CaseSens1->isChecked();
  r.RegExUseChk = RegExUse1->isChecked();
  r.UseOLEAutomation = OleChk->isChecked();
  r.UsePDFFiles = PDFCheck->isChecked();
  r.KeepBackups = KeepBackupsChk->isChecked();
  r.WarmBeforeOpenPtr = toTString(WarmBeforeOpenPtr1->text());
  r.EditorCommand = toTString(EditorCommandE->text());
  // The limit is applied before the cast to int: a typed 3000000000 becomes 2147483647, where the
  // bare cast would give a negative number.
  r.GenMaxFileSize =
      static_cast<int>(std::clamp<int64_t>(readNumber(MaxFileSizeE), INT32_MIN, INT32_MAX));
  // A negative entry becomes 0, the automatic setting.
  r.MaxMemoryMB = std::max<int64_t>(0, readNumber(MaxMemoryE));
  // Trimmed here, so that a name typed with stray spaces is checked and stored without them.
  r.CodePage = CodePageE->currentText().trimmed().toStdString();

  const int sizeChoice = FileSizeGroup->checkedId();
  // An unticked box passes 0, no bound, whatever number its edit still shows. With 100 ticked and
  // 500 unticked the call receives 100 and 0. The choice goes along, and the bounds that come back
  // are stored next to it.
  const SizeBounds sizes =
      sizeChoiceBounds(sizeChoice, MinSizeChk->isChecked() ? readNumber(MinSizeE) : 0,
                       MaxSizeChk->isChecked() ? readNumber(MaxSizeE) : 0);
  r.FileSizeOption = sizeChoice;
  r.MinFileSize = sizes.lower;
  r.MaxFileSize = sizes.upper;
  r.SkipBinaryFiles = SkipBinaryChk->isChecked();
  r.SkipHiddenFiles = SkipHiddenChk->isChecked();
  r.UseIgnoreFiles = UseIgnoreFilesChk->isChecked();
  r.FollowDirLinks = FollowLinksChk->isChecked();

  const int dateChoice = FileModifyGroup->checkedId();
  // Unlike the sizes, the dates are passed as they stand, each with its tick beside it, so it is
  // the tick that tells whether a date counts.
  const DateBounds dates = dateChoiceDates(
      dateChoice, AfterDateChk->isChecked(), dateTimeOf(AfterDateE->date(), AfterTimeE->time()),
      BeforeDateChk->isChecked(), dateTimeOf(BeforeDateE->date(), BeforeTimeE->time()));
  r.DateOption = dateChoice;
  r.MinDate = dates.from;
  r.MaxDate = dates.to;

  r.SourceDir = toTString(DirE->text());
  r.IncFilePtr = toTString(InMaskE->text());
  r.ExcFilePtr = toTString(ExMaskE->text());
  r.SubDirs = SubsChk->isChecked();
  r.DestDir = toTString(DestE1->text());

  r.RegExGreedyChk = RegExGreedy1->isChecked();
  r.RegExMultiLineChk = RegExMultiLineChk1->isChecked();
  r.RegExSingleLineChk = RegExSingleLineChk1->isChecked();
  r.RegExExtendedChk = RegExExtendedChk1->isChecked();
  r.RegExAnchoredChk = RegExAnchoredChk1->isChecked();
  return r;
}

// Runs the checks in turn, and the first one that fails shows its message and keeps the dialog
// open. After them the dialog closes with true even if the store could not be written, so true
// means "closed" and not "stored".
bool TPrmF::SaveOptions() {
  WindowErrors errors(Dialogs::of(this), this);
  // Checks the number as typed. In the edited record it is already limited to the int range, so an
  // excessive entry could no longer be told from the largest int.
  const QString sizeMsg = checkGenMaxFileSize(readNumber(MaxFileSizeE));
  if (!sizeMsg.isEmpty()) {
    errors.ShowMessageText(sizeMsg);
    MaxFileSizeE->setFocus();
    return false;
  }
  // Read once, so that the remaining checks and the save see the same values.
  const TAppDefRec edited = editedRecord();
  const QString codePageMsg = checkCodePage(edited.CodePage);
  if (!codePageMsg.isEmpty()) {
    errors.ShowMessageText(codePageMsg);
    CodePageE->setFocus();
    return false;
  }
  // Works on the resulting bounds, after unticked boxes have become 0. No edit gets the focus,
  // since the fault lies in the pair and not in one field.
  const QString boundsMsg = checkFileSizes(edited.MinFileSize, edited.MaxFileSize);
  if (!boundsMsg.isEmpty()) {
    errors.ShowMessageText(boundsMsg);
    return false;
  }
  // Opened only after the checks, so a refused save never touches the store.
  std::unique_ptr<QSettings> store = storeFactory_();
  // saveOptions reports its own failure; the record stays as it was then.
  if (store && saveOptions(edited, *store, &errors)) {
    // Kept before applySavedOptions can overwrite it. The comparison then looks at the shared
    // record itself, and switchCodePage runs only if the name there really changed.
    const std::string before = settings_.CodePage;
    applySavedOptions(settings_, edited);
    // Files are read in the new code page from the next run on.
    if (settings_.CodePage != before) switchCodePage(settings_, settings_.CodePage);
  }
  accept();
  return true;
}

// The result can be dropped: on a failed check the message has been shown and the dialog is still
// open.
void TPrmF::SaveBtnClick() { SaveOptions(); }

// Plain Escape rejects the dialog and leaves the record as it was. Escape with a modifier such as
// Shift is swallowed and does nothing. Other keys go on to QDialog, where Enter presses no button
// because none of the four is a default.
void TPrmF::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    if (event->modifiers() == Qt::NoModifier) reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quillon
