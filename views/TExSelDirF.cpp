/*
 * Edits a copy of one source's file filters and hands it back only after Ok. The constructor
 * builds the widgets, fills them from the given filters and connects the signals last. Two radio
 * groups choose a preset or the custom entry, and updateCustomGroups shows the matching custom
 * box. SaveBtnClick turns the widgets back into a filter set, checks the sizes and then stores it
 * with okFlag_, which ShowSearchPropsDlg reads to decide whether the caller's filters change.
 */
#include "views/TExSelDirF.h"

#include "views/ObjectNames.h"
#include "views/RadioGroupTab.h"
#include "views/TabChain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "views/Dialogs.h"
#include "views/LenientSpinEdit.h"

namespace quillon {

namespace {

constexpr int kSpinMax = 100;
// 64-bit on purpose: a product with it is computed in 64 bits. 3000000 KB is 3072000000 bytes,
// more than a 32-bit int holds.
constexpr int64_t kKb = 1024;

// A radio group in two columns, filled column by column; button i is named name + i.
QButtonGroup* makeRadioGroup(QGroupBox* box, const char* const* texts, int count,
                             const QString& name) {
  auto* group = new QButtonGroup(box);
  auto* grid = new QGridLayout(box);
  // Rounds up, so an odd count puts the extra button in the first column. With 8 texts there are 4
  // rows, and button 5 lands in row 1 of the second column (5 % 4 and 5 / 4).
  const int rows = (count + 1) / 2;
  for (int i = 0; i < count; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(texts[i]), box);
    b->setObjectName(name + QString::number(i));
    // The id is the index in the texts, so checkedId() can be used directly as the choice and as
    // an index into the preset table.
    group->addButton(b, i);
    grid->addWidget(b, i % rows, i / rows, Qt::AlignLeft);
  }
  return group;
}

QDateEdit* makeDateEdit(QWidget* parent) {
  auto* e = new QDateEdit(parent);
  e->setCalendarPopup(true);
  return e;
}

QTimeEdit* makeTimeEdit(QWidget* parent) {
  auto* e = new QTimeEdit(parent);
  e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  return e;
}

// Keeps the low 32 bits as a signed number and turns a negative result into 0. 2048 stays 2048, -1
// gives 0, and 3221225472 gives 0 too because it reads as -1073741824. A value is sure to come
// through unchanged only from 0 to 2147483647.
int32_t asInt32NotNegative(int64_t v) {
  const auto n = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
  return n < 0 ? 0 : n;
}

}  // namespace

// filters_ starts as a copy of the argument and is not touched while the user edits; the widgets
// hold the pending values until SaveBtnClick.
TExSelDirF::TExSelDirF(const SourceFilters& filters, QWidget* parent)
    : QDialog(parent), filters_(filters) {
  setWindowTitle(QStringLiteral("File Search Properties"));

  SaveBtn = new QPushButton(QStringLiteral("Ok"), this);
  CloseBtn = new QPushButton(QStringLiteral("   Cancel   "), this);
  SaveBtn->setDefault(true);
  auto* toolBar = new QHBoxLayout;
  toolBar->addWidget(SaveBtn);
  toolBar->addWidget(CloseBtn);
  toolBar->addStretch(1);

  pages = new QTabWidget(this);
  auto* page = new QWidget(pages);
  pages->addTab(page, QStringLiteral("File Search Properties"));

  FileModifyBox = new QGroupBox(QStringLiteral("File modified dates"), page);
  FileModifyR = makeRadioGroup(FileModifyBox, kFileModifiedTexts, 8, QStringLiteral("FileModifyR"));
  // The array lives only in this constructor. That is enough, because makeRadioGroup copies each
  // caption into a QString. The order must stay that of kSizePresets, since SaveBtnClick indexes
  // that table with the checked id.
  const char* sizeTexts[8];
  for (int i = 0; i < 8; ++i) sizeTexts[i] = kSizePresets[i].caption;
  FileSizeBox = new QGroupBox(QStringLiteral("File Sizes"), page);
  FileSizeR = makeRadioGroup(FileSizeBox, sizeTexts, 8, QStringLiteral("FileSizeR"));

  CustomFileModifyG = new QGroupBox(QStringLiteral("Custom File Modified Dates"), page);
  FileModifyAfterChk = new QCheckBox(QStringLiteral("Modified on or after"), CustomFileModifyG);
  FileModifyAfterDate = makeDateEdit(CustomFileModifyG);
  FileModifyAfterTime = makeTimeEdit(CustomFileModifyG);
  FileModifyBeforeChk = new QCheckBox(QStringLiteral("Modified on or before"), CustomFileModifyG);
  FileModifyBeforeDate = makeDateEdit(CustomFileModifyG);
  FileModifyBeforeTime = makeTimeEdit(CustomFileModifyG);
  auto* dateGrid = new QGridLayout(CustomFileModifyG);
  dateGrid->addWidget(FileModifyAfterChk, 0, 0, 1, 2);
  dateGrid->addWidget(FileModifyAfterDate, 1, 0);
  dateGrid->addWidget(FileModifyAfterTime, 1, 1);
  dateGrid->addWidget(FileModifyBeforeChk, 2, 0, 1, 2);
  dateGrid->addWidget(FileModifyBeforeDate, 3, 0);
  dateGrid->addWidget(FileModifyBeforeTime, 3, 1);

  CustomFileSizeG = new QGroupBox(QStringLiteral("Custom File Sizes"), page);
  CustomFileSizeBiggerChk =
      new QCheckBox(QStringLiteral("This size or bigger (KB)"), CustomFileSizeG);
  CustomFileSizeBiggerE = new LenientSpinEdit(0, kSpinMax, CustomFileSizeG);
  CustomFileSizeSmallerChk =
      new QCheckBox(QStringLiteral("This size or smaller (KB)"), CustomFileSizeG);
  CustomFileSizeSmallerE = new LenientSpinEdit(0, kSpinMax, CustomFileSizeG);
  auto* sizeGrid = new QGridLayout(CustomFileSizeG);
  sizeGrid->addWidget(CustomFileSizeBiggerChk, 0, 0);
  sizeGrid->addWidget(CustomFileSizeBiggerE, 1, 0);
  sizeGrid->addWidget(CustomFileSizeSmallerChk, 2, 0);
  sizeGrid->addWidget(CustomFileSizeSmallerE, 3, 0);

  WalkOptionsG = new QGroupBox(QString::fromLatin1(kWalkOptionsTitle), page);
  SkipBinaryChk = new QCheckBox(QString::fromLatin1(kSkipBinaryCaption), WalkOptionsG);
  SkipHiddenChk = new QCheckBox(QString::fromLatin1(kSkipHiddenCaption), WalkOptionsG);
  UseIgnoreFilesChk = new QCheckBox(QString::fromLatin1(kUseIgnoreFilesCaption), WalkOptionsG);
  FollowLinksChk = new QCheckBox(QString::fromLatin1(kFollowLinksCaption), WalkOptionsG);
  auto* walkGrid = new QGridLayout(WalkOptionsG);
  walkGrid->addWidget(SkipBinaryChk, 0, 0);
  walkGrid->addWidget(SkipHiddenChk, 1, 0);
  walkGrid->addWidget(UseIgnoreFilesChk, 0, 1);
  walkGrid->addWidget(FollowLinksChk, 1, 1);

  auto* pageGrid = new QGridLayout(page);
  pageGrid->addWidget(FileModifyBox, 0, 0);
  pageGrid->addWidget(FileSizeBox, 0, 1);
  pageGrid->addWidget(CustomFileModifyG, 1, 0, Qt::AlignTop);
  pageGrid->addWidget(CustomFileSizeG, 1, 1, Qt::AlignTop);
  pageGrid->addWidget(WalkOptionsG, 2, 0, 1, 2, Qt::AlignTop);
  // The empty row below the groups takes the spare height, so the groups stay together at the top
  // when the dialog is enlarged.
  pageGrid->setRowStretch(3, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolBar);
  layout->addWidget(pages, 1);
  setObjectNames({{SaveBtn, "SaveBtn"}, {CloseBtn, "CloseBtn"}, {pages, "Pages"},
                  {FileModifyAfterChk, "FileModifyAfterChk"},
                  {FileModifyAfterDate, "FileModifyAfterDate"},
                  {FileModifyAfterTime, "FileModifyAfterTime"},
                  {FileModifyBeforeChk, "FileModifyBeforeChk"},
                  {FileModifyBeforeDate, "FileModifyBeforeDate"},
                  {FileModifyBeforeTime, "FileModifyBeforeTime"},
                  {CustomFileSizeBiggerChk, "CustomFileSizeBiggerChk"},
                  {CustomFileSizeBiggerE, "CustomFileSizeBiggerE"},
                  {CustomFileSizeSmallerChk, "CustomFileSizeSmallerChk"},
                  {CustomFileSizeSmallerE, "CustomFileSizeSmallerE"},
                  {SkipBinaryChk, "SkipBinaryChk"}, {SkipHiddenChk, "SkipHiddenChk"},
                  {UseIgnoreFilesChk, "UseIgnoreFilesChk"}, {FollowLinksChk, "FollowLinksChk"}});
  // The walk options stand in two rows of two: Tab reads them row by row.
  setTabChain({SkipBinaryChk, UseIgnoreFilesChk, SkipHiddenChk, FollowLinksChk});
  tabEntersAtChecked(FileModifyR);
  tabEntersAtChecked(FileSizeR);

  // Opening: the dialog works on 32-bit byte counts.
  const int32_t bigger = asInt32NotNegative(filters.MinSize);
  const int32_t smaller = asInt32NotNegative(filters.MaxSize);
  // The size choice is worked out from the two limits, while the date choice is stored as a number
  // in SourceOption.
  setSizeChoice(sizeChoiceFor(bigger, smaller));
  // A stored option outside 0 to kCustomChoice opens as choice 0, so that a button is checked in
  // any case.
  const bool knownDate = filters.SourceOption >= 0 && filters.SourceOption <= kCustomChoice;
  setDateChoice(knownDate ? filters.SourceOption : 0);

  // A stored limit that gives no valid date leaves its box unticked, and today's date stands in
  // the editor as a starting point for the user.
  const QDate today = QDate::currentDate();
  const QDate after = dateOfDateTime(filters.ModifiedFrom);
  FileModifyAfterChk->setChecked(after.isValid());
  FileModifyAfterDate->setDate(after.isValid() ? after : today);
  FileModifyAfterTime->setTime(timeOfDateTime(filters.ModifiedFrom));
  const QDate before = dateOfDateTime(filters.ModifiedTo);
  FileModifyBeforeChk->setChecked(before.isValid());
  FileModifyBeforeDate->setDate(before.isValid() ? before : today);
  FileModifyBeforeTime->setTime(timeOfDateTime(filters.ModifiedTo));

  // The fields show whole KB, rounded down by the integer division: 2560 bytes appear as 2. The
  // values are set whatever the size choice is, so after a preset the custom fields open with that
  // preset's limits.
  CustomFileSizeBiggerE->setPosition(int(bigger / kKb));
  CustomFileSizeSmallerE->setPosition(int(smaller / kKb));
  CustomFileSizeBiggerChk->setChecked(bigger > 0);
  CustomFileSizeSmallerChk->setChecked(smaller > 0);
  SkipBinaryChk->setChecked(filters.SkipBinary);
  SkipHiddenChk->setChecked(filters.SkipHidden);
  UseIgnoreFilesChk->setChecked(filters.UseIgnoreFiles);
  FollowLinksChk->setChecked(filters.FollowLinks);

  // The choices above were set before the signals were connected, so the custom groups have to be
  // brought in line once by hand.
  updateCustomGroups();
  // idToggled comes for the button that goes off as well as for the one that goes on. A second run
  // does no harm, because updateCustomGroups works only from the checked ids.
  connect(FileModifyR, &QButtonGroup::idToggled, this, [this] { updateCustomGroups(); });
  connect(FileSizeR, &QButtonGroup::idToggled, this, [this] { updateCustomGroups(); });
  connect(SaveBtn, &QPushButton::clicked, this, &TExSelDirF::SaveBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &TExSelDirF::CloseBtnClick);
}

// Both getters give -1 when no button of the group is checked; SaveBtnClick allows for that before
// it indexes the presets.
int TExSelDirF::dateChoice() const { return FileModifyR->checkedId(); }
int TExSelDirF::sizeChoice() const { return FileSizeR->checkedId(); }

void TExSelDirF::setDateChoice(int index) {
  // button() returns null for an id the group does not have, so an index out of range leaves the
  // choice as it was.
  if (auto* b = FileModifyR->button(index)) b->setChecked(true);
}

void TExSelDirF::setSizeChoice(int index) {
  if (auto* b = FileSizeR->button(index)) b->setChecked(true);
}

void TExSelDirF::updateCustomGroups() {
  CustomFileModifyG->setVisible(dateChoice() == kCustomChoice);
  CustomFileSizeG->setVisible(sizeChoice() == kCustomChoice);
  // A group that appears needs room: grow the dialog to what its layout asks.
  if (QLayout* l = layout()) {
    // Recomputes the layout at once, so that the size hint on the next line already counts the
    // group just shown. expandedTo takes the larger of each dimension: 500x300 with a hint of
    // 480x420 becomes 500x420. The dialog therefore does not shrink when a group is hidden again.
    l->activate();
    resize(size().expandedTo(minimumSizeHint()));
  }
}

// Collects everything in a fresh SourceFilters and assigns it to filters_ only after the size
// checks. Each failed check shows its message and returns with the dialog still open, and filters_
// and okFlag_ as they were.
void TExSelDirF::SaveBtnClick() {
  SourceFilters f;
  f.FollowLinks = FollowLinksChk->isChecked();
  f.SkipBinary = SkipBinaryChk->isChecked();
  f.SkipHidden = SkipHiddenChk->isChecked();
  f.UseIgnoreFiles = UseIgnoreFilesChk->isChecked();
  f.SourceOption = dateChoice();
  // Dates are stored only for the custom choice; for a preset the index in SourceOption is what is
  // kept, and the two limits stay at their SourceFilters defaults. An unticked box stores 0 for
  // its side.
  if (f.SourceOption == kCustomChoice) {
    f.ModifiedFrom = FileModifyAfterChk->isChecked()
                         ? dateTimeOf(FileModifyAfterDate->date(), FileModifyAfterTime->time())
                         : 0;
    f.ModifiedTo = FileModifyBeforeChk->isChecked()
                       ? dateTimeOf(FileModifyBeforeDate->date(), FileModifyBeforeTime->time())
                       : 0;
  }
  // With no button checked the id is -1: neither branch below runs and both limits stay 0.
  const int size = sizeChoice();
  int64_t bigger = 0;
  int64_t smaller = 0;
  if (size == kCustomChoice) {
    bigger = int64_t(CustomFileSizeBiggerE->position()) * kKb;
    smaller = int64_t(CustomFileSizeSmallerE->position()) * kKb;
  } else if (size >= 0) {
    bigger = kSizePresets[size].minSize;
    smaller = kSizePresets[size].maxSize;
  }
  if (bigger < 0) {
    Dialogs::of(this).showMessage(
        this, QStringLiteral("Error ! Check file sizes (\"This size or bigger\">=0)."));
    return;
  }
  if (smaller < 0) {
    Dialogs::of(this).showMessage(
        this, QStringLiteral("Error ! Check file sizes (\"This size or smaller\">=0)."));
    return;
  }
  // 0 means that side has no limit, so the two are compared only when both are set. 10 KB with 0
  // passes, 10 KB with 20 KB passes, and 10 KB with 10 KB is refused because equal limits count as
  // an error.
  if (bigger > 0 && smaller > 0 && bigger >= smaller) {
    Dialogs::of(this).showMessage(
        this, QStringLiteral("Error ! Check file sizes (\"This size or bigger\"<"
                             "\"This size or smaller\")."));
    return;
  }
  f.MinSize = bigger;
  f.MaxSize = smaller;
  filters_ = f;
  // The only place that sets the flag; it goes with the assignment above, so a true okFlag() means
  // that filters() holds checked values.
  okFlag_ = true;
  accept();
}

void TExSelDirF::CloseBtnClick() {
  okFlag_ = false;
  reject();
}

bool ShowSearchPropsDlg(SourceFilters& filters, QWidget* parent) {
  TExSelDirF dlg(filters, parent);
  // Works on the dialog's own copy. The outcome is read from okFlag(), not from the modal call,
  // and leaving the dialog by any way other than a successful Ok returns before the caller's
  // filters are written.
  Dialogs::of(parent).runModal(dlg);
  if (!dlg.okFlag()) return false;
  filters = dlg.filters();
  return true;
}

}  // namespace quillon
