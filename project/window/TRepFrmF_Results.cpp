// The results list of the File List page and the commands on it, the report's save and
// print, and the viewers opened for a found file.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/TSysImageList.h"
#include "controls/TpTree.h"
#include "engine/ReplaceStage.h"
#include "project/DetailInputs.h"
#include "project/FileListExport.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ResultsListText.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "project/window/MainWindowServices.h"
#include "project/window/TRepFrmF.h"
#include "project/window/WindowTexts.h"
#include "views/FileListPrint.h"
#include "views/RichTextSave.h"
#include "views/ShellOpen.h"
#include "views/TDetailF.h"
#include "views/TDiffF.h"
#include "views/TDosyaGosterF.h"
#include "views/TMatchesF.h"
#include "views/TRecycleBinF.h"
#include "views/ViewServices.h"

namespace quillon {

namespace {

// The variants of View Details and View Diff, with their view codes.
constexpr std::pair<const char*, int> kViewVariants[] = {
    {"View Normal", TRepFrmF::kViewNormal},
    {"View 80 Column Text", TRepFrmF::kView80Columns},
    {"View Hex", TRepFrmF::kViewHex}};

// Any plain folder gives the folder icon; the root is never one of the special folders.
constexpr char kPlainFolder[] = "/";

// A file row keeps the index of its record in Results under Qt::UserRole of column 0. A missing
// item and a row without that value, such as a folder row, both give -1, so callers test for a
// negative index.
int recordOf(const QTreeWidgetItem* item) {
  if (!item) return -1;
  const QVariant v = item->data(0, Qt::UserRole);
  return v.isValid() ? v.toInt() : -1;
}

}  // namespace

// Builds the list, the context menu and the button row. The menu has to exist before the buttons
// are made, because Other Actions is handed the same ResultsPUP that a right click opens.
QWidget* TRepFrmF::createFileListPage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  FileListTree = new TpTree(page);
  FileListTree->setObjectName(QStringLiteral("FileListTree"));
  QList<TreeListSection> sections;
  for (const ListColumn& c : kFileListColumns)
    sections.append({L(c.caption), c.width, c.alignment});
  FileListTree->setHeaderSections(sections);
  QTreeWidget* tree = FileListTree->Ftv;
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (recordOf(item) >= 0) ViewDetail(kViewNormal);
  });
  lay->addWidget(FileListTree, 1);

  createResultsMenu();
  connect(tree, &QWidget::customContextMenuRequested, this,
          [this, tree](const QPoint& at) { ResultsPUP->popup(tree->viewport()->mapToGlobal(at)); });

  auto* buttons = new QHBoxLayout;
  auto variantButton = [page](const char* name, const char* text, QMenu* menu) {
    auto* b = new QToolButton(page);
    b->setObjectName(L(name));
    b->setText(L(text));
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(menu);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };
  auto* detailMenu = new QMenu(page);
  auto* diffMenu = new QMenu(page);
  for (const auto& [text, code] : kViewVariants) {
    connect(detailMenu->addAction(L(text)), &QAction::triggered, this,
            [this, code = code] { ViewDetail(code); });
    connect(diffMenu->addAction(L(text)), &QAction::triggered, this,
            [this, code = code] { ViewDiff(code); });
  }
  ViewDetailBtn = variantButton("ViewDetailBtn", "View Details", detailMenu);
  connect(ViewDetailBtn, &QToolButton::clicked, this, [this] { ViewDetail(kViewNormal); });
  ViewDiffBtn = variantButton("ViewDiffBtn", "View Diff", diffMenu);
  connect(ViewDiffBtn, &QToolButton::clicked, this, [this] { ViewDiff(kViewNormal); });
  RemoveBtn = new QPushButton(QStringLiteral("Remove"), page);
  RemoveBtn->setObjectName(QStringLiteral("RemoveBtn"));
  connect(RemoveBtn, &QPushButton::clicked, this, &TRepFrmF::RemoveClick);
  PrintListBtn = new QPushButton(QStringLiteral("Print"), page);
  PrintListBtn->setObjectName(QStringLiteral("PrintListBtn"));
  connect(PrintListBtn, &QPushButton::clicked, this, &TRepFrmF::PrintFileListClick);
  OtherActionsBtn = new QPushButton(QStringLiteral("Other Actions"), page);
  OtherActionsBtn->setObjectName(QStringLiteral("OtherActionsBtn"));
  // The button shares the menu object with the right click, so enabling or disabling an entry such
  // as Show Removed Files shows in both places.
  OtherActionsBtn->setMenu(ResultsPUP);
  for (QWidget* w : std::initializer_list<QWidget*>{ViewDetailBtn, ViewDiffBtn, RemoveBtn,
                                                    PrintListBtn, OtherActionsBtn})
    buttons->addWidget(w);
  buttons->addStretch();
  lay->addLayout(buttons);
  return page;
}

void TRepFrmF::createResultsMenu() {
  ResultsPUP = new QMenu(this);
  ResultsPUP->setObjectName(QStringLiteral("ResultsPUP"));
  QMenu* details = ResultsPUP->addMenu(QStringLiteral("View Details"));
  for (const auto& [text, code] : kViewVariants)
    connect(details->addAction(L(text)), &QAction::triggered, this,
            [this, code = code] { ViewDetail(code); });
  auto add = [this](QMenu* menu, const char* name, const char* text, auto slot) {
    QAction* a = menu->addAction(L(text));
    a->setObjectName(L(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(ResultsPUP, "ShellOpenMI", "Shell Open", [this] { ShellOpenClick(); });
  add(ResultsPUP, "OpenFileDirMI", "Open File Directory", [this] { OpenFileDirClick(); });
  add(ResultsPUP, "RemoveMI", "Remove", [this] { RemoveClick(); });
  ShowRemovedFilesA = add(ResultsPUP, "ShowRemovedFilesMI", "Show Removed Files",
                          [this] { ShowRemovedFilesClick(); });
  ShowRemovedFilesA->setEnabled(false);
  add(ResultsPUP, "ShowMatchesMI", "Show Matches Form", [this] { ShowMatchesClick(); });
  QMenu* exports = ResultsPUP->addMenu(QStringLiteral("Export File List"));
  for (ExportKind kind :
       {ExportKind::NamesOnly, ExportKind::FullPaths, ExportKind::Detailed, ExportKind::Csv}) {
    connect(exports->addAction(exportMenuText(kind)), &QAction::triggered, this,
            [this, kind] { ExportFileList(kind); });
  }
  add(ResultsPUP, "ShowMatchedWordsMI", "Show Matched Words", [this] { ShowMatchedWordsClick(); });
  add(ResultsPUP, "ShowMatchedLinesMI", "Show Matched Lines", [this] { ShowMatchedLinesClick(); });
}

// ReportE is read-only and does not wrap, so report lines keep their own breaks on screen. Save
// and Print work on its document, so what they handle is the text shown here.
QWidget* TRepFrmF::createReportPage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  ReportE = new QPlainTextEdit(page);
  ReportE->setObjectName(QStringLiteral("ReportE"));
  ReportE->setReadOnly(true);
  ReportE->setLineWrapMode(QPlainTextEdit::NoWrap);
  lay->addWidget(ReportE);
  auto* buttons = new QHBoxLayout;
  ReportSaveBtn = new QPushButton(QStringLiteral("&Save"), page);
  ReportSaveBtn->setObjectName(QStringLiteral("ReportSaveBtn"));
  connect(ReportSaveBtn, &QPushButton::clicked, this, &TRepFrmF::SaveReportClick);
  ReportPrintBtn = new QPushButton(QStringLiteral("Print"), page);
  ReportPrintBtn->setObjectName(QStringLiteral("ReportPrintBtn"));
  connect(ReportPrintBtn, &QPushButton::clicked, this, &TRepFrmF::PrintReportClick);
  buttons->addWidget(ReportSaveBtn);
  buttons->addWidget(ReportPrintBtn);
  buttons->addStretch();
  lay->addLayout(buttons);
  return page;
}

// ---- the rows -------------------------------------------------------------------------

void TRepFrmF::clearFileList() {
  FileListTree->Clear();
  // lastGroup_ points at one of the rows just cleared, so it has to be dropped or the next file
  // row could be hung under a dead folder row. With listedRows_ back at 0, the next
  // listPendingRows starts from the first record.
  lastGroup_ = nullptr;
  lastGroupDir_.clear();
  listedRows_ = 0;
}

// Counts the children of the top-level rows, so folder rows are left out: two folders with three
// files and one file give 4, although the tree has six rows.
int TRepFrmF::fileRowCount() const {
  int n = 0;
  QTreeWidget* tree = FileListTree->Ftv;
  for (int g = 0; g < tree->topLevelItemCount(); ++g) n += tree->topLevelItem(g)->childCount();
  return n;
}

// Appends rows for the records from listedRows_ up to the end of Results and leaves the existing
// rows alone, so it can be called again and again while records are being added. A change to a
// record already listed needs rebuildFileList instead.
void TRepFrmF::listPendingRows() {
  QTreeWidget* tree = FileListTree->Ftv;
  const bool hadFocus = tree->hasFocus();
  tree->setUpdatesEnabled(false);
  for (int i = listedRows_; i < int(doc_->Results.size()); ++i) {
    TFoundFileRec& r = doc_->Results[size_t(i)];
    const QString path = pathToQString(r.fullPath);
    // An empty type name and a negative icon index mean not looked up yet, so a rebuild does not
    // repeat lookups that gave a result. Both are filled in before the Removed test, so removed
    // records have them as well.
    if (r.typeName.empty()) r.typeName = shellTypeName(path).toStdString();
    if (r.iconIndex < 0) r.iconIndex = images_->iconIndex(path);
    if (r.Removed) continue;
    const QString dir = recordDirectory(r);
    // A record is compared with the latest folder row, not with earlier ones. Records from folders
    // A, A, B, A give three folder rows, the last of them a second row for A.
    if (!lastGroup_ || dir != lastGroupDir_) {
      // A "|" in a folder name would split the folder row into columns.
      QString shown = dir;
      shown.replace(FileListTree->Ftv->Seperator(), TTreeList::kSeperatorStandIn);
      lastGroup_ = new QTreeWidgetItem(tree, QStringList{shown});
      lastGroup_->setIcon(0, images_->icon(folderImageIndex()));
      lastGroup_->setExpanded(true);
      // The unaltered folder name is kept for the comparison; keeping the shown text would start a
      // new folder row for each file of a folder with "|" in its name.
      lastGroupDir_ = dir;
    }
    auto* item = new QTreeWidgetItem(lastGroup_, QStringList{fileRowText(r)});
    item->setIcon(0, images_->icon(r.iconIndex));
    // i is the position in Results, not the row's place in the tree, so it stays right when other
    // rows are removed or skipped.
    item->setData(0, Qt::UserRole, i);
  }
  // Removed records that were skipped count as listed too; counting rows instead would make the
  // next batch begin too early and list some files twice.
  listedRows_ = int(doc_->Results.size());
  tree->setUpdatesEnabled(true);
  if (hadFocus) tree->setFocus();
  lastListRefresh_.restart();
}

// Needed when a record loses its Removed flag again: it lies before listedRows_, where
// listPendingRows would not look, so the count goes back to 0 and the rows are made anew.
void TRepFrmF::rebuildFileList() {
  clearFileList();
  listPendingRows();
}

// The current row wins. If it is a folder row or missing, the first selected row with a record is
// taken, so a folder clicked along with some files still leads to a file. The range test turns an
// index beyond Results into -1, which is why callers test the result once and then subscript.
int TRepFrmF::selectedResult() const {
  QTreeWidget* tree = FileListTree->Ftv;
  int index = recordOf(tree->currentItem());
  if (index < 0) {
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    for (QTreeWidgetItem* item : selected)
      if ((index = recordOf(item)) >= 0) break;
  }
  return index >= 0 && index < int(doc_->Results.size()) ? index : -1;
}

TMatchesF* TRepFrmF::matchesWindow() const { return matches_; }

int TRepFrmF::folderImageIndex() {
  if (folderImage_ < 0) folderImage_ = images_->iconIndex(L(kPlainFolder));
  return folderImage_;
}

// ---- commands on the found files ------------------------------------------------------

void TRepFrmF::ViewDetail(int view) {
  const int index = selectedResult();
  if (index < 0) return;
  const TFoundFileRec& rec = doc_->Results[size_t(index)];
  // The job's own rules are preferred, since the document's list can be edited after a run and
  // would then no longer fit the matches. The document's list serves when the job has none.
  const std::vector<TWordObj>& rules = job_.words.empty() ? doc_->Words : job_.words;
  QString error;
  std::optional<DetailInputs> inputs =
      gatherDetailInputs(rec, rules, run_ ? run_->settings().tempDir : std::string(),
                         doc_->windowNumber(), view, settings_.GenMaxFileSize, &error);
  if (!inputs) {
    if (!error.isEmpty()) dialogs_.ShowMessageText(error);
    return;
  }
  // No parent is given, so closing the viewer is what frees it, through WA_DeleteOnClose. The
  // inputs have to be set before Build.
  auto* viewer = new TDetailF(nullptr);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setWarnPatterns(toQString(settings_.WarmBeforeOpenPtr));
  viewer->setInputs(std::move(*inputs));
  if (!viewer->Build()) {
    // This viewer was never shown, so no close would delete it.
    delete viewer;
    return;
  }
  viewer->show();
}

void TRepFrmF::ViewDiff(int view) {
  // Outside the replace modes there is no changed copy to compare with, so the command does
  // nothing.
  if (!isReplaceMode(doc_->mode())) return;
  const int index = selectedResult();
  if (index < 0) return;
  const TFoundFileRec& rec = doc_->Results[size_t(index)];
  QString error;
  TDiffF* diff = TDiffF::openDiff(pathToQString(rec.fullPath),
                                  pathToQString(changedCopyPath(rec.destDir, rec.fullPath)), view,
                                  nullptr, &error);
  if (!diff) {
    if (!error.isEmpty()) dialogs_.ShowMessageText(error);
    return;
  }
  diff->setAttribute(Qt::WA_DeleteOnClose);
  diff->show();
}

// Flags the picked records as Removed and deletes their rows. The records stay in Results: erasing
// them would shift the indexes stored in the other rows and leave Show Removed Files with nothing
// to list.
void TRepFrmF::RemoveClick() {
  QTreeWidget* tree = FileListTree->Ftv;
  QList<QTreeWidgetItem*> items = FileListTree->Ftv->selectionOrder();
  if (items.isEmpty() && tree->currentItem()) items.append(tree->currentItem());
  QStringList names;
  // From the last selected row to the first (the order the user picked them, not the
  // rows' order).
  for (qsizetype k = items.size() - 1; k >= 0; --k) {
    QTreeWidgetItem* item = items[k];
    const int index = recordOf(item);
    // Folder rows are passed over. Deleting one would also free its file rows, and a later pass of
    // the loop might then use a pointer to one of them.
    if (index < 0 || index >= int(doc_->Results.size())) continue;
    TFoundFileRec& rec = doc_->Results[size_t(index)];
    rec.Removed = true;
    names.append(pathToQString(rec.fullPath));
    // The destructor takes the item out of the tree. index and rec were read before this, and item
    // must not be used after it.
    delete item;
    if (matches_) matches_->removeResultSection(index);
  }
  if (names.isEmpty()) return;
  ShowRemovedFilesA->setEnabled(true);
  dialogs_.ShowMessageText(removedMessage(names));
}

void TRepFrmF::ShowRemovedFilesClick() {
  TRecycleBinF bin(doc_->Results, images_, folderImageIndex(), this);
  bin.Build();
  bin.exec();
  if (!bin.BinChanged) return;
  setStatusText(QStringLiteral("Preparing the list of founded files"));
  rebuildFileList();
  if (matches_) {
    matches_->Repage();
    matches_->BuildPage();
  }
  setStatusText(QStringLiteral("Search operation is Completed."));
}

void TRepFrmF::ShowMatchesClick() {
  // One matches window is kept and reused. The temp folder and the window number are passed when
  // it is created, with an empty folder if no run exists yet; on later calls it is repaged if
  // needed and brought to the front.
  if (!matches_) {
    matches_ = new TMatchesF(doc_->Results, run_ ? run_->settings().tempDir : std::string(),
                             doc_->windowNumber(), this);
    matches_->setAttribute(Qt::WA_DeleteOnClose);
  }
  matches_->RepageIfChanged();
  matches_->show();
  matches_->raise();
  matches_->startBuildTimer();
}

void TRepFrmF::ShellOpenClick() {
  const int index = selectedResult();
  if (index < 0) return;
  shellOpenFile(this, pathToQString(doc_->Results[size_t(index)].fullPath),
                toQString(settings_.WarmBeforeOpenPtr));
}

void TRepFrmF::OpenFileDirClick() {
  const int index = selectedResult();
  if (index < 0) return;
  openFileDirectory(pathToQString(doc_->Results[size_t(index)].fullPath));
}

void TRepFrmF::ExportFileList(ExportKind exportKind) {
  // Done before the file dialog, so the flag stays cleared even if the user cancels.
  if (MainWindowServices* main = mainWindowServices()) main->clearAutoCloseFlag();
  int filter = 0;
  QString name = viewServices().saveFile(this, QString(), QString(),
                                         qtFilters(exportFilter(exportKind)), filter);
  if (name.isEmpty()) return;
  name = withExportExtension(name, exportKind);
  QString error;
  if (!writeExport(doc_->Results, exportKind, name, &error)) dialogs_.ShowMessageText(error);
}

void TRepFrmF::ShowMatchedWordsClick() {
  if (!run_) return;
  TDosyaGosterF::showText(QStringLiteral("matched Words"),
                          toQString(run_->extractedWords().joined()));
}

void TRepFrmF::ShowMatchedLinesClick() {
  if (!run_) return;
  QStringList lines;
  for (const TString& line : run_->extractedLines().lines()) lines.append(toQString(line));
  TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), lines);
}

void TRepFrmF::PrintFileListClick() {
  QList<QPair<QString, int>> sections;
  for (const TreeListSection& s : FileListTree->headerSections())
    sections.append({s.caption, s.width});
  // The rows are built afresh from the records, not read from the tree; the column captions and
  // widths come from the list's header.
  showFileListPreview(this, sections, buildListRows(doc_->Results), FileListTree->Ftv->font(),
                      windowTitle());
}

void TRepFrmF::SaveReportClick() {
  QString error;
  if (!saveTextDocumentAs(this, *ReportE->document(), &error) && !error.isEmpty())
    dialogs_.ShowMessageText(error);
}

void TRepFrmF::PrintReportClick() { printReport(this, *ReportE->document(), windowTitle()); }

}  // namespace quillon
