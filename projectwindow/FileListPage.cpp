/*
 * Shows the files a run found, grouped by folder, and carries out the commands on them. The
 * records live in the document's Results; a FoundFilesModel turns them into rows, and a command
 * goes back from a row to its record by index. Found files reach the list in batches: resultsAdded
 * arms a timer, and flush has the model append what is pending. The right click and the Other
 * Actions button share one menu. The run, its job and the status text come from the host, and the
 * run may be absent, so code that uses it tests for null first.
 */
#include "projectwindow/FileListPage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/TSysImageList.h"
#include "controls/TpTree.h"
#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "engine/ReplaceStage.h"
#include "project/DetailInputs.h"
#include "project/FileListExport.h"
#include "project/FoundFilesModel.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ResultLineRecords.h"
#include "project/ResultsListText.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/ProjectPageHost.h"
#include "projectwindow/ProjectWindowOwner.h"
#include "projectwindow/WindowTexts.h"
#include "views/FileListPrint.h"
#include "views/OpenInEditor.h"
#include "views/ShellOpen.h"
#include "views/TDetailF.h"

#include <QPointer>
#include "views/Dialogs.h"
#include "views/FileChoosers.h"
#include "views/TDiffF.h"
#include "views/TDosyaGosterF.h"
#include "views/TMatchesF.h"

namespace quillon {

namespace {

// The variants of View Details and View Diff, with their view codes.
constexpr std::pair<const char*, int> kViewVariants[] = {
    {"View Normal", FileListPage::kViewNormal},
    {"View 80 Column Text", FileListPage::kView80Columns},
    {"View Hex", FileListPage::kViewHex}};

// Any plain folder gives the folder icon; the root is never one of the special folders.
constexpr char kPlainFolder[] = "/";

}  // namespace

// The order matters: the layout must exist before createButtons adds to it, the model before the
// tree that shows it, and the menu before createButtons, which hands it to Other Actions.
// setUpFeed comes last because it connects the model to the tree.
FileListPage::FileListPage(ProjectDocument& doc, const TAppDefRec& settings, UserDialogs& dialogs,
                           ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(settings), dialogs_(dialogs), host_(host) {
  setObjectName(QStringLiteral("fileListPage"));
  images_ = new TSysImageList(this);
  auto* lay = new QVBoxLayout(this);
  model_ = new FoundFilesModel(doc_.Results, this);
  list_ = new TpTree(model_, this);
  list_->setObjectName(QStringLiteral("resultsList"));
  QList<TreeListSection> sections;
  for (const ListColumn& c : kFileListColumns) sections.append({L(c.caption), c.width, c.alignment});
  list_->setHeaderSections(sections);
  TTreeListView* tree = list_->FtvView;
  tree->setObjectName(QStringLiteral("resultsTree"));
  // The selection is keyed by record index rather than by position, which sorting and removals
  // change.
  tree->setSelectionKeyRole(FoundFilesModel::RecordIndexRole);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (model_->recordAt(index) >= 0) viewDetail(kViewNormal);
  });
  // A click on a column heading sorts the rows of every folder by it.
  Tmyheader* header = list_->Fhdr;
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  // Section -1 shows no arrow: at the start the files stand in the order they were found.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  connect(header, &QHeaderView::sectionClicked, this, &FileListPage::sortBy);
  lay->addWidget(list_, 1);

  createResultsMenu();
  // A scroll area reports the click in viewport coordinates, so the viewport, not the tree, has to
  // do the mapping; otherwise the menu would be off by whatever lies between the two.
  connect(tree, &QWidget::customContextMenuRequested, this,
          [this, tree](const QPoint& at) { resultsMenu_->popup(tree->viewport()->mapToGlobal(at)); });
  createButtons();
  setUpFeed();
}

void FileListPage::createButtons() {
  auto* buttons = new QHBoxLayout;
  auto variantButton = [this](const char* name, const char* text, QMenu* menu) {
    auto* b = new QToolButton(this);
    b->setObjectName(L(name));
    b->setText(L(text));
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(menu);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };
  auto* detailMenu = new QMenu(this);
  auto* diffMenu = new QMenu(this);
  // A structured binding cannot be captured by its bare name before C++20, hence code = code. The
  // capture also copies the value, which must outlive the loop.
  for (const auto& [text, code] : kViewVariants) {
    connect(detailMenu->addAction(L(text)), &QAction::triggered, this,
            [this, code = code] { viewDetail(code); });
    connect(diffMenu->addAction(L(text)), &QAction::triggered, this,
            [this, code = code] { viewDiff(code); });
  }
  viewDetailButton_ = variantButton("viewDetailButton", "View Details", detailMenu);
  connect(viewDetailButton_, &QToolButton::clicked, this, [this] { viewDetail(kViewNormal); });
  viewDiffButton_ = variantButton("viewDiffButton", "View Diff", diffMenu);
  connect(viewDiffButton_, &QToolButton::clicked, this, [this] { viewDiff(kViewNormal); });
  removeButton_ = new QPushButton(QStringLiteral("Remove"), this);
  removeButton_->setObjectName(QStringLiteral("removeButton"));
  connect(removeButton_, &QPushButton::clicked, this, &FileListPage::removeSelected);
  printButton_ = new QPushButton(QStringLiteral("Print"), this);
  printButton_->setObjectName(QStringLiteral("printListButton"));
  connect(printButton_, &QPushButton::clicked, this, &FileListPage::printFileList);
  otherActionsButton_ = new QPushButton(QStringLiteral("Other Actions"), this);
  otherActionsButton_->setObjectName(QStringLiteral("otherActionsButton"));
  otherActionsButton_->setMenu(resultsMenu_);
  for (QWidget* w : std::initializer_list<QWidget*>{viewDetailButton_, viewDiffButton_,
                                                    removeButton_, printButton_,
                                                    otherActionsButton_})
    buttons->addWidget(w);
  buttons->addStretch();
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
}

void FileListPage::createResultsMenu() {
  resultsMenu_ = new QMenu(this);
  resultsMenu_->setObjectName(QStringLiteral("resultsMenu"));
  QMenu* details = resultsMenu_->addMenu(QStringLiteral("View Details"));
  for (const auto& [text, code] : kViewVariants)
    connect(details->addAction(L(text)), &QAction::triggered, this,
            [this, code = code] { viewDetail(code); });
  auto add = [this](QMenu* menu, const char* name, const char* text, auto slot) {
    QAction* a = menu->addAction(L(text));
    a->setObjectName(L(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(resultsMenu_, "ShellOpenMI", "Shell Open", [this] { shellOpen(); });
  add(resultsMenu_, "OpenFileDirMI", "Open File Directory", [this] { openFileDirectory(); });
  add(resultsMenu_, "OpenInEditorMI", "Open in Editor", [this] { openInEditor(); });
  add(resultsMenu_, "RemoveMI", "Remove", [this] { removeSelected(); });
  showRemovedFiles_ = add(resultsMenu_, "ShowRemovedFilesMI", "Show Removed Files",
                          [this] { showRemovedFiles(); });
  showRemovedFiles_->setEnabled(false);
  add(resultsMenu_, "ShowMatchesMI", "Show Matches Form", [this] { showMatches(); });
  QMenu* exports = resultsMenu_->addMenu(QStringLiteral("Export File List"));
  for (ExportKind kind :
       {ExportKind::NamesOnly, ExportKind::FullPaths, ExportKind::Detailed, ExportKind::Csv}) {
    connect(exports->addAction(exportMenuText(kind)), &QAction::triggered, this,
            [this, kind] { exportFileList(kind); });
  }
  add(resultsMenu_, "ShowMatchedWordsMI", "Show Matched Words", [this] { showMatchedWords(); });
  add(resultsMenu_, "ShowMatchedLinesMI", "Show Matched Lines", [this] { showMatchedLines(); });
}

// View Diff compares a file with its changed copy, which belongs to the replace modes; viewDiff
// tests the mode again for itself.
void FileListPage::applyMode(int mode) { viewDiffButton_->setEnabled(isReplaceMode(mode)); }

void FileListPage::addListAction(QAction* action) { list_->tree()->addAction(action); }

void FileListPage::setRemovedFilesAvailable(bool on) { showRemovedFiles_->setEnabled(on); }

// ---- the feed -------------------------------------------------------------------------

void FileListPage::setUpFeed() {
  // The desktop's icon of a file depends on its type, i.e. its extension (a program's
  // or an icon file's own picture aside): one lookup per extension, not one per found
  // file, so that a batch of thousands of rows does not hold the window up.
  model_->setRecordPreparer([this](TFoundFileRec& r) {
    // An index of 0 or more means the icon is already known, so the lookup is not repeated.
    if (!images_ || r.iconIndex >= 0) return;
    const QString path = pathToQString(r.fullPath);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
    if (ext == QLatin1String("EXE") || ext == QLatin1String("ICO")) {
      r.iconIndex = images_->iconIndex(path);
      return;
    }
    // The first file of an extension fills the cache for those after it. Upper case makes .txt and
    // .TXT share an entry, and files with no extension share the one under the empty string.
    auto known = iconOfExtension_.constFind(ext);
    if (known == iconOfExtension_.constEnd())
      known = iconOfExtension_.insert(ext, images_->iconIndex(path));
    r.iconIndex = *known;
  });
  model_->setDecorationProvider([this](const TFoundFileRec* r) -> QVariant {
    if (!images_) return {};
    // A null record stands for a folder row, which gets the shared folder icon.
    return images_->icon(r ? r->iconIndex : folderImageIndex());
  });
  // Folders open as they arrive, as the list always showed them.
  QTreeView* tree = list_->tree();
  connect(model_, &QAbstractItemModel::rowsInserted, tree,
          [this, tree](const QModelIndex& parent, int first, int last) {
            // A valid parent means file rows were added inside a folder, and there is nothing to
            // open; new folders arrive at the top level.
            if (parent.isValid()) return;
            for (int g = first; g <= last; ++g) tree->expand(model_->index(g, 0));
          });
  // A reset does not report its rows as inserted, so without this the folders would stay closed
  // after it.
  connect(model_, &QAbstractItemModel::modelReset, tree, &QTreeView::expandAll);

  // Found rows wait for the next batch, so that thousands of found files never hold the
  // window up row by row; the first row of a batch arms the timer.
  listTimer_ = new QTimer(this);
  listTimer_->setSingleShot(true);
  connect(listTimer_, &QTimer::timeout, this, &FileListPage::flush);
}

void FileListPage::resultsAdded() {
  // A running timer is left alone. Restarting it for each found file would put the batch off for
  // as long as files keep coming closer together than refreshMs_.
  if (!listTimer_->isActive()) listTimer_->start(refreshMs_);
}

void FileListPage::flush() {
  // Export and print call flush directly, so a timer still waiting is stopped to spare a needless
  // batch afterwards.
  listTimer_->stop();
  model_->appendPending();
}

void FileListPage::clear() {
  // Stopped first, or the waiting batch could still fire after the list was emptied.
  listTimer_->stop();
  model_->clear();
}

// Drops the wait, not the records: whatever was pending stays unlisted until something lists it,
// for example flush.
void FileListPage::stopFeed() { listTimer_->stop(); }

void FileListPage::rebuild() { model_->rebuild(); }

int FileListPage::fileRowCount() const { return model_->fileRowCount(); }

int FileListPage::listedResults() const { return model_->listedResults(); }

void FileListPage::sortBy(int column) {
  // The first click sorts up, a second on the same column down, a third back to the
  // order the files were found in.
  int sortColumn = column;
  // With column 2 clicked three times in an unsorted list, the clicks give 2 ascending, 2
  // descending, then -1, which means no sorting. A click on a different column starts again at
  // ascending.
  Qt::SortOrder order = Qt::AscendingOrder;
  if (model_->sortColumn() == column) {
    if (model_->sortOrder() == Qt::AscendingOrder)
      order = Qt::DescendingOrder;
    else
      sortColumn = -1;
  }
  model_->sort(sortColumn, order);
  list_->Fhdr->setSortIndicator(sortColumn, order);
}

// The current row comes first; if it has no record, the first selected row that has one is taken.
// The result is -1 or a valid index into Results, so callers may subscript after testing the sign.
int FileListPage::selectedResult() const {
  const QTreeView* tree = list_->tree();
  int index = model_->recordAt(tree->currentIndex());
  if (index < 0 && tree->selectionModel()) {
    for (const QModelIndex& row : tree->selectionModel()->selectedRows())
      if ((index = model_->recordAt(row)) >= 0) break;
  }
  return index >= 0 && index < int(doc_.Results.size()) ? index : -1;
}

int FileListPage::folderImageIndex() {
  if (folderImage_ < 0 && images_) folderImage_ = images_->iconIndex(QLatin1String(kPlainFolder));
  return folderImage_;
}

// ---- commands on the found files ------------------------------------------------------

int FileListPage::selectedFileOrSayWhy() {
  // Used by the viewers and the editor command; Shell Open and Open File Directory call
  // selectedResult instead and do nothing without a file.
  const int index = selectedResult();
  if (index >= 0) return index;
  // A folder row (or no row) has no file to show; say so rather than do nothing.
  const QModelIndex current = list_->tree()->currentIndex();
  if (current.isValid() && current.data(FoundFilesModel::GroupRole).toBool()) {
    dialogs_.ShowMessageText(
        QStringLiteral("\"%1\" is a folder. Select one of its files to view it.")
            .arg(current.data(FoundFilesModel::DirectoryRole).toString()));
  } else {
    dialogs_.ShowMessageText(QStringLiteral("Select a file in the list to view it."));
  }
  return -1;
}

void FileListPage::viewDetail(int view) {
  const int index = selectedFileOrSayWhy();
  if (index < 0) return;
  const TFoundFileRec& rec = doc_.Results[size_t(index)];
  const std::vector<TWordObj>& runWords = host_.runJob().words;
  // The rules of the run's job explain its matches even if the word list was edited since; the
  // document's list serves when the job has none.
  const std::vector<TWordObj>& rules = runWords.empty() ? doc_.Words : runWords;
  RunControl* run = host_.runControl();
  // Read and laid out on another thread: the window keeps answering meanwhile.
  QPointer<FileListPage> self(this);
  TDetailF* viewer = TDetailF::openLater(
      rec, rules, run ? run->settings().tempDir : std::string(), doc_.windowNumber(), view,
      settings_.GenMaxFileSize, [self](const QString& error) {
        if (self) self->dialogs_.ShowMessageText(error);
      },
      this);
  if (Dialogs* dialogs = Dialogs::find(this)) dialogs->attachTo(viewer);
  viewer->setWarnPatterns(toQString(settings_.WarmBeforeOpenPtr));
  viewer->setEditorCommand(toQString(settings_.EditorCommand));
}

void FileListPage::viewDiff(int view) {
  if (!isReplaceMode(doc_.mode())) return;
  const int index = selectedFileOrSayWhy();
  if (index < 0) return;
  const TFoundFileRec& rec = doc_.Results[size_t(index)];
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

void FileListPage::removeSelected() {
  TTreeListView* tree = list_->FtvView;
  QModelIndexList rows = tree->selectionOrder();
  if (rows.isEmpty() && tree->currentIndex().isValid()) rows.append(tree->currentIndex());
  // Records, not rows: a removal moves the rows after it.
  std::vector<int> records;
  for (const QModelIndex& row : rows) records.push_back(model_->recordAt(row));
  QStringList names;
  // From the last selected row to the first (the order the user picked them, not the
  // rows' order).
  for (auto k = records.rbegin(); k != records.rend(); ++k) {
    const int index = *k;
    // A folder row gave a negative index, so Results may be subscripted only after removeRecord
    // has accepted it. The path can still be read after the removal because the record stays in
    // Results, which also keeps the other indexes valid.
    if (!model_->removeRecord(index)) continue;
    names.append(pathToQString(doc_.Results[size_t(index)].fullPath));
    if (matches_) matches_->removeResultSection(index);
  }
  if (names.isEmpty()) return;
  showRemovedFiles_->setEnabled(true);
  dialogs_.ShowMessageText(removedMessage(names));
}

void FileListPage::showRemovedFiles() {
  if (!Dialogs::of(this).removedFiles(window(), doc_.Results, images_, folderImageIndex())) return;
  host_.setStatusText(QStringLiteral("Preparing the list of founded files"));
  rebuild();
  if (matches_) {
    matches_->Repage();
    matches_->BuildPage();
  }
  host_.setStatusText(QStringLiteral("Search operation is Completed."));
}

TMatchesF* FileListPage::matchesWindow() const { return matches_; }

void FileListPage::showMatches() {
  // The window is created on first use and reused while it exists. The temp folder is passed at
  // creation, empty if there is no run, and the editor command is set then too.
  if (!matches_) {
    RunControl* run = host_.runControl();
    matches_ = new TMatchesF(doc_.Results, run ? run->settings().tempDir : std::string(),
                             doc_.windowNumber(), window());
    matches_->setAttribute(Qt::WA_DeleteOnClose);
    matches_->setEditorCommand(toQString(settings_.EditorCommand));
  }
  matches_->RepageIfChanged();
  matches_->show();
  matches_->raise();
  matches_->startBuildTimer();
}

void FileListPage::shellOpen() {
  const int index = selectedResult();
  if (index < 0) return;
  shellOpenFile(window(), pathToQString(doc_.Results[size_t(index)].fullPath),
                toQString(settings_.WarmBeforeOpenPtr));
}

void FileListPage::openFileDirectory() {
  const int index = selectedResult();
  if (index < 0) return;
  // The qualifier is needed: inside the class the bare name finds this member function, not the
  // free one.
  quillon::openFileDirectory(window(), pathToQString(doc_.Results[size_t(index)].fullPath));
}

// Gives the editor the line of the file's first match, or 0 if no run exists, the file was found
// by its name, or it has no line records.
int FileListPage::firstMatchLine(const TFoundFileRec& rec) const {
  RunControl* run = host_.runControl();
  if (!run || rec.byFileName) return 0;
  const std::vector<TString> records =
      resultLineRecords(rec, run->settings().tempDir, doc_.windowNumber());
  if (records.empty()) return 0;
  // A line record starts with its line number and a ";".
  const std::string first = toUtf8(records.front());
  // For a record 12;some text the semicolon is at position 2, so the first 2 characters, 12, are
  // converted. Without a semicolon find gives npos and substr returns the whole record.
  return int(LenientStrToInt(first.substr(0, first.find(';'))));
}

void FileListPage::openInEditor() {
  const int index = selectedFileOrSayWhy();
  if (index < 0) return;
  const TFoundFileRec& rec = doc_.Results[size_t(index)];
  quillon::openInEditor(window(), toQString(settings_.EditorCommand), pathToQString(rec.fullPath),
                        firstMatchLine(rec));
}

void FileListPage::exportFileList(ExportKind exportKind) {
  // Cleared before the file dialog, so cancelling the export does not bring the flag back.
  if (ProjectWindowOwner* main = host_.owner()) main->clearAutoCloseFlag();
  int filter = 0;
  QString name = Dialogs::of(this).saveFile(window(), QString(), QString(),
                                            qtFilters(exportFilter(exportKind)), filter);
  if (name.isEmpty()) return;
  name = withExportExtension(name, exportKind);
  QString error;
  // The rows as the list shows them, in its order.
  flush();
  if (!writeExport(model_->shownRecords(), exportKind, name, &error))
    dialogs_.ShowMessageText(error);
}

void FileListPage::showMatchedWords() {
  RunControl* run = host_.runControl();
  if (!run) return;
  TDosyaGosterF::showText(QStringLiteral("matched Words"), toQString(run->extractedWords().joined()),
                          this);
}

void FileListPage::showMatchedLines() {
  RunControl* run = host_.runControl();
  if (!run) return;
  QStringList lines;
  for (const TString& line : run->extractedLines().lines()) lines.append(toQString(line));
  TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), lines, this);
}

void FileListPage::printFileList() {
  QList<QPair<QString, int>> sections;
  for (const TreeListSection& s : list_->headerSections()) sections.append({s.caption, s.width});
  // The rows come from the model through printedRows, not from Results, so the sorting on screen
  // carries over to the printed list.
  showFileListPreview(window(), sections, printedRows(), list_->tree()->font(),
                      window()->windowTitle());
}

std::vector<ListRow> FileListPage::printedRows() {
  // What the list shows, in its order, rows still waiting for the next batch included.
  flush();
  return model_->listRows();
}

}  // namespace quillon
