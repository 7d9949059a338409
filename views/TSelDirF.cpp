/*
 * Collects one file source in a two-page dialog, either a directory with masks or a single file,
 * and converts it to and from a TSrcFileSelRec. The constructor loads the defaults, fillFromSource
 * puts an existing record over them, and readSource builds a fresh record from the page showing.
 * Properties that have no field on the pages travel in filterState: fillFromSource takes them from
 * the record, BitBtn1Click lets the user edit them and readSource puts them back. OkBtnClick
 * checks the required fields and sets okFlag_, which the caller has to ask, because readSource
 * answers after a cancel as well.
 */
#include "views/TSelDirF.h"

#include "views/ObjectNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include "views/DestinationBox.h"
#include "views/Dialogs.h"
#include "views/ViewText.h"

namespace quillon {

using namespace views;

// Walks the parts in pairs, name then pattern: "Text Files|*.txt|All Files|*.*" becomes "Text
// Files (*.txt);;All Files (*)".
QString qtFileFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList filters;
  // Asking for i + 1 drops a last name that has no pattern: "A|*.a|B" has three parts, and the
  // walk ends before B. Empty input has one part and gives an empty filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    // "*.*" means every file; here a name need not contain a dot.
    if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    filters << QStringLiteral("%1 (%2)").arg(parts[i], pattern);
  }
  return filters.join(QStringLiteral(";;"));
}

namespace {

QPushButton* browseButton(QWidget* parent) {
  auto* b = new QPushButton(QString::fromLatin1(kBrowseCaption), parent);
  // An auto-default button becomes the default one while it has the focus; without this, Enter on
  // it would open the picker instead of pressing OK.
  b->setAutoDefault(false);
  b->setToolTip(QStringLiteral("Browse"));
  // Sized from the caption plus 24 pixels, which keeps the button narrow next to its field.
  b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
  return b;
}

// The stretch pushes OK and Cancel to the right and leaves extra, if given, at the left edge. The
// row has no parent yet: the caller must add it to a layout, which then owns it.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel, QWidget* extra = nullptr) {
  auto* row = new QHBoxLayout;
  if (extra) row->addWidget(extra);
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace

// The mode decides whether destinations are shown, not whether they exist. Both boxes are created
// in every mode, so the other methods use Dest1 and Dest2 without a null test.
TSelDirF::TSelDirF(int mode, const SourceDefaults& d, QWidget* parent)
    : QDialog(parent), filterState(d.filters), mode_(mode) {
  setWindowTitle(QStringLiteral("Select File Source"));
  const bool withDest = isReplaceMode(mode);

  PageControl = new QTabWidget(this);
  DirPage = new QWidget(PageControl);
  FilePage = new QWidget(PageControl);
  PageControl->addTab(DirPage, QStringLiteral("Select Directory"));
  PageControl->addTab(FilePage, QStringLiteral("Select File"));

  // "Select Directory"
  auto* dirLabel = new QLabel(QStringLiteral("  Source Directory"), DirPage);
  DirE = new QLineEdit(DirPage);
  DirBtn = browseButton(DirPage);
  dirLabel->setBuddy(DirE);
  SubsChk = new QCheckBox(QStringLiteral("Sub Dirs"), DirPage);
  FileNameOprChk1 = new QCheckBox(QStringLiteral("By File Name"), DirPage);
  auto* inLabel = new QLabel(QStringLiteral("  Include File Patern"), DirPage);
  InMaskE = new QLineEdit(QStringLiteral("*.*"), DirPage);
  inLabel->setBuddy(InMaskE);
  auto* exLabel = new QLabel(QStringLiteral("  Exclude File Patern"), DirPage);
  ExMaskE = new QLineEdit(DirPage);
  exLabel->setBuddy(ExMaskE);
  BitBtn1 = new QPushButton(QStringLiteral("Other Properties"), DirPage);
  BitBtn1->setAutoDefault(false);
  Dest1 = new DestinationBox(DirPage);
  OkBtn1 = new QPushButton(QStringLiteral("OK"), DirPage);
  CancelBtn1 = new QPushButton(QStringLiteral("Cancel"), DirPage);

  auto* dirGrid = new QGridLayout;
  dirGrid->setVerticalSpacing(4);
  dirGrid->addWidget(dirLabel, 0, 0);
  dirGrid->addWidget(DirE, 0, 1);
  dirGrid->addWidget(DirBtn, 0, 2);
  auto* checks = new QHBoxLayout;
  checks->addWidget(SubsChk);
  checks->addWidget(FileNameOprChk1);
  checks->addStretch(1);
  dirGrid->addLayout(checks, 1, 1, 1, 2);
  dirGrid->addWidget(inLabel, 2, 0);
  dirGrid->addWidget(InMaskE, 2, 1, 1, 2);
  dirGrid->addWidget(exLabel, 3, 0);
  dirGrid->addWidget(ExMaskE, 3, 1, 1, 2);
  auto* dirLayout = new QVBoxLayout(DirPage);
  dirLayout->setContentsMargins(6, 6, 6, 6);
  dirLayout->setSpacing(4);
  dirLayout->addLayout(dirGrid);
  dirLayout->addWidget(Dest1);
  dirLayout->addStretch(1);
  dirLayout->addLayout(buttonRow(OkBtn1, CancelBtn1, BitBtn1));

  // "Select File"
  auto* fileLabel = new QLabel(QStringLiteral("   Source File"), FilePage);
  FileNameE = new QLineEdit(FilePage);
  FileBtn = browseButton(FilePage);
  fileLabel->setBuddy(FileNameE);
  Dest2 = new DestinationBox(FilePage);
  OkBtn2 = new QPushButton(QStringLiteral("OK"), FilePage);
  CancelBtn2 = new QPushButton(QStringLiteral("Cancel"), FilePage);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(FileNameE, 1);
  fileRow->addWidget(FileBtn);
  auto* fileLayout = new QVBoxLayout(FilePage);
  fileLayout->setContentsMargins(6, 6, 6, 6);
  fileLayout->setSpacing(4);
  fileLayout->addLayout(fileRow);
  fileLayout->addWidget(Dest2);
  fileLayout->addStretch(1);
  fileLayout->addLayout(buttonRow(OkBtn2, CancelBtn2));

  // OkBtnClick reads this same visibility to tell whether a destination is required.
  Dest1->setVisible(withDest);
  Dest2->setVisible(withDest);
  PageControl->setFixedHeight(withDest ? kSelDirPageHeightReplace : kSelDirPageHeightSearch);
  PageControl->setMinimumWidth(480);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(PageControl);
  // Ties the window to the layout's size hint, so the user cannot resize it and it follows the
  // page height set above.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Settings defaults.
  DirE->setText(sourceTextToQString(d.sourceDir));
  InMaskE->setText(sourceTextToQString(d.includeMasks));
  ExMaskE->setText(sourceTextToQString(d.excludeMasks));
  setDestinations(sourceTextToQString(d.destDir));
  SubsChk->setChecked(d.subDirs);
  FileNameOprChk1->setChecked(false);
  PageControl->setCurrentWidget(DirPage);
  // Called by hand because currentChanged is connected only at the end of the constructor;
  // otherwise neither OK button would have been made the default.
  pageChanged();

  setObjectNames({{PageControl, "PageControl"}, {DirE, "DirE"}, {DirBtn, "DirBtn"},
                  {SubsChk, "SubsChk"}, {FileNameOprChk1, "FileNameOprChk1"},
                  {InMaskE, "InMaskE"}, {ExMaskE, "ExMaskE"}, {BitBtn1, "OtherPropertiesBtn"},
                  {Dest1, "Dest1"}, {OkBtn1, "OkBtn1"}, {CancelBtn1, "CancelBtn1"},
                  {FileNameE, "FileNameE"}, {FileBtn, "FileBtn"}, {Dest2, "Dest2"},
                  {OkBtn2, "OkBtn2"}, {CancelBtn2, "CancelBtn2"}});
  // "Other Properties" sits at the bottom: reach it after the destination.
  setTabOrder(Dest1->DestBtn, BitBtn1);
  setTabOrder(BitBtn1, OkBtn1);

  // Both OK buttons share one handler, which asks for itself which page is showing.
  connect(OkBtn1, &QPushButton::clicked, this, &TSelDirF::OkBtnClick);
  connect(OkBtn2, &QPushButton::clicked, this, &TSelDirF::OkBtnClick);
  connect(CancelBtn1, &QPushButton::clicked, this, &TSelDirF::CancelBtnClick);
  connect(CancelBtn2, &QPushButton::clicked, this, &TSelDirF::CancelBtnClick);
  connect(DirBtn, &QPushButton::clicked, this, &TSelDirF::DirBtnClick);
  connect(Dest1->DestBtn, &QPushButton::clicked, this, &TSelDirF::DestBtn1Click);
  connect(Dest2->DestBtn, &QPushButton::clicked, this, &TSelDirF::DestBtn2Click);
  connect(FileBtn, &QPushButton::clicked, this, &TSelDirF::FileBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TSelDirF::BitBtn1Click);
  connect(PageControl, &QTabWidget::currentChanged, this, &TSelDirF::pageChanged);
}

// The boxes start out equal but are edited apart; readSource takes the one on the page showing and
// ignores the other.
void TSelDirF::setDestinations(const QString& dest) {
  Dest1->setText(dest);
  Dest2->setText(dest);
}

bool TSelDirF::filePageShowing() const { return PageControl->currentWidget() == FilePage; }

void TSelDirF::showFilePage(bool file) { PageControl->setCurrentWidget(file ? FilePage : DirPage); }

// The focus is chosen here and not in the constructor because fillFromSource may still switch the
// page before the dialog is shown.
void TSelDirF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  (filePageShowing() ? FileNameE : DirE)->setFocus(Qt::OtherFocusReason);
}

// Each page has its own OK button, so the default has to move with the page for Enter to press the
// one in sight.
void TSelDirF::pageChanged() {
  const bool file = filePageShowing();
  OkBtn1->setDefault(!file);
  OkBtn2->setDefault(file);
}

// Loads the page that fits the record's kind and then shows it, since readSource later takes the
// kind from the page showing.
void TSelDirF::fillFromSource(const TSrcFileSelRec& s, const QString& defaultDest) {
  filterState = filtersOf(s);
  const QString dest = sourceTextToQString(s.DestDir);
  // An exact text comparison made before directoryPart, so defaultDest has to be spelled the way
  // the record stores it, final slash included, to count as the default.
  const bool specific = dest != defaultDest;
  Dest1->setSpecific(specific);
  Dest2->setSpecific(specific);
  setDestinations(directoryPart(dest));
  const QString dir = directoryPart(sourceTextToQString(s.SourcePath));
  // A single-file record keeps the directory in SourcePath and the bare name in IncludeMasks:
  // "/src/" and "a.txt" are shown as "/src/a.txt", which readSource splits again.
  if (s.SourceKind == 'F') {
    FileNameE->setText(dir + sourceTextToQString(s.IncludeMasks));
    // The directory page gets neutral values, so that the file name does not turn up as a mask if
    // the user changes pages. DirE keeps the text it had.
    InMaskE->setText(QStringLiteral("*.*"));
    ExMaskE->clear();
    SubsChk->setChecked(true);
    FileNameOprChk1->setChecked(false);
    showFilePage(true);
  } else {
    DirE->setText(dir);
    InMaskE->setText(sourceTextToQString(s.IncludeMasks));
    ExMaskE->setText(sourceTextToQString(s.ExcludeMasks));
    SubsChk->setChecked(s.SubDirs == 'Y');
    FileNameOprChk1->setChecked(s.ByFileName);
    showFilePage(false);
  }
}

// Fields on the hidden page are ignored, even if they were filled in.
TSrcFileSelRec TSelDirF::readSource(const QString& defaultDest) const {
  TSrcFileSelRec s;
  if (filePageShowing()) {
    const QString file = FileNameE->text();
    s.SourcePath = sourceTextFromQString(directoryPart(file));
    s.IncludeMasks = sourceTextFromQString(fileNamePart(file));
    s.ExcludeMasks.clear();
    s.SourceKind = 'F';
    s.SubDirs = 'N';
    s.ByFileName = false;
    // The box's text counts only while its specific choice is on; otherwise defaultDest is stored,
    // whatever the field holds.
    s.DestDir = sourceTextFromQString(
        withTrailingSlash(Dest2->specificSelected() ? Dest2->text() : defaultDest));
  } else {
    s.SourcePath = sourceTextFromQString(withTrailingSlash(DirE->text()));
    s.IncludeMasks = sourceTextFromQString(InMaskE->text());
    s.ExcludeMasks = sourceTextFromQString(ExMaskE->text());
    s.SourceKind = 'D';
    s.SubDirs = SubsChk->isChecked() ? 'Y' : 'N';
    s.ByFileName = FileNameOprChk1->isChecked();
    s.DestDir = sourceTextFromQString(
        withTrailingSlash(Dest1->specificSelected() ? Dest1->text() : defaultDest));
  }
  // Applies to both kinds of source, although the "Other Properties" button stands on the
  // directory page alone.
  applyFilters(s, filterState);
  return s;
}

// The first missing field gives a message and leaves the dialog open with okFlag_ untouched. Only
// emptiness is tested here, not whether the path exists.
void TSelDirF::OkBtnClick() {
  if (filePageShowing()) {
    if (FileNameE->text().isEmpty()) {
      Dialogs::of(this).showMessage(this, QStringLiteral("Please select source file."));
      return;
    }
    // isVisibleTo asks whether the box would show along with the dialog, so the answer does not
    // depend on the dialog being on screen itself.
    if (Dest2->isVisibleTo(this) && Dest2->text().isEmpty()) {
      Dialogs::of(this).showMessage(this, QStringLiteral("Please select destination directory."));
      return;
    }
  } else {
    if (DirE->text().isEmpty()) {
      Dialogs::of(this).showMessage(this, QStringLiteral("Please select source directory."));
      return;
    }
    if (Dest1->isVisibleTo(this) && Dest1->text().isEmpty()) {
      Dialogs::of(this).showMessage(this, QStringLiteral("Please select destination directory."));
      return;
    }
  }
  // Set before accept(), so that handlers run by the closing already see the final value.
  okFlag_ = true;
  accept();
}

// Esc and the window's close button do not come through here; okFlag_ then still holds its initial
// false.
void TSelDirF::CancelBtnClick() {
  okFlag_ = false;
  reject();
}

// A cancelled picker answers empty text; the field then keeps what it holds.
void TSelDirF::DirBtnClick() {
  const QString result = Dialogs::of(this).selectDirectory(this, DirE->text());
  // The source directory gets its slash at once; the two destination handlers store the pick as it
  // is and leave that to readSource.
  if (!result.isEmpty() && result != DirE->text()) DirE->setText(withTrailingSlash(result));
}

void TSelDirF::DestBtn1Click() {
  const QString result = Dialogs::of(this).selectDirectory(this, Dest1->text());
  if (!result.isEmpty() && result != Dest1->text()) Dest1->setText(result);
}

void TSelDirF::DestBtn2Click() {
  const QString result = Dialogs::of(this).selectDirectory(this, Dest2->text());
  if (!result.isEmpty() && result != Dest2->text()) Dest2->setText(result);
}

// The picker opens on the directory and name now in the field; with an empty field it gets no
// starting directory.
void TSelDirF::FileBtnClick() {
  const QString field = FileNameE->text();
  const QString startDir = field.isEmpty() ? QString() : directoryPart(field);
  const QString result = Dialogs::of(this).openFile(
      this, startDir, fileNamePart(field), qtFileFilter(QString::fromLatin1(kOpenFileFilter)));
  if (!result.isEmpty() && result != field) FileNameE->setText(result);
}

void TSelDirF::BitBtn1Click() {
  // Edited as a copy, so a cancelled dialog leaves filterState as it was.
  SourceFilters f = filterState;
  if (Dialogs::of(this).searchProperties(this, f)) filterState = f;
}

}  // namespace quillon
