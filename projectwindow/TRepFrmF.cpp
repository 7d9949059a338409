#include "projectwindow/TRepFrmF.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "controls/TpTree.h"
#include "views/WindowPlacement.h"
#include "controls/TMarqueeProgressBar.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ReplaceRun.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/ProjectWindowOwner.h"
#include "projectwindow/TProcessViewF.h"
#include "projectwindow/WindowTexts.h"

namespace quillon {

namespace {
constexpr int kStopIntervalMs = 100;
constexpr int kSingleTopHeightSearch = 70;
constexpr int kSingleTextHeightSearch = 171;
constexpr int kSingleTopHeightReplace = 116;
constexpr int kSingleTextHeightReplace = 281;
constexpr int kStatusPanelCount = 4;
constexpr int kMarqueeWidth = 160;

QPushButton* linkButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  QFont f = b->font();
  f.setUnderline(true);
  b->setFont(f);
  b->setStyleSheet(QStringLiteral("QPushButton { color: #0645ad; border: none; padding: 0 4px; }"));
  return b;
}

QPlainTextEdit* textBox(QWidget* parent) {
  auto* e = new QPlainTextEdit(parent);
  e->setLineWrapMode(QPlainTextEdit::NoWrap);
  e->setTabChangesFocus(true);
  return e;
}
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
  createPages();
  createActions();
  createStatusBar();
  createRun();
  createReplace();

  stopTimer_ = new QTimer(this);
  stopTimer_->setInterval(kStopIntervalMs);
  connect(stopTimer_, &QTimer::timeout, this, &TRepFrmF::StopTimerTimer);

  connect(doc_, &ProjectDocument::modeChanged, this, [this] { applyMode(); });
  connect(doc_, &ProjectDocument::sourcesChanged, this, [this] { fillSourceGrid(); });
  connect(doc_, &ProjectDocument::wordsChanged, this, [this] { fillWordGrid(); });
  connect(doc_, &ProjectDocument::singlePageChanged, this, [this] { documentToPage(); });
  connect(doc_, &ProjectDocument::showPageRequested, this, [this](int page) { showPage(page); });
  connect(doc_, &ProjectDocument::titleChanged, this, [this] { updateTitle(); });

  if (mode != 0) doc_->setMode(mode);
  applyMode();
  documentToPage();
  DefDestE->setText(toQString(settings.DestDir));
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
  doc_->ProjectFileName = fileName;
  doc_->ReadProjectFile();
  applyMode();
  documentToPage();
  DefDestE->setText(toQString(doc_->DefaultDestDir));
  fillSourceGrid();
  fillWordGrid();
}

void TRepFrmF::applySourceRows(const std::vector<std::string>& rows) {
  pageToDocument();
  doc_->ApplySourceRows(rows);
}

bool TRepFrmF::addWordRule(const TWordObj& rule) { return doc_->AddWordRule(rule); }

// ---- pages -------------------------------------------------------------------------

void TRepFrmF::createPages() {
  auto* central = new QWidget(this);
  auto* lay = new QVBoxLayout(central);
  lay->setContentsMargins(6, 6, 6, 6);
  PageControl = new QTabWidget(central);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->addTab(createSinglePage(), L(wintext::kPageSingleSearch));
  PageControl->addTab(createSourcePage(), L(wintext::kPageFileSelectionList));
  PageControl->addTab(createWordsPage(), L(wintext::kPageWords));
  PageControl->addTab(createControlsPage(), L(wintext::kPageControls));
  PageControl->addTab(createFileListPage(), L(wintext::kPageFileList));
  PageControl->addTab(createChangePage(), L(wintext::kPageChange));
  PageControl->addTab(createReportPage(), L(wintext::kPageReport));
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { updateNextCaption(); });
  lay->addWidget(PageControl, 1);

  auto* buttons = new QHBoxLayout;
  BackBtn = new QPushButton(QStringLiteral("Back"), central);
  BackBtn->setObjectName(QStringLiteral("BackBtn"));
  NextBtn = new QPushButton(QStringLiteral("Next"), central);
  NextBtn->setObjectName(QStringLiteral("NextBtn"));
  SearchBtn = new QPushButton(QStringLiteral("Start Search"), central);
  SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
  FileListNextBtn = NextBtn;
  connect(BackBtn, &QPushButton::clicked, this, &TRepFrmF::BackBtnClick);
  connect(NextBtn, &QPushButton::clicked, this, &TRepFrmF::NextBtnClick);
  connect(SearchBtn, &QPushButton::clicked, this, &TRepFrmF::pressSearch);
  buttons->addWidget(SearchBtn);
  buttons->addStretch();
  buttons->addWidget(BackBtn);
  buttons->addWidget(NextBtn);
  lay->addLayout(buttons);
  setCentralWidget(central);
}

QWidget* TRepFrmF::createSinglePage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);

  SingleTopPnl = new QWidget(page);
  SingleTopPnl->setObjectName(QStringLiteral("SingleTopPnl"));
  auto* top = new QGridLayout(SingleTopPnl);
  top->setContentsMargins(0, 0, 0, 0);
  top->setAlignment(Qt::AlignTop);
  top->addWidget(new QLabel(QStringLiteral("Source"), SingleTopPnl), 0, 0);
  SourceE = new QLineEdit(SingleTopPnl);
  SourceE->setObjectName(QStringLiteral("SourceE"));
  SourceE->setReadOnly(true);
  {
    // The source is chosen with "..." or by dropping, never typed: the field must not
    // look as if it took typing.
    QPalette look = SourceE->palette();
    look.setColor(QPalette::Base, look.color(QPalette::Window));
    SourceE->setPalette(look);
    SourceE->setPlaceholderText(L(wintext::kSourceFieldHint));
    SourceE->setToolTip(L(wintext::kSourceFieldHint));
  }
  SourceE->installEventFilter(this);
  SourceE->setAcceptDrops(true);
  SourceBtn = new QPushButton(QStringLiteral("..."), SingleTopPnl);
  SourceBtn->setObjectName(QStringLiteral("SourceBtn"));
  SourceBtn->setFixedWidth(32);
  connect(SourceBtn, &QPushButton::clicked, this, &TRepFrmF::SourceBtnClick);
  top->addWidget(SourceE, 0, 1);
  top->addWidget(SourceBtn, 0, 2);
  DestLbl = new QLabel(QStringLiteral("Destination"), SingleTopPnl);
  DestE = new QLineEdit(SingleTopPnl);
  DestE->setObjectName(QStringLiteral("DestE"));
  top->addWidget(DestLbl, 1, 0);
  top->addWidget(DestE, 1, 1, 1, 2);
  lay->addWidget(SingleTopPnl);

  SingleTextPnl = new QWidget(page);
  SingleTextPnl->setObjectName(QStringLiteral("SingleTextPnl"));
  auto* texts = new QGridLayout(SingleTextPnl);
  texts->setContentsMargins(0, 0, 0, 0);
  OldE = textBox(SingleTextPnl);
  OldE->setObjectName(QStringLiteral("OldE"));
  SubMatchE = textBox(SingleTextPnl);
  SubMatchE->setObjectName(QStringLiteral("SubMatchE"));
  NewE = textBox(SingleTextPnl);
  NewE->setObjectName(QStringLiteral("NewE"));
  SubMatchLbl = new QLabel(QStringLiteral("Sub Match Text"), SingleTextPnl);
  NewLbl = new QLabel(QStringLiteral("Replace Text"), SingleTextPnl);
  QLabel* labels[] = {new QLabel(QStringLiteral("Search Text"), SingleTextPnl), SubMatchLbl,
                      NewLbl};
  QPlainTextEdit* boxes[] = {OldE, SubMatchE, NewE};
  sysVarMenu_ = new QMenu(this);
  {
    // The system-variable menu of the word editor, item for item.
    TWordEditF source(kModeSingleReplace, TWordObj{}, false, nullptr);
    std::function<void(QMenu*, QMenu*)> copy = [&](QMenu* from, QMenu* to) {
      for (QAction* a : from->actions()) {
        if (QMenu* sub = a->menu()) {
          copy(sub, to->addMenu(sub->title()));
        } else if (a->isVisible() && !a->isSeparator()) {
          QAction* c = to->addAction(a->text());
          const QString name = a->objectName();
          connect(c, &QAction::triggered, this,
                  [this, name] { SysVarChosen(sysVarTarget_, name); });
        }
      }
    };
    copy(source.SysVarPUP, sysVarMenu_);
  }
  for (int i = 0; i < 3; ++i) {
    fields_[size_t(i)] = RuleTextField(boxes[i]);
    auto* head = new QHBoxLayout;
    head->addWidget(labels[i]);
    head->addStretch();
    HexLbl[size_t(i)] = linkButton(QStringLiteral("Enter Hex Data"), SingleTextPnl);
    HexLbl[size_t(i)]->setObjectName(QStringLiteral("HexLbl%1").arg(i + 1));
    SysVarL[size_t(i)] = linkButton(QStringLiteral("Use Sys.Var"), SingleTextPnl);
    SysVarL[size_t(i)]->setObjectName(QStringLiteral("SysVarL%1").arg(i + 1));
    connect(HexLbl[size_t(i)], &QPushButton::clicked, this, [this, i] { HexLblClick(i + 1); });
    connect(SysVarL[size_t(i)], &QPushButton::clicked, this, [this, i] {
      sysVarTarget_ = i + 1;
      QPushButton* link = SysVarL[size_t(i)];
      sysVarMenu_->popup(link->mapToGlobal(QPoint(0, link->height())));
    });
    head->addWidget(HexLbl[size_t(i)]);
    head->addWidget(SysVarL[size_t(i)]);
    texts->addLayout(head, 0, i);
    texts->addWidget(boxes[i], 1, i);
  }
  lay->addWidget(SingleTextPnl);

  auto* boxesRow = new QGridLayout;
  CaseChk = new QCheckBox(QStringLiteral("Case Sensitive"), page);
  CaseChk->setObjectName(QStringLiteral("CaseChk"));
  WholeWordsChk = new QCheckBox(QStringLiteral("Whole Words Only"), page);
  WholeWordsChk->setObjectName(QStringLiteral("WholeWordsChk"));
  RegExChk = new QCheckBox(QStringLiteral("Regular Expressions"), page);
  RegExChk->setObjectName(QStringLiteral("RegExChk"));
  KeepCaseChk = new QCheckBox(QStringLiteral("Keep Case Options"), page);
  KeepCaseChk->setObjectName(QStringLiteral("KeepCaseChk"));
  boxesRow->addWidget(CaseChk, 0, 0);
  boxesRow->addWidget(WholeWordsChk, 0, 1);
  boxesRow->addWidget(RegExChk, 1, 0);
  boxesRow->addWidget(KeepCaseChk, 1, 1);
  OnMatchedC = new QComboBox(page);
  OnMatchedC->setObjectName(QStringLiteral("OnMatchedC"));
  for (const char* item : wintext::kOnMatchedItems) OnMatchedC->addItem(L(item));
  boxesRow->addWidget(new QLabel(QStringLiteral("On matched"), page), 2, 0);
  boxesRow->addWidget(OnMatchedC, 2, 1);
  FileFormatBtn = new QPushButton(QStringLiteral("File Format Options"), page);
  FileFormatBtn->setObjectName(QStringLiteral("FileFormatBtn"));
  connect(FileFormatBtn, &QPushButton::clicked, this, &TRepFrmF::FileFormatBtnClick);
  boxesRow->addWidget(FileFormatBtn, 3, 0);
  boxesRow->setColumnStretch(2, 1);
  lay->addLayout(boxesRow);
  lay->addStretch();
  return page;
}

// createChangePage: TRepFrmF_Replace.cpp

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
    if (owner_) owner_->openProjectDialog();
  });
  add(file, "SaveA", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveProject(); });
  add(file, "SaveAsA", "Save As", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S),
      [this] { SaveProjectAs(); });
  add(run, "ShowProcessViewerA", "Show Process Viewer", QKeySequence(Qt::Key_F6),
      [this] { ShowProcessViewer(); });
  add(file, "CloseA", "Close", QKeySequence(Qt::Key_Escape), [this] { close(); });
  add(run, "StartSearchA", "Start Search", QKeySequence(Qt::Key_F3), [this] { pressSearch(); });
  StartReplaceA = add(run, "StartReplaceA", "Start Replace", QKeySequence(Qt::Key_F4),
                      [this] { StartReplaceClick(); });
  // No key: undoing should never be one stray key press away.
  UndoReplaceA = run->addAction(QStringLiteral("Undo Replace"));
  UndoReplaceA->setObjectName(QStringLiteral("UndoReplaceA"));
  connect(UndoReplaceA, &QAction::triggered, this, [this] { UndoReplaceClick(); });
  add(run, "CheckA", "Check", QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { CheckBtnClick(); });
  add(edit, "AddA", "Add", QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] {
    if (currentPage() == kPageFileSelectionList)
      AddSourceClick();
    else if (currentPage() == kPageWords)
      AddWordClick();
  });
  add(edit, "EditA", "Edit", QKeySequence(Qt::Key_F2), [this] {
    if (currentPage() == kPageFileSelectionList)
      EditSourceClick();
    else if (currentPage() == kPageWords)
      EditWordClick();
  });
  add(edit, "DeleteA", "Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
    if (currentPage() == kPageFileSelectionList)
      DeleteSourceClick();
    else if (currentPage() == kPageWords)
      DeleteWordClick();
  });
  add(edit, "NextA", "Next", QKeySequence(Qt::Key_F8), [this] { NextBtnClick(); });
  add(results, "ViewDetailA", "View Detail", QKeySequence(Qt::Key_F11),
      [this] { ViewDetail(kViewNormal); });
  ViewDiffA = add(results, "ViewDiffA", "View Diff", QKeySequence(Qt::Key_F12),
                  [this] { ViewDiff(kViewNormal); });
  // Ctrl+S saves the project.
  add(report, "SaveReportA", "Save report", QKeySequence(), [this] { SaveReportClick(); });
  add(report, "PrintReportA", "Print report", QKeySequence(Qt::CTRL | Qt::Key_P),
      [this] { PrintReportClick(); });
  // Del on the list removes its selected rows; elsewhere Del stays the text boxes' and
  // the grids' own, and Ctrl+Del deletes a source or a rule.
  QAction* remove = add(results, "RemoveA", "Remove", QKeySequence(), [this] { RemoveClick(); });
  remove->setShortcut(QKeySequence(Qt::Key_Delete));
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  FileListTree->tree()->addAction(remove);
  add(results, "ShowMatchesA", "Show Matches Form", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_M),
      [this] { ShowMatchesClick(); });
  add(results, "ShellOpenA", "Shell Open", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_E),
      [this] { ShellOpenClick(); });
  add(results, "OpenFileDirA", "Open File Directory",
      QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_D), [this] { OpenFileDirClick(); });
  add(results, "OpenInEditorA", "Open in Editor", QKeySequence(Qt::CTRL | Qt::Key_E),
      [this] { OpenInEditorClick(); });
}

void TRepFrmF::createStatusBar() {
  for (int i = 0; i < kStatusPanelCount; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setTextFormat(Qt::PlainText);
    panel->setMinimumWidth(i == 1 ? kMarqueeWidth : 80);
    StatusPanels[size_t(i)] = panel;
    if (i == 1) {
      // The marquee lies over panel 1 while a run goes on.
      auto* holder = new QWidget(this);
      auto* hl = new QHBoxLayout(holder);
      hl->setContentsMargins(0, 0, 0, 0);
      Marquee = new TMarqueeProgressBar(holder);
      Marquee->setObjectName(QStringLiteral("Marquee"));
      Marquee->setFixedHeight(14);
      Marquee->hide();
      hl->addWidget(panel);
      hl->addWidget(Marquee);
      holder->setMinimumWidth(kMarqueeWidth);
      statusBar()->addWidget(holder);
    } else {
      statusBar()->addWidget(panel, i == 0 ? 1 : 0);
    }
  }
}

void TRepFrmF::setStatusText(const QString& text) { StatusPanels[0]->setText(text); }

// ---- layout per mode ------------------------------------------------------------------

void TRepFrmF::applyMode() {
  const int m = doc_->mode();
  const bool single = isSingleMode(m);
  const bool multi = m == kModeMultiSearch || m == kModeMultiReplace;
  const bool replace = isReplaceMode(m);
  PageControl->setTabVisible(kPageSingleSearch, single);
  PageControl->setTabVisible(kPageFileSelectionList, multi);
  PageControl->setTabVisible(kPageWords, multi);
  PageControl->setTabVisible(kPageControls, multi);
  PageControl->setTabVisible(kPageFileList, true);
  PageControl->setTabVisible(kPageChange, replace);
  PageControl->setTabVisible(kPageReport, true);

  DefDestPnl->setVisible(m == kModeMultiReplace);
  for (QWidget* w : {static_cast<QWidget*>(SubMatchLbl), static_cast<QWidget*>(SubMatchE),
                     static_cast<QWidget*>(NewLbl), static_cast<QWidget*>(NewE),
                     static_cast<QWidget*>(KeepCaseChk), static_cast<QWidget*>(DestLbl),
                     static_cast<QWidget*>(DestE)})
    w->setVisible(m == kModeSingleReplace);
  for (size_t i = 1; i < 3; ++i) {
    HexLbl[i]->setVisible(m == kModeSingleReplace);
    SysVarL[i]->setVisible(m == kModeSingleReplace);
  }
  const bool wide = m == kModeSingleReplace;
  if (auto* texts = qobject_cast<QGridLayout*>(SingleTextPnl->layout())) {
    // The search box takes the whole row when it is alone.
    texts->setColumnStretch(0, 1);
    texts->setColumnStretch(1, wide ? 1 : 0);
    texts->setColumnStretch(2, wide ? 1 : 0);
  }
  SingleTopPnl->setFixedHeight(wide ? kSingleTopHeightReplace : kSingleTopHeightSearch);
  SingleTextPnl->setFixedHeight(wide ? kSingleTextHeightReplace : kSingleTextHeightSearch);
  CheckHeadingLbl->setText(
      L(replace ? wintext::kCheckReplaceHeading : wintext::kCheckSearchHeading));
  StartReplaceBtn->setVisible(replace);
  updateReplaceButton();
  if (ViewDiffA) ViewDiffA->setEnabled(replace);
  if (ViewDiffBtn) ViewDiffBtn->setEnabled(replace);

  fillSourceGrid();
  fillWordGrid();
  if (single)
    showPage(kPageSingleSearch);
  else if (multi)
    showPage(kPageFileSelectionList);
  else
    showPage(kPageFileList);
  updateNextCaption();
}

void TRepFrmF::updateNextCaption() {
  if (currentPage() == kPageFileList)
    NextBtn->setText(isReplaceMode(doc_->mode()) ? QStringLiteral("Next")
                                                 : QStringLiteral("Show Report"));
  else
    NextBtn->setText(QStringLiteral("Next"));
}

// ---- navigation ----------------------------------------------------------------------

int TRepFrmF::currentPage() const { return PageControl->currentIndex(); }
bool TRepFrmF::pageShown(int page) const { return PageControl->isTabVisible(page); }

void TRepFrmF::showPage(int page) {
  if (page < 0 || page >= PageControl->count() || !pageShown(page)) return;
  PageControl->setCurrentIndex(page);
}

void TRepFrmF::NextBtnClick() {
  const int page = currentPage();
  auto nextShown = [this](int from) {
    for (int p = from + 1; p < PageControl->count(); ++p)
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
      showPage(isReplaceMode(doc_->mode()) ? kPageChange : kPageReport);
      return;
    default:
      if (int next = nextShown(page); next >= 0) showPage(next);
  }
}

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
  SinglePageFields& f = doc_->SinglePage;
  f.destDir = toTString(DestE->text());
  f.searchText = fields_[0].get();
  f.subMatchText = fields_[1].get();
  f.replaceText = fields_[2].get();
  f.caseSens = CaseChk->isChecked();
  f.keepCase = KeepCaseChk->isChecked();
  f.wholeWords = WholeWordsChk->isChecked();
  f.regExUse = RegExChk->isChecked();
  f.onMatchedIndex = OnMatchedC->currentIndex();
  doc_->DefaultDestDir = toTString(DefDestE->text());
}

void TRepFrmF::documentToPage() {
  const SinglePageFields& f = doc_->SinglePage;
  SourceE->setText(toQString(f.sourceText));
  DestE->setText(toQString(f.destDir));
  fields_[0].set(f.searchText);
  fields_[1].set(f.subMatchText);
  fields_[2].set(f.replaceText);
  CaseChk->setChecked(f.caseSens);
  KeepCaseChk->setChecked(f.keepCase);
  WholeWordsChk->setChecked(f.wholeWords);
  RegExChk->setChecked(f.regExUse);
  OnMatchedC->setCurrentIndex(f.onMatchedIndex);
}

// ---- saving and closing --------------------------------------------------------------

bool TRepFrmF::SaveProject() {
  if (doc_->ProjectFileName.isEmpty()) return SaveProjectAs();
  return writeProjectAndRemember();
}

bool TRepFrmF::SaveProjectAs() {
  // A user who saves means to keep working: closing must ask again, also in a program
  // that was started to close by itself.
  if (owner_) owner_->clearAutoCloseFlag();
  const QString name = dialogs_.dialogs().saveProjectAs(this, doc_->ProjectFileName);
  if (name.isEmpty()) return false;
  doc_->ProjectFileName = withProjectExtension(name);
  return writeProjectAndRemember();
}

bool TRepFrmF::writeProjectAndRemember() {
  ProjectWindowOwner* main = owner_;
  if (main) main->clearAutoCloseFlag();
  pageToDocument();
  const bool written = doc_->WriteProjectFile();
  // Only a file that exists is worth a place in Recent Files.
  if (written && main) main->addRecentFile(doc_->ProjectFileName);
  return written;
}

bool TRepFrmF::canClose() {
  if (stopStep_ > 0) return true;
  ProjectWindowOwner* main = owner_;
  const bool autoClose = main && main->autoCloseFlag();
  if (autoClose || !settings_.OnExitAskSaveChk || !doc_->ModifiedMark) return true;
  const int answer = dialogs_.AskDialog(kAskYesNoCancel, L(wintext::kAskSave));
  if (answer == kAnswerYes || answer == kAnswerYesAll) return SaveProject();
  return answer == kAnswerNo || answer == kAnswerNoAll;
}

void TRepFrmF::closeWindow() {
  // The main window is going: no question, and the run ends now rather than on ticks.
  stopStep_ = 4;
  closeAllowed_ = true;
  stopTimer_->stop();
  setEnabled(false);
  dropRun();
  close();
}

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
  setEnabled(false);
  ProjectWindowOwner* main = owner_;
  if (main && main->hideFlag()) hide();
  stopStep_ = 1;
  stopTimer_->start();
}

void TRepFrmF::StopTimerTimer() {
  switch (stopStep_) {
    case 1:
      // Stop the walk and the queue.
      if (run_ && run_->isRunning()) run_->stop();
      if (replace_) replace_->cancel();  // after the file it is writing
      stopStep_ = 2;
      break;
    case 2:
      // Wait for the queue thread, then drop the drop hooks.
      if (run_ && run_->isRunning()) break;
      if (replace_ && replace_->isRunning()) break;
      SourceE->removeEventFilter(this);
      SourceGrid->viewport()->removeEventFilter(this);
      SourceGrid->removeEventFilter(this);
      stopStep_ = 3;
      break;
    case 3:
      dropRun();
      stopStep_ = 4;
      break;
    default:
      stopTimer_->stop();
      closeAllowed_ = true;
      close();
      break;
  }
}

void TRepFrmF::dropRun() {
  if (viewer_) viewer_->attach(nullptr, Marquee);
  if (listTimer_) listTimer_->stop();
  replace_.reset();
  run_.reset();
}

}  // namespace quillon
