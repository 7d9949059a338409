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
#include <QVBoxLayout>

#include "controls/TSysImageList.h"
#include "controls/TpTree.h"
#include "engine/ReplaceStage.h"
#include "project/DetailInputs.h"
#include "project/FileListExport.h"
#include "project/FoundFilesModel.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ResultsListText.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/ProjectWindowOwner.h"
#include "projectwindow/TRepFrmF.h"
#include "projectwindow/WindowTexts.h"
#include "views/FileListPrint.h"
#include "views/RichTextSave.h"
#include "views/ShellOpen.h"
#include "views/TDetailF.h"
#include "views/TDiffF.h"
#include "views/TDosyaGosterF.h"
#include "views/TMatchesF.h"
#include "views/TRecycleBinF.h"
#include "views/FileChoosers.h"

namespace quillon {

namespace {

// The variants of View Details and View Diff, with their view codes.
constexpr std::pair<const char*, int> kViewVariants[] = {
    {"View Normal", TRepFrmF::kViewNormal},
    {"View 80 Column Text", TRepFrmF::kView80Columns},
    {"View Hex", TRepFrmF::kViewHex}};

}  // namespace

// Builds the page from the model outwards: the model first, then the tree over it, then the menu,
// then the buttons that use the menu. setUpResultsFeed works on both resultsModel_ and
// FileListTree, so it can only be called after this.
QWidget* TRepFrmF::createFileListPage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  resultsModel_ = new FoundFilesModel(doc_->Results, this);
  FileListTree = new TpTree(resultsModel_, page);
  FileListTree->setObjectName(QStringLiteral("FileListTree"));
  QList<TreeListSection> sections;
  for (const ListColumn& c : kFileListColumns)
    sections.append({L(c.caption), c.width, c.alignment});
  FileListTree->setHeaderSections(sections);
  TTreeListView* tree = FileListTree->FtvView;
  // The selection is keyed by the record's index because rows move with sorting and removal, while
  // a record keeps its place in doc_->Results.
  tree->setSelectionKeyRole(FoundFilesModel::RecordIndexRole);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // The test keeps a double click on a folder row from bringing up the "is a folder" message of
  // ViewDetail. ViewDetail then finds the file through the selection, not through this index.
  connect(tree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (resultsModel_->recordAt(index) >= 0) ViewDetail(kViewNormal);
  });
  // A click on a column heading sorts the rows of every folder by it.
  Tmyheader* header = FileListTree->Fhdr;
  // Without this the header does not emit sectionClicked and the sorting below is never reached.
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  // Section -1 marks no column: the rows start in the order they were found, the same state
  // sortFileList returns to on a third click.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  connect(header, &QHeaderView::sectionClicked, this, &TRepFrmF::sortFileList);
  lay->addWidget(FileListTree, 1);

  createResultsMenu();
  // The tree reports the point in its viewport's coordinates, so the viewport has to do the
  // mapping; mapping through the tree itself would be off by the header's height.
  connect(tree, &QWidget::customContextMenuRequested, this,
          [this, tree](const QPoint& at) { ResultsPUP->popup(tree->viewport()->mapToGlobal(at)); });

  auto* buttons = new QHBoxLayout;
  // Makes a split button: a click on its face emits clicked, which the callers connect to the
  // normal view, and the arrow beside it opens the menu of variants.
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
    // The init capture copies the view code; a structured binding cannot be captured by its plain
    // name before C++20.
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
  // The button and the right click share one menu, which must exist by now; that is why
  // createResultsMenu is called above. setMenu does not take ownership, so the menu stays with the
  // window.
  OtherActionsBtn->setMenu(ResultsPUP);
  for (QWidget* w : std::initializer_list<QWidget*>{ViewDetailBtn, ViewDiffBtn, RemoveBtn,
                                                    PrintListBtn, OtherActionsBtn})
    buttons->addWidget(w);
  buttons->addStretch();
  lay->addLayout(buttons);
  return page;
}

// Fills the one menu used by the right click and by Other Actions. Its entries call the same
// handlers as the page's buttons, so a change to a handler reaches both ways in.
void TRepFrmF::createResultsMenu() {
  ResultsPUP = new QMenu(this);
  ResultsPUP->setObjectName(QStringLiteral("ResultsPUP"));
  QMenu* details = ResultsPUP->addMenu(QStringLiteral("View Details"));
  for (const auto& [text, code] : kViewVariants)
    connect(details->addAction(L(text)), &QAction::triggered, this,
            [this, code = code] { ViewDetail(code); });
  // Returns the action so that a caller can keep it, as is done for ShowRemovedFilesA. Passing
  // this as the connection's context ends the connection when the window is destroyed.
  auto add = [this](QMenu* menu, const char* name, const char* text, auto slot) {
    QAction* a = menu->addAction(L(text));
    a->setObjectName(L(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(ResultsPUP, "ShellOpenMI", "Shell Open", [this] { ShellOpenClick(); });
  add(ResultsPUP, "OpenFileDirMI", "Open File Directory", [this] { OpenFileDirClick(); });
  add(ResultsPUP, "OpenInEditorMI", "Open in Editor", [this] { OpenInEditorClick(); });
  add(ResultsPUP, "RemoveMI", "Remove", [this] { RemoveClick(); });
  ShowRemovedFilesA = add(ResultsPUP, "ShowRemovedFilesMI", "Show Removed Files",
                          [this] { ShowRemovedFilesClick(); });
  // Off until RemoveClick has removed at least one file.
  ShowRemovedFilesA->setEnabled(false);
  add(ResultsPUP, "ShowMatchesMI", "Show Matches Form", [this] { ShowMatchesClick(); });
  QMenu* exports = ResultsPUP->addMenu(QStringLiteral("Export File List"));
  // The kind is captured by value because the loop variable is gone by the time an entry is
  // clicked.
  for (ExportKind kind :
       {ExportKind::NamesOnly, ExportKind::FullPaths, ExportKind::Detailed, ExportKind::Csv}) {
    connect(exports->addAction(exportMenuText(kind)), &QAction::triggered, this,
            [this, kind] { ExportFileList(kind); });
  }
  add(ResultsPUP, "ShowMatchedWordsMI", "Show Matched Words", [this] { ShowMatchedWordsClick(); });
  add(ResultsPUP, "ShowMatchedLinesMI", "Show Matched Lines", [this] { ShowMatchedLinesClick(); });
}

QWidget* TRepFrmF::createReportPage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  ReportE = new QPlainTextEdit(page);
  ReportE->setObjectName(QStringLiteral("ReportE"));
  ReportE->setReadOnly(true);
  // Long report lines scroll sideways rather than wrap, so one line of the report stays one line
  // on the screen.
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

TMatchesF* TRepFrmF::matchesWindow() const { return matches_; }

// ---- commands on the found files ------------------------------------------------------

int TRepFrmF::selectedFileOrSayWhy() {
  const int index = selectedResult();
  if (index >= 0) return index;
  // A folder row (or no row) has no file to show; say so rather than do nothing.
  const QModelIndex current = FileListTree->tree()->currentIndex();
  // GroupRole tells a folder row from no row at all, which decides between the two messages.
  if (current.isValid() && current.data(FoundFilesModel::GroupRole).toBool()) {
    dialogs_.ShowMessageText(
        QStringLiteral("\"%1\" is a folder. Select one of its files to view it.")
            .arg(current.data(FoundFilesModel::DirectoryRole).toString()));
  } else {
    dialogs_.ShowMessageText(QStringLiteral("Select a file in the list to view it."));
  }
  // The user has been told by now, so callers return on a negative index without a message of
  // their own.
  return -1;
}

void TRepFrmF::ViewDetail(int view) {
  const int index = selectedFileOrSayWhy();
  if (index < 0) return;
  const TFoundFileRec& rec = doc_->Results[size_t(index)];
  // The words of the last job come first, so that the view marks a file by the rules it was found
  // with even if the document's words were edited since. Before any job the document's own words
  // serve.
  const std::vector<TWordObj>& rules = job_.words.empty() ? doc_->Words : job_.words;
  QString error;
  std::optional<DetailInputs> inputs =
      gatherDetailInputs(rec, rules, run_ ? run_->settings().tempDir : std::string(),
                         doc_->windowNumber(), view, settings_.GenMaxFileSize, &error);
  // No inputs and an empty error means there is nothing to tell, and the command ends quietly.
  if (!inputs) {
    if (!error.isEmpty()) dialogs_.ShowMessageText(error);
    return;
  }
  // Without a parent the viewer is a window of its own, and several can be open at once;
  // WA_DeleteOnClose frees each when it is closed.
  auto* viewer = new TDetailF(nullptr);
  dialogs_.dialogs().attachTo(viewer);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setWarnPatterns(toQString(settings_.WarmBeforeOpenPtr));
  viewer->setEditorCommand(toQString(settings_.EditorCommand));
  viewer->setInputs(std::move(*inputs));
  // A viewer that fails to build is never shown, so no close would free it and it is deleted by
  // hand.
  if (!viewer->Build()) {
    delete viewer;
    return;
  }
  viewer->show();
}

// Compares the found file with its changed copy, so it applies only in the replace modes. The
// copy's path comes from changedCopyPath, as in StartReplaceClick, so both commands speak of the
// same file.
void TRepFrmF::ViewDiff(int view) {
  if (!isReplaceMode(doc_->mode())) return;
  const int index = selectedFileOrSayWhy();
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

void TRepFrmF::RemoveClick() {
  TTreeListView* tree = FileListTree->FtvView;
  QModelIndexList rows = tree->selectionOrder();
  // With nothing selected, the current row stands in for the selection.
  if (rows.isEmpty() && tree->currentIndex().isValid()) rows.append(tree->currentIndex());
  // Records, not rows: a removal moves the rows after it.
  std::vector<int> records;
  for (const QModelIndex& row : rows) records.push_back(resultsModel_->recordAt(row));
  QStringList names;
  // From the last selected row to the first (the order the user picked them, not the
  // rows' order).
  for (auto k = records.rbegin(); k != records.rend(); ++k) {
    // Picking records 4, 1 and 7 removes 7, then 1, then 4, and the message names them in that
    // order.
    const int index = *k;
    // A record the model does not remove is left out of the message and stays in the matches
    // window.
    if (!resultsModel_->removeRecord(index)) continue;
    // The record can still be read after its removal: it keeps its place in doc_->Results and only
    // its row goes, so the indexes gathered above stay valid through the loop.
    names.append(pathToQString(doc_->Results[size_t(index)].fullPath));
    if (matches_) matches_->removeResultSection(index);
  }
  // Nothing removed means no message, and Show Removed Files keeps its state.
  if (names.isEmpty()) return;
  ShowRemovedFilesA->setEnabled(true);
  dialogs_.ShowMessageText(removedMessage(names));
}

void TRepFrmF::ShowRemovedFilesClick() {
  TRecycleBinF bin(doc_->Results, images_, folderImageIndex(), this);
  bin.Build();
  bin.exec();
  // Read after exec() returns, once the user is done with the dialog. An unchanged bin spares the
  // rebuild of the list and of the matches pages.
  if (!bin.BinChanged) return;
  setStatusText(QStringLiteral("Preparing the list of founded files"));
  rebuildFileList();
  if (matches_) {
    matches_->Repage();
    matches_->BuildPage();
  }
  setStatusText(QStringLiteral("Search operation is Completed."));
}

// Keeps a single matches window and reuses it while it is open. It is a child of this window,
// unlike the detail and diff viewers, so it does not outlive it.
void TRepFrmF::ShowMatchesClick() {
  if (!matches_) {
    matches_ = new TMatchesF(doc_->Results, run_ ? run_->settings().tempDir : std::string(),
                             doc_->windowNumber(), this);
    matches_->setAttribute(Qt::WA_DeleteOnClose);
    matches_->setEditorCommand(toQString(settings_.EditorCommand));
  }
  // Done on each call, not just for a new window, so that an open one follows results that have
  // changed since it was last shown.
  matches_->RepageIfChanged();
  matches_->show();
  matches_->raise();
  matches_->startBuildTimer();
}

// Uses selectedResult directly, so on a folder row it does nothing and gives no message, unlike
// View Details; OpenFileDirClick does the same.
void TRepFrmF::ShellOpenClick() {
  const int index = selectedResult();
  if (index < 0) return;
  shellOpenFile(this, pathToQString(doc_->Results[size_t(index)].fullPath),
                toQString(settings_.WarmBeforeOpenPtr));
}

void TRepFrmF::OpenFileDirClick() {
  const int index = selectedResult();
  if (index < 0) return;
  openFileDirectory(this, pathToQString(doc_->Results[size_t(index)].fullPath));
}

void TRepFrmF::ExportFileList(ExportKind exportKind) {
  // Comes before the file chooser, so the flag is cleared even if the user then cancels the
  // export.
  if (owner_) owner_->clearAutoCloseFlag();
  int filter = 0;
  QString name = dialogs_.dialogs().saveFile(this, QString(), QString(),
                                         qtFilters(exportFilter(exportKind)), filter);
  if (name.isEmpty()) return;
  // The extension follows the menu entry that was clicked, not the filter picked in the chooser.
  name = withExportExtension(name, exportKind);
  QString error;
  // The rows as the list shows them, in its order.
  flushResults();
  if (!writeExport(resultsModel_->shownRecords(), exportKind, name, &error))
    dialogs_.ShowMessageText(error);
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

// The header's captions and widths go along with the rows, so that the preview can be laid out
// like the list.
void TRepFrmF::PrintFileListClick() {
  QList<QPair<QString, int>> sections;
  for (const TreeListSection& s : FileListTree->headerSections())
    sections.append({s.caption, s.width});
  showFileListPreview(this, sections, printedRows(), FileListTree->tree()->font(),
                      windowTitle());
}

std::vector<ListRow> TRepFrmF::printedRows() {
  // What the list shows, in its order, rows still waiting for the next batch included.
  flushResults();
  // Comes after the flush, as rows still pending in the model would otherwise be missing from the
  // print.
  return resultsModel_->listRows();
}

void TRepFrmF::SaveReportClick() {
  QString error;
  // A failed save with an empty error is passed over without a message.
  if (!saveTextDocumentAs(this, *ReportE->document(), &error) && !error.isEmpty())
    dialogs_.ShowMessageText(error);
}

// Prints the document held by ReportE, the same one SaveReportClick writes, so paper and file both
// match the page.
void TRepFrmF::PrintReportClick() { printReport(this, *ReportE->document(), windowTitle()); }

}  // namespace quillon
