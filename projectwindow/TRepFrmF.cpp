/*
 * Holds one open project: its document, the pages that show it, the menus, and the search and
 * replace runs. Text typed on the pages reaches the document through pageToDocument, and the
 * document's signals bring changes back to the pages; its mode decides which tabs are visible.
 * Closing is a sequence and not a single act: the first close request is refused, a timer stops
 * the runs, waits for them and drops them, and only then does a second close go through. The owner
 * is optional, so each use of it is tested for null.
 */
#include "projectwindow/TRepFrmF.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "controls/TMarqueeProgressBar.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ReplaceRun.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/ChangePage.h"
#include "projectwindow/CheckPage.h"
#include "projectwindow/FileListPage.h"
#include "projectwindow/ProjectWindowOwner.h"
#include "projectwindow/ReportPage.h"
#include "projectwindow/SingleSearchPage.h"
#include "projectwindow/SourcesPage.h"
#include "projectwindow/TProcessViewF.h"
#include "projectwindow/WindowTexts.h"
#include "projectwindow/WordsPage.h"
#include "views/DialogDefaults.h"
#include "views/WindowPlacement.h"

namespace quillon {

namespace {
// How often the closing sequence looks whether the runs have ended; between two looks the window
// goes on handling events.
constexpr int kStopIntervalMs = 100;
constexpr int kStatusPanelCount = 4;
constexpr int kMarqueeWidth = 160;
}  // namespace

TRepFrmF::TRepFrmF(int mode, const TAppDefRec& settings, Dialogs& dialogs,
                   ProjectWindowOwner* owner, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      settings_(settings),
      dialogs_(dialogs, this),
      owner_(owner),
      doc_(new ProjectDocument(settings, dialogs_, this)) {
  dialogs.attachTo(this);
  setObjectName(QStringLiteral("RepFrmF"));
  resize(760, 560);
  fitOnScreen(this);
  // The order counts: createActions hands the Remove action to the file list page, so the pages
  // must exist by then.
  createPages();
  createActions();
  createStatusBar();
  createRun();
  createReplace();

  stopTimer_ = new QTimer(this);
  stopTimer_->setInterval(kStopIntervalMs);
  connect(stopTimer_, &QTimer::timeout, this, &TRepFrmF::StopTimerTimer);

  // Connected only now, as the slots use pages and buttons that the calls above have made.
  connect(doc_, &ProjectDocument::modeChanged, this, [this] { applyMode(); });
  connect(doc_, &ProjectDocument::sourcesChanged, sourcesPage_, &SourcesPage::fill);
  connect(doc_, &ProjectDocument::wordsChanged, wordsPage_, &WordsPage::fill);
  connect(doc_, &ProjectDocument::singlePageChanged, this, [this] { documentToPage(); });
  connect(doc_, &ProjectDocument::showPageRequested, this, [this](int page) { showPage(page); });
  connect(doc_, &ProjectDocument::titleChanged, this, [this] { updateTitle(); });

  // Mode 0 keeps the document's own mode. No modeChanged need come then, so applyMode is called in
  // any case.
  if (mode != 0) doc_->setMode(mode);
  applyMode();
  documentToPage();
  // The folder from the settings is only a start; openProject puts the project's own folder in its
  // place.
  sourcesPage_->setDefaultDestination(toQString(settings.DestDir));
}

TRepFrmF::~TRepFrmF() {
  // Ends a run still going (threads joined) and deletes the run's temporary files; a
  // replacement reading them ends first.
  replace_.reset();
  run_.reset();
}

int TRepFrmF::mode() const { return doc_->mode(); }
QString TRepFrmF::projectFileName() const { return doc_->ProjectFileName; }

void TRepFrmF::setCaption(const QString& caption) {
  doc_->Title = caption;
  updateTitle();
}

void TRepFrmF::updateTitle() { setWindowTitle(doc_->Title); }

void TRepFrmF::openProject(const QString& fileName) {
  // ReadProjectFile takes no argument, so the name must be in the document before the call.
  doc_->ProjectFileName = fileName;
  doc_->ReadProjectFile();
  applyMode();
  documentToPage();
  // Without this the field would keep the folder of the settings, and the next pageToDocument
  // would write that over the project's.
  sourcesPage_->setDefaultDestination(toQString(doc_->DefaultDestDir));
  sourcesPage_->fill();
  wordsPage_->fill();
}

// Used for dropped and imported paths. The pages are read first, so the document has the user's
// latest input when the rows arrive.
void TRepFrmF::applySourceRows(const std::vector<std::string>& rows) {
  pageToDocument();
  doc_->ApplySourceRows(rows);
}

bool TRepFrmF::addWordRule(const TWordObj& rule) { return doc_->AddWordRule(rule); }

// ---- pages -------------------------------------------------------------------------

QPushButton* TRepFrmF::navigationButton(const char* name, const QString& text) {
  // The parent is the central widget, so createPages must set that before it asks for a button.
  auto* b = new QPushButton(text, centralWidget());
  b->setObjectName(L(name));
  return b;
}

void TRepFrmF::createPages() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* lay = new QVBoxLayout(central);
  lay->setContentsMargins(6, 6, 6, 6);
  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("pageTabs"));
  // The pages are made without a parent; addTab below hands them to the tab widget, which deletes
  // them with itself.
  singlePage_ = new SingleSearchPage(*doc_, settings_, *this);
  sourcesPage_ = new SourcesPage(*doc_, settings_, dialogs_, *this);
  wordsPage_ = new WordsPage(*doc_, settings_, dialogs_);
  checkPage_ = new CheckPage(*doc_, settings_, dialogs_);
  fileListPage_ = new FileListPage(*doc_, settings_, dialogs_, *this);
  changePage_ = new ChangePage;
  reportPage_ = new ReportPage(dialogs_);
  // The tabs must be added in the order of the kPage constants, because currentPage returns the
  // tab index and the code compares it with them.
  pages_->addTab(singlePage_, L(wintext::kPageSingleSearch));
  pages_->addTab(sourcesPage_, L(wintext::kPageFileSelectionList));
  pages_->addTab(wordsPage_, L(wintext::kPageWords));
  pages_->addTab(checkPage_, L(wintext::kPageControls));
  pages_->addTab(fileListPage_, L(wintext::kPageFileList));
  pages_->addTab(changePage_, L(wintext::kPageChange));
  pages_->addTab(reportPage_, L(wintext::kPageReport));
  // Connected after the tabs are in: adding the first one already changes the current page, and
  // updateNextCaption needs nextButton_, which is made further down.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { updateNextCaption(); });
  connect(checkPage_, &CheckPage::ruleChosen, this, [this](int row, bool show) {
    // With show false the row is selected on the words page while the user stays on the current
    // page.
    if (show) showPage(kPageWords);
    wordsPage_->selectRow(row, show);
  });
  connect(changePage_, &ChangePage::startClicked, this, [this] { StartReplaceClick(); });
  connect(changePage_, &ChangePage::stopClicked, this, [this] {
    // There may be no replacement object any more, since dropRun deletes it.
    if (replace_) replace_->cancel();
  });
  connect(changePage_, &ChangePage::undoClicked, this, [this] { UndoReplaceClick(); });
  lay->addWidget(pages_, 1);

  // Made in the order they stand, which is the order Tab walks them.
  auto* buttons = new QHBoxLayout;
  searchButton_ = navigationButton("startSearchButton", QStringLiteral("Start Search"));
  backButton_ = navigationButton("backButton", QStringLiteral("Back"));
  nextButton_ = navigationButton("nextButton", QStringLiteral("Next"));
  connect(searchButton_, &QPushButton::clicked, this, &TRepFrmF::pressSearch);
  connect(backButton_, &QPushButton::clicked, this, &TRepFrmF::BackBtnClick);
  connect(nextButton_, &QPushButton::clicked, this, &TRepFrmF::NextBtnClick);
  buttons->addWidget(searchButton_);
  buttons->addStretch();
  buttons->addWidget(backButton_);
  buttons->addWidget(nextButton_);
  lay->addLayout(buttons);
}

// Lets one menu action serve two pages: it calls the method that belongs to the grid page in
// front. On the other pages Add, Edit and Delete do nothing.
void TRepFrmF::onGridPage(void (SourcesPage::*onSources)(), void (WordsPage::*onWords)()) {
  if (currentPage() == kPageFileSelectionList)
    (sourcesPage_->*onSources)();
  else if (currentPage() == kPageWords)
    (wordsPage_->*onWords)();
}

void TRepFrmF::createActions() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  QMenu* results = menuBar()->addMenu(QStringLiteral("Re&sults"));
  QMenu* report = menuBar()->addMenu(QStringLiteral("Re&port"));
  // The actions are made in the order the keys are looked up: the first action with a
  // key takes it. A later action with the same key gets none and shows none, so Qt never
  // sees two actions with one shortcut (it would then run neither) and no menu promises
  // a key that does something else.
  auto usedKeys = std::make_shared<QList<QKeySequence>>();
  auto add = [this, usedKeys](QMenu* menu, const char* name, const char* text,
                              const QKeySequence& key, auto slot) {
    QAction* a = menu->addAction(L(text));
    a->setObjectName(L(name));
    if (!key.isEmpty() && !usedKeys->contains(key)) {
      usedKeys->append(key);
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(file, "OpenA", "Open", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
    // A window without an owner has nobody to show the dialog, so Open does nothing there.
    if (owner_) owner_->openProjectDialog();
  });
  add(file, "SaveA", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveProject(); });
  add(file, "SaveAsA", "Save As", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S),
      [this] { SaveProjectAs(); });
  add(run, "ShowProcessViewerA", "Show Process Viewer", QKeySequence(Qt::Key_F6),
      [this] { ShowProcessViewer(); });
  // This goes through closeEvent like any other close, so Escape can bring up the question about
  // saving.
  add(file, "CloseA", "Close", QKeySequence(Qt::Key_Escape), [this] { close(); });
  add(run, "StartSearchA", "Start Search", QKeySequence(Qt::Key_F3), [this] { pressSearch(); });
  startReplaceAction_ = add(run, "StartReplaceA", "Start Replace", QKeySequence(Qt::Key_F4),
                      [this] { StartReplaceClick(); });
  // No key: undoing should never be one stray key press away.
  undoReplaceAction_ = run->addAction(QStringLiteral("Undo Replace"));
  undoReplaceAction_->setObjectName(QStringLiteral("UndoReplaceA"));
  connect(undoReplaceAction_, &QAction::triggered, this, [this] { UndoReplaceClick(); });
  add(run, "CheckA", "Check", QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { checkPage_->check(); });
  add(edit, "AddA", "Add", QKeySequence(Qt::CTRL | Qt::Key_Insert),
      [this] { onGridPage(&SourcesPage::addSource, &WordsPage::addWord); });
  add(edit, "EditA", "Edit", QKeySequence(Qt::Key_F2),
      [this] { onGridPage(&SourcesPage::editSource, &WordsPage::editWord); });
  add(edit, "DeleteA", "Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete),
      [this] { onGridPage(&SourcesPage::deleteSource, &WordsPage::deleteWords); });
  add(edit, "NextA", "Next", QKeySequence(Qt::Key_F8), [this] { NextBtnClick(); });
  add(results, "ViewDetailA", "View Detail", QKeySequence(Qt::Key_F11),
      [this] { fileListPage_->viewDetail(FileListPage::kViewNormal); });
  // Kept in a member because applyMode enables it only in a replace mode.
  viewDiffAction_ =
      add(results, "ViewDiffA", "View Diff", QKeySequence(Qt::Key_F12),
          [this] { fileListPage_->viewDiff(FileListPage::kViewNormal); });
  // Ctrl+S saves the project.
  add(report, "SaveReportA", "Save report", QKeySequence(), [this] { reportPage_->save(); });
  add(report, "PrintReportA", "Print report", QKeySequence(Qt::CTRL | Qt::Key_P),
      [this] { reportPage_->print(); });
  // Del on the list removes its selected rows; elsewhere Del stays the text boxes' and
  // the grids' own, and Ctrl+Del deletes a source or a rule.
  QAction* remove = add(results, "RemoveA", "Remove", QKeySequence(), [this] { fileListPage_->removeSelected(); });
  // Set here and not through add, which would make Del work in the whole window. With this context
  // the key works only while the focus is in a widget that carries the action, or in a child of
  // it.
  remove->setShortcut(QKeySequence(Qt::Key_Delete));
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  fileListPage_->addListAction(remove);
  add(results, "ShowMatchesA", "Show Matches Form", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_M),
      [this] { fileListPage_->showMatches(); });
  add(results, "ShellOpenA", "Shell Open", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_E),
      [this] { fileListPage_->shellOpen(); });
  add(results, "OpenFileDirA", "Open File Directory",
      QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_D), [this] { fileListPage_->openFileDirectory(); });
  add(results, "OpenInEditorA", "Open in Editor", QKeySequence(Qt::CTRL | Qt::Key_E),
      [this] { fileListPage_->openInEditor(); });
}

void TRepFrmF::createStatusBar() {
  for (int i = 0; i < kStatusPanelCount; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("statusPanel%1").arg(i));
    panel->setTextFormat(Qt::PlainText);
    panel->setMinimumWidth(i == 1 ? kMarqueeWidth : 80);
    // setStatusText writes to panel 0; panel 1 needs a holder because it shares its place with the
    // marquee.
    statusPanels_[size_t(i)] = panel;
    if (i == 1) {
      // The marquee lies over panel 1 while a run goes on.
      auto* holder = new QWidget(this);
      auto* hl = new QHBoxLayout(holder);
      hl->setContentsMargins(0, 0, 0, 0);
      marquee_ = new TMarqueeProgressBar(holder);
      marquee_->setObjectName(QStringLiteral("runMarquee"));
      marquee_->setFixedHeight(14);
      marquee_->hide();
      hl->addWidget(panel);
      hl->addWidget(marquee_);
      holder->setMinimumWidth(kMarqueeWidth);
      statusBar()->addWidget(holder);
    } else {
      // Panel 0 alone has a stretch factor, so the status text gets the spare width.
      statusBar()->addWidget(panel, i == 0 ? 1 : 0);
    }
  }
}

void TRepFrmF::setStatusText(const QString& text) { statusPanels_[0]->setText(text); }

// ---- layout per mode ------------------------------------------------------------------

void TRepFrmF::applyMode() {
  const int m = doc_->mode();
  const bool single = isSingleMode(m);
  const bool multi = m == kModeMultiSearch || m == kModeMultiReplace;
  const bool replace = isReplaceMode(m);
  pages_->setTabVisible(kPageSingleSearch, single);
  pages_->setTabVisible(kPageFileSelectionList, multi);
  pages_->setTabVisible(kPageWords, multi);
  pages_->setTabVisible(kPageControls, multi);
  pages_->setTabVisible(kPageFileList, true);
  pages_->setTabVisible(kPageChange, replace);
  pages_->setTabVisible(kPageReport, true);

  singlePage_->applyMode(m);
  sourcesPage_->applyMode(m);
  checkPage_->applyMode(m);
  fileListPage_->applyMode(m);
  changePage_->applyMode(m);
  updateReplaceButton();
  if (viewDiffAction_) viewDiffAction_->setEnabled(replace);

  // The source grid has its destination column only in a replace mode, so it is built again here.
  sourcesPage_->fill();
  wordsPage_->fill();
  if (single)
    showPage(kPageSingleSearch);
  else if (multi)
    showPage(kPageFileSelectionList);
  else
    showPage(kPageFileList);
  // Needed even after showPage: if the current page stays the same, currentChanged does not come,
  // yet the caption also depends on the mode.
  updateNextCaption();
}

// Follows the File List case of NextBtnClick, which goes to Change in a replace mode and otherwise
// straight to Report.
void TRepFrmF::updateNextCaption() {
  if (currentPage() == kPageFileList)
    nextButton_->setText(isReplaceMode(doc_->mode()) ? QStringLiteral("Next")
                                                     : QStringLiteral("Show Report"));
  else
    nextButton_->setText(QStringLiteral("Next"));
}

// ---- navigation ----------------------------------------------------------------------

int TRepFrmF::currentPage() const { return pages_->currentIndex(); }
bool TRepFrmF::pageShown(int page) const { return pages_->isTabVisible(page); }

// Ignores indexes out of range and hidden pages, so callers may pass the -1 that means no further
// page.
void TRepFrmF::showPage(int page) {
  if (page < 0 || page >= pages_->count() || !pageShown(page)) return;
  pages_->setCurrentIndex(page);
}

// Goes to the next visible tab, but holds the user back while the list of the current page is
// empty. In a multi search the way is File Selection List, Words, Controls, File List, Report;
// Change is hidden and passed over.
void TRepFrmF::NextBtnClick() {
  const int page = currentPage();
  // Looks only to the right of the given page and gives -1 when no visible tab follows.
  auto nextShown = [this](int from) {
    for (int p = from + 1; p < pages_->count(); ++p)
      if (pageShown(p)) return p;
    return -1;
  };
  switch (page) {
    case kPageFileSelectionList:
      if (doc_->Sources.empty()) {
        dialogs_.ShowMessageText(L(wintext::kAddSources));
        return;
      }
      showPage(nextShown(page));
      return;
    case kPageWords:
      if (doc_->Words.empty()) {
        dialogs_.ShowMessageText(L(wintext::kAddWords));
        return;
      }
      if (isSingleMode(doc_->mode())) {
        pressSearch();
        return;
      }
      showPage(nextShown(page));
      return;
    case kPageFileList:
      // Named directly, in step with the caption that updateNextCaption puts on the button.
      showPage(isReplaceMode(doc_->mode()) ? kPageChange : kPageReport);
      return;
    default:
      // On the last page nothing follows, and the button does nothing.
      if (int next = nextShown(page); next >= 0) showPage(next);
  }
}

// Walks left to the nearest visible tab. Unlike Next it checks no list, so the user can always go
// back from a page that is not filled in.
void TRepFrmF::BackBtnClick() {
  for (int p = currentPage() - 1; p >= 0; --p) {
    if (pageShown(p)) {
      showPage(p);
      return;
    }
  }
}

// ---- the single page and the document ------------------------------------------------

void TRepFrmF::pageToDocument() {
  singlePage_->toFields(doc_->SinglePage);
  doc_->DefaultDestDir = toTString(sourcesPage_->defaultDestination());
}

// Covers the single search page only; the default destination goes back through
// setDefaultDestination.
void TRepFrmF::documentToPage() { singlePage_->fromFields(doc_->SinglePage); }

// Reads the field itself and not the document, so a folder just typed counts without a
// pageToDocument first. The dialogs get it as code page bytes.
std::string TRepFrmF::defaultDest(bool onSinglePage) const {
  const QString text =
      onSinglePage ? singlePage_->destination() : sourcesPage_->defaultDestination();
  return toCodePageBytes(toTString(text));
}

// Turns dropped or pasted paths into sources. Paths that do not exist are left out, and if none
// remain no dialog appears. The import dialog makes the rows, and cancelling it changes nothing.
// The flag says which page supplies the suggested destination.
void TRepFrmF::dropPaths(const QStringList& paths, bool onSinglePage) {
  std::vector<std::string> native;
  for (const QString& p : paths)
    if (QFileInfo::exists(p)) native.push_back(qStringToPath(p));
  if (native.empty()) return;
  std::vector<std::string> rows;
  if (dialogs_.dialogs().importFiles(this, native, doc_->mode(), defaultDest(onSinglePage),
                                     sourceDefaultsOf(settings_), rows))
    applySourceRows(rows);
}

// ---- saving and closing --------------------------------------------------------------

bool TRepFrmF::SaveProject() {
  // A project without a name goes through the file dialog. Its false on cancel matters to
  // canClose, which then keeps the window open.
  if (doc_->ProjectFileName.isEmpty()) return SaveProjectAs();
  return writeProjectAndRemember();
}

bool TRepFrmF::SaveProjectAs() {
  // A user who saves means to keep working: closing must ask again, also in a program
  // that was started to close by itself.
  if (owner_) owner_->clearAutoCloseFlag();
  const QString name = dialogs_.dialogs().saveProjectAs(this, doc_->ProjectFileName);
  // Cancelled: the document keeps its old name and nothing is written.
  if (name.isEmpty()) return false;
  doc_->ProjectFileName = withProjectExtension(name);
  return writeProjectAndRemember();
}

bool TRepFrmF::writeProjectAndRemember() {
  ProjectWindowOwner* main = owner_;
  // SaveProject can come here without passing SaveProjectAs, so the flag is cleared here as well.
  if (main) main->clearAutoCloseFlag();
  // The file is written from the document, so the page fields must be in it first.
  pageToDocument();
  const bool written = doc_->WriteProjectFile();
  // Only a file that exists is worth a place in Recent Files.
  if (written && main) main->addRecentFile(doc_->ProjectFileName);
  return written;
}

// Decides whether the window may go, asking the user only if the document is modified, the setting
// wants the question and the program is not closing by itself. No closes without saving, and an
// answer that is neither Yes nor No keeps the window.
bool TRepFrmF::canClose() {
  // The sequence has begun, so the question is already settled.
  if (stopStep_ > 0) return true;
  ProjectWindowOwner* main = owner_;
  const bool autoClose = main && main->autoCloseFlag();
  if (autoClose || !settings_.OnExitAskSaveChk || !doc_->ModifiedMark) return true;
  const int answer = dialogs_.AskDialog(kAskYesNoCancel, L(wintext::kAskSave));
  // Closing depends on the save: if it fails or its file dialog is cancelled, the window stays.
  if (answer == kAnswerYes || answer == kAnswerYesAll) return SaveProject();
  return answer == kAnswerNo || answer == kAnswerNoAll;
}

void TRepFrmF::closeWindow() {
  // The main window is going: no question, and the run ends now rather than on ticks.
  stopStep_ = 4;
  // Must be set before close() below, or closeEvent would refuse and the window would stay.
  closeAllowed_ = true;
  stopTimer_->stop();
  setEnabled(false);
  dropRun();
  close();
}

// Comes twice in a normal close. The first request is refused and starts the stop sequence; the
// second comes from StopTimerTimer with closeAllowed_ set and is accepted. Requests in between are
// ignored, so the sequence cannot start twice.
void TRepFrmF::closeEvent(QCloseEvent* event) {
  if (closeAllowed_) {
    event->accept();
    QMainWindow::closeEvent(event);
    return;
  }
  event->ignore();
  if (stopStep_ > 0) return;  // the sequence is running
  if (!canClose()) return;
  beginStopSequence();
}

void TRepFrmF::beginStopSequence() {
  // Disabled while it waits, so the user cannot start a new run or edit the project during the
  // sequence.
  setEnabled(false);
  ProjectWindowOwner* main = owner_;
  if (main && main->hideFlag()) hide();
  stopStep_ = 1;
  stopTimer_->start();
}

// Takes one step of the closing sequence per tick: ask the runs to stop, wait for them, drop them,
// close. With nothing running it needs four ticks, about 400 ms. Waiting by ticks and not in a
// loop lets the event loop go on while the threads finish.
void TRepFrmF::StopTimerTimer() {
  switch (stopStep_) {
    case 1:
      // Stop the walk and the queue.
      if (run_ && run_->isRunning()) run_->stop();
      if (replace_) replace_->cancel();  // after the file it is writing
      stopStep_ = 2;
      break;
    case 2:
      // Wait for the walk and the scanners, then drop the drop hooks.
      if (run_ && run_->isRunning()) break;
      if (replace_ && replace_->isRunning()) break;
      singlePage_->stopTakingDrops();
      sourcesPage_->stopTakingDrops();
      stopStep_ = 3;
      break;
    case 3:
      dropRun();
      stopStep_ = 4;
      break;
    default:
      // Stopped before close(), so that no further tick can come back here.
      stopTimer_->stop();
      closeAllowed_ = true;
      close();
      break;
  }
}

// Takes everything that uses the run away from it before deleting it. The viewer gets a null run,
// so its buttons cannot reach a deleted object, and the list's feed is stopped. The replacement
// goes before the run, because it may still be reading the run's temporary files.
void TRepFrmF::dropRun() {
  if (viewer_) viewer_->attach(nullptr, marquee_);
  fileListPage_->stopFeed();
  replace_.reset();
  run_.reset();
}

}  // namespace quillon
