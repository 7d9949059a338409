/*
 * Turns a list of given paths into search sources once the user has ticked the wanted ones and set
 * masks, filters and, in replace mode, a destination. The constructor fills the widgets from the
 * defaults, and the buttons then change ticks, filters or destination. OK checks the destination,
 * sets the flag and closes; the sources are not stored, so readSources has to be called while the
 * dialog still exists. List rows and paths_ run in parallel, and readSources depends on that.
 */
#include "views/TImportFilesF.h"

#include "views/ObjectNames.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "views/DestinationBox.h"
#include "views/Dialogs.h"
#include "views/ViewText.h"

namespace quillon {

using namespace views;

TImportFilesF::TImportFilesF(int mode, const SourceDefaults& d,
                             const std::vector<std::string>& paths, const QString& defaultDest,
                             QWidget* parent)
    : QDialog(parent), filterState(d.filters), paths_(paths) {
  setWindowTitle(QStringLiteral("Select File Source"));
  // The mode acts through the destination box: it decides whether Dest1 shows, how tall the page
  // is and, by way of Dest1's visibility, whether OkBtnClick insists on a directory.
  const bool withDest = isReplaceMode(mode);

  PageControl = new QTabWidget(this);
  auto* page = new QWidget(PageControl);
  PageControl->addTab(page, QStringLiteral("Select Directory"));

  auto* listLabel = new QLabel(QStringLiteral("  Source List"), page);
  SourceList = new QListWidget(page);
  listLabel->setBuddy(SourceList);
  SelAllBtn = new QPushButton(QStringLiteral("Select All"), page);
  DeSelAllBtn = new QPushButton(QStringLiteral("Unselect All"), page);
  SelAllBtn->setAutoDefault(false);
  DeSelAllBtn->setAutoDefault(false);
  auto* inLabel = new QLabel(QStringLiteral("  Include File Patern"), page);
  InMaskE = new QLineEdit(page);
  inLabel->setBuddy(InMaskE);
  auto* exLabel = new QLabel(QStringLiteral("  Exclude File Patern"), page);
  ExMaskE = new QLineEdit(page);
  exLabel->setBuddy(ExMaskE);
  SubsChk = new QCheckBox(QStringLiteral("Sub Directories"), page);
  BitBtn1 = new QPushButton(QStringLiteral("Other Properties"), page);
  BitBtn1->setAutoDefault(false);
  Dest1 = new DestinationBox(page);
  OkBtn1 = new QPushButton(QStringLiteral("OK"), page);
  CancelBtn1 = new QPushButton(QStringLiteral("Cancel"), page);
  // Enter in a mask field presses OK. The list and property buttons have auto-default off, so they
  // do not take over this role when they get the focus.
  OkBtn1->setDefault(true);

  auto* listButtons = new QVBoxLayout;
  listButtons->addWidget(SelAllBtn);
  listButtons->addWidget(DeSelAllBtn);
  listButtons->addStretch(1);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(SourceList, 1);
  listRow->addLayout(listButtons);

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(4);
  grid->addWidget(inLabel, 0, 0);
  grid->addWidget(InMaskE, 0, 1);
  grid->addWidget(exLabel, 1, 0);
  grid->addWidget(ExMaskE, 1, 1);
  auto* props = new QHBoxLayout;
  props->addWidget(SubsChk);
  props->addStretch(1);
  props->addWidget(BitBtn1);
  grid->addLayout(props, 2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn1);
  buttons->addWidget(CancelBtn1);

  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(6, 6, 6, 6);
  pageLayout->setSpacing(4);
  pageLayout->addWidget(listLabel);
  pageLayout->addLayout(listRow, 1);
  pageLayout->addLayout(grid);
  pageLayout->addWidget(Dest1);
  pageLayout->addLayout(buttons);

  Dest1->setVisible(withDest);
  PageControl->setFixedHeight(withDest ? kImportPageHeightReplace : kImportPageHeightSearch);
  PageControl->setMinimumWidth(520);
  setObjectNames({{PageControl, "PageControl"}, {SourceList, "SourceList"},
                  {SelAllBtn, "SelAllBtn"}, {DeSelAllBtn, "DeSelAllBtn"}, {InMaskE, "InMaskE"},
                  {ExMaskE, "ExMaskE"}, {SubsChk, "SubsChk"}, {BitBtn1, "OtherPropertiesBtn"},
                  {Dest1, "Dest1"}, {OkBtn1, "OkBtn1"}, {CancelBtn1, "CancelBtn1"}});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(PageControl);
  // The dialog keeps to the size its layout asks for, so the page height set above governs it: 316
  // for a search, 444 for a replace.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  InMaskE->setText(sourceTextToQString(d.includeMasks));
  ExMaskE->setText(sourceTextToQString(d.excludeMasks));
  SubsChk->setChecked(d.subDirs);
  // Row i shows paths_[i]. Sorting, inserting or removing rows would break the pairing that
  // readSources uses. Rows start ticked, so an immediate OK takes the whole list.
  for (const std::string& p : paths_) {
    auto* item = new QListWidgetItem(codePageToQString(p), SourceList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  if (SourceList->count() > 0) SourceList->setCurrentRow(0);
  Dest1->setText(defaultDest);

  connect(OkBtn1, &QPushButton::clicked, this, &TImportFilesF::OkBtnClick);
  connect(CancelBtn1, &QPushButton::clicked, this, &TImportFilesF::CancelBtnClick);
  connect(Dest1->DestBtn, &QPushButton::clicked, this, &TImportFilesF::DestBtn1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TImportFilesF::BitBtn1Click);
  connect(SelAllBtn, &QPushButton::clicked, this, [this] { setAllChecked(true); });
  connect(DeSelAllBtn, &QPushButton::clicked, this, [this] { setAllChecked(false); });
}

bool TImportFilesF::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  // Runs after the base class has handled the event, so the focus ends on OK. This happens again
  // when the user comes back from another window, not just on first showing.
  if (e->type() == QEvent::WindowActivate) OkBtn1->setFocus();
  return handled;
}

void TImportFilesF::setAllChecked(bool checked) {
  for (int i = 0; i < SourceList->count(); ++i)
    SourceList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Reads the widgets as they are now, so it can be called repeatedly and changes nothing. With no
// row ticked the result is empty.
std::vector<TSrcFileSelRec> TImportFilesF::readSources(const QString& defaultDest) const {
  std::vector<TSrcFileSelRec> out;
  // One destination serves the whole list: the typed directory when Dest1 has its specific choice
  // selected, else the caller's default.
  const TString dest = sourceTextFromQString(
      withTrailingSlash(Dest1->specificSelected() ? Dest1->text() : defaultDest));
  for (int i = 0; i < SourceList->count(); ++i) {
    if (SourceList->item(i)->checkState() != Qt::Checked) continue;
    const QString path = SourceList->item(i)->text();
    TSrcFileSelRec s;
    std::error_code ec;
    // Tests the stored 8-bit path, not the row's text, which has been converted for display. With
    // the error code given, a failed test returns false instead of throwing, so a path that cannot
    // be examined takes the directory branch.
    const bool isFile = i < int(paths_.size()) && std::filesystem::is_regular_file(paths_[i], ec);
    if (isFile) {
      // A file becomes a search of its own directory with its name as the include mask:
      // /data/a.txt gives the directory part and the mask a.txt. The masks typed in the dialog and
      // the subdirectory tick do not apply to it.
      s.SourcePath = sourceTextFromQString(directoryPart(path));
      s.IncludeMasks = sourceTextFromQString(fileNamePart(path));
      s.ExcludeMasks.clear();
      s.SourceKind = 'F';
      s.SubDirs = 'N';
    } else {
      s.SourcePath = sourceTextFromQString(withTrailingSlash(path));
      s.IncludeMasks = sourceTextFromQString(InMaskE->text());
      s.ExcludeMasks = sourceTextFromQString(ExMaskE->text());
      s.SourceKind = 'D';
      s.SubDirs = SubsChk->isChecked() ? 'Y' : 'N';
    }
    s.DestDir = dest;
    // The filters are shared too: the constructor's defaults, or what BitBtn1Click last stored.
    applyFilters(s, filterState);
    out.push_back(std::move(s));
  }
  return out;
}

void TImportFilesF::OkBtnClick() {
  // isVisibleTo asks whether Dest1 would show within this dialog, so the check is skipped in
  // search mode, where the constructor hid the box. An empty text keeps the dialog open.
  if (Dest1->isVisibleTo(this) && Dest1->text().isEmpty()) {
    Dialogs::of(this).showMessage(this, QStringLiteral("Please select destination directory."));
    return;
  }
  okFlag_ = true;
  accept();
}

void TImportFilesF::CancelBtnClick() {
  okFlag_ = false;
  reject();
}

void TImportFilesF::DestBtn1Click() {
  const QString result = Dialogs::of(this).selectDirectory(this, Dest1->text());
  // An empty result leaves the destination as it was.
  if (!result.isEmpty() && result != Dest1->text()) Dest1->setText(result);
}

void TImportFilesF::BitBtn1Click() {
  // The properties dialog works on a copy, so filterState changes only when that dialog reports
  // success.
  SourceFilters f = filterState;
  if (Dialogs::of(this).searchProperties(this, f)) filterState = f;
}

}  // namespace quillon
